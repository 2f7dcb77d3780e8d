/*
 * Walks a PNG's chunk headers from the end of the signature and compares each claimed length with
 * the bytes left, without reading chunk contents.
 */
#include "PngChunks.h"

#include "ParallelReads.h"
#include "platform/files/FileReads.h"

#include <cstdint>
#include <cstring>
#include <optional>

namespace {

constexpr unsigned char PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::int64_t ChunkHeaderBytes = 8; // length and type
constexpr std::int64_t ChunkCrcBytes = 4;

std::uint32_t BigEndian32(const unsigned char* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | std::uint32_t{bytes[3]};
}

bool IsPng(int fd) {
    unsigned char signature[sizeof PngSignature];
    return ReadExactlyAt(fd, signature, sizeof signature, 0) &&
           std::memcmp(signature, PngSignature, sizeof signature) == 0;
}

} // namespace

bool PngChunksFitFile(int fd) {
    const std::optional<std::uint64_t> size = RegularFileSize(fd);
    if (!size || !IsPng(fd))
        return true; // not ours to judge: the decoder decides
    const auto fileSize = static_cast<std::int64_t>(*size);
    std::int64_t offset = sizeof PngSignature;
    unsigned char header[ChunkHeaderBytes];
    while (offset + ChunkHeaderBytes <= fileSize &&
           ReadExactlyAt(fd, header, sizeof header, static_cast<std::uint64_t>(offset))) {
        // Held in 64 bits, so even a length of 4294967295 stays positive and the offset sum below
        // does not wrap.
        const std::int64_t length = BigEndian32(header);
        const bool pictureData = std::memcmp(header + 4, "IDAT", 4) == 0;
        const std::int64_t rest = fileSize - offset - ChunkHeaderBytes;
        // The CRC is not counted: in a 100-byte file a header at 33 leaves 59 bytes, so a claim of
        // 59 passes and 60 is refused.
        if (length > rest && !pictureData)
            return false;
        if (std::memcmp(header + 4, "IEND", 4) == 0)
            break;
        // An IDAT that runs past the end puts the offset beyond the file, which ends the loop with
        // true.
        offset += ChunkHeaderBytes + length + ChunkCrcBytes;
    }
    return true;
}
