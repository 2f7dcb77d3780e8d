#pragma once
// The thumbnails of a loaded table, filled in as worker threads make them. Every row starts with
// the image list's neutral picture; each texture file is read once, and its thumbnail goes to
// every row that names it. The files of the rows in view are made first.
#include "MaterialList.h"
#include "ThumbnailWorkers.h"

#include <QObject>
#include <string_view>
#include <vector>

class TThumbnailFill : public QObject {
    Q_OBJECT
public:
    // The image index and texture file of one row.
    struct Slot {
        int imageIndex = -1;
        std::string_view textureFile; // read only while Start runs
    };

    TThumbnailFill(TImageList& images, QObject* parent = nullptr);

    // Gives every slot the neutral picture and starts making their thumbnails, the slots in view
    // (`firstInView`, `lastInView`, indices into `slots`) first. Whatever the previous fill left
    // pending is dropped.
    void Start(const std::vector<Slot>& slots, int firstInView, int lastInView);
    // Makes the files of these images next.
    void Prioritize(const std::vector<int>& imageIndices);
    // The image was given another picture: a thumbnail still to come must not replace it.
    void Forget(int imageIndex);
    // Drops the pending work; no thumbnail of this fill and no report reach the list any more.
    void Cancel();
    bool Pending() const { return filesLeft > 0; }

Q_SIGNALS:
    void ImagesChanged(); // some images got their thumbnail
    // After the last thumbnail of a fill: the files that exist but could not be read, in the order
    // of their first row (empty when there are none).
    void Finished(const std::vector<AnsiString>& unreadable);

private:
    void Take(quint64 generation, int fileIndex, const QImage& thumbnail, int status);

    TImageList& images;
    TThumbnailWorkers* workers;
    quint64 generation = 0;
    std::vector<AnsiString> files;              // the distinct files of the fill
    std::vector<std::vector<int>> imagesOfFile; // the images waiting for each file
    std::vector<int> fileOfImage;               // -1: not waiting for any file
    std::vector<char> unreadable;               // per file
    int filesLeft = 0;
};
