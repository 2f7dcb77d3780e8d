// The file holder on Windows: the handle is a HANDLE, names go as UTF-16 from code page 932.
#include "FileHandle.h"

#include "platform/text/WideText.h"

#include <windows.h>

#include <algorithm>

namespace {

// Reverses the cast in OpenForReading; Native is wide enough to hold a pointer.
HANDLE AsHandle(FileHandle::Native native) {
    return reinterpret_cast<HANDLE>(native);
}

// ReadFile takes a 32-bit count.
constexpr std::size_t MaxReadSize = 1u << 30;

// 100-nanosecond steps from 1601-01-01 to 1970-01-01.
constexpr std::int64_t FileTimeOfUnixEpoch = 116444736000000000;

// Joins the two 32-bit halves, shifts the origin to 1970 and turns 100 ns steps into nanoseconds.
// 116444736010000000 steps are 10000000 past the epoch, so the result is 1000000000, one second.
std::int64_t NanosecondsSince1970(const FILETIME& time) {
    const std::int64_t steps = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    return (steps - FileTimeOfUnixEpoch) * 100;
}

} // namespace

FileHandle FileHandle::OpenForReading(const AnsiString& path) {
    const std::optional<std::wstring> wide = WidePath(path);
    if (!wide)
        return FileHandle();
    // Others may go on reading, writing, renaming or deleting the file meanwhile, as they may
    // on Linux.
    const HANDLE handle = CreateFileW(wide->c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileW reports failure with this value, not with null.
    if (handle == INVALID_HANDLE_VALUE)
        return FileHandle();
    return FileHandle(reinterpret_cast<Native>(handle));
}

bool FileHandle::Close() {
    if (!IsOpen())
        return true;
    // The handle is given up before CloseHandle, so the holder counts as closed even when that
    // call fails.
    const HANDLE handle = AsHandle(Release());
    return CloseHandle(handle) != 0;
}

std::ptrdiff_t FileHandle::Read(char* buffer, std::size_t size) {
    if (!IsOpen())
        return -1;
    DWORD got = 0;
    // A request above 1 GiB is cut to that size, so the caller sees a short count; ReadFull goes
    // on from there, while a direct caller of Read must loop.
    const auto wanted = static_cast<DWORD>(std::min(size, MaxReadSize));
    // A pipe whose writer has gone reports an error rather than zero bytes; it is the end of the
    // data here, as the end of a file is.
    if (!ReadFile(AsHandle(handle_), buffer, wanted, &got, nullptr))
        return GetLastError() == ERROR_HANDLE_EOF || GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
    return static_cast<std::ptrdiff_t>(got);
}

std::optional<FileFacts> FileHandle::Facts() const {
    if (!IsOpen())
        return std::nullopt;
    const HANDLE handle = AsHandle(handle_);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info))
        return std::nullopt;
    FileFacts facts;
    // The high half counts units of 4 GiB: high 1 and low 5 give 4294967301 bytes. The half is
    // widened first, since shifting a 32-bit value by 32 is undefined.
    facts.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    facts.modified = NanosecondsSince1970(info.ftLastWriteTime);
    // The handle type rules out pipes and consoles, the attribute rules out folders.
    facts.regular = GetFileType(handle) == FILE_TYPE_DISK &&
                    (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    return facts;
}
