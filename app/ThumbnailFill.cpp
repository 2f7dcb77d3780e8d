/*
 * Spreads the thumbnails made by worker threads over a table's images. Start groups the slots by
 * texture file and queues each file once; the results come back through Take, which hands each
 * picture to the images still waiting for it and reports after the last file. The generation
 * number from the workers ties a result to its fill, so Start and Cancel make earlier results
 * stale.
 */
#include "ThumbnailFill.h"

#include <algorithm>
#include <unordered_map>

TThumbnailFill::TThumbnailFill(TImageList& imageList, QObject* parent)
    : QObject(parent), images(imageList), workers(new TThumbnailWorkers(this)) {
    // The queued connection runs Take in this object's thread, so the fill's tables are used
    // without a lock although a worker emits Made.
    connect(workers, &TThumbnailWorkers::Made, this, &TThumbnailFill::Take, Qt::QueuedConnection);
}

void TThumbnailFill::Start(const std::vector<Slot>& slots, int firstInView, int lastInView) {
    files.clear();
    imagesOfFile.clear();
    // Sized by the image list, so the images must have been added before Start. Slots with images
    // 0, 1, 2 and files a, b, a give `files` {a, b}, `imagesOfFile` {{0, 2}, {1}} and
    // `fileOfImage` {0, 1, 0}.
    fileOfImage.assign(static_cast<std::size_t>(images.Count()), -1);
    std::unordered_map<std::string_view, int> indexOfFile;
    for (const Slot& slot : slots) {
        const auto [found, added] =
            indexOfFile.try_emplace(slot.textureFile, static_cast<int>(files.size()));
        if (added) {
            files.emplace_back(slot.textureFile);
            imagesOfFile.emplace_back();
        }
        imagesOfFile[static_cast<std::size_t>(found->second)].push_back(slot.imageIndex);
        if (slot.imageIndex >= 0 && slot.imageIndex < images.Count()) {
            fileOfImage[static_cast<std::size_t>(slot.imageIndex)] = found->second;
            images.Replace(slot.imageIndex, images.Neutral());
        }
    }
    unreadable.assign(files.size(), 0);
    filesLeft = static_cast<int>(files.size());
    generation = workers->Start(files);
    std::vector<int> inView;
    for (int i = std::max(firstInView, 0); i <= lastInView && i < static_cast<int>(slots.size());
         ++i)
        inView.push_back(slots[static_cast<std::size_t>(i)].imageIndex);
    Prioritize(inView);
}

void TThumbnailFill::Prioritize(const std::vector<int>& imageIndices) {
    std::vector<int> fileIndices;
    for (const int image : imageIndices)
        if (image >= 0 && image < static_cast<int>(fileOfImage.size()) &&
            fileOfImage[static_cast<std::size_t>(image)] >= 0)
            fileIndices.push_back(fileOfImage[static_cast<std::size_t>(image)]);
    if (!fileIndices.empty())
        workers->Prioritize(fileIndices);
}

// The image stays listed in `imagesOfFile`; Take skips it because the two tables no longer agree.
// Its file still counts in `filesLeft`.
void TThumbnailFill::Forget(int imageIndex) {
    if (imageIndex >= 0 && imageIndex < static_cast<int>(fileOfImage.size()))
        fileOfImage[static_cast<std::size_t>(imageIndex)] = -1;
}

void TThumbnailFill::Cancel() {
    generation = workers->Cancel();
    files.clear();
    imagesOfFile.clear();
    fileOfImage.clear();
    unreadable.clear();
    filesLeft = 0;
}

void TThumbnailFill::Take(quint64 resultGeneration, int fileIndex, const QImage& thumbnail,
                          int status) {
    if (resultGeneration != generation || fileIndex < 0 ||
        fileIndex >= static_cast<int>(files.size()))
        return; // a result of a load that has since been replaced or cancelled
    const auto outcome = static_cast<TextureStatus>(status);
    const QPixmap picture =
        outcome == TextureStatus::Loaded ? QPixmap::fromImage(thumbnail) : images.Placeholder();
    for (const int image : imagesOfFile[static_cast<std::size_t>(fileIndex)]) {
        if (image < 0 || image >= static_cast<int>(fileOfImage.size()) ||
            fileOfImage[static_cast<std::size_t>(image)] != fileIndex)
            continue; // replaced by an edit meanwhile
        fileOfImage[static_cast<std::size_t>(image)] = -1;
        images.Replace(image, picture);
    }
    unreadable[static_cast<std::size_t>(fileIndex)] = outcome == TextureStatus::Unreadable;
    const bool last = --filesLeft == 0;
    // Gathered before ImagesChanged goes out, because a receiver that calls Start or Cancel
    // replaces or empties `files`.
    std::vector<AnsiString> report;
    for (std::size_t i = 0; last && i < files.size(); ++i)
        if (unreadable[i])
            report.push_back(files[i]);
    Q_EMIT ImagesChanged();
    // A receiver of ImagesChanged may have started another fill: this one has no report then.
    if (last && resultGeneration == generation)
        Q_EMIT Finished(report);
}
