// The file system on Linux and other POSIX systems: names reach it as UTF-8.
#include "FileNames.h"
#include "FileSystem.h"

#include <dirent.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

// Paths passed in go through NativePath before a system call, and names coming back go through
// FromNativePath. A failed conversion or call ends in false, an empty result or a skipped name, so
// callers cannot tell a missing file from a denied one.
const char PathDelimiter = '/';
// A const at this level is local to its file unless declared extern first, as FileNames.h does.
const char NativePathDelimiters[] = "/";

namespace {

// stat() (lstat() when `followLinks` is false) of a code page 932 path; false when it cannot be
// converted or does not exist.
bool StatPath(const AnsiString& path, struct stat& info, bool followLinks = true) {
    const std::optional<std::string> native = NativePath(path);
    if (!native || native->empty())
        return false;
    // lstat describes a link itself, so EntryExists also finds one whose target is gone; stat
    // fails there.
    return (followLinks ? ::stat(native->c_str(), &info) : ::lstat(native->c_str(), &info)) == 0;
}

} // namespace

bool FileExists(const AnsiString& path) {
    struct stat info {};
    return StatPath(path, info) && S_ISREG(info.st_mode);
}

bool DeleteFile(const AnsiString& path) {
    const std::optional<std::string> native = NativePath(path);
    // For a symbolic link, unlink removes the link and leaves its target.
    return native && !native->empty() && ::unlink(native->c_str()) == 0;
}

bool EntryExists(const AnsiString& path) {
    struct stat info {};
    return StatPath(path, info, false);
}

std::vector<AnsiString> FolderEntryNames(const AnsiString& folder) {
    std::vector<AnsiString> names;
    const std::optional<std::string> native = NativePath(folder);
    DIR* dir = native ? ::opendir(native->c_str()) : nullptr;
    if (dir == nullptr)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (std::optional<AnsiString> converted = FromNativePath(std::string(name)))
            names.push_back(std::move(*converted));
    }
    ::closedir(dir);
    return names;
}

AnsiString ExecutablePath() {
    std::string target(4096, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", target.data(), target.size());
        if (length < 0)
            return AnsiString();
        // readlink cuts a long target silently and adds no NUL, so a full buffer may hold only
        // part: 4096 of 4096 bytes means another try with 8192.
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            break;
        }
        target.resize(target.size() * 2);
    }
    return FromNativePath(target).value_or(AnsiString());
}
