/*
 * Keeps pixmaps in a vector by index; QImage arguments are converted first and passed to the
 * QPixmap overloads, while the two shared pictures are built on first request and survive Clear.
 */
#include "ImageList.h"

#include "thumbnails/Thumbnail.h"

#include <QColor>

int TImageList::Add(const QImage& image) {
    return Add(QPixmap::fromImage(image));
}

int TImageList::Add(const QPixmap& image) {
    images.push_back(image);
    return Count() - 1;
}

void TImageList::Replace(int index, const QImage& image) {
    Replace(index, QPixmap::fromImage(image));
}

void TImageList::Replace(int index, const QPixmap& image) {
    if (index >= 0 && index < Count())
        images[static_cast<size_t>(index)] = image;
}

const QPixmap& TImageList::Placeholder() {
    if (placeholder.isNull())
        placeholder = QPixmap::fromImage(ThumbnailPlaceholder());
    return placeholder;
}

const QPixmap& TImageList::Neutral() {
    if (neutral.isNull()) {
        neutral = QPixmap(Width, Height);
        neutral.fill(QColor(240, 240, 240));
    }
    return neutral;
}

void TImageList::Clear() {
    images.clear();
}

const QPixmap* TImageList::Image(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    // The pointer holds only until the next Add or Clear, since the vector may move or drop its
    // elements.
    return &images[static_cast<size_t>(index)];
}
