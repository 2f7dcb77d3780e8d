#pragma once
// The one place where code page 932 meets Unicode: iconv "CP932" (EncodingIconv.cpp), or the
// Win32 converters with code page 932 (EncodingWin32.cpp).
#include "AnsiString.h"

#include <optional>
#include <string>

// nullopt when `text` holds bytes that are not valid code page 932.
std::optional<std::string> Cp932ToUtf8(const AnsiString& text);
// For display only: invalid bytes become U+FFFD; valid text converts exactly.
std::string Cp932ToUtf8Lossy(const AnsiString& text);
// nullopt when `utf8` holds a character that code page 932 cannot hold
// (or is not valid UTF-8). Nothing is ever replaced by "?".
std::optional<AnsiString> Utf8ToCp932(const std::string& utf8);
