#include "ParallelReads.h"

#include "thumbnails/ThreadStart.h"

#include "platform/files/FileReads.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace {

// Threads that only wait for the disk or the network; a read costs them no processor time.
constexpr int ReadThreadCount = 32;

// The reads of one call: the caller waits until none is left.
struct Batch {
    std::mutex mutex;
    std::condition_variable done;
    std::size_t left = 0;
    bool failed = false;
};

struct ReadJob {
    int fd = -1;
    PositionedRead read;
    Batch* batch = nullptr;
};

// One pool for the process. It is never destroyed: a thread blocked on a slow file must not hold
// up the end of the program.
class ReadPool {
public:
    static ReadPool& Instance() {
        static ReadPool* pool = new ReadPool;
        return *pool;
    }

    // False, with nothing queued, when the pool has no thread and none can be started.
    bool Submit(std::vector<ReadJob> jobs) {
        {
            const std::lock_guard lock(mutex);
            if (!StartThreadsLocked(static_cast<int>(jobs.size())))
                return false;
            for (ReadJob& job : jobs)
                queue.push_back(job);
        }
        ready.notify_all();
        return true;
    }

private:
    bool StartThreadsLocked(int more) {
        while (threads < ReadThreadCount &&
               threads < static_cast<int>(queue.size()) + more + busy &&
               StartDetachedThread([this] { Serve(); }))
            ++threads;
        return threads > 0;
    }

    void Serve() {
        std::unique_lock lock(mutex);
        for (;;) {
            ready.wait(lock, [this] { return !queue.empty(); });
            const ReadJob job = queue.front();
            queue.pop_front();
            ++busy;
            lock.unlock();
            const bool read =
                ReadExactlyAt(job.fd, job.read.buffer, job.read.size, job.read.offset);
            {
                const std::lock_guard batchLock(job.batch->mutex);
                job.batch->failed = job.batch->failed || !read;
                if (--job.batch->left == 0)
                    job.batch->done.notify_all();
            }
            lock.lock();
            --busy;
        }
    }

    std::mutex mutex;
    std::condition_variable ready;
    std::deque<ReadJob> queue;
    int threads = 0;
    int busy = 0;
};

} // namespace

bool ReadExactlyAt(int fd, void* buffer, std::size_t size, std::uint64_t offset) {
    auto* out = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        const std::ptrdiff_t got = ReadAt(fd, out, size, offset);
        if (got <= 0)
            return false;
        out += got;
        size -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

bool ReadAllOverlapped(int fd, const std::vector<PositionedRead>& reads) {
    if (reads.empty())
        return true;
    if (reads.size() == 1)
        return ReadExactlyAt(fd, reads[0].buffer, reads[0].size, reads[0].offset);
    Batch batch;
    batch.left = reads.size();
    std::vector<ReadJob> jobs;
    jobs.reserve(reads.size());
    for (const PositionedRead& read : reads)
        jobs.push_back({fd, read, &batch});
    if (!ReadPool::Instance().Submit(std::move(jobs))) { // no thread to be had: read here
        for (const PositionedRead& read : reads)
            if (!ReadExactlyAt(fd, read.buffer, read.size, read.offset))
                return false;
        return true;
    }
    std::unique_lock lock(batch.mutex);
    batch.done.wait(lock, [&batch] { return batch.left == 0; });
    return !batch.failed;
}
