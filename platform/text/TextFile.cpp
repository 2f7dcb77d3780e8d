#include "TextFile.h"

#include "FileNames.h"
#include "FileReads.h"
#include "StorageBlocks.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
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
constexpr std::size_t HugeBlock = StorageBlocks::HugeBlockSize;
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

// [begin, end) without its CR bytes, which are taken out where the line stands.
std::string_view LineWithoutCr(char* begin, char* end) {
    if (end <= begin)
        return std::string_view();
    if (end[-1] == '\r')
        --end;
    const auto size = static_cast<std::size_t>(end - begin);
    char* cr = static_cast<char*>(std::memchr(begin, '\r', size));
    if (!cr)
        return std::string_view(begin, size);
    char* out = cr;
    for (const char* in = cr; in < end; ++in)
        if (*in != '\r')
            *out++ = *in;
    return std::string_view(begin, static_cast<std::size_t>(out - begin));
}

} // namespace

bool TakeLine(char*& pos, char* end, std::string_view& line) {
    if (pos >= end)
        return false;
    char* const lf =
        static_cast<char*>(std::memchr(pos, '\n', static_cast<std::size_t>(end - pos)));
    line = LineWithoutCr(pos, lf ? lf : end);
    pos = lf ? lf + 1 : end;
    return true;
}

// ---------------------------------------------------------------- reading

// The file is read in large blocks and lines are handed out where they stand in the block; a line
// holding a CR before its end loses its CR bytes in place.
struct TextLineReader::Impl {
    int fd = -1;
    StorageBlocks* keep = nullptr; // where kept lines live; without it one buffer is reused
    std::vector<char> reused;
    char* buffer = nullptr;
    std::size_t capacity = 0;
    std::size_t pos = 0;
    std::size_t filled = 0;
    std::size_t fileSize = 0; // as the file was opened; 0 when not known
    bool atEnd = false;       // end of the file or a 0x1A byte seen: no more reads
    bool failed = false;

    // Room behind the bytes not yet handed out. The reused buffer moves them to its front and
    // grows when one line fills it; kept lines stay where they are, and the bytes not yet handed
    // out go to a new block.
    void MakeRoom() {
        const std::size_t rest = filled - pos;
        if (keep) {
            if (buffer && filled < capacity)
                return;
            // A small file goes into one block with a byte to spare, so that its end is seen
            // without another block; a larger one into blocks of one huge page, which the storage
            // keeps for reuse.
            const std::size_t size = !buffer && fileSize > 0 && fileSize < HugeBlock
                                         ? fileSize + 1
                                         : std::max(HugeBlock, 2 * rest);
            char* const block = keep->Block(size);
            if (rest > 0)
                std::memcpy(block, buffer + pos, rest);
            buffer = block;
            capacity = size;
        } else {
            if (pos > 0)
                std::memmove(reused.data(), reused.data() + pos, rest);
            if (rest == reused.size())
                reused.resize(std::max(ReadBlockSize, 2 * rest));
            buffer = reused.data();
            capacity = reused.size();
        }
        pos = 0;
        filled = rest;
    }

    // Reads the next bytes behind those not yet handed out. A 0x1A byte ends the file: the
    // bytes are cut there and nothing more is read.
    void ReadMore() {
        MakeRoom();
        const std::size_t wanted = std::min(capacity - filled, ReadBlockSize);
        const std::ptrdiff_t n = ReadNext(fd, buffer + filled, wanted);
        if (n <= 0) {
            failed = n < 0;
            atEnd = true;
            return;
        }
        const auto got = static_cast<std::size_t>(n);
        if (const void* mark = std::memchr(buffer + filled, EndOfFileMark, got)) {
            filled = static_cast<std::size_t>(static_cast<const char*>(mark) - buffer);
            atEnd = true;
        } else {
            filled += got;
        }
    }

    // Kept lines: the rest of the file, as pieces of whole lines.
    void ReadRest(std::vector<TextPiece>& pieces) {
        for (;;) {
            if (atEnd) {
                char* const end =
                    failed ? AfterLastLineBreak(buffer + pos, buffer + filled) : buffer + filled;
                if (end > buffer + pos)
                    pieces.push_back({buffer + pos, end});
                pos = filled;
                return;
            }
            if (buffer && filled == capacity) { // the whole lines of a full block go out now
                char* const end = AfterLastLineBreak(buffer + pos, buffer + filled);
                if (end > buffer + pos)
                    pieces.push_back({buffer + pos, end});
                pos = static_cast<std::size_t>(end - buffer);
            }
            ReadMore();
        }
    }

    // Where the bytes after the last line break in [begin, end) start; `begin` without one.
    static char* AfterLastLineBreak(char* begin, char* end) {
        const std::size_t lf =
            std::string_view(begin, static_cast<std::size_t>(end - begin)).rfind('\n');
        return lf == std::string_view::npos ? begin : begin + lf + 1;
    }

    bool NextLine(std::string_view& line) {
        if (fd < 0)
            return false;
        for (;;) {
            char* begin = buffer + pos;
            char* limit = buffer + filled;
            if (void* lf = begin == limit ? nullptr
                                          : std::memchr(begin, '\n',
                                                        static_cast<std::size_t>(limit - begin))) {
                char* stop = static_cast<char*>(lf);
                pos = static_cast<std::size_t>(stop - buffer) + 1;
                line = LineWithoutCr(begin, stop);
                return true;
            }
            if (atEnd) { // whatever stands after the last line break (even a lone CR) is a line
                pos = filled;
                if (begin == limit || failed)
                    return false;
                line = LineWithoutCr(begin, limit);
                return true;
            }
            ReadMore();
        }
    }
};

TextLineReader::TextLineReader(StorageBlocks* keepLinesIn) : d(std::make_unique<Impl>()) {
    d->keep = keepLinesIn;
}

TextLineReader::~TextLineReader() {
    Close();
}

bool TextLineReader::Open(const AnsiString& path) {
    Close();
    d->buffer = nullptr;
    d->capacity = d->pos = d->filled = d->fileSize = 0;
    d->atEnd = d->failed = false;
    d->fd = OpenFileForReads(path);
    if (d->fd < 0)
        return false;
    d->fileSize = static_cast<std::size_t>(RegularFileSize(d->fd).value_or(0));
    return true;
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

std::size_t TextLineReader::OpenedSize() const {
    return d->fileSize;
}

void TextLineReader::ReadRest(std::vector<TextPiece>& pieces) {
    if (d->fd < 0 || !d->keep)
        return;
    try {
        d->ReadRest(pieces);
    } catch (const std::exception&) { // no memory for the next block: the pieces so far stay
        d->failed = true;
        d->atEnd = true;
        d->pos = d->filled = 0;
    }
}

bool TextLineReader::Failed() const {
    return d->failed;
}

void TextLineReader::Close() {
    CloseFileForReads(d->fd);
    d->fd = -1;
}

// ---------------------------------------------------------------- writing

namespace {

constexpr const char* TemporarySuffix = ".tmp";
// A temporary older than this is left over from a save that was killed; a
// younger one may be another computer's save in progress in a shared folder.
constexpr time_t StaleTemporaryAge = 10 * 60;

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

// The name of a temporary for `target`: ".NAME.PID-N.tmp" in the same folder.
std::string TemporaryName(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    std::string name = ".";
    name += NameOf(target);
    name += '.' + std::to_string(::getpid()) + '-' + std::to_string(counter++) + TemporarySuffix;
    return InFolder(FolderOf(target), name);
}

bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

} // namespace

bool IsSaveTemporaryName(std::string_view name) {
    // "." NAME "." PID "-" N ".tmp", NAME not empty.
    if (name.size() < 8 || name.front() != '.' || !name.ends_with(TemporarySuffix))
        return false;
    name.remove_suffix(std::string_view(TemporarySuffix).size());
    const std::size_t dash = name.rfind('-');
    const std::size_t dot = name.rfind('.', dash);
    if (dash == std::string_view::npos || dot == std::string_view::npos || dot < 2)
        return false;
    return AllDigits(name.substr(dot + 1, dash - dot - 1)) && AllDigits(name.substr(dash + 1));
}

void RemoveStaleSaveTemporaries(const std::string& nativeFolder) {
    DIR* folder = ::opendir(nativeFolder.c_str());
    if (folder == nullptr)
        return;
    const int fd = ::dirfd(folder);
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(folder)) {
        if (!IsSaveTemporaryName(entry->d_name))
            continue;
        struct stat info {};
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && now - info.st_mtime > StaleTemporaryAge)
            ::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(folder);
}

struct AtomicTextWriter::Impl {
    int fd = -1;
    std::string target;    // native path of the file to replace
    std::string temporary; // native path of the file being written; "" while it has no name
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

    bool Create(mode_t mode);
    bool NameTemporary();
};

namespace {

// A name in the target's folder that nobody else uses: the file is created
// with O_EXCL, so an existing file is never reused.
int CreateTemporaryBeside(const std::string& target, mode_t mode, std::string& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = TemporaryName(target);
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

// An unnamed file in `folder` (O_TMPFILE), which a killed save cannot leave
// behind; -1 where the file system has none. It gets its name through
// /proc/self/fd, so that is needed too.
int CreateUnnamedIn(const std::string& folder, mode_t mode) {
#ifdef O_TMPFILE
    if (::access("/proc/self/fd", X_OK) != 0)
        return -1;
    return OpenNoInterrupt(folder.c_str(), O_TMPFILE | O_WRONLY, mode);
#else
    (void)folder;
    (void)mode;
    return -1;
#endif
}

// Gives the unnamed file open as `fd` the name `path`; fails if it exists.
bool LinkUnnamed(int fd, const std::string& path) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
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

// An unnamed file where the file system has one, a named temporary otherwise.
bool AtomicTextWriter::Impl::Create(mode_t mode) {
    fd = CreateUnnamedIn(FolderOf(target), mode);
    if (fd >= 0)
        return true;
    fd = CreateTemporaryBeside(target, mode, temporary);
    return fd >= 0;
}

// The unnamed file gets a temporary name just before it replaces the target:
// rename needs a name, and link refuses to replace an existing file.
bool AtomicTextWriter::Impl::NameTemporary() {
    if (!temporary.empty())
        return true;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = TemporaryName(target);
        if (LinkUnnamed(fd, name)) {
            temporary = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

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
    RemoveStaleSaveTemporaries(FolderOf(d->target));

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
    if (!d->Create(mode))
        return false;
    if (replacing) // the umask may have narrowed the mode given at creation
        ::fchmod(d->fd, mode);
    d->pending.reserve(BlockSize);
    return true;
}

bool AtomicTextWriter::WriteLine(const AnsiString& line) {
    return Write(line) && Write("\r\n");
}

bool AtomicTextWriter::Write(std::string_view bytes) {
    if (d->fd < 0 || d->failed)
        return false;
    try {
        d->pending.append(bytes);
    } catch (const std::exception&) {
        d->failed = true;
        return false;
    }
    return d->pending.size() < BlockSize || d->Flush();
}

bool AtomicTextWriter::Commit() {
    if (d->fd < 0)
        return false;
    bool ok = d->Flush() && ::fsync(d->fd) == 0 && d->NameTemporary();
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

bool AtomicTextWriter::CommitNew() {
    if (d->fd < 0)
        return false;
    bool ok = d->Flush() && ::fsync(d->fd) == 0;
    if (ok && d->temporary.empty())
        ok = LinkUnnamed(d->fd, d->target);
    else if (ok)
        ok = ::link(d->temporary.c_str(), d->target.c_str()) == 0;
    d->RemoveTemporary(); // a named temporary goes; the target keeps its own link
    if (ok)
        SyncFolder(FolderOf(d->target));
    return ok;
}

void AtomicTextWriter::Discard() {
    d->RemoveTemporary();
    d->pending.clear();
}
