// Preload library that makes one folder slow, as a shared network folder or a cold disk is: every
// read of a file opened under SLOW_FOLDER waits SLOW_FOLDER_DELAY_US microseconds (2000 unless
// set) before it is done, and nothing of such a file is in the page cache (a read with RWF_NOWAIT
// fails with EAGAIN at once). Reads from several threads wait at the same time, as requests to a
// file server do.
#include <atomic>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

constexpr int MAX_FD = 65536;

std::atomic<bool> slow[MAX_FD];

const char* Folder(void) {
    static const char* folder;
    if (!folder) {
        const char* value = getenv("SLOW_FOLDER");
        folder = value ? value : "";
    }
    return folder;
}

void Wait(void) {
    static long delay = -1;
    if (delay < 0) {
        const char* value = getenv("SLOW_FOLDER_DELAY_US");
        delay = value ? atol(value) : 2000;
    }
    timespec pause = {delay / 1000000, (delay % 1000000) * 1000};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

bool IsSlow(int fd) {
    return fd >= 0 && fd < MAX_FD && slow[fd].load();
}

int Note(int fd, const char* path) {
    const char* folder = Folder();
    if (fd >= 0 && fd < MAX_FD)
        slow[fd].store(folder[0] && std::strncmp(path, folder, std::strlen(folder)) == 0);
    return fd;
}

template <typename Function> Function* Next(Function*, const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}
#define NEXT(name) Next(&name, #name)

mode_t ModeOf(int flags, va_list list) {
    return (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(list, unsigned)) : 0;
}

template <typename Offset>
ssize_t SlowPreadv2(ssize_t (*next)(int, const iovec*, int, Offset, int), int fd,
                    const iovec* parts, int count, Offset offset, int flags) {
    if (IsSlow(fd)) {
        if (flags & RWF_NOWAIT) {
            errno = EAGAIN;
            return -1;
        }
        Wait();
    }
    return next(fd, parts, count, offset, flags);
}

} // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list list;
    va_start(list, flags);
    const mode_t mode = ModeOf(flags, list);
    va_end(list);
    return Note(NEXT(open)(path, flags, mode), path);
}

int open64(const char* path, int flags, ...) {
    va_list list;
    va_start(list, flags);
    const mode_t mode = ModeOf(flags, list);
    va_end(list);
    return Note(NEXT(open64)(path, flags, mode), path);
}

int openat(int dir, const char* path, int flags, ...) {
    va_list list;
    va_start(list, flags);
    const mode_t mode = ModeOf(flags, list);
    va_end(list);
    return Note(NEXT(openat)(dir, path, flags, mode), path);
}

int openat64(int dir, const char* path, int flags, ...) {
    va_list list;
    va_start(list, flags);
    const mode_t mode = ModeOf(flags, list);
    va_end(list);
    return Note(NEXT(openat64)(dir, path, flags, mode), path);
}

int close(int fd) {
    if (fd >= 0 && fd < MAX_FD)
        slow[fd].store(false);
    return NEXT(close)(fd);
}

ssize_t read(int fd, void* buffer, size_t size) {
    if (IsSlow(fd))
        Wait();
    return NEXT(read)(fd, buffer, size);
}

ssize_t pread(int fd, void* buffer, size_t size, off_t offset) {
    if (IsSlow(fd))
        Wait();
    return NEXT(pread)(fd, buffer, size, offset);
}

ssize_t pread64(int fd, void* buffer, size_t size, off64_t offset) {
    if (IsSlow(fd))
        Wait();
    return NEXT(pread64)(fd, buffer, size, offset);
}

ssize_t preadv2(int fd, const struct iovec* parts, int count, off_t offset, int flags) {
    return SlowPreadv2(NEXT(preadv2), fd, parts, count, offset, flags);
}

ssize_t preadv64v2(int fd, const struct iovec* parts, int count, off64_t offset, int flags) {
    return SlowPreadv2(NEXT(preadv64v2), fd, parts, count, offset, flags);
}

} // extern "C"
