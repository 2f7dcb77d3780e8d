// The file system on Windows: names reach it as UTF-16 converted from code page 932, so a
// Japanese folder works whatever the system's own code page is.
#include "FileCopy.h"
#include "FileNames.h"
#include "FileSystem.h"
#include "WideText.h"

#include <windows.h>

#include <optional>
#include <string>

// windows.h names its own DeleteFile; this file defines the one of FileNames.h.
#undef DeleteFile

const char NativePathDelimiters[] = "/\\";

namespace {

constexpr DWORD NoAttributes = INVALID_FILE_ATTRIBUTES;

DWORD AttributesOf(const AnsiString& path) {
    const std::optional<std::wstring> wide = WidePath(path);
    return wide ? GetFileAttributesW(wide->c_str()) : NoAttributes;
}

bool IsFolder(DWORD attributes) {
    return attributes != NoAttributes && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsFile(DWORD attributes) {
    return attributes != NoAttributes &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

// The volume and file index that name one file or folder, after links.
struct Identity {
    DWORD volume = 0;
    DWORD high = 0;
    DWORD low = 0;
    bool operator==(const Identity&) const = default;
};

std::optional<Identity> IdentityOf(const AnsiString& path) {
    const std::optional<std::wstring> wide = WidePath(path);
    if (!wide)
        return std::nullopt;
    // Backup semantics let a folder be opened; no access right is asked for.
    const HANDLE handle =
        CreateFileW(wide->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    if (!known)
        return std::nullopt;
    return Identity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

AnsiString FolderOrCurrent(const AnsiString& path) {
    return path.empty() ? AnsiString(".") : path;
}

} // namespace

std::optional<std::wstring> WidePath(const AnsiString& path) {
    // A NUL byte would cut the name short and name another file.
    if (path.empty() || path.find('\0') != AnsiString::npos)
        return std::nullopt;
    return Cp932ToWide(path);
}

bool FileExists(const AnsiString& path) {
    return IsFile(AttributesOf(path));
}

bool DeleteFile(const AnsiString& path) {
    const std::optional<std::wstring> wide = WidePath(path);
    return wide && DeleteFileW(wide->c_str()) != 0;
}

bool NameTaken(const AnsiString& path) {
    return AttributesOf(path) != NoAttributes;
}

bool FolderExists(const AnsiString& path) {
    return IsFolder(AttributesOf(FolderOrCurrent(path)));
}

bool SameFolder(const AnsiString& a, const AnsiString& b) {
    if (!FolderExists(a) || !FolderExists(b))
        return false;
    const std::optional<Identity> first = IdentityOf(FolderOrCurrent(a));
    return first && first == IdentityOf(FolderOrCurrent(b));
}

bool SameFile(const AnsiString& a, const AnsiString& b) {
    const std::optional<Identity> first = IdentityOf(a);
    return first && first == IdentityOf(b);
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
    // The paths this program builds use '/', as Qt's do; converted here, in UTF-16, where a
    // backslash can be no second byte.
    for (wchar_t& c : path)
        if (c == L'\\')
            c = L'/';
    return WideToCp932(path).value_or(AnsiString());
}
