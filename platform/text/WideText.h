#pragma once
// Windows only: code page 932 text to the UTF-16 the wide Win32 functions take, and back.
// File names reach Windows this way, so a Japanese folder name works whatever the system's
// own code page is. Implemented in EncodingWin32.cpp.
#include "AnsiString.h"

#include <optional>
#include <string>
#include <string_view>

// nullopt when `text` holds bytes that are not valid code page 932.
std::optional<std::wstring> Cp932ToWide(std::string_view text);
// nullopt when `wide` holds a character that code page 932 cannot hold.
std::optional<AnsiString> WideToCp932(std::wstring_view wide);

// A code page 932 path as Windows takes it; nullopt when it is empty, holds a NUL byte or is
// not code page 932. Implemented in FileSystemWin32.cpp.
std::optional<std::wstring> WidePath(const AnsiString& path);
