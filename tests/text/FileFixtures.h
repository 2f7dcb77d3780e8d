#pragma once
// Helpers for tests that build files from explicit bytes and make writes fail.
#include "FileSizeLimit.h"
#include "platform/text/AnsiString.h"
#include "platform/text/FileNames.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The bytes of a literal, embedded NUL bytes included.
template <std::size_t N> AnsiString Bytes(const char (&literal)[N]) {
    return AnsiString(literal, N - 1);
}

inline QByteArray Q(const AnsiString& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}
inline AnsiString A(const QByteArray& b) {
    return AnsiString(b.constData(), static_cast<std::size_t>(b.size()));
}

// A path from Qt (UTF-8 on Linux) as the program holds it.
inline AnsiString AnsiPath(const QString& path) {
    return FromNativePath(path.toStdString()).value_or(AnsiString());
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

inline QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Tests that expect files gone compare with QTRY_COMPARE: a FUSE file system shows a removed file
// that was still open as .fuse_hidden* until it has handled the close, after close() returned.
inline QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Whether the file system of `folder` has unnamed files (O_TMPFILE), which the
// atomic writer prefers for its temporary.
inline bool FolderHasUnnamedFiles(const QString& folder) {
#ifdef O_TMPFILE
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

// Sets the modification time of a file `seconds` into the past.
// The bytes go to the disk first: a FUSE file system that writes cached bytes later sets the
// time again then.
inline bool AgeFile(const QString& path, int seconds) {
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    const timespec past = {::time(nullptr) - seconds, 0};
    const timespec times[2] = {past, past};
    return synced && ::utimensat(AT_FDCWD, native.constData(), times, 0) == 0;
}

// Permission tests mean nothing to root, who may write anywhere.
inline bool RunningAsRoot() {
    return ::geteuid() == 0;
}
