#include "BmpThumbnail.h"

#include "thumbnails/ParallelReads.h"

#include "platform/files/FileReads.h"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr std::uint64_t FileHeaderSize = 14;
constexpr std::uint32_t CoreHeaderSize = 12; // OS/2 1.x: 16-bit sizes, 3-byte palette entries
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::uint32_t Os2HeaderSize = 64; // OS/2 2.x: compression 3 means Huffman there
constexpr std::uint32_t MaskBytes = 12;     // red, green and blue masks after a 40-byte header
constexpr std::uint32_t BiRgb = 0;
constexpr std::uint32_t BiBitfields = 3;
constexpr int MaxPaletteSize = 256;
// Everything before the pixels that this reader looks at: both headers, masks and palette.
constexpr std::size_t MaxHeaderBytes = FileHeaderSize + 124 + MaskBytes + MaxPaletteSize * 4;
// Rows up to this size are read whole; wider ones pixel by pixel, so no allocation follows the
// file's claims.
constexpr std::uint64_t WholeRowLimit = 64 * 1024;
// Sampled rows at most this far apart are read together, in reads of at most SpanLimit bytes.
constexpr std::uint64_t MergeGap = 32 * 1024;
constexpr std::uint64_t SpanLimit = 1024 * 1024;
constexpr QRgb Black = 0xff000000;

std::uint16_t Le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool IsSupportedHeaderSize(std::uint32_t size) {
    switch (size) {
    case 12:  // BITMAPCOREHEADER
    case 40:  // BITMAPINFOHEADER
    case 52:  // BITMAPV2INFOHEADER (RGB masks)
    case 56:  // BITMAPV3INFOHEADER (RGBA masks)
    case 64:  // OS/2 2.x BITMAPINFOHEADER2
    case 108: // BITMAPV4HEADER
    case 124: // BITMAPV5HEADER
        return true;
    default:
        return false;
    }
}

// One colour channel of a 16- or 32-bit pixel, given by a contiguous bit mask.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int width = 0; // 0: the channel is absent and reads as 0
};

std::optional<Channel> MakeChannel(std::uint32_t mask) {
    if (mask == 0)
        return Channel{};
    const int shift = std::countr_zero(mask);
    const std::uint32_t bits = mask >> shift;
    if ((bits & (bits + 1)) != 0) // not contiguous
        return std::nullopt;
    return Channel{mask, shift, std::popcount(bits)};
}

// Fields of fewer than 8 bits are scaled by 256 / 2^width (5 bits: 0..248), as the common
// decoders do; wider fields keep their top 8 bits.
int ChannelValue(std::uint32_t pixel, const Channel& channel) {
    if (channel.width == 0)
        return 0;
    const std::uint32_t value = (pixel & channel.mask) >> channel.shift;
    if (channel.width >= 8)
        return static_cast<int>(value >> (channel.width - 8));
    return static_cast<int>(value * (256u >> channel.width));
}

struct BmpLayout {
    std::int64_t width = 0;
    std::int64_t height = 0; // number of rows
    bool topDown = false;
    int bitsPerPixel = 0;
    std::uint64_t pixelOffset = 0;
    std::uint64_t rowStride = 0; // bytes from one row to the next, padding included
    std::uint64_t rowBytes = 0;  // bytes that hold pixels (the last row may lack its padding)
    std::array<QRgb, MaxPaletteSize> palette{};
    int paletteSize = 0;
    Channel red, green, blue;

    std::uint64_t RowOffset(std::int64_t rowFromTop) const {
        const std::int64_t row = topDown ? rowFromTop : height - 1 - rowFromTop;
        return pixelOffset + static_cast<std::uint64_t>(row) * rowStride;
    }
    std::uint64_t PixelByte(std::int64_t column) const {
        return static_cast<std::uint64_t>(column) * static_cast<std::uint64_t>(bitsPerPixel) / 8;
    }
    std::size_t BytesPerPixel() const { return bitsPerPixel < 8 ? 1 : bitsPerPixel / 8; }
};

enum class Verdict { Good, NotHandled, Truncated };

struct Headers {
    std::uint32_t headerSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0; // negative: rows stored top-down
    std::uint16_t planes = 0;
    std::uint16_t bitsPerPixel = 0;
    std::uint32_t compression = BiRgb;
    std::uint32_t colorsUsed = 0;
};

Headers ReadInfoHeader(const unsigned char* info, std::uint32_t headerSize) {
    Headers h;
    h.headerSize = headerSize;
    if (headerSize == CoreHeaderSize) {
        h.width = Le16(info + 4);
        h.height = Le16(info + 6);
        h.planes = Le16(info + 8);
        h.bitsPerPixel = Le16(info + 10);
        return h;
    }
    h.width = static_cast<std::int32_t>(Le32(info + 4));
    h.height = static_cast<std::int32_t>(Le32(info + 8));
    h.planes = Le16(info + 12);
    h.bitsPerPixel = Le16(info + 14);
    h.compression = Le32(info + 16);
    h.colorsUsed = Le32(info + 32);
    return h;
}

bool IsHandledFormat(const Headers& h) {
    if (h.planes != 1 || h.width <= 0 || h.height == 0)
        return false;
    // Core headers declare unsigned 16-bit sizes, which common decoders read as signed.
    if (h.headerSize == CoreHeaderSize && (h.width > 0x7fff || h.height > 0x7fff))
        return false;
    switch (h.bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 24:
        return h.compression == BiRgb;
    case 16:
    case 32:
        return h.compression == BiRgb ||
               (h.compression == BiBitfields && h.headerSize != CoreHeaderSize &&
                h.headerSize != Os2HeaderSize);
    default:
        return false;
    }
}

bool ReadMasks(const Headers& h, const unsigned char* masks, BmpLayout& layout) {
    std::uint32_t red = 0x00ff0000, green = 0x0000ff00, blue = 0x000000ff;
    if (h.compression == BiBitfields) {
        red = Le32(masks);
        green = Le32(masks + 4);
        blue = Le32(masks + 8);
        if (h.bitsPerPixel == 16 && ((red | green | blue) >> 16) != 0)
            return false;
    } else if (h.bitsPerPixel == 16) {
        red = 0x7c00, green = 0x03e0, blue = 0x001f; // 5-5-5
    }
    const auto r = MakeChannel(red), g = MakeChannel(green), b = MakeChannel(blue);
    if (!r || !g || !b)
        return false;
    layout.red = *r, layout.green = *g, layout.blue = *b;
    return true;
}

// Number of palette entries, or 0 when the palette is not one this reader handles.
int PaletteSize(const Headers& h) {
    const std::uint32_t count = h.colorsUsed != 0 ? h.colorsUsed : 1u << h.bitsPerPixel;
    if (count > MaxPaletteSize)
        return 0;
    // A one-bit picture with a single colour is decoded differently by different readers.
    if (h.bitsPerPixel == 1 && count < 2)
        return 0;
    return static_cast<int>(count);
}

void ReadPalette(const unsigned char* entries, int count, std::size_t entrySize,
                 BmpLayout& layout) {
    for (int i = 0; i < count; ++i) {
        const unsigned char* e = entries + static_cast<std::size_t>(i) * entrySize;
        layout.palette[static_cast<std::size_t>(i)] = qRgb(e[2], e[1], e[0]);
    }
    layout.paletteSize = count;
}

// The file must hold every row's pixels; `pixelEnd` is where the last one ends.
bool PixelsFitInFile(const BmpLayout& layout, std::uint64_t fileSize) {
    std::uint64_t rowsBeforeLast = 0, pixelEnd = 0;
    if (__builtin_mul_overflow(layout.rowStride, static_cast<std::uint64_t>(layout.height - 1),
                               &rowsBeforeLast) ||
        __builtin_add_overflow(rowsBeforeLast, layout.pixelOffset, &pixelEnd) ||
        __builtin_add_overflow(pixelEnd, layout.rowBytes, &pixelEnd))
        return false;
    return pixelEnd <= fileSize;
}

// Checks the headers against each other and against the file's size, and fills `layout`.
Verdict ParseLayout(const unsigned char* data, std::size_t size, std::uint64_t fileSize,
                    BmpLayout& layout) {
    if (size < FileHeaderSize + 4 || data[0] != 'B' || data[1] != 'M')
        return Verdict::NotHandled;
    const std::uint32_t headerSize = Le32(data + FileHeaderSize);
    if (!IsSupportedHeaderSize(headerSize) || size < FileHeaderSize + headerSize)
        return Verdict::NotHandled;
    const Headers h = ReadInfoHeader(data + FileHeaderSize, headerSize);
    if (!IsHandledFormat(h))
        return Verdict::NotHandled;

    std::size_t headerEnd = FileHeaderSize + headerSize;
    if (h.compression == BiBitfields && headerSize == InfoHeaderSize)
        headerEnd += MaskBytes;
    if (size < headerEnd)
        return Verdict::NotHandled;
    if (h.bitsPerPixel > 8) {
        if (!ReadMasks(h, data + FileHeaderSize + InfoHeaderSize, layout))
            return Verdict::NotHandled;
    } else {
        const int count = PaletteSize(h);
        const std::size_t entrySize = headerSize == CoreHeaderSize ? 3 : 4;
        if (count == 0 || size < headerEnd + static_cast<std::size_t>(count) * entrySize)
            return Verdict::NotHandled;
        ReadPalette(data + headerEnd, count, entrySize, layout);
        headerEnd += static_cast<std::size_t>(count) * entrySize;
    }

    layout.pixelOffset = Le32(data + 10);
    if (layout.pixelOffset < headerEnd)
        return Verdict::NotHandled;
    layout.width = h.width;
    layout.height = h.height < 0 ? -h.height : h.height;
    layout.topDown = h.height < 0;
    layout.bitsPerPixel = h.bitsPerPixel;
    const std::uint64_t rowBits =
        static_cast<std::uint64_t>(layout.width) * static_cast<std::uint64_t>(h.bitsPerPixel);
    layout.rowStride = (rowBits + 31) / 32 * 4;
    layout.rowBytes = (rowBits + 7) / 8;
    return PixelsFitInFile(layout, fileSize) ? Verdict::Good : Verdict::Truncated;
}

// The pixel of `column` whose first byte is at `bytes`.
QRgb DecodePixel(const unsigned char* bytes, std::int64_t column, const BmpLayout& layout) {
    auto fromPalette = [&layout](unsigned index) {
        return static_cast<int>(index) < layout.paletteSize ? layout.palette[index] : Black;
    };
    switch (layout.bitsPerPixel) {
    case 1:
        return fromPalette((bytes[0] >> (7 - column % 8)) & 1u);
    case 4:
        return fromPalette(column % 2 == 0 ? bytes[0] >> 4 : bytes[0] & 0x0fu);
    case 8:
        return fromPalette(bytes[0]);
    case 24:
        return qRgb(bytes[2], bytes[1], bytes[0]);
    default: {
        const std::uint32_t pixel = layout.bitsPerPixel == 16 ? Le16(bytes) : Le32(bytes);
        return qRgb(ChannelValue(pixel, layout.red), ChannelValue(pixel, layout.green),
                    ChannelValue(pixel, layout.blue));
    }
    }
}

struct Sampling {
    std::vector<std::int64_t> columns;
    std::vector<std::int64_t> rows; // counted from the top
};

// The size the picture is sampled at: `target`, or with SampledSize::AtMost never more pixels
// than the picture has in either direction (a small picture is then read as it is).
QSize SampledDimensions(const BmpLayout& layout, QSize target, SampledSize size) {
    if (size == SampledSize::Exactly)
        return target;
    return {static_cast<int>(std::min<std::int64_t>(target.width(), layout.width)),
            static_cast<int>(std::min<std::int64_t>(target.height(), layout.height))};
}

Sampling SamplePositions(const BmpLayout& layout, QSize dimensions) {
    Sampling s;
    for (int i = 0; i < dimensions.width(); ++i)
        s.columns.push_back(SampledSourceIndex(i, dimensions.width(), layout.width));
    for (int j = 0; j < dimensions.height(); ++j)
        s.rows.push_back(SampledSourceIndex(j, dimensions.height(), layout.height));
    return s;
}

int Count(const std::vector<std::int64_t>& positions) {
    return static_cast<int>(positions.size());
}

// A stretch of the file read with one call: [begin, end).
struct Span {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
};

// The sampled rows as few reads: rows close together are read with the bytes between them, which
// costs less than a call of its own (small pictures are read in one go).
std::vector<Span> PlanSpans(const BmpLayout& layout, const Sampling& sampling) {
    std::vector<std::uint64_t> starts;
    for (const std::int64_t row : sampling.rows)
        starts.push_back(layout.RowOffset(row));
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    std::vector<Span> spans;
    for (const std::uint64_t start : starts) {
        const std::uint64_t end = start + layout.rowBytes;
        if (!spans.empty() && start - spans.back().end <= MergeGap &&
            end - spans.back().begin <= SpanLimit)
            spans.back().end = end;
        else
            spans.push_back({start, end});
    }
    return spans;
}

// The bytes of every span, one after another in one buffer (left uninitialised until read).
struct SpanBytes {
    std::unique_ptr<unsigned char[]> bytes;
    std::vector<std::size_t> starts; // where each span's bytes begin in `bytes`

    explicit SpanBytes(const std::vector<Span>& spans) {
        std::size_t total = 0;
        for (const Span& span : spans) {
            starts.push_back(total);
            total += span.end - span.begin;
        }
        bytes.reset(new unsigned char[total]);
    }
    unsigned char* Of(std::size_t span) { return bytes.get() + starts[span]; }
};

// Reads every span. Spans are first taken from the page cache alone, without a wait; from the
// first one that is not all there, the kernel is told about every span left (posix_fadvise
// WILLNEED where it listens) and they are read: all at once when `reads` is Overlapped, so that a
// slow folder costs about one wait for all of them, else one after another.
class SpanReader {
public:
    SpanReader(int fd, const std::vector<Span>& spans) : fd_(fd), spans_(spans) {}

    bool ReadAll(ThumbnailReads reads, SpanBytes& into) const {
        std::size_t first = 0;
        while (first < spans_.size() && ReadCached(spans_[first], into.Of(first)))
            ++first;
        std::vector<PositionedRead> left;
        for (std::size_t k = first; k < spans_.size(); ++k) {
            const Span& span = spans_[k];
            const auto size = static_cast<std::size_t>(span.end - span.begin);
            AdviseWillRead(fd_, span.begin, size);
            left.push_back({into.Of(k), size, span.begin});
        }
        if (reads == ThumbnailReads::Overlapped)
            return ReadAllOverlapped(fd_, left);
        for (const PositionedRead& read : left)
            if (!ReadExactlyAt(fd_, read.buffer, read.size, read.offset))
                return false;
        return true;
    }

private:
    bool ReadCached(const Span& span, unsigned char* buffer) const {
        const auto size = static_cast<std::size_t>(span.end - span.begin);
        return ReadAtIfCached(fd_, buffer, size, span.begin);
    }

    int fd_;
    const std::vector<Span>& spans_;
};

void DecodeLine(const unsigned char* row, const BmpLayout& layout, const Sampling& sampling,
                QRgb* line) {
    for (int i = 0; i < Count(sampling.columns); ++i) {
        const std::int64_t column = sampling.columns[static_cast<std::size_t>(i)];
        line[i] = DecodePixel(row + layout.PixelByte(column), column, layout);
    }
}

QRgb* Line(QImage& thumbnail, int j) {
    return reinterpret_cast<QRgb*>(thumbnail.scanLine(j));
}

bool SampleWholeRows(int fd, const BmpLayout& layout, const Sampling& sampling,
                     ThumbnailReads reads, QImage& thumbnail) {
    const std::vector<Span> spans = PlanSpans(layout, sampling);
    SpanBytes bytes(spans);
    if (!SpanReader(fd, spans).ReadAll(reads, bytes))
        return false;
    for (std::size_t k = 0; k < spans.size(); ++k) {
        const unsigned char* buffer = bytes.Of(k);
        for (int j = 0; j < Count(sampling.rows); ++j) {
            const std::uint64_t start =
                layout.RowOffset(sampling.rows[static_cast<std::size_t>(j)]);
            if (start >= spans[k].begin && start < spans[k].end)
                DecodeLine(buffer + (start - spans[k].begin), layout, sampling, Line(thumbnail, j));
        }
    }
    return true;
}

// Rows too wide to read whole: only the sampled pixels are read.
bool SamplePixelByPixel(int fd, const BmpLayout& layout, const Sampling& sampling,
                        QImage& thumbnail) {
    std::array<unsigned char, 4> bytes{};
    for (int j = 0; j < Count(sampling.rows); ++j) {
        const std::uint64_t start = layout.RowOffset(sampling.rows[static_cast<std::size_t>(j)]);
        for (int i = 0; i < Count(sampling.columns); ++i) {
            const std::int64_t column = sampling.columns[static_cast<std::size_t>(i)];
            if (!ReadExactlyAt(fd, bytes.data(), layout.BytesPerPixel(),
                               start + layout.PixelByte(column)))
                return false;
            Line(thumbnail, j)[i] = DecodePixel(bytes.data(), column, layout);
        }
    }
    return true;
}

std::optional<QImage> SampleRows(int fd, const BmpLayout& layout, QSize dimensions,
                                 ThumbnailReads reads) {
    const Sampling sampling = SamplePositions(layout, dimensions);
    QImage thumbnail(dimensions, QImage::Format_RGB32);
    const bool read = layout.rowBytes <= WholeRowLimit
                          ? SampleWholeRows(fd, layout, sampling, reads, thumbnail)
                          : SamplePixelByPixel(fd, layout, sampling, thumbnail);
    if (!read)
        return std::nullopt;
    return thumbnail;
}

} // namespace

std::int64_t SampledSourceIndex(int target, int targetCount, std::int64_t sourceCount) {
    return (2 * static_cast<std::int64_t>(target) + 1) * sourceCount / (2 * targetCount);
}

BmpThumbnailResult ReadBmpThumbnail(int fd, ThumbnailReads reads) {
    return ReadBmpSampled(fd, QSize(ThumbnailWidth, ThumbnailHeight), SampledSize::Exactly, reads);
}

BmpThumbnailResult ReadBmpSampled(int fd, QSize target, SampledSize size, ThumbnailReads reads) {
    if (target.isEmpty() || target.width() > MaxSampledSide || target.height() > MaxSampledSide)
        return {};
    const std::optional<std::uint64_t> regularSize = RegularFileSize(fd);
    if (!regularSize)
        return {};
    const std::uint64_t fileSize = *regularSize;
    std::vector<unsigned char> head(std::min<std::uint64_t>(fileSize, MaxHeaderBytes));
    if (!ReadExactlyAt(fd, head.data(), head.size(), 0))
        return {};
    BmpLayout layout;
    switch (ParseLayout(head.data(), head.size(), fileSize, layout)) {
    case Verdict::NotHandled:
        return {};
    case Verdict::Truncated:
        return {BmpThumbnailOutcome::Truncated, QImage()};
    case Verdict::Good:
        break;
    }
    std::optional<QImage> thumbnail =
        SampleRows(fd, layout, SampledDimensions(layout, target, size), reads);
    if (!thumbnail) // the file shrank while it was read
        return {BmpThumbnailOutcome::Truncated, QImage()};
    return {BmpThumbnailOutcome::Made, std::move(*thumbnail)};
}
