#include "FileFixtures.h"
#include "FileSizeLimit.h"

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    savedSoft = saved.rlim_cur;
    savedHard = saved.rlim_max;
    previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = static_cast<rlim_t>(bytes);
    active = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
}

FileSizeLimit::~FileSizeLimit() {
    const rlimit saved{static_cast<rlim_t>(savedSoft), static_cast<rlim_t>(savedHard)};
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
}

bool RunningAsRoot() {
    return ::geteuid() == 0;
}
