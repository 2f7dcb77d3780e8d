#include "TextureDataTable.h"

#include "platform/text/CommaText.h"
#include "platform/text/Encoding.h"
#include "platform/text/FileNames.h"
#include "platform/text/NumberText.h"
#include "platform/text/TextFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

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

// A lead byte at the end of a text has no second byte: it is no character.
bool EndsInLoneLeadByte(std::string_view text) {
    if (text.empty())
        return false;
    const std::size_t last = text.size() - 1;
    return CharStart(text, last) == last && IsLeadByte(static_cast<unsigned char>(text[last]));
}

// Appends the value quoted; a lone lead byte at its end is left out, since it
// would take the closing quote as its second byte.
void AppendQuoted(AnsiString& line, std::string_view value) {
    if (!line.empty())
        line += ',';
    if (EndsInLoneLeadByte(value))
        line += QuoteValue(value.substr(0, value.size() - 1));
    else
        line += QuoteValue(value);
}

} // namespace

int TTextureDataTable::Count() const {
    return static_cast<int>(records.size());
}

TTextureInfo* TTextureDataTable::Items(int Index) const {
    if (Index < 0 || Index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
    return records[static_cast<std::size_t>(Index)];
}

void TTextureDataTable::Clear() {
    for (TTextureInfo* record : records)
        record->~TTextureInfo();
    records.clear();
    storage.Clear();
    lines.Clear();
}

TTextureDataTable::~TTextureDataTable() {
    Clear();
}

void TTextureDataTable::AddTexture(const AnsiString& MethodName, const AnsiString& TextureFile,
                                   bool ByCount, double RealSize, int32_t SheetCount,
                                   const AnsiString& MakerName, const AnsiString& TelephoneNo,
                                   const AnsiString& URL, double UnitPrice,
                                   const AnsiString& Notice) {
    TTextureInfo record;
    record.MethodName = MethodName;
    record.TextureFile = TextureFile;
    record.ByCount = ByCount;
    record.RealSize = RealSize;
    record.SheetCount = SheetCount;
    record.MakerName = MakerName;
    record.TelephoneNo = TelephoneNo;
    record.URL = URL;
    record.UnitPrice = UnitPrice;
    record.Notice = Notice;
    NewRecord() = std::move(record);
}

TTextureInfo& TTextureDataTable::NewRecord() {
    records.push_back(nullptr);
    try {
        records.back() =
            new (storage.Allocate(sizeof(TTextureInfo), alignof(TTextureInfo))) TTextureInfo();
    } catch (...) {
        records.pop_back();
        throw;
    }
    return *records.back();
}

void TTextureDataTable::ExpectRecords(std::size_t fileSize) {
    // A record line takes at least about 64 bytes of a file; a record with its texture path
    // takes about as much again as its line.
    records.reserve(fileSize / 64);
    storage.ExpectAbout(fileSize);
}

void TTextureDataTable::DropLastRecord() {
    records.back()->~TTextureInfo();
    records.pop_back();
}

int TTextureDataTable::LoadFromFile(const AnsiString& FileName) {
    if (!FileExists(FileName))
        return TableFileMissing;
    Clear();
    try {
        return ReadRecords(FileName);
    } catch (const std::exception&) { // out of memory: the records read so far stay
        return TableReadFailed;
    }
}

int TTextureDataTable::ReadRecords(const AnsiString& FileName) {
    TextLineReader reader(&lines); // the lines stay: the records' texts are in them
    if (!reader.Open(FileName))
        return TableReadFailed;
    std::string_view line;
    if (!reader.ReadLine(line))
        return reader.Failed() ? TableReadFailed : TableNotATable;
    if (!SameTextAscii(AnsiString(line), TextureTableIdentification))
        return TableNotATable;
    if (!reader.ReadLine(line)) // the header line, skipped unread
        return reader.Failed() ? TableReadFailed : TableLoaded;

    // Lines are split where they stand in the reader's block, and the records point at their
    // texts there.
    const TextureFolder folder(FileName);
    ExpectRecords(reader.OpenedSize());
    std::vector<CommaValue> values; // reused from line to line
    while (reader.ReadLine(line)) {
        SplitCommaValues(line, values);
        if (!ReadRecord(values, folder, storage, NewRecord())) {
            DropLastRecord(); // the faulty line leaves no record
            return TableReadFailed;
        }
    }
    return reader.Failed() ? TableReadFailed : TableLoaded;
}

const AnsiString& TextureTableHeaderLine() {
    static const AnsiString header =
        Utf8ToCp932("左から、[工法名]、[テクスチャ]、[貼付形式]、[サイズ]、[枚数]、[メーカー名]、"
                    "[問合せ電話]、[ホームページ]、[標準単価]、[備考]")
            .value_or(AnsiString());
    return header;
}

AnsiString TextureRecordLine(const TTextureInfo& record) {
    const char separator = DecimalSeparator();
    AnsiString line;
    line.reserve(64 + record.MethodName.size() + record.TextureFile.size() +
                 record.MakerName.size() + record.TelephoneNo.size() + record.URL.size() +
                 record.Notice.size());
    AppendQuoted(line, record.MethodName);
    AppendQuoted(line, record.TextureFile);
    AppendQuoted(line, record.ByCount ? "2" : "1");
    AppendQuoted(line, FormatFixed(record.RealSize, 3, separator));
    AppendQuoted(line, FormatInt(record.SheetCount));
    AppendQuoted(line, record.MakerName);
    AppendQuoted(line, record.TelephoneNo);
    AppendQuoted(line, record.URL);
    AppendQuoted(line, FormatFixed(record.UnitPrice, 3, separator));
    AppendQuoted(line, record.Notice);
    return line;
}

namespace {

// A text that could not be read back as it was written: a line break would
// split its record line, a byte 0x1A would end the file there.
bool IsWritableText(std::string_view text) {
    return text.find_first_of("\r\n\x1A") == std::string_view::npos;
}

// The first field of `record` that cannot be written, if any.
std::optional<TextureField> UnwritableField(const TTextureInfo& record) {
    const std::pair<TextureField, const RecordText*> texts[] = {
        {TextureField::MethodName, &record.MethodName},
        {TextureField::TextureFile, &record.TextureFile},
        {TextureField::MakerName, &record.MakerName},
        {TextureField::TelephoneNo, &record.TelephoneNo},
        {TextureField::URL, &record.URL},
        {TextureField::Notice, &record.Notice}};
    for (const auto& [field, text] : texts)
        if (!IsWritableText(*text))
            return field;
    if (!std::isfinite(record.RealSize))
        return TextureField::RealSize;
    if (!std::isfinite(record.UnitPrice))
        return TextureField::UnitPrice;
    return std::nullopt;
}

bool AllWritable(const std::vector<const TTextureInfo*>& Records, TextureWriteFault* fault) {
    for (std::size_t i = 0; i < Records.size(); ++i) {
        if (Records[i] == nullptr)
            return false;
        if (const std::optional<TextureField> field = UnwritableField(*Records[i])) {
            if (fault)
                *fault = {static_cast<int>(i), *field};
            return false;
        }
    }
    return true;
}

bool WriteTable(const AnsiString& FileName, const std::vector<const TTextureInfo*>& Records,
                TextureWriteFault* fault) {
    if (!AllWritable(Records, fault))
        return false;
    const AnsiString& header = TextureTableHeaderLine();
    if (header.empty())
        return false; // no code page 932 conversion on this system
    AtomicTextWriter writer;
    if (!writer.Open(FileName) || !writer.WriteLine(TextureTableIdentification) ||
        !writer.WriteLine(header))
        return false;
    for (const TTextureInfo* record : Records)
        if (!writer.WriteLine(TextureRecordLine(*record)))
            return false;
    return writer.Commit();
}

} // namespace

bool WriteTextureTable(const AnsiString& FileName, const std::vector<const TTextureInfo*>& Records,
                       TextureWriteFault* fault) {
    if (fault)
        *fault = TextureWriteFault{};
    try {
        return WriteTable(FileName, Records, fault);
    } catch (const std::exception&) { // out of memory; the writer has removed its file
        return false;
    }
}
