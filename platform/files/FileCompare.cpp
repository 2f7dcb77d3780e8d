// The parts of the file comparisons that every platform shares.
#include "FileCompare.h"

#include "FileHandle.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr std::size_t BlockSize = 1 << 16;

} // namespace

// Neither open is checked here: a handle that failed to open has no facts, so it ends in false
// together with folders and pipes.
bool SameFileBytes(const AnsiString& a, const AnsiString& b) {
    FileHandle first = FileHandle::OpenForReading(a), second = FileHandle::OpenForReading(b);
    const std::optional<FileFacts> firstFacts = first.Facts(), secondFacts = second.Facts();
    if (!firstFacts || !secondFacts || !firstFacts->regular || !secondFacts->regular ||
        firstFacts->size != secondFacts->size)
        return false;
    std::vector<char> one(BlockSize), other(BlockSize);
    for (;;) {
        // ReadFull keeps both blocks aligned even when single reads return short. Two files of
        // 70000 bytes give 65536, then 4464, then 0, which ends in true.
        const std::ptrdiff_t n = first.ReadFull(one.data(), BlockSize);
        const std::ptrdiff_t m = second.ReadFull(other.data(), BlockSize);
        // n < 0 is tested first because begin() + n needs a real count.
        if (n < 0 || n != m || !std::equal(one.begin(), one.begin() + n, other.begin()))
            return false;
        if (n == 0)
            return true;
    }
}
