#pragma once
// A full disk for tests that make writes fail. Each platform implements it in a file of its own
// (tests/support/FileFixturesPosix.cpp, FileFixturesWin32.cpp).
#include <cstdint>

// A disk that fills up after `bytes` bytes of any file this process writes: on POSIX systems
// RLIMIT_FSIZE with SIGXFSZ ignored makes write() fail with EFBIG, as a full disk makes it fail
// with ENOSPC. Restored when it goes out of scope. Where the system has no such limit it is not
// Active(), and the test skips.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool Active() const { return active; }

private:
    std::uint64_t savedSoft = 0;
    std::uint64_t savedHard = 0;
    void (*previousHandler)(int) = nullptr;
    bool active = false;
};
