// Comparing folders and files on Windows: the volume and file index name one file or folder.
#include "FileCompare.h"

#include "platform/text/WideText.h"

#include <windows.h>

#include <optional>
#include <string>

namespace {

struct Identity {
    DWORD volume = 0;
    DWORD high = 0;
    DWORD low = 0;
    bool folder = false;
    bool operator==(const Identity&) const = default;
};

// The identity of what `path` names, after links; "" is the current folder.
std::optional<Identity> IdentityOf(const AnsiString& path) {
    const std::optional<std::wstring> wide = WidePath(path.empty() ? AnsiString(".") : path);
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
    return Identity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow,
                    (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0};
}

} // namespace

bool FolderExists(const AnsiString& path) {
    const std::optional<std::wstring> wide = WidePath(path.empty() ? AnsiString(".") : path);
    const DWORD attributes = wide ? GetFileAttributesW(wide->c_str()) : INVALID_FILE_ATTRIBUTES;
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool SameFolder(const AnsiString& a, const AnsiString& b) {
    const std::optional<Identity> first = IdentityOf(a);
    return first && first->folder && first == IdentityOf(b);
}

bool SameFile(const AnsiString& a, const AnsiString& b) {
    const std::optional<Identity> first = IdentityOf(a);
    return first && first == IdentityOf(b);
}
