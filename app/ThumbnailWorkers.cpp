#include "ThumbnailWorkers.h"

#include <QThread>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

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
    bool stopping = false;
    int running = 0;

    void Work() {
        std::unique_lock lock(mutex);
        for (;;) {
            work.wait(lock, [this] { return stopping || !queue.empty(); });
            if (stopping)
                break;
            const Job job = std::move(queue.front());
            queue.pop_front();
            lock.unlock();
            TextureStatus status = TextureStatus::Loaded;
            const QImage thumbnail = MakeThumbnail(job.file, &status);
            lock.lock();
            // Emitted under the lock, so that the owner cannot go away meanwhile; the connection
            // is queued, so nothing runs here but the posting.
            if (owner && job.generation == generation)
                Q_EMIT owner->Made(job.generation, job.fileIndex, thumbnail,
                                   static_cast<int>(status));
        }
        --running;
        stopped.notify_all();
    }
};

TThumbnailWorkers::TThumbnailWorkers(QObject* parent)
    : QObject(parent), shared(std::make_shared<Shared>()) {
    shared->owner = this;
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
    const std::lock_guard lock(shared->mutex);
    shared->queue.clear();
    const quint64 generation = ++shared->generation;
    for (std::size_t i = 0; i < files.size(); ++i)
        shared->queue.push_back({generation, static_cast<int>(i), std::move(files[i])});
    // The workers start with the first load; each holds the shared state as long as it runs.
    const int wanted = std::min(WorkerCount(), static_cast<int>(shared->queue.size()));
    for (; shared->running < wanted; ++shared->running)
        std::thread([state = shared] { state->Work(); }).detach();
    shared->work.notify_all();
    return generation;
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
