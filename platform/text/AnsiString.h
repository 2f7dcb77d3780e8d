#pragma once
// Text of the model: code page 932 bytes, kept exactly as read.
#include <cstddef>
#include <string>
#include <string_view>

using AnsiString = std::string;

// 0x81-0x9F and 0xE0-0xFC start a double-byte character; the next byte is its
// second byte whatever its value (0x5C included).
constexpr bool IsLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Length in bytes, which is the length in 半角 the user is told about.
inline int ByteLength(const AnsiString& s) {
    return static_cast<int>(s.size());
}

// Index of the character that starts at or before byte `pos`, stepping over
// double-byte characters from the start.
std::size_t CharStart(std::string_view s, std::size_t pos);

// Compares ignoring the case of the ASCII letters A-Z / a-z only.
bool SameTextAscii(const AnsiString& a, const AnsiString& b);
