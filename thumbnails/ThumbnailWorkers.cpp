#include "ThumbnailWorkers.h"

#include "thumbnails/ThreadStart.h"

#include <QThread>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace {

// How long closing waits for a worker that is reading a slow file.
constexpr auto StopWait = std::chrono::milliseconds(200);

struct Job {
    quint64 generation = 0;
    int fileIndex = 0;
    AnsiString file;
};

int WorkerCount() {
    return std::clamp(QThread::idealThreadCount(), 2, 4);
}

} // namespace

// What the workers and the owner share; the workers keep it alive after the owner is gone.
struct TThumbnailWorkers::Shared {
    std::mutex mutex;
    std::condition_variable work;    // a job was queued, or the workers are to stop
    std::condition_variable stopped; // a worker has ended
    std::deque<Job> queue;
    quint64 generation = 0;
    TThumbnailWorkers* owner = nullptr; // null once the owner is gone: results go nowhere
    TPictureMaker make;                 // set before any worker starts, never changed
    bool stopping = false;
    int running = 0;
    int busy = 0; // workers making a picture (one may wait long on a slow file)

    void Work() {
        std::unique_lock lock(mutex);
        for (;;) {
            work.wait(lock, [this] { return stopping || !queue.empty(); });
            if (stopping)
                break;
            MakeNextLocked(lock);
        }
        --running;
        stopped.notify_all();
    }

    // Takes the next job and makes its picture with the lock released; the result is posted
    // under the lock, so that the owner cannot go away meanwhile (the connection is queued, so
    // nothing runs here but the posting).
    void MakeNextLocked(std::unique_lock<std::mutex>& lock) {
        const Job job = std::move(queue.front());
        queue.pop_front();
        ++busy;
        lock.unlock();
        TextureStatus status = TextureStatus::Loaded;
        const QImage picture = make(job.file, &status);
        lock.lock();
        --busy;
        if (owner && job.generation == generation)
            Q_EMIT owner->Made(job.generation, job.fileIndex, picture, static_cast<int>(status));
    }

    // Starts workers for the queue, up to a few, besides those busy with a file (so that one
    // waiting on a slow file holds up nothing queued after it); true when at least one runs.
    bool StartWorkersLocked(const std::shared_ptr<Shared>& self) {
        const int wanted = std::min(WorkerCount(), busy + static_cast<int>(queue.size()));
        // Each worker holds the shared state as long as it runs.
        while (running < wanted && StartDetachedThread([self] { self->Work(); }))
            ++running;
        return running > 0 || queue.empty();
    }

    // No worker could be started (a thread limit): the queue is made here, on the calling thread.
    void WorkHere() {
        std::unique_lock lock(mutex);
        while (!queue.empty())
            MakeNextLocked(lock);
    }
};

TThumbnailWorkers::TThumbnailWorkers(QObject* parent, TPictureMaker make)
    : QObject(parent), shared(std::make_shared<Shared>()) {
    shared->owner = this;
    shared->make = make ? std::move(make) : [](const AnsiString& file, TextureStatus* status) {
        return MakeThumbnail(file, status);
    };
}

TThumbnailWorkers::~TThumbnailWorkers() {
    std::unique_lock lock(shared->mutex);
    shared->owner = nullptr;
    shared->stopping = true;
    shared->queue.clear();
    shared->work.notify_all();
    shared->stopped.wait_for(lock, StopWait, [this] { return shared->running == 0; });
}

quint64 TThumbnailWorkers::Start(std::vector<AnsiString> files) {
    quint64 generation = 0;
    {
        const std::lock_guard lock(shared->mutex);
        shared->queue.clear();
        generation = ++shared->generation;
        for (std::size_t i = 0; i < files.size(); ++i)
            shared->queue.push_back({generation, static_cast<int>(i), std::move(files[i])});
    }
    Run();
    return generation;
}

void TThumbnailWorkers::Add(quint64 generation, int fileIndex, AnsiString file) {
    {
        const std::lock_guard lock(shared->mutex);
        if (generation != shared->generation)
            return;
        shared->queue.push_front({generation, fileIndex, std::move(file)});
    }
    Run();
}

void TThumbnailWorkers::Run() {
    bool started = false;
    {
        const std::lock_guard lock(shared->mutex);
        started = shared->StartWorkersLocked(shared);
        shared->work.notify_all();
    }
    if (!started)
        shared->WorkHere();
}

void TThumbnailWorkers::Prioritize(const std::vector<int>& fileIndices) {
    const std::lock_guard lock(shared->mutex);
    std::deque<Job>& queue = shared->queue;
    auto wanted = [&fileIndices](const Job& job) {
        return std::find(fileIndices.begin(), fileIndices.end(), job.fileIndex) !=
               fileIndices.end();
    };
    std::stable_partition(queue.begin(), queue.end(), wanted);
}

quint64 TThumbnailWorkers::Cancel() {
    const std::lock_guard lock(shared->mutex);
    shared->queue.clear();
    return ++shared->generation;
}
