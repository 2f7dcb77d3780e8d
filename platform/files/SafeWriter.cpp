// The parts of the writer that every platform shares: texts, whole-file writes and copies, and
// the names of its temporaries.
#include "SafeWriter.h"

#include "SafeWriterParts.h"

#include "FileHandle.h"
#include "platform/text/Encoding.h"

#include <atomic>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::string_view TemporaryMark = ".sorvane-";
constexpr std::string_view TemporarySuffix = ".tmp";
constexpr std::size_t TemporaryDigits = 16;
constexpr std::size_t CopyBlockSize = 1 << 16;

// WriteFailed and NotOpen leave the switch and share the general text at the end.
const char* WriteErrorUtf8(WriteError error) {
    switch (error) {
    case WriteError::None:
        return "";
    case WriteError::InvalidName:
        return "このファイル名では保存できません。";
    case WriteError::FolderMissing:
        return "保存先のフォルダがありません。";
    case WriteError::NotAFile:
        return "同じ名前のフォルダなどがあるため、ファイルとして保存できません。";
    case WriteError::ReadOnlyFile:
        return "ファイルが読み取り専用のため、上書きできません。";
    case WriteError::ReadOnlyFolder:
        return "保存先のフォルダに書き込めません。読み取り専用か、書き込みの権限がありません。";
    case WriteError::NameTaken:
        return "同じ名前のファイルが既にあります。";
    case WriteError::WriteFailed:
        break;
    case WriteError::NotOpen:
        break;
    }
    return "ファイルを書き込めませんでした。ディスクの空き容量と保存先を確かめてください。";
}

// 64 bits that differ between processes and between calls.
std::uint64_t TemporaryNumber() {
    // The random start, set once, keeps processes apart; the atomic addition gives each call in
    // this process its own state, also across threads.
    static std::atomic<std::uint64_t> next{std::random_device{}() * 0x9E3779B97F4A7C15ULL ^
                                           static_cast<std::uint64_t>(std::random_device{}())};
    std::uint64_t x = next.fetch_add(0x9E3779B97F4A7C15ULL); // splitmix64
    // Each mixing step can be undone, so different states give different numbers.
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

} // namespace

AnsiString WriteErrorText(WriteError error) {
    // If the conversion fails, the caller gets an empty text.
    return Utf8ToCp932(WriteErrorUtf8(error)).value_or(AnsiString());
}

bool SafeWriter::WriteLine(std::string_view line) {
    // A failed first write skips the line end, and Error() keeps its reason.
    return Write(line) && Write("\r\n");
}

// Commit runs only after Open and Write both succeeded. On a failure the reason is read from the
// writer before its destructor discards the temporary.
WriteError WriteWholeFile(const AnsiString& target, std::string_view bytes, WriteMode mode) {
    SafeWriter writer;
    if (writer.Open(target, mode) && writer.Write(bytes))
        writer.Commit();
    return writer.Error();
}

WriteError CopyWholeFile(const AnsiString& source, const AnsiString& target, WriteMode mode) {
    // The source is opened and checked before the writer opens anything, so an unreadable source
    // creates no temporary.
    FileHandle input = FileHandle::OpenForReading(source);
    const std::optional<FileFacts> facts = input.Facts();
    if (!facts || !facts->regular)
        return WriteError::WriteFailed;
    SafeWriter writer;
    if (!writer.Open(target, mode))
        return writer.Error();
    std::vector<char> block(CopyBlockSize);
    for (;;) {
        const std::ptrdiff_t n = input.Read(block.data(), block.size());
        if (n < 0)
            return WriteError::WriteFailed; // the writer discards its temporary
        // An empty source arrives here at once and is committed as an empty target.
        if (n == 0)
            break;
        if (!writer.Write(std::string_view(block.data(), static_cast<std::size_t>(n))))
            return writer.Error();
    }
    writer.Commit();
    return writer.Error();
}

bool IsSorvaneTemporaryName(std::string_view name) {
    // "." NAME ".sorvane-" HEX ".tmp", NAME not empty.
    const std::size_t tail = TemporaryMark.size() + TemporaryDigits + TemporarySuffix.size();
    // The tail is 9 + 16 + 4 = 29 characters, and the leading dot and one character of NAME make
    // 31 the shortest match. The length test must come first: front() and the subtraction below
    // rely on it.
    if (name.size() < 2 + tail || name.front() != '.' || !name.ends_with(TemporarySuffix))
        return false;
    const std::string_view end = name.substr(name.size() - tail);
    const std::string_view digits = end.substr(TemporaryMark.size(), TemporaryDigits);
    // Only lowercase digits match, as SorvaneTemporaryName writes them. The two functions must
    // change together, or leftovers would no longer be recognised.
    return end.starts_with(TemporaryMark) &&
           digits.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// `targetName` must not be empty, or IsSorvaneTemporaryName rejects the result as too short.
std::string SorvaneTemporaryName(std::string_view targetName) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::uint64_t number = TemporaryNumber();
    std::string digits(TemporaryDigits, '0');
    // Fills from the last digit back, four bits at a time, always to full width: 0x1A becomes
    // fourteen zeros and "1a". The test before the decrement lets the unsigned index reach 0 and
    // stop.
    for (std::size_t i = TemporaryDigits; i-- > 0; number >>= 4)
        digits[i] = Hex[number & 0xF];
    std::string name = ".";
    name += targetName;
    name += TemporaryMark;
    name += digits;
    name += TemporarySuffix;
    return name;
}
