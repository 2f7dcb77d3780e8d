// Code page 932 through the Win32 converters, so that the bytes are those the tables' own
// programs write on Windows.
#include "Encoding.h"
#include "WideText.h"

#include <windows.h>

#include <climits>

namespace {

constexpr UINT CodePage932 = 932;

// Windows maps 0x80, 0xA0 and 0xFD-0xFF of code page 932 to private or control characters;
// they are no characters of the code page, so they are refused here as on every platform.
bool IsUnassignedSingleByte(unsigned char c) {
    return c == 0x80 || c == 0xA0 || c >= 0xFD;
}

bool HasUnassignedSingleByte(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (IsLeadByte(c))
            ++i;
        else if (IsUnassignedSingleByte(c))
            return true;
    }
    return false;
}

bool FitsInt(std::size_t size) {
    return size <= static_cast<std::size_t>(INT_MAX);
}

// Strict: nullopt on any byte sequence invalid in `codePage`.
std::optional<std::wstring> ToWide(UINT codePage, std::string_view text) {
    if (text.empty())
        return std::wstring();
    if (!FitsInt(text.size()))
        return std::nullopt;
    const int inSize = static_cast<int>(text.size());
    const int size =
        MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), inSize, nullptr, 0);
    if (size <= 0)
        return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), inSize, wide.data(),
                            size) != size)
        return std::nullopt;
    return wide;
}

// Strict: nullopt on any character `codePage` cannot hold; never a best fit or "?".
std::optional<std::string> FromWide(UINT codePage, std::wstring_view wide) {
    if (wide.empty())
        return std::string();
    if (!FitsInt(wide.size()))
        return std::nullopt;
    const bool utf8 = codePage == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultOut = utf8 ? nullptr : &usedDefault;
    const int inSize = static_cast<int>(wide.size());
    const int size = WideCharToMultiByte(codePage, flags, wide.data(), inSize, nullptr, 0, nullptr,
                                         usedDefaultOut);
    if (size <= 0 || usedDefault)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (WideCharToMultiByte(codePage, flags, wide.data(), inSize, bytes.data(), size, nullptr,
                            usedDefaultOut) != size ||
        usedDefault)
        return std::nullopt;
    return bytes;
}

std::size_t CharacterLength(std::string_view text, std::size_t at) {
    return IsLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

} // namespace

std::optional<std::wstring> Cp932ToWide(std::string_view text) {
    if (HasUnassignedSingleByte(text))
        return std::nullopt;
    return ToWide(CodePage932, text);
}

std::optional<AnsiString> WideToCp932(std::wstring_view wide) {
    std::optional<AnsiString> bytes = FromWide(CodePage932, wide);
    if (bytes && HasUnassignedSingleByte(*bytes))
        return std::nullopt;
    return bytes;
}

std::optional<std::string> Cp932ToUtf8(const AnsiString& text) {
    const std::optional<std::wstring> wide = Cp932ToWide(text);
    return wide ? FromWide(CP_UTF8, *wide) : std::nullopt;
}

std::string Cp932ToUtf8Lossy(const AnsiString& text) {
    if (std::optional<std::string> exact = Cp932ToUtf8(text))
        return *exact;
    // Character by character: an invalid or truncated sequence gives U+FFFD for its first
    // byte, and the next byte starts again, so that valid text after it is kept.
    static constexpr char Replacement[] = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    const std::string_view view(text);
    for (std::size_t at = 0; at < view.size();) {
        const std::size_t length = CharacterLength(view, at);
        if (std::optional<std::string> one = Cp932ToUtf8(AnsiString(view.substr(at, length)))) {
            out += *one;
            at += length;
        } else {
            out += Replacement;
            ++at;
        }
    }
    return out;
}

std::optional<AnsiString> Utf8ToCp932(const std::string& utf8) {
    const std::optional<std::wstring> wide = ToWide(CP_UTF8, utf8);
    return wide ? WideToCp932(*wide) : std::nullopt;
}
