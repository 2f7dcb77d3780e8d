/*
 * Asks stat, which follows symbolic links, what a path names, and takes two paths as one object
 * when device and inode numbers both agree. The folder questions share StatFolder, which also
 * demands a directory; SameFile calls stat itself and gives an empty path no special meaning.
 */
#include "FileCompare.h"

#include "platform/text/FileNames.h"

#include <optional>
#include <string>
#include <sys/stat.h>

namespace {

bool StatFolder(const AnsiString& path, struct stat& info) {
    const std::optional<std::string> native = NativePath(path.empty() ? AnsiString(".") : path);
    return native && ::stat(native->c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

bool FolderExists(const AnsiString& path) {
    struct stat info {};
    return StatFolder(path, info);
}

bool SameFolder(const AnsiString& a, const AnsiString& b) {
    struct stat first {
    }, second{};
    // Inode numbers are unique only within one device, so both numbers are needed.
    return StatFolder(a, first) && StatFolder(b, second) && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

bool SameFile(const AnsiString& a, const AnsiString& b) {
    const std::optional<std::string> first = NativePath(a), second = NativePath(b);
    struct stat one {
    }, other{};
    return first && second && ::stat(first->c_str(), &one) == 0 &&
           ::stat(second->c_str(), &other) == 0 && one.st_dev == other.st_dev &&
           one.st_ino == other.st_ino;
}
