#pragma once
// File-name routines on code page 932 paths. Splitting steps over double-byte
// characters, so a second byte 0x5C is never taken for a delimiter.
// Paths this program builds use the platform's delimiter: '/' on Linux, '\\' on Windows, where
// '/' delimits too. The file system is reached with the name converted to UTF-8 (UTF-16 on
// Windows); a name that cannot be converted is treated as not existing. What touches the file
// system stands in a file per platform (FileSystemPosix.cpp, FileSystemWin32.cpp).
#include "AnsiString.h"

#include <optional>
#include <string>

// Index of the last byte of `s` that is one of `delimiters` and not a second
// byte, or npos.
std::size_t LastDelimiter(std::string_view s, const char* delimiters);

// The delimiter of the paths this program builds: '/' on Linux, '\\' on Windows, as the tables
// made there hold their textures' paths.
extern const char PathDelimiter;
// Every delimiter of this platform's paths: "/" on Linux, "/\\" on Windows.
extern const char NativePathDelimiters[];
// Delimiters of a path as written by either platform: '/', '\\' and ':'.
inline constexpr const char* AnyPathDelimiters = "/\\:";

AnsiString ExtractFilePath(const AnsiString& path); // folder with its trailing delimiter
AnsiString ExtractFileDir(const AnsiString& path);  // folder without it, except at the root
AnsiString ExtractFileName(const AnsiString& path); // after the last delimiter
AnsiString ExtractFileExt(const AnsiString& path);  // from the last '.' of the name, "" if none
// Replaces the extension of the name part (appends when there is none).
AnsiString ChangeFileExt(const AnsiString& path, const AnsiString& extension);
// The name after the last '/', '\\' or ':' (a path from Windows or Linux).
AnsiString ExtractForeignFileName(const AnsiString& path);

// Path converted to UTF-8 for Qt and the operating system, or nullopt when it cannot be
// (bytes that are not code page 932, or a NUL byte).
std::optional<std::string> NativePath(const AnsiString& path);
// A path received from the operating system (UTF-8), or nullopt when code page
// 932 cannot hold it.
std::optional<AnsiString> FromNativePath(const std::string& native);

// True for a regular file (after symbolic links). A folder, a device or a pipe is
// no file here: reading one could block or never end.
bool FileExists(const AnsiString& path);
bool DeleteFile(const AnsiString& path);
// True when anything in the folder (a file, a folder, a link that leads nowhere) has the name of
// `path`, also in other ASCII letter case: textures are found ignoring case, so such a name is
// taken.
bool NameTaken(const AnsiString& path);
// When `path` does not exist, looks once in its folder for a file whose name
// differs only in the case of ASCII letters; returns the path to use.
AnsiString ResolveFileIgnoringCase(const AnsiString& path);

// Folder of the running executable, with its trailing delimiter.
AnsiString ExecutableFolder();
