#include "TextFile.h"

#include "FileHandle.h"
#include "platform/text/StorageBlocks.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t ReadBlockSize = 1 << 20;
constexpr std::size_t HugeBlock = StorageBlocks::HugeBlockSize;
constexpr char EndOfFileMark = '\x1A';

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
    FileHandle file;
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
        for (;;) {
            const std::ptrdiff_t n = file.Read(buffer + filled, wanted);
            if (n > 0) {
                const auto got = static_cast<std::size_t>(n);
                if (const void* mark = std::memchr(buffer + filled, EndOfFileMark, got)) {
                    filled = static_cast<std::size_t>(static_cast<const char*>(mark) - buffer);
                    atEnd = true;
                } else {
                    filled += got;
                }
                return;
            }
            failed = n < 0;
            atEnd = true;
            return;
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
        const auto last =
            std::find(std::make_reverse_iterator(end), std::make_reverse_iterator(begin), '\n');
        return last.base();
    }

    bool NextLine(std::string_view& line) {
        if (!file.IsOpen())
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
    // Never blocking, so that a pipe given as a file cannot hang the reader.
    d->file = FileHandle::OpenForReading(path);
    if (const std::optional<FileFacts> facts = d->file.Facts(); facts && facts->regular)
        d->fileSize = static_cast<std::size_t>(facts->size);
    return d->file.IsOpen();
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
    if (!d->file.IsOpen() || !d->keep)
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
    d->file.Close();
}
