// The writer's tests on Windows: file attributes stand for modes; no mounts, links or owners.
#include "WriterPlatform.h"

#include <QDir>

#include <windows.h>

namespace {

// The attributes a user gives a file; replacing it keeps them. Read-only is refused instead,
// and the archive attribute marks a changed file, as a replaced one is.
constexpr DWORD UserAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

std::wstring Wide(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

DWORD AttributesOf(const QString& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes == INVALID_FILE_ATTRIBUTES ? 0 : attributes;
}

// The attributes as SetFileAttributesW takes them: FILE_ATTRIBUTE_NORMAL stands alone.
bool SetAttributes(const QString& path, DWORD attributes) {
    attributes &= ~(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_NORMAL);
    return SetFileAttributesW(Wide(path).c_str(),
                              attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes) != 0;
}

} // namespace

struct TestFileSystems::Mounts {};

TestFileSystems::TestFileSystems() {
    qInfo("tmpfs, vfat, exfat: skipped: mounted only on Linux");
}

TestFileSystems::~TestFileSystems() = default;

std::vector<std::pair<QString, QString>> TestFileSystems::Roots() const {
    return {};
}

FileMarks MarksOf(const QString& path) {
    return AttributesOf(path) & UserAttributes;
}

FileMarks SetMarks(const QString& path, FileMarks marks) {
    SetAttributes(path, (AttributesOf(path) & ~UserAttributes) | (marks & UserAttributes));
    return MarksOf(path);
}

std::vector<std::pair<const char*, FileMarks>> MarksToKeep() {
    return {{"hidden", FILE_ATTRIBUTE_HIDDEN},
            {"system", FILE_ATTRIBUTE_SYSTEM},
            {"hidden and system", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM}};
}

NewFileMask::NewFileMask(unsigned) {}

NewFileMask::~NewFileMask() = default;

bool MakeReadOnly(const QString& path) {
    return SetAttributes(path, AttributesOf(path) | FILE_ATTRIBUTE_READONLY) &&
           (AttributesOf(path) & FILE_ATTRIBUTE_READONLY) != 0;
}

void MakeWritable(const QString& path) {
    SetAttributes(path, AttributesOf(path) & ~FILE_ATTRIBUTE_READONLY);
}

// Setting another user as a file's owner needs the restore privilege.
bool GiveToAnotherUser(const QString&) {
    return false;
}

const char* WhyNoSymbolicLinks() {
    return "symbolic links on Windows need a privilege or developer mode; QFile::link makes "
           "shortcuts";
}

const char* WhyNoReadOnlyFolder() {
    return "Windows ignores a folder's read-only attribute for new files; only its access "
           "control list refuses them, and Wine applies none";
}
