#pragma once
// Text files by lines: the reader of table files and the atomic CRLF writer.
#include "AnsiString.h"

#include <cstdio>
#include <memory>
#include <string_view>

// Reads lines ending in LF; a CR before it and any lone CR are dropped; a byte
// 0x1A ends the file. Never throws.
class TextLineReader {
public:
    TextLineReader();
    ~TextLineReader();
    TextLineReader(const TextLineReader&) = delete;
    TextLineReader& operator=(const TextLineReader&) = delete;

    bool Open(const AnsiString& path);
    // False at the end of the file (nothing or only 0x1A left) or on a read error.
    bool ReadLine(AnsiString& line);
    // The same line without a copy: `line` stays valid until the next call.
    bool ReadLine(std::string_view& line);
    bool Failed() const; // a read error happened
    void Close();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Writes to a temporary file in the target's folder and replaces the target only
// when everything was written, flushed and closed. A failure leaves the target
// exactly as it was. An existing target keeps its permissions; a read-only one
// is not replaced; a symbolic link is followed and stays a link.
class AtomicTextWriter {
public:
    AtomicTextWriter();
    ~AtomicTextWriter(); // discards the temporary file unless committed
    AtomicTextWriter(const AtomicTextWriter&) = delete;
    AtomicTextWriter& operator=(const AtomicTextWriter&) = delete;

    bool Open(const AnsiString& target);
    bool WriteLine(const AnsiString& line); // appends CR LF
    bool Commit();
    void Discard();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
