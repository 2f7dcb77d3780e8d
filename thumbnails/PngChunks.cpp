#include "PngChunks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr unsigned char PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::int64_t ChunkHeaderBytes = 8; // length and type
constexpr std::int64_t ChunkCrcBytes = 4;

bool ReadAt(int fd, std::int64_t offset, unsigned char* out, std::size_t size) {
    return ::pread(fd, out, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
}

std::uint32_t BigEndian32(const unsigned char* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | std::uint32_t{bytes[3]};
}

bool IsPng(int fd) {
    unsigned char signature[sizeof PngSignature];
    return ReadAt(fd, 0, signature, sizeof signature) &&
           std::memcmp(signature, PngSignature, sizeof signature) == 0;
}

} // namespace

bool PngChunksFitFile(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !IsPng(fd))
        return true; // not ours to judge: the decoder decides
    const std::int64_t fileSize = status.st_size;
    std::int64_t offset = sizeof PngSignature;
    unsigned char header[ChunkHeaderBytes];
    while (offset + ChunkHeaderBytes <= fileSize && ReadAt(fd, offset, header, sizeof header)) {
        const std::int64_t length = BigEndian32(header);
        const bool pictureData = std::memcmp(header + 4, "IDAT", 4) == 0;
        const std::int64_t rest = fileSize - offset - ChunkHeaderBytes;
        if (length > rest && !pictureData)
            return false;
        if (std::memcmp(header + 4, "IEND", 4) == 0)
            break;
        offset += ChunkHeaderBytes + length + ChunkCrcBytes;
    }
    return true;
}
