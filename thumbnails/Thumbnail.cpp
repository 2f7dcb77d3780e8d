#include "Thumbnail.h"

#include "platform/files/FileReads.h"
#include "platform/text/FileNames.h"
#include "thumbnails/BmpThumbnail.h"
#include "thumbnails/PngChunks.h"

#include <QFile>
#include <QImageReader>
#include <QPoint>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr QRgb Silver = qRgb(192, 192, 192);
constexpr QRgb Red = qRgb(255, 0, 0);

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// n / d (d > 0) rounded to the nearest integer; a value midway goes to the smaller one.
std::int64_t RoundHalfDown(std::int64_t n, std::int64_t d) {
    return FloorDiv(2 * n + d - 1, 2 * d);
}

// A one-pixel line as the diamond rule draws it: the start pixel is drawn, the end pixel is not,
// each step along the major axis lights the pixel nearest to the line, and where the line passes
// midway between two pixels the one with the smaller coordinate (top or left) is lit.
void DrawLine(QImage& image, QPoint from, QPoint to, QRgb color) {
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int steps = xMajor ? std::abs(dx) : std::abs(dy);
    const int direction = (xMajor ? dx : dy) < 0 ? -1 : 1;
    for (int step = 0; step < steps; ++step) {
        const std::int64_t minor = RoundHalfDown(std::int64_t{step} * (xMajor ? dy : dx), steps);
        const int along = step * direction;
        const int x = xMajor ? from.x() + along : from.x() + static_cast<int>(minor);
        const int y = xMajor ? from.y() + static_cast<int>(minor) : from.y() + along;
        if (image.valid(x, y))
            image.setPixel(x, y, color);
    }
}

// Closes the descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { CloseFileForReads(fd_); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Room for a picture of `size` and `format` within the decoder's own allocation limit (or 1 GiB
// when that limit is off), computed so that no claimed size can overflow.
bool FitsAllocationLimit(QSize size, QImage::Format format) {
    const int limitMiB = QImageReader::allocationLimit();
    const qint64 limit = qint64{limitMiB > 0 ? limitMiB : 1024} * 1024 * 1024;
    const qint64 lineBytes =
        (qint64{size.width()} * QImage::toPixelFormat(format).bitsPerPixel() + 7) / 8;
    return lineBytes > 0 && lineBytes <= limit && size.height() <= limit / lineBytes;
}

// Sets `reader` to read the file open as `fd` through `file`, whatever picture format its content
// turns out to be; false when the file cannot be read.
bool OpenPictureReader(int fd, QFile& file, QImageReader& reader) {
    if (!RewindFile(fd) || !file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return false;
    reader.setDevice(&file);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    return true;
}

// Whatever picture format the content turns out to be, decoded whole; null when it is none.
// Decoders leave the rows of a file that ends early as they found them, so the picture starts
// out black: a short file always gives the same thumbnail.
QImage DecodePicture(int fd) {
    if (!PngChunksFitFile(fd))
        return QImage();
    QFile file;
    QImageReader reader;
    if (!OpenPictureReader(fd, file, reader))
        return QImage();
    QImage picture;
    const QSize size = reader.size();
    const QImage::Format format = reader.imageFormat();
    if (size.isValid() && !size.isEmpty() && format != QImage::Format_Invalid &&
        FitsAllocationLimit(size, format)) {
        picture = QImage(size, format);
        picture.fill(0);
    }
    if (!reader.read(&picture))
        return QImage();
    return picture;
}

// The sampled pixels of the picture, in its own format: converting only these
// gives the same colours as converting the whole picture, without the memory and
// time a large picture would take.
QImage SampledPixels(const QImage& picture) {
    QImage sampled(ThumbnailWidth, ThumbnailHeight, picture.format());
    sampled.setColorTable(picture.colorTable());
    const int depth = picture.depth();
    for (int j = 0; j < ThumbnailHeight; ++j) {
        const auto row = static_cast<int>(SampledSourceIndex(j, ThumbnailHeight, picture.height()));
        for (int i = 0; i < ThumbnailWidth; ++i) {
            const auto column =
                static_cast<int>(SampledSourceIndex(i, ThumbnailWidth, picture.width()));
            if (depth < 8) { // one or a few bits a pixel: an index into the colour table
                sampled.setPixel(i, j, static_cast<uint>(picture.pixelIndex(column, row)));
                continue;
            }
            const qsizetype bytes = depth / 8;
            std::memcpy(sampled.scanLine(j) + i * bytes,
                        picture.constScanLine(row) + column * bytes,
                        static_cast<std::size_t>(bytes));
        }
    }
    return sampled;
}

// The picture stretched over the thumbnail, without alpha (as a 24-bit bitmap would hold it).
QImage SampleThumbnail(const QImage& picture) {
    return SampledPixels(picture).convertToFormat(QImage::Format_RGB32);
}

QImage Report(QImage thumbnail, TextureStatus outcome, TextureStatus* status) {
    if (status)
        *status = outcome;
    return thumbnail;
}

} // namespace

QImage ThumbnailPlaceholder() {
    QImage placeholder(ThumbnailWidth, ThumbnailHeight, QImage::Format_RGB32);
    placeholder.fill(Silver);
    DrawLine(placeholder, QPoint(0, 0), QPoint(ThumbnailWidth, ThumbnailHeight), Red);
    DrawLine(placeholder, QPoint(ThumbnailWidth, 0), QPoint(0, ThumbnailHeight), Red);
    return placeholder;
}

QImage MakeThumbnail(const AnsiString& TextureFile, TextureStatus* status, ThumbnailReads reads) {
    const AnsiString path = ResolveFileIgnoringCase(TextureFile);
    if (!FileExists(path))
        return Report(ThumbnailPlaceholder(), TextureStatus::Missing, status);
    const FileDescriptor file(OpenFileForReads(path));
    if (file.get() < 0)
        return Report(ThumbnailPlaceholder(), TextureStatus::Unreadable, status);

    BmpThumbnailResult bmp = ReadBmpThumbnail(file.get(), reads);
    if (bmp.outcome == BmpThumbnailOutcome::Made)
        return Report(std::move(bmp.thumbnail), TextureStatus::Loaded, status);
    if (bmp.outcome == BmpThumbnailOutcome::Truncated)
        return Report(ThumbnailPlaceholder(), TextureStatus::Unreadable, status);

    const QImage picture = DecodePicture(file.get());
    if (picture.isNull())
        return Report(ThumbnailPlaceholder(), TextureStatus::Unreadable, status);
    return Report(SampleThumbnail(picture), TextureStatus::Loaded, status);
}

namespace {

// The picture decoded scaled down to `bound` where it is larger, so that the decoder never
// hands back more than that (JPEG decodes at the smaller size; other formats are scaled after
// decoding, within the decoder's own allocation limit).
QImage DecodeScaledToFit(int fd, QSize bound) {
    QFile file;
    QImageReader reader;
    if (!OpenPictureReader(fd, file, reader))
        return QImage();
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > bound.width() || size.height() > bound.height()))
        reader.setScaledSize(size.boundedTo(bound));
    return reader.read();
}

} // namespace

QImage ReadPreviewPicture(const AnsiString& path, QSize bound) {
    const FileDescriptor file(OpenFileForReads(path));
    if (file.get() < 0)
        return QImage();
    BmpThumbnailResult bmp = ReadBmpSampled(file.get(), bound, SampledSize::AtMost);
    switch (bmp.outcome) {
    case BmpThumbnailOutcome::Made:
        return std::move(bmp.thumbnail);
    case BmpThumbnailOutcome::Truncated:
        return QImage();
    case BmpThumbnailOutcome::NotHandled:
        break;
    }
    return DecodeScaledToFit(file.get(), bound);
}
