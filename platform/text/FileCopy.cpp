#include "FileCopy.h"

#include "FileNames.h"
#include "TextFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t BlockSize = 1 << 16;

// A file opened for reading, closed when it goes out of scope.
class InputFile {
public:
    explicit InputFile(const AnsiString& path) {
        if (const std::optional<std::string> native = NativePath(path); native && !native->empty())
            fd = ::open(native->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    }
    ~InputFile() {
        if (fd >= 0)
            ::close(fd);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool IsOpen() const { return fd >= 0; }
    bool IsRegularFile(struct stat& info) const {
        return fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    }
    // Reads up to `size` bytes; 0 at the end, -1 on an error.
    ssize_t Read(char* buffer, std::size_t size) {
        ssize_t n;
        do
            n = ::read(fd, buffer, size);
        while (n < 0 && errno == EINTR);
        return n;
    }
    // Fills `buffer` as far as the file goes; the count, or -1 on an error.
    ssize_t ReadFull(char* buffer, std::size_t size) {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = Read(buffer + done, size - done);
            if (n < 0)
                return -1;
            if (n == 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        return static_cast<ssize_t>(done);
    }

private:
    int fd = -1;
};

} // namespace

bool SameFileBytes(const AnsiString& a, const AnsiString& b) {
    InputFile first(a), second(b);
    struct stat firstInfo {
    }, secondInfo{};
    if (!first.IsRegularFile(firstInfo) || !second.IsRegularFile(secondInfo) ||
        firstInfo.st_size != secondInfo.st_size)
        return false;
    std::vector<char> one(BlockSize), other(BlockSize);
    for (;;) {
        const ssize_t n = first.ReadFull(one.data(), BlockSize);
        const ssize_t m = second.ReadFull(other.data(), BlockSize);
        if (n < 0 || n != m || !std::equal(one.begin(), one.begin() + n, other.begin()))
            return false;
        if (n == 0)
            return true;
    }
}

bool CopyToNewFile(const AnsiString& source, const AnsiString& target) {
    InputFile input(source);
    struct stat info {};
    if (!input.IsRegularFile(info) || NameTaken(target))
        return false;
    AtomicTextWriter output;
    if (!output.Open(target))
        return false;
    std::vector<char> block(BlockSize);
    for (;;) {
        const ssize_t n = input.Read(block.data(), block.size());
        if (n < 0)
            return false;
        if (n == 0)
            return output.CommitNew();
        if (!output.Write(std::string_view(block.data(), static_cast<std::size_t>(n))))
            return false;
    }
}
