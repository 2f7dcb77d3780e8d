#include "TextFile.h"

#include "FileNames.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t BlockSize = 1 << 16;
constexpr std::size_t ReadBlockSize = 1 << 20;
constexpr char EndOfFileMark = '\x1A';

int OpenNoInterrupt(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do
        fd = ::open(path, flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

void CloseFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Appends [begin, end) to `line` without its CR bytes.
void AppendWithoutCr(AnsiString& line, const char* begin, const char* end) {
    while (begin < end) {
        const void* cr = std::memchr(begin, '\r', static_cast<std::size_t>(end - begin));
        const char* stop = cr ? static_cast<const char*>(cr) : end;
        line.append(begin, stop);
        begin = stop + (cr ? 1 : 0);
    }
}

} // namespace

// ---------------------------------------------------------------- reading

// The file is read in large blocks and lines are handed out where they stand in the block; only a
// line holding a CR before its end is copied (without its CR bytes).
struct TextLineReader::Impl {
    int fd = -1;
    std::vector<char> buffer = std::vector<char>(ReadBlockSize);
    std::size_t pos = 0;
    std::size_t filled = 0;
    bool atEnd = false; // end of the file or a 0x1A byte seen: no more reads
    bool failed = false;
    AnsiString withoutCr;

    // Reads the next block behind the bytes not yet handed out; the buffer grows when one line
    // fills it. A 0x1A byte ends the file: the block is cut there and nothing more is read.
    void ReadMore() {
        if (pos > 0) {
            std::memmove(buffer.data(), buffer.data() + pos, filled - pos);
            filled -= pos;
            pos = 0;
        }
        if (filled == buffer.size())
            buffer.resize(buffer.size() * 2);
        for (;;) {
            const ssize_t n = ::read(fd, buffer.data() + filled, buffer.size() - filled);
            if (n > 0) {
                const auto got = static_cast<std::size_t>(n);
                if (const void* mark = std::memchr(buffer.data() + filled, EndOfFileMark, got)) {
                    filled =
                        static_cast<std::size_t>(static_cast<const char*>(mark) - buffer.data());
                    atEnd = true;
                } else {
                    filled += got;
                }
                return;
            }
            if (n < 0 && errno == EINTR)
                continue;
            failed = n < 0;
            atEnd = true;
            return;
        }
    }

    // [begin, end) without its CR bytes.
    std::string_view WithoutCr(const char* begin, const char* end) {
        if (end > begin && end[-1] == '\r')
            --end;
        const auto size = static_cast<std::size_t>(end - begin);
        if (!std::memchr(begin, '\r', size))
            return std::string_view(begin, size);
        withoutCr.clear();
        AppendWithoutCr(withoutCr, begin, end);
        return withoutCr;
    }

    bool NextLine(std::string_view& line) {
        if (fd < 0)
            return false;
        for (;;) {
            const char* begin = buffer.data() + pos;
            const char* limit = buffer.data() + filled;
            if (const void* lf =
                    std::memchr(begin, '\n', static_cast<std::size_t>(limit - begin))) {
                const char* stop = static_cast<const char*>(lf);
                pos = static_cast<std::size_t>(stop - buffer.data()) + 1;
                line = WithoutCr(begin, stop);
                return true;
            }
            if (atEnd) { // whatever stands after the last line break (even a lone CR) is a line
                pos = filled;
                if (begin == limit || failed)
                    return false;
                line = WithoutCr(begin, limit);
                return true;
            }
            ReadMore();
        }
    }
};

TextLineReader::TextLineReader() : d(std::make_unique<Impl>()) {}

TextLineReader::~TextLineReader() {
    Close();
}

bool TextLineReader::Open(const AnsiString& path) {
    Close();
    d->pos = d->filled = 0;
    d->atEnd = d->failed = false;
    const std::optional<std::string> native = NativePath(path);
    if (!native || native->empty())
        return false;
    // Non-blocking, so that a pipe given as a file cannot hang the reader.
    d->fd = OpenNoInterrupt(native->c_str(), O_RDONLY | O_NONBLOCK);
    return d->fd >= 0;
}

bool TextLineReader::ReadLine(AnsiString& line) {
    std::string_view view;
    const bool read = ReadLine(view);
    line.assign(read ? view : std::string_view());
    return read;
}

bool TextLineReader::ReadLine(std::string_view& line) {
    try {
        return d->NextLine(line);
    } catch (const std::exception&) { // a line too long for memory
        d->failed = true;
        d->atEnd = true;
        d->pos = d->filled = 0;
        line = std::string_view();
        return false;
    }
}

bool TextLineReader::Failed() const {
    return d->failed;
}

void TextLineReader::Close() {
    CloseFd(d->fd);
}

// ---------------------------------------------------------------- writing

struct AtomicTextWriter::Impl {
    int fd = -1;
    std::string target;    // native path of the file to replace
    std::string temporary; // native path of the file being written
    std::string pending;   // bytes not yet handed to the system
    bool failed = false;

    bool Flush() {
        std::size_t done = 0;
        while (!failed && done < pending.size()) {
            const ssize_t n = ::write(fd, pending.data() + done, pending.size() - done);
            if (n > 0)
                done += static_cast<std::size_t>(n);
            else if (!(n < 0 && errno == EINTR))
                failed = true;
        }
        pending.clear();
        return !failed;
    }

    void RemoveTemporary() {
        CloseFd(fd);
        if (!temporary.empty())
            ::unlink(temporary.c_str());
        temporary.clear();
    }
};

namespace {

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

// A name in the target's folder that nobody else uses: the file is created
// with O_EXCL, so an existing file is never reused.
int CreateTemporaryBeside(const std::string& target, mode_t mode, std::string& temporary) {
    static std::atomic<unsigned> counter{0};
    const std::string folder = FolderOf(target);
    const std::string stem = (folder == "/" ? folder : folder + "/") + "." + NameOf(target) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = stem + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
        const int fd = OpenNoInterrupt(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
        if (fd >= 0 || errno != EEXIST) {
            if (fd < 0)
                temporary.clear();
            return fd;
        }
    }
    temporary.clear();
    return -1;
}

// The file a save replaces: a symbolic link is followed, so that the file it
// points to gets the new content and the link stays.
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

void SyncFolder(const std::string& folder) {
    const int fd = OpenNoInterrupt(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

AtomicTextWriter::AtomicTextWriter() : d(std::make_unique<Impl>()) {}

AtomicTextWriter::~AtomicTextWriter() {
    Discard();
}

bool AtomicTextWriter::Open(const AnsiString& target) {
    Discard();
    d->failed = false;
    const std::optional<std::string> native = NativePath(target);
    if (!native || native->empty() || native->back() == '/')
        return false;
    d->target = ReplacedFile(*native);

    // An existing target must be a writable file; its permissions carry over.
    // A new file gets 0666 less the umask, as any created file.
    mode_t mode = 0666;
    bool replacing = false;
    struct stat info {};
    if (::stat(d->target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode) || ::access(d->target.c_str(), W_OK) != 0)
            return false;
        mode = info.st_mode & 07777;
        replacing = true;
    }
    d->fd = CreateTemporaryBeside(d->target, mode, d->temporary);
    if (d->fd < 0)
        return false;
    if (replacing) // the umask may have narrowed the mode given at creation
        ::fchmod(d->fd, mode);
    d->pending.reserve(BlockSize);
    return true;
}

bool AtomicTextWriter::WriteLine(const AnsiString& line) {
    if (d->fd < 0 || d->failed)
        return false;
    try {
        d->pending.append(line);
        d->pending.append("\r\n");
    } catch (const std::exception&) {
        d->failed = true;
        return false;
    }
    return d->pending.size() < BlockSize || d->Flush();
}

bool AtomicTextWriter::Commit() {
    if (d->fd < 0)
        return false;
    bool ok = d->Flush() && ::fsync(d->fd) == 0;
    ok = (::close(d->fd) == 0) && ok;
    d->fd = -1;
    ok = ok && ::rename(d->temporary.c_str(), d->target.c_str()) == 0;
    if (!ok) {
        d->RemoveTemporary();
        return false;
    }
    d->temporary.clear();
    SyncFolder(FolderOf(d->target));
    return true;
}

void AtomicTextWriter::Discard() {
    d->RemoveTemporary();
    d->pending.clear();
}
