#include "TableReading.h"

#include "platform/text/CommaText.h"
#include "platform/text/FileNames.h"
#include "platform/text/NumberText.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>

namespace {

constexpr std::size_t ColumnCount = 10;

// Where the textures of a table are looked for: beside the table file,
// whatever folder the record line names.
class TextureFolder {
public:
    explicit TextureFolder(const AnsiString& tableFile) : prefix(ExtractFileDir(tableFile)) {
        // A bare file name means the current folder, not the root.
        if (!prefix.empty() && prefix.back() != PathDelimiter)
            prefix += PathDelimiter;
    }
    // The folder, then the name after the last '/', '\\' or ':' of the recorded path; made in
    // `storage` unless the name alone is the path.
    std::string_view Path(std::string_view recordedPath, StorageBlocks& storage) const {
        const std::size_t delimiter = LastDelimiter(recordedPath, AnyPathDelimiters);
        const std::string_view name =
            recordedPath.substr(delimiter == std::string_view::npos ? 0 : delimiter + 1);
        if (prefix.empty())
            return name;
        char* const path = static_cast<char*>(storage.Allocate(prefix.size() + name.size(), 1));
        std::memcpy(path, prefix.data(), prefix.size());
        std::memcpy(path + prefix.size(), name.data(), name.size());
        return std::string_view(path, prefix.size() + name.size());
    }

private:
    AnsiString prefix;
};

// A value's text as the record keeps it: where it stands in its line, or, with doubled quotes,
// made one quote each in `storage`.
std::string_view StoredText(const CommaValue& value, StorageBlocks& storage) {
    if (!value.doubledQuotes)
        return value.text;
    thread_local AnsiString unquoted;
    AssignCommaValue(value, unquoted);
    char* const text = static_cast<char*>(storage.Allocate(unquoted.size(), 1));
    std::memcpy(text, unquoted.data(), unquoted.size());
    return std::string_view(text, unquoted.size());
}

bool ReadByCount(std::string_view text, bool& byCount) {
    std::int32_t code = 0;
    if (!TryReadInt(text, code))
        return false;
    byCount = code != 1;
    return true;
}

bool ReadUnitPrice(std::string_view text, char separator, double& price) {
    if (text.empty()) {
        price = 0;
        return true;
    }
    return TryReadFileReal(text, separator, price);
}

// A number column read where it stands in the line; a value with doubled quotes is unquoted first.
template <typename Reader> bool ReadNumber(const CommaValue& value, Reader read) {
    if (!value.doubledQuotes)
        return read(value.text);
    AnsiString text;
    AssignCommaValue(value, text);
    return read(std::string_view(text));
}

// Converts the values of one record line; false when a value does not convert. The texts stay
// where they stand in the line, which the table keeps.
bool ReadRecord(const std::vector<CommaValue>& values, const TextureFolder& folder,
                StorageBlocks& storage, TTextureInfo& record) {
    if (values.size() < ColumnCount)
        return false;
    const char separator = DecimalSeparator();
    const bool numbersRead =
        ReadNumber(values[2], [&](std::string_view t) { return ReadByCount(t, record.ByCount); }) &&
        ReadNumber(
            values[3],
            [&](std::string_view t) { return TryReadFileReal(t, separator, record.RealSize); }) &&
        ReadNumber(values[4],
                   [&](std::string_view t) { return TryReadInt(t, record.SheetCount); }) &&
        ReadNumber(values[8], [&](std::string_view t) {
            return ReadUnitPrice(t, separator, record.UnitPrice);
        });
    if (!numbersRead)
        return false;
    record.MethodName.SetStored(StoredText(values[0], storage));
    record.TextureFile.SetStored(folder.Path(StoredText(values[1], storage), storage));
    record.MakerName.SetStored(StoredText(values[5], storage));
    record.TelephoneNo.SetStored(StoredText(values[6], storage));
    record.URL.SetStored(StoredText(values[7], storage));
    record.Notice.SetStored(StoredText(values[9], storage));
    return true;
}

// The lines of some pieces, read into records on one thread.
struct RecordRun {
    std::vector<TextPiece> pieces;
    StorageBlocks* storage = nullptr;
    RecordList records;
    bool whole = true;     // every line was a record
    bool onThread = false; // read on a thread of its own
};

std::size_t Bytes(const std::vector<TextPiece>& pieces) {
    std::size_t bytes = 0;
    for (const TextPiece& piece : pieces)
        bytes += static_cast<std::size_t>(piece.end - piece.begin);
    return bytes;
}

// A record line takes at least about this many bytes of a file; the records and texture paths
// of a run take about as many bytes as its lines.
constexpr std::size_t BytesPerRecordLine = 128;

void ReadRun(RecordRun& run, const TextureFolder& folder) noexcept {
    try {
        const std::size_t bytes = Bytes(run.pieces);
        run.records.reserve(run.records.size() + bytes / BytesPerRecordLine);
        run.storage->ExpectAbout(bytes);
        std::vector<CommaValue> values; // reused from line to line
        for (const TextPiece& piece : run.pieces) {
            char* pos = piece.begin;
            std::string_view line;
            while (TakeLine(pos, piece.end, line)) {
                SplitCommaValues(line, values);
                if (!ReadRecord(values, folder, *run.storage,
                                NewRecordIn(*run.storage, run.records))) {
                    DestroyRecords(run.records, run.records.size() - 1); // no record of it
                    run.whole = false;
                    return;
                }
            }
        }
    } catch (const std::exception&) { // out of memory: the records so far stay
        run.whole = false;
    }
}

// A thread for each run but the first, which the calling thread reads: at most one per
// processor, and none for less than a few MiB.
std::size_t RunCount(std::size_t bytes) {
    constexpr std::size_t MinRunBytes = std::size_t(4) << 20;
    const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp<std::size_t>(bytes / MinRunBytes, 1, std::min<std::size_t>(processors, 8));
}

// The pieces split into `count` runs of about the same number of bytes, each of whole lines.
std::vector<RecordRun> SplitIntoRuns(const std::vector<TextPiece>& pieces, std::size_t count) {
    const std::size_t total = Bytes(pieces);
    std::vector<RecordRun> runs(count);
    std::size_t run = 0;
    std::size_t runBytes = 0; // of the current run so far
    for (TextPiece piece : pieces) {
        while (run + 1 < count && piece.begin < piece.end) {
            const std::size_t wanted = total / count - runBytes;
            const auto size = static_cast<std::size_t>(piece.end - piece.begin);
            if (size < wanted)
                break;
            // The run ends with the line that the wanted size ends in.
            const void* lf = std::memchr(piece.begin + wanted, '\n', size - wanted);
            char* const cut = lf ? static_cast<char*>(const_cast<void*>(lf)) + 1 : piece.end;
            runs[run++].pieces.push_back({piece.begin, cut});
            runBytes = 0;
            piece.begin = cut;
        }
        if (piece.begin < piece.end) {
            runs[run].pieces.push_back(piece);
            runBytes += static_cast<std::size_t>(piece.end - piece.begin);
        }
    }
    return runs;
}

} // namespace

TTextureInfo& NewRecordIn(StorageBlocks& storage, RecordList& records) {
    void* const memory = storage.Allocate(sizeof(TTextureInfo), alignof(TTextureInfo));
    records.push_back(nullptr); // may throw: the memory stays unused in the storage
    return *(records.back() = new (memory) TTextureInfo());
}

void DestroyRecords(RecordList& records, std::size_t from) {
    for (std::size_t i = from; i < records.size(); ++i)
        records[i]->~TTextureInfo();
    records.resize(from);
}

bool ReadRecordLines(const std::vector<TextPiece>& pieces, const AnsiString& tableFile,
                     StorageBlocks& storage,
                     std::vector<std::unique_ptr<StorageBlocks>>& moreStorage, RecordList& records,
                     std::size_t runCount) {
    const TextureFolder folder(tableFile);
    if (runCount == 0)
        runCount = RunCount(Bytes(pieces));
    std::vector<RecordRun> runs = SplitIntoRuns(pieces, runCount);
    runs[0].storage = &storage;
    for (std::size_t i = 1; i < runs.size(); ++i) {
        moreStorage.push_back(std::make_unique<StorageBlocks>());
        runs[i].storage = moreStorage.back().get();
    }
    std::vector<std::thread> threads;
    threads.reserve(runs.size());
    for (std::size_t i = 1; i < runs.size(); ++i) {
        try {
            threads.emplace_back(ReadRun, std::ref(runs[i]), std::cref(folder));
            runs[i].onThread = true;
        } catch (const std::system_error&) { // no thread to be had: read here afterwards
        }
    }
    runs[0].records = std::move(records);
    ReadRun(runs[0], folder);
    for (std::thread& thread : threads)
        thread.join();
    // The records join in file order, up to the first line that was no record.
    records = std::move(runs[0].records);
    bool whole = runs[0].whole;
    for (std::size_t i = 1; i < runs.size(); ++i) {
        if (whole && !runs[i].onThread)
            ReadRun(runs[i], folder);
        if (whole)
            records.insert(records.end(), runs[i].records.begin(), runs[i].records.end());
        else
            DestroyRecords(runs[i].records, 0);
        whole = whole && runs[i].whole;
    }
    return whole;
}
