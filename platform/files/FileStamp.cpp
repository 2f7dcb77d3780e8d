/*
 * Fingerprints a file by reading all of it through FileHandle and hashing the bytes block by
 * block, together with its size and modification time. A check takes a fresh stamp and compares
 * all three values, so it costs a full read of the file.
 */
#include "FileStamp.h"

#include "FileHandle.h"
#include "platform/text/FileNames.h"

#include <vector>

namespace {

constexpr std::size_t BlockSize = 1 << 16;

// FNV-1a, 64 bits: enough to tell another save's bytes from ours.
class BytesHash {
public:
    void Add(const char* bytes, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            // The cast keeps bytes from 0x80 up from being sign-extended, which would flip the
            // upper bits of the hash. XOR comes before the multiplication in FNV-1a.
            value_ ^= static_cast<unsigned char>(bytes[i]);
            value_ *= 0x100000001b3ULL;
        }
    }
    std::uint64_t Value() const { return value_; }

private:
    std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

} // namespace

std::optional<FileStamp> TakeFileStamp(const AnsiString& path) {
    FileHandle file = FileHandle::OpenForReading(path);
    const std::optional<FileFacts> facts = file.Facts();
    if (!facts || !facts->regular)
        return std::nullopt;
    BytesHash hash;
    std::vector<char> block(BlockSize);
    std::uint64_t size = 0;
    for (;;) {
        // Short reads do no harm: the hash runs byte by byte, so block borders do not affect it.
        const std::ptrdiff_t n = file.Read(block.data(), block.size());
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        hash.Add(block.data(), static_cast<std::size_t>(n));
        size += static_cast<std::uint64_t>(n);
    }
    // The size read counts, and the time as the file was opened: a write meanwhile shows in one.
    return FileStamp{size, facts->modified, hash.Value()};
}

StampCheck CheckFileStamp(const AnsiString& path, const std::optional<FileStamp>& stamp) {
    if (!NameTaken(path))
        return StampCheck::Gone;
    const std::optional<FileStamp> now = TakeFileStamp(path);
    // The time counts too: the same bytes written again later are Changed. So is a file that has
    // the name but gives no stamp.
    return stamp && now && *now == *stamp ? StampCheck::Unchanged : StampCheck::Changed;
}
