/*
 * Finds character starts by walking from the front, since a byte alone does not show whether it is
 * a second byte, and compares text with ASCII case folded.
 */
#include "AnsiString.h"

std::size_t CharStart(std::string_view s, std::size_t pos) {
    std::size_t i = 0;
    while (i < s.size()) {
        const bool doubleByte = IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size();
        const std::size_t next = i + (doubleByte ? 2 : 1);
        // For bytes 0x83 0x5C and pos 1, next is 2, so 0 is returned.
        if (next > pos)
            return i;
        i = next;
    }
    return pos < s.size() ? i : pos;
}

namespace {
constexpr char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}
} // namespace

bool SameTextAscii(const AnsiString& a, const AnsiString& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    }
    return true;
}
