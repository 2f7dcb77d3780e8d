/*
 * Reads a file whole into memory, and replaces a file in one step. New bytes go to a temporary
 * beside the target, which is written, given its mode, synced and closed before a rename puts it
 * in place. A copy chains the two, so the source is held complete in memory before the target's
 * folder is touched.
 */
#include "WholeFile.h"

#include "FileNames.h"
#include "FileReads.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes the descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool Close() {
        // Forgotten before the close, so that the destructor does not close the same number again.
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // One call may take only part of the bytes; the next goes on from `done`.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Mode for the new file: that of the file it replaces, else 0666 less the umask.
mode_t TargetMode(const std::string& target) {
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0)
        return existing.st_mode & 07777;
    // The umask can be read only by setting it, so the second call puts it back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // fchmod ignores the umask, so it is taken off here: 022 gives 0644.
    return 0666 & ~mask;
}

} // namespace

std::optional<std::string> ReadWholeFile(const AnsiString& path) {
    if (!FileExists(path))
        return std::nullopt;
    const Descriptor file(OpenFileForReads(path));
    if (file.get() < 0)
        return std::nullopt;
    std::string bytes;
    char block[1 << 16];
    for (;;) {
        const std::ptrdiff_t n = ReadNext(file.get(), block, sizeof block);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return bytes;
        bytes.append(block, static_cast<std::size_t>(n));
    }
}

bool WriteFileAtomically(const AnsiString& target, const std::string& bytes) {
    const std::optional<std::string> native = NativePath(target);
    if (!native)
        return false;
    const std::size_t slash = native->rfind('/');
    // The folder keeps its slash: "/a/b.txt" gives the template "/a/.b.txt.XXXXXX". Staying in
    // that folder lets rename replace the target without crossing file systems.
    const std::string folder =
        slash == std::string::npos ? std::string() : native->substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? *native : native->substr(slash + 1);
    std::string temporary = folder + "." + name + ".XXXXXX";
    Descriptor file(::mkstemp(temporary.data()));
    if (file.get() < 0)
        return false;
    // mkstemp creates the file with mode 0600, hence the fchmod.
    const bool written = WriteAll(file.get(), bytes) &&
                         ::fchmod(file.get(), TargetMode(*native)) == 0 && ::fsync(file.get()) == 0;
    const bool closed = file.Close();
    if (!written || !closed || ::rename(temporary.c_str(), native->c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool CopyFileAtomically(const AnsiString& source, const AnsiString& target) {
    const std::optional<std::string> bytes = ReadWholeFile(source);
    return bytes && WriteFileAtomically(target, *bytes);
}
