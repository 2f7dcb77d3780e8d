#include "FileCopy.h"

#include "FileNames.h"
#include "FileReads.h"
#include "TextFile.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::size_t BlockSize = 1 << 16;

// A file opened for reading, closed when it goes out of scope.
class InputFile {
public:
    explicit InputFile(const AnsiString& path) { fd = OpenFileForReads(path); }
    ~InputFile() { CloseFileForReads(fd); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool IsOpen() const { return fd >= 0; }
    // The size of a regular file; nullopt for anything else.
    std::optional<std::uint64_t> RegularSize() const {
        return fd >= 0 ? RegularFileSize(fd) : std::nullopt;
    }
    // Reads up to `size` bytes; 0 at the end, -1 on an error.
    std::ptrdiff_t Read(char* buffer, std::size_t size) { return ReadNext(fd, buffer, size); }
    // Fills `buffer` as far as the file goes; the count, or -1 on an error.
    std::ptrdiff_t ReadFull(char* buffer, std::size_t size) {
        std::size_t done = 0;
        while (done < size) {
            const std::ptrdiff_t n = Read(buffer + done, size - done);
            if (n < 0)
                return -1;
            if (n == 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        return static_cast<std::ptrdiff_t>(done);
    }

private:
    int fd = -1;
};

} // namespace

bool SameFileBytes(const AnsiString& a, const AnsiString& b) {
    InputFile first(a), second(b);
    const std::optional<std::uint64_t> firstSize = first.RegularSize();
    if (!firstSize || firstSize != second.RegularSize())
        return false;
    std::vector<char> one(BlockSize), other(BlockSize);
    for (;;) {
        const std::ptrdiff_t n = first.ReadFull(one.data(), BlockSize);
        const std::ptrdiff_t m = second.ReadFull(other.data(), BlockSize);
        if (n < 0 || n != m || !std::equal(one.begin(), one.begin() + n, other.begin()))
            return false;
        if (n == 0)
            return true;
    }
}

bool CopyToNewFile(const AnsiString& source, const AnsiString& target) {
    InputFile input(source);
    if (!input.RegularSize() || NameTaken(target))
        return false;
    AtomicTextWriter output;
    if (!output.Open(target))
        return false;
    std::vector<char> block(BlockSize);
    for (;;) {
        const std::ptrdiff_t n = input.Read(block.data(), block.size());
        if (n < 0)
            return false;
        if (n == 0)
            return output.CommitNew();
        if (!output.Write(std::string_view(block.data(), static_cast<std::size_t>(n))))
            return false;
    }
}
