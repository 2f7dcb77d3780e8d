// The writer's tests on POSIX systems: mounted file systems, modes, the umask and owners.
#include "WriterPlatform.h"

#include "FileFixtures.h"
#include "FileSystems.h"

#include <QFile>
#include <QtGlobal>
#include <sys/stat.h>

// Held by pointer because MountedFileSystem can be neither copied nor moved. Destroying the vector
// is what unmounts.
struct TestFileSystems::Mounts {
    std::vector<std::unique_ptr<MountedFileSystem>> mounted;
};

TestFileSystems::TestFileSystems() : mounts(std::make_unique<Mounts>()) {
    for (const char* kind : {"tmpfs", "vfat", "exfat"}) {
        auto fs = std::make_unique<MountedFileSystem>(QString::fromLatin1(kind));
        // A kind that failed is destroyed at the end of this turn, which detaches a loop device it
        // may have got.
        if (!fs->Mounted()) {
            qInfo("%s: skipped: %s", kind, qPrintable(fs->Reason()));
            continue;
        }
        qInfo("%s: mounted by %s", kind, qPrintable(fs->How()));
        mounts->mounted.push_back(std::move(fs));
    }
}

// Defaulted here because Mounts is incomplete in the header, where unique_ptr could not delete it.
TestFileSystems::~TestFileSystems() = default;

std::vector<std::pair<QString, QString>> TestFileSystems::Roots() const {
    std::vector<std::pair<QString, QString>> roots;
    for (const auto& fs : mounts->mounted)
        roots.emplace_back(fs->Kind(), fs->Path());
    return roots;
}

FileMarks MarksOf(const QString& path) {
    struct stat info {};
    // The mask drops the file type: 0100640 becomes 0640. A failed stat gives 0.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

FileMarks SetMarks(const QString& path, FileMarks marks) {
    ::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(marks));
    return MarksOf(path);
}

std::vector<std::pair<const char*, FileMarks>> MarksToKeep() {
    return {
        {"0640", 0640}, {"0600", 0600}, {"0666, wider than the umask lets a new file be", 0666}};
}

// umask returns the mask it replaces, kept for the destructor. It holds for the whole process, so
// nested objects must end in reverse order.
NewFileMask::NewFileMask(unsigned mask) : previous(::umask(static_cast<mode_t>(mask))) {}

NewFileMask::~NewFileMask() {
    ::umask(static_cast<mode_t>(previous));
}

bool MakeReadOnly(const QString& path) {
    // Judged by the mode read back: where a file system keeps 0755, 0755 & 0222 is 0200, so the
    // answer is false.
    return (SetMarks(path, 0444) & 0222) == 0;
}

void MakeWritable(const QString& path) {
    SetMarks(path, 0644);
}

bool GiveToAnotherUser(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    // The owner is read back, as a successful chown alone does not prove that the file system
    // stored it.
    return ::chown(native.constData(), 12345, 12345) == 0 &&
           ::stat(native.constData(), &info) == 0 && info.st_uid == 12345;
}

const char* WhyNoSymbolicLinks() {
    return nullptr;
}

const char* WhyNoReadOnlyFolder() {
    return RunningAsRoot() ? "root may write into a read-only folder" : nullptr;
}
