// The parts of the file holder that every platform shares.
#include "FileHandle.h"

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        // The old file is closed before its handle is overwritten, and Release empties `other`, so
        // one holder owns each handle. Without the self check, this Close would shut the very file
        // being kept.
        Close();
        handle_ = other.Release();
    }
    return *this;
}

std::ptrdiff_t FileHandle::ReadFull(char* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const std::ptrdiff_t n = Read(buffer + done, size - done);
        if (n < 0)
            return -1;
        // The end of the file gives a short count, 0 if nothing was left.
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::ptrdiff_t>(done);
}
