#pragma once
// A text field of a material record: code page 932 bytes, kept exactly.
// The records a table reads from its file point into the table's own storage, so that a large table
// costs no allocation per text. Every copy owns its bytes: a record copied for undo or for editing
// never depends on the table it came from.
#include "platform/text/AnsiString.h"

#include <cstddef>
#include <string_view>

class RecordText {
public:
    RecordText() noexcept = default;
    RecordText(std::string_view text) { Assign(text); }
    RecordText(const AnsiString& text) { Assign(text); }
    RecordText(const char* text) { Assign(text); }
    RecordText(const RecordText& other) { Assign(other.view()); }
    // Takes over the bytes of a text that owns them; copies those of a text in storage.
    RecordText(RecordText&& other);
    ~RecordText() { Release(); }

    RecordText& operator=(const RecordText& other);
    RecordText& operator=(RecordText&& other);
    RecordText& operator=(std::string_view text);
    RecordText& operator=(const AnsiString& text) { return *this = std::string_view(text); }
    RecordText& operator=(const char* text) { return *this = std::string_view(text); }

    // Points at `bytes` without copying them: they must stay unchanged for as long as this text
    // holds them. Only a table's own records hold such texts.
    void SetStored(std::string_view stored) noexcept {
        Release();
        bytes = stored.empty() ? "" : stored.data();
        length = stored.size() << 1;
    }

    void clear() noexcept { Release(); }

    std::size_t size() const noexcept { return length >> 1; }
    bool empty() const noexcept { return size() == 0; }
    const char* data() const noexcept { return bytes; }
    const char* begin() const noexcept { return bytes; }
    const char* end() const noexcept { return bytes + size(); }
    char operator[](std::size_t index) const noexcept { return bytes[index]; }
    std::string_view view() const noexcept { return {bytes, size()}; }
    AnsiString str() const { return AnsiString(view()); }
    operator std::string_view() const noexcept { return view(); }
    operator AnsiString() const { return str(); }

    friend bool operator==(const RecordText& a, const RecordText& b) noexcept {
        return a.view() == b.view();
    }
    friend bool operator==(const RecordText& a, std::string_view b) noexcept {
        return a.view() == b;
    }
    friend bool operator==(const RecordText& a, const AnsiString& b) noexcept {
        return a.view() == std::string_view(b);
    }
    friend bool operator==(const RecordText& a, const char* b) noexcept {
        return a.view() == std::string_view(b);
    }

    friend AnsiString operator+(const RecordText& a, const RecordText& b) {
        return AnsiString(a.view()).append(b.view());
    }
    friend AnsiString operator+(const AnsiString& a, const RecordText& b) {
        return a + AnsiString(b.view());
    }
    friend AnsiString operator+(AnsiString&& a, const RecordText& b) {
        return std::move(a.append(b.view()));
    }
    friend AnsiString operator+(const RecordText& a, const AnsiString& b) {
        return AnsiString(a.view()) + b;
    }
    friend AnsiString operator+(const char* a, const RecordText& b) { return AnsiString(a) + b; }
    friend AnsiString operator+(const RecordText& a, const char* b) {
        return AnsiString(a.view()) + b;
    }

private:
    void Assign(std::string_view text); // an owned copy; `*this` holds nothing before
    void Release() noexcept {
        if (Owns())
            delete[] bytes;
        bytes = "";
        length = 0;
    }
    bool Owns() const noexcept { return (length & 1) != 0; }

    const char* bytes = "";
    std::size_t length = 0; // the size times two, plus one when the bytes are owned
};
