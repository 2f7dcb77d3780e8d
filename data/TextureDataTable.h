#pragma once
// The materials of a landscape table read from a .LTD file: the owning, ordered records.
#include "TableWriter.h"
#include "TextureInfo.h"
#include "platform/text/AnsiString.h"
#include "platform/text/StorageBlocks.h"

#include <cstdint>
#include <memory>
#include <vector>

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
