#pragma once
// What the writer's tests need from the platform, one file per platform (WriterPlatformPosix.cpp,
// WriterPlatformWindows.cpp): the file systems to run the contract on beyond the temporary
// folder, the marks a replaced file keeps, read-only files, and what the platform cannot show.
#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// File systems of their own for the contract: tmpfs, vfat and exFAT on Linux, where they can be
// mounted (each one that cannot says why); none on Windows. Unmounted when this goes.
class TestFileSystems {
public:
    TestFileSystems();
    ~TestFileSystems();
    TestFileSystems(const TestFileSystems&) = delete;
    TestFileSystems& operator=(const TestFileSystems&) = delete;

    // Each mounted one: its name and its root folder.
    std::vector<std::pair<QString, QString>> Roots() const;

private:
    struct Mounts;
    std::unique_ptr<Mounts> mounts;
};

// The marks of a file that replacing it keeps: its mode on POSIX systems; on Windows the
// attributes a user sets (hidden, system, not content indexed).
using FileMarks = std::uint32_t;

FileMarks MarksOf(const QString& path);
// Gives the file `marks` and returns the marks it has then: a file system without modes keeps
// its own.
FileMarks SetMarks(const QString& path, FileMarks marks);
// Marks that a replaced file must keep, named: POSIX modes, or Windows attributes.
std::vector<std::pair<const char*, FileMarks>> MarksToKeep();

// While it lives, new files get the permissions `mask` leaves them (the umask); Windows has no
// such mask.
class NewFileMask {
public:
    explicit NewFileMask(unsigned mask);
    ~NewFileMask();
    NewFileMask(const NewFileMask&) = delete;
    NewFileMask& operator=(const NewFileMask&) = delete;

private:
    unsigned previous = 0;
};

// Makes a file read-only (mode 0444, or the read-only attribute); false when the file system
// keeps no such mark. MakeWritable undoes it.
bool MakeReadOnly(const QString& path);
void MakeWritable(const QString& path);

// Gives a file to another user; false where the file system or the platform cannot.
bool GiveToAnotherUser(const QString& path);

// Why this platform shows no symbolic links to these tests, or nullptr.
const char* WhyNoSymbolicLinks();
// Why a read-only folder cannot be shown to refuse new files here, or nullptr.
const char* WhyNoReadOnlyFolder();
