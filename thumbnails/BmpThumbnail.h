#pragma once
// Pictures sampled straight from uncompressed BMP files at a size the caller gives (the list's
// 60x30 thumbnails, the edit dialog's preview): the headers are read and checked, then only the
// rows that are sampled. Anything this reader does not handle is left to a full decode.
#include <QImage>
#include <QSize>
#include <cstdint>

inline constexpr int ThumbnailWidth = 60;
inline constexpr int ThumbnailHeight = 30;

// Nearest-neighbour stretch: the source column (or row, from the top) that target index `target`
// of `targetCount` takes from a source of `sourceCount`, the one under the target pixel's centre:
// floor((2 * target + 1) * sourceCount / (2 * targetCount)).
std::int64_t SampledSourceIndex(int target, int targetCount, std::int64_t sourceCount);

enum class BmpThumbnailOutcome {
    Made,       // `thumbnail` holds the sampled picture
    NotHandled, // not an uncompressed BMP this reader understands: decode the file fully
    Truncated,  // a BMP whose pixels would lie beyond the end of the file: unreadable
};

struct BmpThumbnailResult {
    BmpThumbnailOutcome outcome = BmpThumbnailOutcome::NotHandled;
    QImage thumbnail; // Format_RGB32, of the sampled size when Made
};

// How the sampled rows are read when they are not in the page cache.
enum class ThumbnailReads {
    Overlapped, // all at once, so that their waits overlap
    Sequential, // one after another
};

// Whether the picture is sampled at the size asked for, or at most at it (never more pixels than
// the picture has in either direction).
enum class SampledSize { Exactly, AtMost };

// The largest side a caller may ask for; a larger request is not handled.
inline constexpr int MaxSampledSide = 4096;

// Reads the file open as `fd` with positioned reads; the file offset is left where it was.
// Nearest-neighbour samples at `target` (see SampledSize).
BmpThumbnailResult ReadBmpSampled(int fd, QSize target, SampledSize size,
                                  ThumbnailReads reads = ThumbnailReads::Overlapped);
// The list's thumbnail: ReadBmpSampled at exactly ThumbnailWidth x ThumbnailHeight.
BmpThumbnailResult ReadBmpThumbnail(int fd, ThumbnailReads reads = ThumbnailReads::Overlapped);
