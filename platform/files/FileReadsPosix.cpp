/*
 * Reads a file at offsets the caller gives, on a plain descriptor that the caller owns from
 * OpenFileForReads until CloseFileForReads. Both kinds of read pass the offset with the call and
 * leave the descriptor's position alone, so threads can share one descriptor without a lock. Only
 * RewindFile sets that position.
 */
#include "FileReads.h"

#include "platform/text/FileNames.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

int OpenFileForReads(const AnsiString& path) {
    const std::optional<std::string> native = NativePath(path);
    if (!native || native->empty())
        return -1;
    int fd = -1;
    do
        fd = ::open(native->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    return fd;
}

void CloseFileForReads(int fd) {
    // A failed open's -1 may be passed in and is ignored.
    if (fd >= 0)
        ::close(fd);
}

std::ptrdiff_t ReadAt(int fd, void* buffer, std::size_t size, std::uint64_t offset) {
    ssize_t got = -1;
    do
        got = ::pread(fd, buffer, size, static_cast<off_t>(offset));
    while (got < 0 && errno == EINTR);
    return got;
}

bool ReadAtIfCached(int fd, void* buffer, std::size_t size, std::uint64_t offset) {
#ifdef RWF_NOWAIT
    iovec part{buffer, size};
    ssize_t got = -1;
    do
        got = ::preadv2(fd, &part, 1, static_cast<off_t>(offset), RWF_NOWAIT);
    while (got < 0 && errno == EINTR);
    // With RWF_NOWAIT the call returns just what is already in memory. If 1000 of 4096 bytes are
    // there, the result is false although the buffer was partly written, so its contents count
    // only after true.
    return got == static_cast<ssize_t>(size);
#else
    (void)fd, (void)buffer, (void)size, (void)offset;
    return false;
#endif
}

void AdviseWillRead(int fd, std::uint64_t offset, std::size_t size) {
    ::posix_fadvise(fd, static_cast<off_t>(offset), static_cast<off_t>(size), POSIX_FADV_WILLNEED);
}

std::optional<std::uint64_t> RegularFileSize(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

bool RewindFile(int fd) {
    return ::lseek(fd, 0, SEEK_SET) == 0;
}
