// Windows limits no file's size per process: the full-disk tests skip there.
#include "FileFixtures.h"
#include "FileSizeLimit.h"

FileSizeLimit::FileSizeLimit(std::uint64_t) {}

FileSizeLimit::~FileSizeLimit() = default;

// Windows has no unnamed files.
bool FolderHasUnnamedFiles(const QString&) {
    return false;
}

bool AgeFile(const QString& path, int seconds) {
    QFile file(path);
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-seconds),
                            QFileDevice::FileModificationTime);
}

// Administrators on Windows are still refused read-only files.
bool RunningAsRoot() {
    return false;
}
