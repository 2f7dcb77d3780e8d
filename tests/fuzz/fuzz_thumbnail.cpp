// The thumbnail maker on any bytes: a 60x30 picture (the placeholder for what
// is no picture), never a crash, a hang or a leak.
#include "FuzzFile.h"
#include "thumbnails/Thumbnail.h"

#include <QCoreApplication>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication application(*argc, *argv); // image plug-ins are found through it
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzFile input;
    TextureStatus status = TextureStatus::Missing;
    const QImage thumbnail = MakeThumbnail(input.Hold(data, size), &status);
    if (thumbnail.width() != 60 || thumbnail.height() != 30 ||
        thumbnail.format() != QImage::Format_RGB32 || status == TextureStatus::Missing)
        std::abort();
    if (status == TextureStatus::Unreadable && thumbnail != ThumbnailPlaceholder())
        std::abort();
    return 0;
}
