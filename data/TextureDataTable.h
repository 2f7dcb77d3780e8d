#pragma once
// The materials of a landscape table: one record per material, the table read
// from a .LTD file, and the writer of such a file.
#include "RecordText.h"
#include "platform/files/SafeWriter.h"
#include "platform/text/AnsiString.h"
#include "platform/text/StorageBlocks.h"

#include <cstdint>
#include <memory>
#include <vector>

// One material; the fields are in the order of the file's columns.
struct TTextureInfo {
    RecordText MethodName, TextureFile;
    bool ByCount = false;
    double RealSize = 0;
    int32_t SheetCount = 0;
    RecordText MakerName, TelephoneNo, URL;
    double UnitPrice = 0;
    RecordText Notice;
};

// The first line of every table file, compared ignoring ASCII case.
inline constexpr const char* TextureTableIdentification = "ZqLandscapeTextureTable.LTD";

// Results of TTextureDataTable::LoadFromFile.
enum TextureTableLoadResult : int {
    TableLoaded = 0,
    TableFileMissing = -1, // nothing exists at the path; the table is unchanged
    TableNotATable = -2,   // the first line is not the identification line; the table is empty
    TableReadFailed = -3,  // unreadable, or a faulty line; the records before it are kept
};

// The owning, ordered table of materials read from a table file.
class TTextureDataTable {
public:
    TTextureDataTable() = default;
    virtual ~TTextureDataTable();
    TTextureDataTable(const TTextureDataTable&) = delete;
    TTextureDataTable& operator=(const TTextureDataTable&) = delete;

    int Count() const;
    // The record at `Index`; the table keeps it. Throws std::out_of_range
    // outside 0 .. Count()-1.
    TTextureInfo* Items(int Index) const;
    // Destroys every record.
    void Clear();
    void AddTexture(const AnsiString& MethodName, const AnsiString& TextureFile, bool ByCount,
                    double RealSize, int32_t SheetCount, const AnsiString& MakerName,
                    const AnsiString& TelephoneNo, const AnsiString& URL, double UnitPrice,
                    const AnsiString& Notice);
    // Reads a table file: 0, -1, -2 or -3 (TextureTableLoadResult). The table is
    // cleared as soon as the file is found to exist.
    int LoadFromFile(const AnsiString& FileName);

private:
    int ReadRecords(const AnsiString& FileName); // LoadFromFile once the table is cleared

    // The lines of the file read, where the records read from it find their texts; then the
    // records themselves and the texts that are not in a line as they stand (the texture paths),
    // with more storage for the records read on other threads.
    StorageBlocks lines;
    StorageBlocks storage;
    std::vector<std::unique_ptr<StorageBlocks>> runStorage;
    std::vector<TTextureInfo*, LargeArrayAllocator<TTextureInfo*>> records;
};

// The second line of a table file (code page 932): names the columns for a reader.
const AnsiString& TextureTableHeaderLine();

// Record line of one material, without the line break.
AnsiString TextureRecordLine(const TTextureInfo& record);

// The fields of a record that the writer may find it cannot write.
enum class TextureField {
    MethodName,
    TextureFile,
    RealSize,
    MakerName,
    TelephoneNo,
    URL,
    UnitPrice,
    Notice
};

// The record that stopped a save, and its field.
struct TextureWriteFault {
    int Record = -1; // index in the records handed over; -1 when the file itself failed
    TextureField Field = TextureField::MethodName;
    WriteError Error = WriteError::None; // why the file itself failed
};

// Writes the identification line, the header line and one record line per record, in the order
// given. A text ending in a lone lead byte is written without that byte: it is no character, and
// no quoting could keep it. Returns false on any failure, and for a record that could not be read
// back as written (a text holding a line break or 0x1A, a real that is not finite): `fault` then
// names the record and its field. The file that was there before is left as it was.
bool WriteTextureTable(const AnsiString& FileName, const std::vector<const TTextureInfo*>& Records,
                       TextureWriteFault* fault = nullptr);
