/*
 * Ties the images of a list to texture files, so that rows naming the same file share one result
 * from the worker threads. Start and Request note which image waits for which file, by index; Take
 * receives the results and swaps the neutral pictures for them. The per-file vectors grow together
 * in AddFile, while fileOfImage holds the link back and decides whether a late result may still
 * touch an image. Resetting the file indices must go with a new generation, or an old result would
 * land on the wrong file.
 */
#include "ThumbnailCache.h"

#include <algorithm>

TThumbnailCache::TThumbnailCache(TImageList& imageList, QObject* parent)
    : QObject(parent), images(imageList), workers(new TThumbnailWorkers(this)) {
    // Queued, because Made is emitted with the workers' lock held: Take runs later in this
    // object's thread, so it can emit onwards freely and the vectors here need no lock. It also
    // lets Start store the new generation first when the pictures are made inside that call.
    connect(workers, &TThumbnailWorkers::Made, this, &TThumbnailCache::Take, Qt::QueuedConnection);
}

int TThumbnailCache::AddFile(std::string_view file) {
    const int index = static_cast<int>(files.size());
    files.emplace_back(file);
    // A forgotten file gets a second index here; its old entry in files stays, so the indices of
    // other files never shift.
    indexOfFile.emplace(files.back(), index);
    imagesOfFile.emplace_back();
    pictureOfFile.emplace_back();
    unreadable.push_back(0);
    ++filesLeft;
    return index;
}

void TThumbnailCache::Wait(int imageIndex, int fileIndex) {
    if (imageIndex < 0 || imageIndex >= images.Count())
        return;
    if (fileOfImage.size() < static_cast<std::size_t>(images.Count()))
        fileOfImage.resize(static_cast<std::size_t>(images.Count()), -1);
    fileOfImage[static_cast<std::size_t>(imageIndex)] = fileIndex;
    // An older list may still name this image. If image 5 waited for file 2 and now waits for file
    // 3, both lists hold 5, but fileOfImage[5] is 3 and Take skips it for file 2.
    imagesOfFile[static_cast<std::size_t>(fileIndex)].push_back(imageIndex);
    images.Replace(imageIndex, images.Neutral());
}

void TThumbnailCache::Start(const std::vector<Slot>& slots, int firstInView, int lastInView) {
    Cancel();
    fileOfImage.assign(static_cast<std::size_t>(images.Count()), -1);
    for (const Slot& slot : slots) {
        // Textures A, B, A become files 0 and 1, and the third row waits for file 0.
        const auto found = indexOfFile.find(AnsiString(slot.textureFile));
        Wait(slot.imageIndex,
             found != indexOfFile.end() ? found->second : AddFile(slot.textureFile));
    }
    loadFiles = files.size();
    loadFilesLeft = static_cast<int>(loadFiles);
    generation = workers->Start(files);
    std::vector<int> inView;
    for (int i = std::max(firstInView, 0); i <= lastInView && i < static_cast<int>(slots.size());
         ++i)
        inView.push_back(slots[static_cast<std::size_t>(i)].imageIndex);
    Prioritize(inView);
}

void TThumbnailCache::Request(int imageIndex, const AnsiString& file) {
    Forget(imageIndex);
    if (imageIndex < 0 || imageIndex >= images.Count())
        return;
    const auto found = indexOfFile.find(file);
    if (found == indexOfFile.end()) {
        const int fileIndex = AddFile(file);
        // The file can be added before the image waits for it, since Take cannot run until control
        // returns to the event loop.
        workers->Add(generation, fileIndex, file);
        Wait(imageIndex, fileIndex);
        return;
    }
    const QPixmap& picture = pictureOfFile[static_cast<std::size_t>(found->second)];
    // Null means pending only: a failed file stores the placeholder picture, so it is not tried
    // again.
    if (picture.isNull()) {
        Wait(imageIndex, found->second);
        return;
    }
    images.Replace(imageIndex, picture);
    Q_EMIT ImagesChanged();
}

void TThumbnailCache::Prioritize(const std::vector<int>& imageIndices) {
    std::vector<int> fileIndices;
    for (const int image : imageIndices)
        if (image >= 0 && image < static_cast<int>(fileOfImage.size()) &&
            fileOfImage[static_cast<std::size_t>(image)] >= 0)
            fileIndices.push_back(fileOfImage[static_cast<std::size_t>(image)]);
    if (!fileIndices.empty())
        workers->Prioritize(fileIndices);
}

void TThumbnailCache::Forget(int imageIndex) {
    if (imageIndex >= 0 && imageIndex < static_cast<int>(fileOfImage.size()))
        fileOfImage[static_cast<std::size_t>(imageIndex)] = -1;
}

void TThumbnailCache::ForgetFile(const AnsiString& file) {
    indexOfFile.erase(file);
}

void TThumbnailCache::Cancel() {
    generation = workers->Cancel();
    indexOfFile.clear();
    files.clear();
    imagesOfFile.clear();
    pictureOfFile.clear();
    unreadable.clear();
    fileOfImage.clear();
    loadFiles = 0;
    loadFilesLeft = 0;
    filesLeft = 0;
}

void TThumbnailCache::Take(quint64 resultGeneration, int fileIndex, const QImage& thumbnail,
                           int status) {
    if (resultGeneration != generation || fileIndex < 0 ||
        fileIndex >= static_cast<int>(files.size()))
        return; // a result of a load that has since been replaced or cancelled
    const auto file = static_cast<std::size_t>(fileIndex);
    const auto outcome = static_cast<TextureStatus>(status);
    // The workers deliver a QImage, since a QPixmap belongs to the GUI thread.
    const QPixmap picture =
        outcome == TextureStatus::Loaded ? QPixmap::fromImage(thumbnail) : images.Placeholder();
    pictureOfFile[file] = picture;
    for (const int image : imagesOfFile[file]) {
        if (image < 0 || image >= static_cast<int>(fileOfImage.size()) ||
            fileOfImage[static_cast<std::size_t>(image)] != fileIndex)
            continue; // given another picture meanwhile
        fileOfImage[static_cast<std::size_t>(image)] = -1;
        images.Replace(image, picture);
    }
    imagesOfFile[file].clear();
    unreadable[file] = outcome == TextureStatus::Unreadable;
    --filesLeft;
    Q_EMIT ImagesChanged();
    // A receiver of ImagesChanged may have started another load.
    if (resultGeneration != generation)
        return;
    if (file >= loadFiles) {
        if (unreadable[file])
            Q_EMIT Unreadable(files[file]);
    } else if (--loadFilesLeft == 0) {
        ReportLoad();
    }
}

void TThumbnailCache::ReportLoad() {
    std::vector<AnsiString> report;
    for (std::size_t i = 0; i < loadFiles; ++i)
        if (unreadable[i])
            report.push_back(files[i]);
    Q_EMIT Finished(report);
}
