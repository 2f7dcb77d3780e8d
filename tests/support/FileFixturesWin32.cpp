// Windows limits no file's size per process: the full-disk tests skip there.
#include "FileFixtures.h"
#include "FileSizeLimit.h"

FileSizeLimit::FileSizeLimit(std::uint64_t) {}

FileSizeLimit::~FileSizeLimit() = default;

// Administrators on Windows are still refused read-only files.
bool RunningAsRoot() {
    return false;
}
