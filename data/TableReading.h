#pragma once
// The record lines of a table file made into records, on several threads for a large file.
#include "TextureInfo.h"
#include "platform/files/TextFile.h"
#include "platform/text/StorageBlocks.h"

#include <memory>
#include <vector>

using RecordList = std::vector<TTextureInfo*, LargeArrayAllocator<TTextureInfo*>>;

// A new empty record made in `storage`, appended to `records`.
TTextureInfo& NewRecordIn(StorageBlocks& storage, RecordList& records);
// Destroys the records from `from` on and takes them off the list (their memory stays in its
// storage).
void DestroyRecords(RecordList& records, std::size_t from);

// Appends a record for every line of `pieces` (whole lines, in file order) to `records`, up to the
// first line that is no record; false when there is one, or when memory runs out. The records
// point at their texts in the lines, which must stay as long as they; records and texts that are
// not in a line as they stand (texture paths) are made in `storage`, or, for the lines read on
// another thread, in a storage of its own added to `moreStorage`. `tableFile` is the path of the
// file, whose folder the texture paths are in. `runs` is the number of threads to share the
// lines (the calling thread included); 0 takes one per processor, none for less than a few MiB.
bool ReadRecordLines(const std::vector<TextPiece>& pieces, const AnsiString& tableFile,
                     StorageBlocks& storage,
                     std::vector<std::unique_ptr<StorageBlocks>>& moreStorage, RecordList& records,
                     std::size_t runs = 0);
