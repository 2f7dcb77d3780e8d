// The file system on Windows: names reach it as UTF-16 converted from code page 932, so a
// Japanese folder works whatever the system's own code page is.
#include "FileNames.h"
#include "FileSystem.h"
#include "WideText.h"

#include <windows.h>

#include <optional>
#include <string>

// windows.h names its own DeleteFile; this file defines the one of FileNames.h.
#undef DeleteFile

const char PathDelimiter = '\\';
const char NativePathDelimiters[] = "/\\";

namespace {

DWORD AttributesOf(const AnsiString& path) {
    const std::optional<std::wstring> wide = WidePath(path);
    return wide ? GetFileAttributesW(wide->c_str()) : INVALID_FILE_ATTRIBUTES;
}

} // namespace

std::optional<std::wstring> WidePath(const AnsiString& path) {
    // A NUL byte would cut the name short and name another file.
    if (path.empty() || path.find('\0') != AnsiString::npos)
        return std::nullopt;
    return Cp932ToWide(path);
}

bool FileExists(const AnsiString& path) {
    const DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool DeleteFile(const AnsiString& path) {
    const std::optional<std::wstring> wide = WidePath(path);
    return wide && DeleteFileW(wide->c_str()) != 0;
}

bool EntryExists(const AnsiString& path) {
    return AttributesOf(path) != INVALID_FILE_ATTRIBUTES;
}

std::vector<AnsiString> FolderEntryNames(const AnsiString& folder) {
    std::vector<AnsiString> names;
    std::optional<std::wstring> pattern = WidePath(folder);
    if (!pattern)
        return names;
    *pattern += L"\\*";
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(pattern->c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring_view name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (std::optional<AnsiString> converted = WideToCp932(name))
            names.push_back(std::move(*converted));
    } while (FindNextFileW(search, &found) != 0);
    FindClose(search);
    return names;
}

AnsiString ExecutablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return AnsiString();
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return WideToCp932(path).value_or(AnsiString());
}
