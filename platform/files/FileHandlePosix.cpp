// The file holder on Linux: the handle is a file descriptor.
#include "FileHandle.h"

#include "platform/text/FileNames.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int Descriptor(FileHandle::Native handle) {
    return static_cast<int>(handle);
}

} // namespace

FileHandle FileHandle::OpenForReading(const AnsiString& path) {
    const std::optional<std::string> native = NativePath(path);
    // An empty path gives a holder that is not open.
    if (!native || native->empty())
        return FileHandle();
    int fd;
    do
        fd = ::open(native->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    // A failed open leaves -1, which equals Invalid, so the result needs no check of its own.
    return FileHandle(fd);
}

bool FileHandle::Close() {
    // Closing twice is harmless and reports success, which lets the destructor run after an
    // explicit Close. Release clears the handle before the system call, so a descriptor number
    // that the system has since reused is not closed again.
    if (!IsOpen())
        return true;
    // The descriptor is gone after close whatever it returns, EINTR included.
    return ::close(Descriptor(Release())) == 0;
}

// On a holder that is not open, read gets -1 and fails, which comes back as -1.
std::ptrdiff_t FileHandle::Read(char* buffer, std::size_t size) {
    ssize_t n;
    do
        n = ::read(Descriptor(handle_), buffer, size);
    while (n < 0 && errno == EINTR);
    return n;
}

std::optional<FileFacts> FileHandle::Facts() const {
    struct stat info {};
    if (!IsOpen() || ::fstat(Descriptor(handle_), &info) != 0)
        return std::nullopt;
    FileFacts facts;
    facts.size = static_cast<std::uint64_t>(info.st_size);
    // Seconds are widened to 64 bits before multiplying: 1 s and 500000000 ns give 1500000000.
    facts.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 +
                     static_cast<std::int64_t>(info.st_mtim.tv_nsec);
    facts.regular = S_ISREG(info.st_mode);
    return facts;
}
