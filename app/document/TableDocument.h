#pragma once
// The open table: its rows in order, its file, its undo history and whether it is saved. Every
// change of a row is a step of the history. A record is never changed where it is: a change puts
// a new record in the row, so the rows of the file's state stay known by their records and undo
// always brings back exactly what was there.
#include "DocumentHistory.h"
#include "data/TextureDataTable.h"
#include "platform/files/FileStamp.h"

#include <QObject>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Two records with the same fields.
bool SameRecord(const TTextureInfo& a, const TTextureInfo& b);

// Names of the steps, as the undo and redo commands show them: "追加「レンガ敷き」".
QString AddStepText(const TTextureInfo& record);
QString CopyStepText(const TTextureInfo& record);

class TTableDocument : public QObject {
    Q_OBJECT
public:
    explicit TTableDocument(QObject* parent = nullptr);
    ~TTableDocument() override;

    int RowCount() const { return static_cast<int>(rows.size()); }
    const TTextureInfo* Record(int row) const { return rows.at(static_cast<std::size_t>(row)); }
    // The records of the rows in order: what a save writes.
    std::vector<const TTextureInfo*> Records() const { return {rows.begin(), rows.end()}; }
    // The table's file ("" for a new table): the caption, exports and the folder textures belong
    // in.
    const AnsiString& FileName() const { return fileName; }
    // The table last read from a file, whose records the rows may show.
    const TTextureDataTable& LoadedTable() const { return *loaded; }
    // True while the rows differ from those last loaded or saved, and while they were never saved
    // (after New and after the initial values).
    bool IsModified() const;
    TDocumentHistory& History() { return history; }
    const TDocumentHistory& History() const { return history; }

    // The table has a file of its own, read or written by this document: a save may go there
    // without asking for a name. A new table and the initial values have none.
    bool HasOwnFile() const { return !fileName.empty() && !neverSaved; }
    // The rows count as never saved from now until they are saved or a table is loaded.
    void MarkUnsaved() { neverSaved = true; }

    // Whole-table commands; each starts a new history.
    void New();
    // Reads `file` (TextureTableLoadResult). Anything but TableLoaded leaves the document as it
    // was.
    int Load(const AnsiString& file);
    // The rows of `file` as a table not saved yet; the file name stays (the initial values).
    int LoadUnsaved(const AnsiString& file);
    // True when `file` is the file this document last read or wrote and another program (a
    // colleague's save in a shared folder) changed it since: a save there would lose that work.
    bool FileChangedSinceRead(const AnsiString& file) const;
    // Writes the rows to `file`; only when that succeeded the document is that file's, saved.
    bool Save(const AnsiString& file, TextureWriteFault* fault = nullptr);

    // Row commands, each one step of the history.
    void InsertRow(int row, const TTextureInfo& record, const QString& stepText);
    void DeleteRow(int row);
    // Puts `record` in the row; nothing when it equals the record there.
    void ChangeRow(int row, const TTextureInfo& record);
    // Several rows at once, one step (the texture paths of a save's copies, of a search).
    void ChangeRows(const std::vector<std::pair<int, TTextureInfo>>& changes,
                    const QString& stepText);
    // Moves the row at `from` so that it ends up at `to`.
    void MoveRow(int from, int to);

    // Commands on several rows, each one step of the history (see RowSet.cpp).
    // Puts `records` in at `row` (clamped), in their order.
    void InsertRows(int row, const std::vector<TTextureInfo>& records, const QString& stepText);
    // Takes out the rows named (any order; duplicates and rows out of range are ignored).
    void DeleteRows(const std::vector<int>& rowsToDelete);
    // Puts the rows in a new order: row i becomes the row that was at `order[i]`. Nothing when
    // `order` is not an order of every row, or leaves every row where it is.
    void ReorderRows(const std::vector<int>& order, const QString& stepText);
    // Moves the rows named one place up (`step` -1) or down (+1) together, each over the next row
    // not named; nothing when one of them is already at that end.
    void MoveRows(const std::vector<int>& rowsToMove, int step);
    // Moves the rows named, in their order, so that they stand together where the row `before`
    // stands now (RowCount(): at the end).
    void MoveRowsBefore(const std::vector<int>& rowsToMove, int before);

Q_SIGNALS:
    void RowsReset();
    void RowInserted(int row);
    void RowRemoved(int row);
    void RowMoved(int from, int to);
    void RowChanged(int row);
    // Several rows at once (ascending): rows that came in, where they stand now; rows that went,
    // where they stood; or every row put in a new order (row i holds what row order[i] held).
    void RowsInserted(const std::vector<int>& rows);
    void RowsRemoved(const std::vector<int>& rows);
    void RowsReordered(const std::vector<int>& order);
    // After a step was undone or redone (and after a move): the row it touched, -1 when no row is
    // left.
    void RowToShow(int row);

private:
    friend struct TRowAccess; // what the steps change

    const TTextureInfo* Keep(const TTextureInfo& record);
    void PutRow(int row, const TTextureInfo* record);
    const TTextureInfo* TakeRow(int row);
    void SetRow(int row, const TTextureInfo* record);
    void PlaceRow(int from, int to);
    // Puts records[i] at rows[i] (ascending, where they stand afterwards); takes out the rows named
    // (ascending) and gives their records. Both in one pass over the rows.
    void PutRows(const std::vector<int>& at, const std::vector<const TTextureInfo*>& records);
    std::vector<const TTextureInfo*> TakeRows(const std::vector<int>& at);
    void ApplyOrder(const std::vector<int>& order);
    void ShowRow(int row) { Q_EMIT RowToShow(row); }
    int Adopt(std::unique_ptr<TTextureDataTable> table, int result);
    int ReadTable(const AnsiString& file);
    void MarkFileState(bool unsaved);
    bool RowsAreTheFiles() const;

    std::unique_ptr<TTextureDataTable> loaded;
    std::deque<TTextureInfo> made; // records made by row commands; addresses stay
    std::vector<const TTextureInfo*> rows;
    // The rows as last loaded or saved; compared only while the history is elsewhere.
    std::vector<const TTextureInfo*> fileRows;
    bool neverSaved = false;
    AnsiString fileName;
    // The file as this document last read or wrote it: a save that replaces it checks here that it
    // is still that file.
    AnsiString fileOnDisk;
    std::optional<FileStamp> fileOnDiskStamp; // how that file was then
    TDocumentHistory history{*this};
};
