#pragma once
// The thumbnails the material list shows, by index.
#include <QPixmap>
#include <vector>

// 60x30 thumbnails. Images are only appended or replaced; Clear empties it. Entries may share
// one picture (a QPixmap copy shares its pixels): all placeholders are one picture, all thumbnails
// still being made are one neutral picture, and rows naming the same file share its thumbnail.
class TImageList {
public:
    int Add(const QImage& image);  // returns the new image's index
    int Add(const QPixmap& image); // shares `image`
    void Replace(int index, const QImage& image);
    void Replace(int index, const QPixmap& image);
    void Clear();
    void Reserve(int count) { images.reserve(static_cast<std::size_t>(count)); }
    int Count() const { return static_cast<int>(images.size()); }
    const QPixmap* Image(int index) const; // null for an index without image

    // The one placeholder picture, and the neutral one shown until a thumbnail is made.
    const QPixmap& Placeholder();
    const QPixmap& Neutral();

    static constexpr int Width = 60;
    static constexpr int Height = 30;

private:
    std::vector<QPixmap> images;
    QPixmap placeholder;
    QPixmap neutral;
};
