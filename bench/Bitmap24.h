#pragma once
// The headers of a 24-bit bottom-up BMP of side x side pixels, for benchmarks that write their own
// textures without Qt.
#include <cstdint>
#include <string>

inline std::uint32_t Bitmap24Stride(int side) {
    return (static_cast<std::uint32_t>(side) * 3 + 3) / 4 * 4;
}

inline std::string Bitmap24Header(int side) {
    std::string bytes = "BM";
    auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    const auto pixels = Bitmap24Stride(side) * static_cast<std::uint32_t>(side);
    put(54 + pixels, 4); // file size
    put(0, 4);
    put(54, 4); // pixel offset
    put(40, 4); // BITMAPINFOHEADER
    put(static_cast<std::uint32_t>(side), 4);
    put(static_cast<std::uint32_t>(side), 4);
    put(1, 2);  // planes
    put(24, 2); // bits per pixel
    for (int i = 0; i < 6; ++i)
        put(0, 4); // no compression, sizes and palette left to the reader
    return bytes;
}
