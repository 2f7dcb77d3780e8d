/*
 * Holds material records in storage blocks, with a vector of pointers giving their order, and
 * fills them from a table file or one at a time. Loading empties the table, checks the
 * identification line, skips the header line and turns the remaining lines into records. Texts of
 * loaded records lie in the kept lines, so those blocks must live as long as the records do.
 */
#include "TextureDataTable.h"

#include "TableReading.h"

#include "platform/files/TextFile.h"
#include "platform/text/CommaText.h"
#include "platform/text/Encoding.h"
#include "platform/text/FileNames.h"
#include "platform/text/NumberText.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

int TTextureDataTable::Count() const {
    return static_cast<int>(records.size());
}

TTextureInfo* TTextureDataTable::Items(int Index) const {
    if (Index < 0 || Index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
    // The pointer is good only until the next Clear or load, which destroys the record.
    return records[static_cast<std::size_t>(Index)];
}

void TTextureDataTable::Clear() {
    // The records go first, while the blocks that hold them and their texts still exist.
    DestroyRecords(records, 0);
    storage.Clear();
    runStorage.clear();
    lines.Clear();
}

TTextureDataTable::~TTextureDataTable() {
    // The vector holds plain pointers, so its own destructor would not destroy the records.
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
    NewRecordIn(storage, records) = std::move(record);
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
    // An empty file has no first line but no read error either, so it counts as not a table.
    if (!reader.ReadLine(line))
        return reader.Failed() ? TableReadFailed : TableNotATable;
    if (!SameTextAscii(AnsiString(line), TextureTableIdentification))
        return TableNotATable;
    // A file that ends after the identification line is a valid table with no records.
    if (!reader.ReadLine(line)) // the header line, skipped unread
        return reader.Failed() ? TableReadFailed : TableLoaded;

    // The record lines stay where they were read, and the records point at their texts there.
    std::vector<TextPiece> pieces;
    // A read error here is looked at only after the lines gathered so far have become records, so
    // those are kept although the load reports failure.
    reader.ReadRest(pieces);
    if (!ReadRecordLines(pieces, FileName, storage, runStorage, records))
        return TableReadFailed; // a faulty line, or no memory: the records before it stay
    return reader.Failed() ? TableReadFailed : TableLoaded;
}
