#pragma once
// Thumbnails taken straight from uncompressed BMP files: the headers are read and checked, then
// only the rows that the thumbnail samples. Anything this reader does not handle is left to a full
// decode of the picture.
#include <QImage>
#include <cstdint>

inline constexpr int ThumbnailWidth = 60;
inline constexpr int ThumbnailHeight = 30;

// Nearest-neighbour stretch: the source column (or row, from the top) that target index `target`
// of `targetCount` takes from a source of `sourceCount`, the one under the target pixel's centre:
// floor((2 * target + 1) * sourceCount / (2 * targetCount)).
std::int64_t SampledSourceIndex(int target, int targetCount, std::int64_t sourceCount);

enum class BmpThumbnailOutcome {
    Made,       // `thumbnail` holds the 60x30 picture
    NotHandled, // not an uncompressed BMP this reader understands: decode the file fully
    Truncated,  // a BMP whose pixels would lie beyond the end of the file: unreadable
};

struct BmpThumbnailResult {
    BmpThumbnailOutcome outcome = BmpThumbnailOutcome::NotHandled;
    QImage thumbnail; // Format_RGB32, ThumbnailWidth x ThumbnailHeight when Made
};

// How the sampled rows are read when they are not in the page cache.
enum class ThumbnailReads {
    Overlapped, // all at once, so that their waits overlap
    Sequential, // one after another
};

// Reads the file open as `fd` with positioned reads; the file offset is left where it was.
BmpThumbnailResult ReadBmpThumbnail(int fd, ThumbnailReads reads = ThumbnailReads::Overlapped);
