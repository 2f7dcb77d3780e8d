/*
 * Sets and probes file conditions through POSIX calls: a process-wide cap on file size, unnamed
 * files, file age and root rights. The cap lasts as long as its FileSizeLimit object, which keeps
 * the earlier limits and signal handler to put back. Overlapping objects must end in reverse
 * order.
 */
#include "FileFixtures.h"
#include "FileSizeLimit.h"

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    savedSoft = saved.rlim_cur;
    savedHard = saved.rlim_max;
    // Ignored before the cap is set, so a write past it fails with EFBIG instead of killing the
    // process.
    previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit drops; lowering the hard one could not be undone without privilege.
    limited.rlim_cur = static_cast<rlim_t>(bytes);
    active = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
}

FileSizeLimit::~FileSizeLimit() {
    const rlimit saved{static_cast<rlim_t>(savedSoft), static_cast<rlim_t>(savedHard)};
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Comes after the limit is restored, so the old handler never meets the cap.
    std::signal(SIGXFSZ, previousHandler);
}

bool FolderHasUnnamedFiles(const QString& folder) {
#ifdef O_TMPFILE
    // The file has no name, so closing it leaves nothing behind.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
#else
    (void)folder;
    return false;
#endif
}

// The bytes go to the disk first: a FUSE file system that writes cached bytes later sets the
// time again then.
bool AgeFile(const QString& path, int seconds) {
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    const timespec past = {::time(nullptr) - seconds, 0};
    const timespec times[2] = {past, past};
    // Sets access and modification time alike, and only after a successful sync.
    return synced && ::utimensat(AT_FDCWD, native.constData(), times, 0) == 0;
}

bool RunningAsRoot() {
    return ::geteuid() == 0;
}
