/*
 * Builds a complete BMP in memory from a header description and a function that gives the value of
 * any pixel. The pixels are encoded first, because the headers state their size and where they
 * start; then come the file header, info header, masks, palette, gap and pixels, in that order.
 * Bottom-up and top-down files ask the function for the same picture, and only the stored row
 * order and the sign of the height differ. Field values are written without validation, so the
 * caller must choose combinations that make sense.
 */
#pragma once
// Writes BMP files byte by byte, so that every header field a test depends on is explicit.
#include <QByteArray>
#include <QRgb>

#include <cstdint>
#include <functional>
#include <vector>

namespace BmpFile {

inline constexpr std::uint32_t BiRgb = 0;
inline constexpr std::uint32_t BiRle8 = 1;
inline constexpr std::uint32_t BiBitfields = 3;

struct Layout {
    std::uint32_t headerSize = 40; // 12, 40, 52, 56, 64, 108 or 124
    int bitsPerPixel = 24;
    std::uint32_t compression = BiRgb;
    int width = 0;
    int height = 0;            // negative: rows stored from the top
    std::vector<QRgb> palette; // for 1, 4 and 8 bits; fewer than 2^bits sets the colour count
    std::uint32_t redMask = 0; // for BI_BITFIELDS and in headers of 52 bytes and more
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
    std::uint32_t alphaMask = 0;       // in headers of 56 bytes and more
    std::uint32_t gapBeforePixels = 0; // bytes between the palette and the pixels
};

// Raw value of the pixel at (x, y), y counted from the top: a palette index, or the pixel's bits
// (24 bits: 0xRRGGBB).
using PixelValue = std::function<std::uint32_t(int x, int y)>;

namespace detail {

// Low byte first, as BMP requires: 0x1234 becomes 34 12. Bits above the lower 16 are dropped.
inline void Put16(QByteArray& out, std::uint32_t v) {
    out.append(static_cast<char>(v & 0xff));
    out.append(static_cast<char>((v >> 8) & 0xff));
}

inline void Put32(QByteArray& out, std::uint32_t v) {
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

// The height must be above INT_MIN, whose negation does not fit an int.
inline int AbsHeight(const Layout& bmp) {
    return bmp.height < 0 ? -bmp.height : bmp.height;
}

// A 40-byte header has no room for masks, so they follow it as 12 extra bytes; headers of 52 bytes
// and more, apart from 64, hold them inside.
inline bool MasksAfterHeader(const Layout& bmp) {
    return bmp.headerSize == 40 && bmp.compression == BiBitfields;
}

inline std::uint32_t PaletteEntrySize(const Layout& bmp) {
    return bmp.headerSize == 12 ? 3 : 4;
}

// In BMP a count of 0 stands for the full palette: at 8 bits, 256 colours give 0 and 100 give 100.
// Above 8 bits an empty palette gives 0 too.
inline std::uint32_t ColorsUsed(const Layout& bmp) {
    const std::size_t full = bmp.bitsPerPixel <= 8 ? std::size_t{1} << bmp.bitsPerPixel : 0;
    return bmp.palette.size() == full ? 0 : static_cast<std::uint32_t>(bmp.palette.size());
}

inline void PutInfoHeader(QByteArray& out, const Layout& bmp, std::uint32_t imageSize) {
    const qsizetype start = out.size();
    Put32(out, bmp.headerSize);
    // The 12-byte header has 16-bit sizes and no compression, image size or colour count, so those
    // settings leave no trace in the file.
    if (bmp.headerSize == 12) {
        Put16(out, static_cast<std::uint32_t>(bmp.width));
        Put16(out, static_cast<std::uint32_t>(bmp.height));
        Put16(out, 1);
        Put16(out, static_cast<std::uint32_t>(bmp.bitsPerPixel));
        return;
    }
    Put32(out, static_cast<std::uint32_t>(bmp.width));
    Put32(out, static_cast<std::uint32_t>(bmp.height));
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(bmp.bitsPerPixel));
    Put32(out, bmp.compression);
    Put32(out, imageSize);
    Put32(out, 2835); // 72 dpi
    Put32(out, 2835);
    Put32(out, ColorsUsed(bmp));
    Put32(out, 0);
    // The 64-byte OS/2 header has other fields after its first 40 bytes, so no masks go there and
    // the padding below leaves them zero.
    if (bmp.headerSize >= 52 && bmp.headerSize != 64) {
        Put32(out, bmp.redMask);
        Put32(out, bmp.greenMask);
        Put32(out, bmp.blueMask);
        if (bmp.headerSize >= 56)
            Put32(out, bmp.alphaMask);
    }
    // Zeros up to the declared size: a 108-byte header has 56 bytes written by now and gets 52
    // more.
    out.append(static_cast<qsizetype>(bmp.headerSize) - (out.size() - start), '\0');
}

inline QByteArray UncompressedRow(const Layout& bmp, int y, const PixelValue& value) {
    // Rows are padded to a multiple of 4 bytes: 97 pixels of 24 bits take 291 bytes and get a
    // stride of 292.
    const int stride = (bmp.width * bmp.bitsPerPixel + 31) / 32 * 4;
    QByteArray row(stride, '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(row.data());
    for (int x = 0; x < bmp.width; ++x) {
        const std::uint32_t v = value(x, y);
        switch (bmp.bitsPerPixel) {
        case 1:
            // The leftmost pixel sits in the highest bit, so x = 0 shifts by 7 and x = 7 by 0.
            bytes[x / 8] |= static_cast<unsigned char>((v & 1) << (7 - x % 8));
            break;
        case 4:
            bytes[x / 2] |= static_cast<unsigned char>((v & 0xf) << (x % 2 == 0 ? 4 : 0));
            break;
        default:
            // Low byte first, so a 24-bit 0xRRGGBB is stored as blue, green, red.
            for (int b = 0; b < bmp.bitsPerPixel / 8; ++b)
                bytes[x * bmp.bitsPerPixel / 8 + b] = static_cast<unsigned char>(v >> (8 * b));
        }
    }
    return row;
}

// Every pixel as a run of one, each row closed by an end-of-line, the picture by end-of-bitmap.
inline QByteArray Rle8Row(const Layout& bmp, int y, const PixelValue& value) {
    QByteArray row;
    for (int x = 0; x < bmp.width; ++x) {
        row.append('\1');
        row.append(static_cast<char>(value(x, y)));
    }
    row.append('\0');
    row.append('\0');
    return row;
}

inline QByteArray Pixels(const Layout& bmp, const PixelValue& value) {
    QByteArray pixels;
    const int rows = AbsHeight(bmp);
    for (int stored = 0; stored < rows; ++stored) {
        // With 45 rows stored bottom-up, the first stored row is y = 44 and the last y = 0.
        const int y = bmp.height < 0 ? stored : rows - 1 - stored;
        pixels +=
            bmp.compression == BiRle8 ? Rle8Row(bmp, y, value) : UncompressedRow(bmp, y, value);
    }
    if (bmp.compression == BiRle8) {
        pixels.append('\0');
        pixels.append('\1');
    }
    return pixels;
}

} // namespace detail

inline QByteArray Write(const Layout& bmp, const PixelValue& value) {
    using namespace detail;
    const QByteArray pixels = Pixels(bmp, value);
    // For a 40-byte header and 256 colours this is 14 + 40 + 1024 = 1078. It must count exactly
    // what is appended below, or the offset in the file header misses the pixels.
    const std::uint32_t pixelOffset =
        14 + bmp.headerSize + (MasksAfterHeader(bmp) ? 12 : 0) +
        static_cast<std::uint32_t>(bmp.palette.size()) * PaletteEntrySize(bmp) +
        bmp.gapBeforePixels;
    QByteArray out("BM");
    Put32(out, pixelOffset + static_cast<std::uint32_t>(pixels.size()));
    Put32(out, 0);
    Put32(out, pixelOffset);
    PutInfoHeader(out, bmp, static_cast<std::uint32_t>(pixels.size()));
    if (MasksAfterHeader(bmp)) {
        Put32(out, bmp.redMask);
        Put32(out, bmp.greenMask);
        Put32(out, bmp.blueMask);
    }
    for (const QRgb color : bmp.palette) {
        out.append(static_cast<char>(qBlue(color)));
        out.append(static_cast<char>(qGreen(color)));
        out.append(static_cast<char>(qRed(color)));
        if (PaletteEntrySize(bmp) == 4)
            out.append('\0');
    }
    // The filler is not zero, so a reader that ignored the pixel offset would pick up wrong pixel
    // values here.
    out.append(static_cast<qsizetype>(bmp.gapBeforePixels), '\x55');
    return out + pixels;
}

} // namespace BmpFile
