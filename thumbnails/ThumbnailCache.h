#pragma once
// The thumbnails of the list's rows, kept by texture file and made by worker threads. A file is
// read once; its thumbnail goes to every image that asks for it, and stays known until the file is
// forgotten (it was replaced) or another table is loaded. An image waits with the neutral picture
// while its file is pending. A load starts with every row's file, those in view first, and ends in
// one report of the files that exist but could not be read.
#include "thumbnails/ImageList.h"
#include "thumbnails/ThumbnailWorkers.h"

#include <QObject>
#include <string_view>
#include <unordered_map>
#include <vector>

class TThumbnailCache : public QObject {
    Q_OBJECT
public:
    // The image index and texture file of one row.
    struct Slot {
        int imageIndex = -1;
        std::string_view textureFile; // read only while Start runs
    };

    TThumbnailCache(TImageList& images, QObject* parent = nullptr);

    // Gives every slot the neutral picture and starts making their thumbnails, the slots in view
    // (`firstInView`, `lastInView`, indices into `slots`) first. Whatever was known or pending
    // before is dropped.
    void Start(const std::vector<Slot>& slots, int firstInView, int lastInView);
    // The image shows the thumbnail of `file`: at once when it is known, else when it is made
    // (before the files of a load still pending).
    void Request(int imageIndex, const AnsiString& file);
    // Makes the files of these images next.
    void Prioritize(const std::vector<int>& imageIndices);
    // The image was given another picture: a thumbnail still to come must not replace it.
    void Forget(int imageIndex);
    // The file was replaced: the next request reads it again.
    void ForgetFile(const AnsiString& file);
    // Drops the pending work and every known thumbnail; no thumbnail and no report of what was
    // pending reach the list any more.
    void Cancel();
    bool Pending() const { return filesLeft > 0; }

Q_SIGNALS:
    void ImagesChanged(); // some images got their thumbnail
    // After the last thumbnail of a load: the files that exist but could not be read, in the order
    // of their first row (empty when there are none).
    void Finished(const std::vector<AnsiString>& unreadable);
    // A file requested after the load exists but could not be read.
    void Unreadable(const AnsiString& file);

private:
    int AddFile(std::string_view file);
    void Wait(int imageIndex, int fileIndex);
    void Take(quint64 generation, int fileIndex, const QImage& thumbnail, int status);
    void ReportLoad();

    TImageList& images;
    TThumbnailWorkers* workers;
    quint64 generation = 0;
    std::unordered_map<AnsiString, int> indexOfFile; // files known; forgotten ones are not here
    std::vector<AnsiString> files;                   // every file of this generation
    std::vector<std::vector<int>> imagesOfFile;      // the images waiting for each file
    std::vector<QPixmap> pictureOfFile;              // null while pending
    std::vector<char> unreadable;                    // per file
    std::vector<int> fileOfImage;                    // -1: not waiting for any file
    std::size_t loadFiles = 0;                       // files [0, loadFiles) came with the load
    int loadFilesLeft = 0;
    int filesLeft = 0;
};
