#pragma once
// Helpers for tests that build files from explicit bytes and make writes fail.
#include "AnsiPath.h"
#include "FileSizeLimit.h"
#include "platform/text/AnsiString.h"
#include "platform/text/FileNames.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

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

// What the file tests need from the system, one file per platform
// (tests/support/FileFixturesPosix.cpp, FileFixturesWin32.cpp).

// Whether the file system of `folder` has unnamed files (O_TMPFILE), which the
// atomic writer prefers for its temporary.
bool FolderHasUnnamedFiles(const QString& folder);
// Sets the modification time of a file `seconds` into the past.
bool AgeFile(const QString& path, int seconds);
// Permission tests mean nothing to root, who may write anywhere.
bool RunningAsRoot();
