// The writer on Linux: O_TMPFILE where the file system has it, else a named temporary; rename
// to replace; link, rename without replacing, or an exclusive create for a new file.
#include "SafeWriter.h"

#include "FileHandle.h"
#include "SafeWriterParts.h"
#include "platform/text/FileNames.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t BlockSize = 1 << 16;
constexpr int NameAttempts = 100;

int Fd(const FileHandle& file) {
    return static_cast<int>(file.Get());
}

int OpenNoInterrupt(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do
        fd = ::open(path, flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

std::string FolderOf(const std::string& nativePath) {
    const std::size_t slash = nativePath.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : nativePath.substr(0, slash);
}

std::string NameOf(const std::string& nativePath) {
    const std::size_t slash = nativePath.rfind('/');
    return slash == std::string::npos ? nativePath : nativePath.substr(slash + 1);
}

std::string InFolder(const std::string& folder, const std::string& name) {
    return (folder == "/" ? folder : folder + "/") + name;
}

// The file a write replaces: a symbolic link is followed, so that the file it leads to gets the
// new bytes and the link stays.
std::string ReplacedFile(const std::string& target) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return target;
    char* resolved = ::realpath(target.c_str(), nullptr);
    if (resolved == nullptr)
        return target;
    std::string file(resolved);
    std::free(resolved);
    return file;
}

// The user's reason for a file that could not be created in a folder.
WriteError CreationError(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return WriteError::ReadOnlyFolder;
    case ENOENT:
    case ENOTDIR:
        return WriteError::FolderMissing;
    default:
        return WriteError::WriteFailed;
    }
}

// The file system has no hard links (FAT, exFAT, many FUSE mounts) or refuses this one.
bool LinkRefused(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK ||
           error == EXDEV || error == EINVAL;
}

// The file system cannot rename without replacing.
bool NoReplaceRefused(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// fsync that a file system without it (some FUSE mounts) does not turn into a failure.
bool SyncFile(int fd) {
    return ::fsync(fd) == 0 || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP;
}

void SyncFolder(const std::string& folder) {
    const int fd = OpenNoInterrupt(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// An unnamed file in `folder` (O_TMPFILE), which a killed program cannot leave behind; not
// open where the file system has none. It gets its name through /proc/self/fd.
FileHandle CreateUnnamedIn(const std::string& folder, mode_t mode) {
#ifdef O_TMPFILE
    if (::access("/proc/self/fd", X_OK) != 0)
        return FileHandle();
    return FileHandle(OpenNoInterrupt(folder.c_str(), O_TMPFILE | O_RDWR, mode));
#else
    (void)folder;
    (void)mode;
    return FileHandle();
#endif
}

// Gives the unnamed file `file` the name `path`; fails if it exists.
bool LinkUnnamed(const FileHandle& file, const std::string& path) {
    const std::string self = "/proc/self/fd/" + std::to_string(Fd(file));
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// A new named temporary beside `target`, created exclusively so that no file is ever reused.
FileHandle CreateNamedBeside(const std::string& target, mode_t mode, std::string& temporary) {
    const std::string folder = FolderOf(target), name = NameOf(target);
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        temporary = InFolder(folder, SorvaneTemporaryName(name));
        const int fd = OpenNoInterrupt(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL, mode);
        if (fd >= 0)
            return FileHandle(fd);
        if (errno != EEXIST)
            break;
    }
    const int error = errno;
    temporary.clear();
    errno = error;
    return FileHandle();
}

bool CopyFromStart(int from, int to) {
    std::vector<char> block(BlockSize);
    for (off_t offset = 0;;) {
        const ssize_t n = ::pread(from, block.data(), block.size(), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!WriteAll(to, block.data(), static_cast<std::size_t>(n)))
            return false;
        offset += n;
    }
}

void RemoveStaleTemporariesIn(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    const int fd = ::dirfd(dir);
    const uid_t user = ::geteuid();
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsSorvaneTemporaryName(entry->d_name))
            continue;
        struct stat info {};
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == user &&
            now - info.st_mtime > StaleTemporaryAge.count())
            ::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(dir);
}

} // namespace

struct SafeWriter::Impl {
    WriteMode mode = WriteMode::Replace;
    AnsiString targetName; // as given: a new file's name is checked on it
    std::string target;    // native, links followed when replacing
    std::string folder;
    std::string temporary; // the named temporary; empty while the file has no name
    FileHandle file;
    std::string pending;
    mode_t fileMode = 0666;
    bool keepMode = false; // an existing file's mode, which the umask must not narrow
    WriteError error = WriteError::None;

    bool Fail(WriteError reason) {
        error = reason;
        return false;
    }

    bool CheckTarget() {
        fileMode = 0666;
        keepMode = false;
        if (mode == WriteMode::NeverReplace)
            return !NameTaken(targetName) || Fail(WriteError::NameTaken);
        struct stat info {};
        if (::stat(target.c_str(), &info) != 0)
            return errno == ENOENT || Fail(WriteError::WriteFailed);
        if (!S_ISREG(info.st_mode))
            return Fail(WriteError::NotAFile);
        // Write permission bits count even for a user (root) whom the system would let write.
        if ((info.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)
            return Fail(WriteError::ReadOnlyFile);
        fileMode = info.st_mode & 07777;
        keepMode = true;
        return true;
    }

    bool Create() {
        file = CreateUnnamedIn(folder, fileMode);
        if (!file.IsOpen())
            file = CreateNamedBeside(target, fileMode, temporary);
        if (!file.IsOpen())
            return Fail(CreationError(errno));
        if (keepMode)
            ::fchmod(Fd(file), fileMode); // refused on FAT, which has no such modes
        return true;
    }

    bool Flush() {
        if (!WriteAll(Fd(file), pending.data(), pending.size()))
            return Fail(WriteError::WriteFailed);
        pending.clear();
        return true;
    }

    // The unnamed file's bytes in a named temporary, where the unnamed one cannot get a name.
    bool CopyIntoNamed() {
        FileHandle named = CreateNamedBeside(target, fileMode, temporary);
        if (!named.IsOpen() || !CopyFromStart(Fd(file), Fd(named)) || !SyncFile(Fd(named)))
            return false;
        if (keepMode)
            ::fchmod(Fd(named), fileMode);
        file = std::move(named);
        return true;
    }

    // A name for the unnamed file, just before it replaces the target: rename needs one.
    bool NameTemporary() {
        for (int attempt = 0; temporary.empty() && attempt < NameAttempts; ++attempt) {
            const std::string name = InFolder(folder, SorvaneTemporaryName(NameOf(target)));
            if (LinkUnnamed(file, name))
                temporary = name;
            else if (errno != EEXIST)
                return LinkRefused(errno) && CopyIntoNamed();
        }
        return !temporary.empty();
    }

    bool PutInPlace() {
        if (!NameTemporary() || !file.Close())
            return Fail(WriteError::WriteFailed);
        if (::rename(temporary.c_str(), target.c_str()) != 0)
            return Fail(errno == EISDIR ? WriteError::NotAFile : WriteError::WriteFailed);
        temporary.clear();
        return true;
    }

    bool PutNew() {
        if (NameTaken(targetName))
            return Fail(WriteError::NameTaken);
        if (temporary.empty()) {
            if (LinkUnnamed(file, target))
                return true;
            if (errno == EEXIST)
                return Fail(WriteError::NameTaken);
            if (!LinkRefused(errno) || !CopyIntoNamed())
                return Fail(WriteError::WriteFailed);
        }
        if (!file.Close())
            return Fail(WriteError::WriteFailed);
        return MoveNamedToNew();
    }

    // The named temporary takes the target's name only if no file has it: by link, else by a
    // rename that does not replace, else by claiming the name with an exclusive create.
    bool MoveNamedToNew() {
        if (::link(temporary.c_str(), target.c_str()) == 0)
            return RemoveTemporary(), true;
        if (errno == EEXIST || !LinkRefused(errno))
            return Fail(errno == EEXIST ? WriteError::NameTaken : WriteError::WriteFailed);
        if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) ==
            0)
            return temporary.clear(), true;
        if (errno == EEXIST || !NoReplaceRefused(errno))
            return Fail(errno == EEXIST ? WriteError::NameTaken : WriteError::WriteFailed);
        const int claim = OpenNoInterrupt(target.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (claim < 0)
            return Fail(errno == EEXIST ? WriteError::NameTaken : WriteError::WriteFailed);
        ::close(claim);
        if (::rename(temporary.c_str(), target.c_str()) != 0) {
            ::unlink(target.c_str()); // the empty file claimed above
            return Fail(WriteError::WriteFailed);
        }
        temporary.clear();
        return true;
    }

    void RemoveTemporary() {
        if (!temporary.empty())
            ::unlink(temporary.c_str());
        temporary.clear();
    }
};

SafeWriter::SafeWriter() : d(std::make_unique<Impl>()) {}

SafeWriter::~SafeWriter() {
    Discard();
}

bool SafeWriter::Open(const AnsiString& target, WriteMode mode) {
    Discard();
    d->error = WriteError::None;
    d->mode = mode;
    const std::optional<std::string> native = NativePath(target);
    if (!native || native->empty() || native->back() == '/')
        return d->Fail(WriteError::InvalidName);
    d->targetName = target;
    d->target = mode == WriteMode::Replace ? ReplacedFile(*native) : *native;
    d->folder = FolderOf(d->target);
    struct stat folderInfo {};
    if (::stat(d->folder.c_str(), &folderInfo) != 0 || !S_ISDIR(folderInfo.st_mode))
        return d->Fail(WriteError::FolderMissing);
    RemoveStaleTemporariesIn(d->folder);
    if (!d->CheckTarget() || !d->Create())
        return false;
    d->pending.reserve(BlockSize);
    return true;
}

bool SafeWriter::Write(std::string_view bytes) {
    if (d->error != WriteError::None)
        return false;
    if (!d->file.IsOpen())
        return d->Fail(WriteError::NotOpen);
    try {
        d->pending.append(bytes);
    } catch (const std::exception&) { // no memory
        return d->Fail(WriteError::WriteFailed);
    }
    return d->pending.size() < BlockSize || d->Flush();
}

bool SafeWriter::Commit() {
    if (d->error == WriteError::None && !d->file.IsOpen())
        d->Fail(WriteError::NotOpen);
    const bool done = d->error == WriteError::None && d->Flush() &&
                      (SyncFile(Fd(d->file)) || d->Fail(WriteError::WriteFailed)) &&
                      (d->mode == WriteMode::Replace ? d->PutInPlace() : d->PutNew());
    const std::string folder = d->folder;
    Discard();
    if (done)
        SyncFolder(folder);
    return done;
}

void SafeWriter::Discard() {
    d->RemoveTemporary();
    d->file.Close();
    d->pending.clear();
}

WriteError SafeWriter::Error() const {
    return d->error;
}

void RemoveStaleTemporaries(const AnsiString& folder) {
    if (const std::optional<std::string> native = NativePath(folder.empty() ? "." : folder))
        RemoveStaleTemporariesIn(*native);
}
