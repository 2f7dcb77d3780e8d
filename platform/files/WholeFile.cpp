/*
 * Gathers a regular file's bytes block by block until a read returns 0; a failed read discards
 * what was gathered.
 */
#include "WholeFile.h"

#include "FileHandle.h"

namespace {

constexpr std::size_t BlockSize = 1 << 16;

} // namespace

std::optional<std::string> ReadWholeFile(const AnsiString& path) {
    FileHandle file = FileHandle::OpenForReading(path);
    const std::optional<FileFacts> facts = file.Facts();
    if (!facts || !facts->regular)
        return std::nullopt;
    std::string bytes;
    char block[BlockSize];
    for (;;) {
        const std::ptrdiff_t n = file.Read(block, sizeof block);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return bytes;
        // A short read is not the end, so only the n bytes delivered are added.
        bytes.append(block, static_cast<std::size_t>(n));
    }
}
