#pragma once
// A small pool of worker threads that make the thumbnails of texture files (or, given another
// maker, other pictures of them, as the edit dialog's preview). Work is started in
// generations: a new start drops what the previous one left pending, and every result carries the
// generation it belongs to, so that a late result of an old start can be told apart. Where no
// thread can be started (a process or thread limit), the work is done on the calling thread
// instead.
#include "thumbnails/Thumbnail.h"

#include <QImage>
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

// Makes the picture of one texture file and tells how it went; called on a worker thread.
using TPictureMaker = std::function<QImage(const AnsiString& file, TextureStatus* status)>;

class TThumbnailWorkers : public QObject {
    Q_OBJECT
public:
    // Workers that make each file's picture with `make` (MakeThumbnail when none is given).
    explicit TThumbnailWorkers(QObject* parent = nullptr, TPictureMaker make = nullptr);
    // Drops the pending files and waits only a moment for the workers: one still waiting on a slow
    // file is left to finish on its own, and its result goes nowhere.
    ~TThumbnailWorkers() override;

    // Starts making the thumbnails of `files`, in this order; returns the new generation.
    quint64 Start(std::vector<AnsiString> files);
    // Adds one file of `generation` (when that is still the current one), ahead of the others.
    void Add(quint64 generation, int fileIndex, AnsiString file);
    // Moves these files (indices into the files of the current generation) to the front.
    void Prioritize(const std::vector<int>& fileIndices);
    // Drops every pending file of the current generation; returns the new generation.
    quint64 Cancel();

Q_SIGNALS:
    // The thumbnail of file `fileIndex` of `generation`. Emitted on a worker thread: connect it
    // queued to an object of the GUI thread.
    void Made(quint64 generation, int fileIndex, QImage thumbnail, int status);

private:
    // Starts workers for what is queued; where none can be started, makes it on this thread.
    void Run();

    struct Shared;
    std::shared_ptr<Shared> shared;
};
