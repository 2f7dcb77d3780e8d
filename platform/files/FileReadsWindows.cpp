// Positioned reads on Windows: ReadFile at an offset on the descriptor's handle. Such a read
// also moves the handle's position, which pread does not: a reader that reads on from the
// position rewinds first (RewindFile).
#include "FileReads.h"

#include "platform/text/WideText.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>

namespace {

HANDLE HandleOf(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// ReadFile takes a 32-bit count.
constexpr std::size_t MaxReadSize = 1u << 30;

} // namespace

int OpenFileForReads(const AnsiString& path) {
    const std::optional<std::wstring> wide = WidePath(path);
    if (!wide)
        return -1;
    // The C run-time's own open would keep others from deleting or replacing the file while a
    // thumbnail is read: the user's own file manager, or the safe writer replacing a texture.
    const HANDLE handle = CreateFileW(wide->c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return -1;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0)
        CloseHandle(handle);
    return fd;
}

void CloseFileForReads(int fd) {
    if (fd >= 0)
        _close(fd);
}

std::ptrdiff_t ReadAt(int fd, void* buffer, std::size_t size, std::uint64_t offset) {
    const HANDLE handle = HandleOf(fd);
    if (handle == INVALID_HANDLE_VALUE)
        return -1;
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    const auto wanted = static_cast<DWORD>(std::min(size, MaxReadSize));
    if (ReadFile(handle, buffer, wanted, &got, &at))
        return static_cast<std::ptrdiff_t>(got);
    return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
}

// Windows cannot read only what its cache holds: every read may wait.
bool ReadAtIfCached(int, void*, std::size_t, std::uint64_t) {
    return false;
}

// The cache manager reads ahead on its own.
void AdviseWillRead(int, std::uint64_t, std::size_t) {}

std::optional<std::uint64_t> RegularFileSize(int fd) {
    const HANDLE handle = HandleOf(fd);
    BY_HANDLE_FILE_INFORMATION info{};
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return std::nullopt;
    return (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

bool RewindFile(int fd) {
    return _lseeki64(fd, 0, SEEK_SET) == 0;
}
