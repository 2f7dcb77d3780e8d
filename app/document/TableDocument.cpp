/*
 * Keeps the rows of a table as pointers to records and makes edits of them undoable. A row command
 * checks its arguments, copies new records with Keep and pushes a step; the step's Redo and Undo
 * come back through TRowAccess to PutRow, TakeRow and their like, which change `rows` and emit the
 * matching signal. The records belong to `loaded` and `made`, so pointers in `rows`, `fileRows`
 * and the steps hold until Adopt replaces the table. Loading and saving end in MarkFileState,
 * which sets the state IsModified compares with.
 */
#include "TableDocument.h"

#include "RowAccess.h"

#include "platform/files/FileCompare.h"
#include "platform/text/Encoding.h"
#include "platform/text/FileNames.h"

#include <algorithm>

QString StepText(const char* verb, const TTextureInfo& record) {
    // The name is stored in code page 932 while the verb is UTF-8, so each is decoded on its own
    // before they are joined.
    const QString name = QString::fromStdString(Cp932ToUtf8Lossy(AnsiString(record.MethodName)));
    const QString text = QString::fromUtf8(verb);
    return name.isEmpty() ? text : text + QStringLiteral("「") + name + QStringLiteral("」");
}

// Decides what counts as a change: ChangeRow and ChangeRows drop a record equal to the one in the
// row, and RowsAreTheFiles accepts an equal copy. A field added to the record must be compared
// here too, or an edit of that field alone would be dropped.
bool SameRecord(const TTextureInfo& a, const TTextureInfo& b) {
    return a.MethodName == b.MethodName && a.TextureFile == b.TextureFile &&
           a.ByCount == b.ByCount && a.RealSize == b.RealSize && a.SheetCount == b.SheetCount &&
           a.MakerName == b.MakerName && a.TelephoneNo == b.TelephoneNo && a.URL == b.URL &&
           a.UnitPrice == b.UnitPrice && a.Notice == b.Notice;
}

QString AddStepText(const TTextureInfo& record) {
    return StepText("追加", record);
}

QString CopyStepText(const TTextureInfo& record) {
    return StepText("コピー", record);
}

// ---- The steps ---------------------------------------------------------------

namespace {

// A row put in at `row`. Pushing it selects nothing; later redos show it.
class TInsertStep : public TDocumentStep {
public:
    // `added` must come from Keep: the step stores the pointer without owning the record, and a
    // redo puts the same record in again.
    TInsertStep(int position, const TTextureInfo* added, const QString& text)
        : TDocumentStep(text), row(position), record(added) {}
    void Redo(TTableDocument& document) override {
        TRowAccess::Put(document, row, record);
        if (!firstRedo)
            TRowAccess::Show(document, row);
        firstRedo = false;
    }
    void Undo(TTableDocument& document) override {
        TRowAccess::Take(document, row);
        TRowAccess::ShowAfterRemoval(document, row);
    }

private:
    int row;
    const TTextureInfo* record;
    bool firstRedo = true;
};

// The row at `row` taken out; it shows the row now in its place.
class TDeleteStep : public TDocumentStep {
public:
    // The address of `deleted` is kept for undo, so it must be a record the document holds, never
    // a temporary.
    TDeleteStep(int position, const TTextureInfo& deleted)
        : TDocumentStep(StepText("削除", deleted)), row(position), record(&deleted) {}
    void Redo(TTableDocument& document) override {
        TRowAccess::Take(document, row);
        TRowAccess::ShowAfterRemoval(document, row);
    }
    void Undo(TTableDocument& document) override {
        TRowAccess::Put(document, row, record);
        TRowAccess::Show(document, row);
    }

private:
    int row;
    const TTextureInfo* record;
};

// Rows given other records. Pushing it shows nothing (the caller shows the row edited).
class TChangeStep : public TDocumentStep {
public:
    struct Change {
        int row;
        const TTextureInfo* before;
        const TTextureInfo* after;
    };
    // `rowChanges` must not be empty, since the row to show is taken from changes.front().
    TChangeStep(std::vector<Change> rowChanges, const QString& text)
        : TDocumentStep(text), changes(std::move(rowChanges)) {}
    void Redo(TTableDocument& document) override {
        for (const Change& change : changes)
            TRowAccess::Set(document, change.row, change.after);
        if (!firstRedo)
            TRowAccess::Show(document, changes.front().row);
        firstRedo = false;
    }
    void Undo(TTableDocument& document) override {
        // Each `before` was read before the step changed anything, so even a row listed twice gets
        // its original record back, whatever the order of this loop.
        for (const Change& change : changes)
            TRowAccess::Set(document, change.row, change.before);
        TRowAccess::Show(document, changes.front().row);
    }

private:
    std::vector<Change> changes;
    bool firstRedo = true;
};

class TMoveStep : public TDocumentStep {
public:
    // `moved` only supplies the name in the step's text; the step itself keeps just the two row
    // numbers.
    TMoveStep(int fromRow, int toRow, const TTextureInfo& moved)
        : TDocumentStep(StepText(toRow < fromRow ? "上へ移動" : "下へ移動", moved)), from(fromRow),
          to(toRow) {}
    void Redo(TTableDocument& document) override {
        TRowAccess::Place(document, from, to);
        TRowAccess::Show(document, to);
    }
    void Undo(TTableDocument& document) override {
        // Swapping the arguments is an exact inverse, because PlaceRow takes `to` as the position
        // the row ends up at.
        TRowAccess::Place(document, to, from);
        TRowAccess::Show(document, from);
    }

private:
    int from;
    int to;
};

} // namespace

// ---- The document ------------------------------------------------------------

TTableDocument::TTableDocument(QObject* parent)
    : QObject(parent), loaded(std::make_unique<TTextureDataTable>()) {}

TTableDocument::~TTableDocument() = default;

bool TTableDocument::IsModified() const {
    // The rows are compared only when the history is away from its clean point. Editing a value
    // and then typing the old one back is two steps away, yet the table counts as unmodified.
    return neverSaved || !(history.IsClean() || RowsAreTheFiles());
}

bool TTableDocument::RowsAreTheFiles() const {
    // The form of std::equal with both ends gives false for different row counts instead of
    // reading past the shorter list. Equal pointers settle most rows cheaply; only replaced
    // records need their fields compared.
    return std::equal(rows.begin(), rows.end(), fileRows.begin(), fileRows.end(),
                      [](const TTextureInfo* row, const TTextureInfo* fileRow) {
                          return row == fileRow || SameRecord(*row, *fileRow);
                      });
}

// The row snapshot and the history's clean point have to be set together, since IsModified takes
// either one as proof that the rows are the file's.
void TTableDocument::MarkFileState(bool unsaved) {
    neverSaved = unsaved;
    fileRows = rows;
    history.SetClean();
}

void TTableDocument::New() {
    // Passing TableLoaded makes Adopt accept the empty table, so the old rows and their history
    // always go here.
    Adopt(std::make_unique<TTextureDataTable>(), TableLoaded);
    fileName.clear();
    fileOnDisk.clear();
    // With no file and no stamp remembered, FileChangedSinceRead answers false until the next load
    // or save.
    fileOnDiskStamp.reset();
    MarkFileState(true);
}

int TTableDocument::ReadTable(const AnsiString& file) {
    if (!FileExists(file))
        return TableFileMissing;
    // Read into a table of its own, so that a failed read leaves the rows as they were.
    auto table = std::make_unique<TTextureDataTable>();
    const int result = table->LoadFromFile(file);
    return Adopt(std::move(table), result);
}

int TTableDocument::Adopt(std::unique_ptr<TTextureDataTable> table, int result) {
    // On a failed read the new table is simply destroyed here, before anything of the document has
    // been touched.
    if (result != TableLoaded)
        return result;
    history.Clear(); // its steps name records of the table that goes now
    // The rows point to records inside the table object. Moving the unique_ptr below hands over
    // ownership without moving that object, so these pointers stay valid.
    rows.assign(static_cast<std::size_t>(table->Count()), nullptr);
    for (int i = 0; i < table->Count(); ++i)
        rows[static_cast<std::size_t>(i)] = table->Items(i);
    // These pointers lead to the old records as well and must not outlast them. Each path into
    // Adopt fills the list again through MarkFileState.
    fileRows.clear();
    Q_EMIT RowsReset();
    // The old records go only now, with no row left on them.
    loaded = std::move(table);
    made.clear();
    return TableLoaded;
}

int TTableDocument::Load(const AnsiString& file) {
    // Stamped before the read, so that a save by another program meanwhile shows as a change.
    const std::optional<FileStamp> stamp = TakeFileStamp(file);
    const int result = ReadTable(file);
    if (result != TableLoaded)
        return result;
    fileName = file;
    fileOnDisk = file;
    fileOnDiskStamp = stamp;
    MarkFileState(false);
    return result;
}

int TTableDocument::LoadUnsaved(const AnsiString& file) {
    const int result = ReadTable(file);
    // `fileName`, `fileOnDisk` and the stamp keep their values here, so the file read does not
    // become the one a save goes to.
    if (result == TableLoaded)
        MarkFileState(true);
    return result;
}

// The stamp describes `fileOnDisk` alone, so any other file gives false, even one that exists
// already.
bool TTableDocument::FileChangedSinceRead(const AnsiString& file) const {
    return !fileOnDisk.empty() && SameFile(file, fileOnDisk) &&
           CheckFileStamp(file, fileOnDiskStamp) == StampCheck::Changed;
}

bool TTableDocument::Save(const AnsiString& file, TextureWriteFault* fault) {
    // A failed write returns before the name, the stamp or the clean point changes, so unsaved
    // edits still count as unsaved.
    if (!WriteTextureTable(file, Records(), fault))
        return false;
    fileName = file;
    fileOnDisk = file;
    // Taken after the write, so that the document's own save does not later look like a change by
    // another program.
    fileOnDiskStamp = TakeFileStamp(file);
    MarkFileState(false);
    return true;
}

// ---- Row commands ------------------------------------------------------------

const TTextureInfo* TTableDocument::Keep(const TTextureInfo& record) {
    // Growing a std::deque at its end leaves the addresses of its elements alone; a vector would
    // move them and break every row and step pointing there. Records of undone steps stay too,
    // because a redo needs them.
    return &made.emplace_back(record);
}

void TTableDocument::InsertRow(int row, const TTextureInfo& record, const QString& stepText) {
    // RowCount() is a valid position and appends; -1 becomes 0.
    row = std::clamp(row, 0, RowCount());
    history.Push(std::make_unique<TInsertStep>(row, Keep(record), stepText));
}

void TTableDocument::DeleteRow(int row) {
    if (row >= 0 && row < RowCount())
        history.Push(std::make_unique<TDeleteStep>(row, *Record(row)));
}

void TTableDocument::ChangeRow(int row, const TTextureInfo& record) {
    if (row < 0 || row >= RowCount() || SameRecord(*Record(row), record))
        return;
    // The step is named after the record before the edit, so a renamed material appears in the
    // history under its old name.
    history.Push(std::make_unique<TChangeStep>(
        std::vector<TChangeStep::Change>{{row, Record(row), Keep(record)}},
        StepText("編集", *Record(row))));
}

void TTableDocument::ChangeRows(const std::vector<std::pair<int, TTextureInfo>>& changes,
                                const QString& stepText) {
    // Entries out of range or without effect are skipped one by one. If none is left, no step is
    // pushed, which also keeps TChangeStep's list from being empty.
    std::vector<TChangeStep::Change> steps;
    for (const auto& [row, record] : changes)
        if (row >= 0 && row < RowCount() && !SameRecord(*Record(row), record))
            steps.push_back({row, Record(row), Keep(record)});
    if (!steps.empty())
        history.Push(std::make_unique<TChangeStep>(std::move(steps), stepText));
}

void TTableDocument::MoveRow(int from, int to) {
    // `to` is a final position, so the last row is the largest target allowed, not RowCount().
    if (from >= 0 && from < RowCount() && to >= 0 && to < RowCount() && from != to)
        history.Push(std::make_unique<TMoveStep>(from, to, *Record(from)));
}

// ---- What the steps change ---------------------------------------------------

void TTableDocument::PutRows(const std::vector<int>& at,
                             const std::vector<const TTextureInfo*>& records) {
    // `at` holds final positions, so old rows are copied until the merged list reaches the next
    // one. Putting X and Y at {1, 3} into A B C gives A X B Y C. `at` must be ascending and as
    // long as `records`, and at[i] may be at most the old row count plus i, or `old` would run
    // past the end.
    std::vector<const TTextureInfo*> merged;
    merged.reserve(rows.size() + records.size());
    std::size_t old = 0;
    for (std::size_t i = 0; i < at.size(); ++i) {
        while (merged.size() < static_cast<std::size_t>(at[i]))
            merged.push_back(rows[old++]);
        merged.push_back(records[i]);
    }
    merged.insert(merged.end(), rows.begin() + static_cast<std::ptrdiff_t>(old), rows.end());
    rows = std::move(merged);
    Q_EMIT RowsInserted(at);
}

std::vector<const TTextureInfo*> TTableDocument::TakeRows(const std::vector<int>& at) {
    std::vector<const TTextureInfo*> taken;
    taken.reserve(at.size());
    // The rows that stay are moved forward in place; `kept` never passes `row`, so no unread entry
    // is overwritten. Taking {1, 3} from A X B Y C gives X and Y and leaves A B C. `next` advances
    // only on a match, so with {3, 1} row 1 would never be taken: `at` must be ascending without
    // duplicates.
    std::size_t kept = 0;
    std::size_t next = 0; // the next of `at`
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (next < at.size() && static_cast<std::size_t>(at[next]) == row) {
            taken.push_back(rows[row]);
            ++next;
        } else {
            rows[kept++] = rows[row];
        }
    }
    rows.resize(kept);
    Q_EMIT RowsRemoved(at);
    return taken;
}

void TTableDocument::ApplyOrder(const std::vector<int>& order) {
    // A second list is needed because each entry reads from the old order. {2, 0, 1} turns A B C
    // into C A B. `order` is not checked here; ReorderRows has done that before the step exists.
    std::vector<const TTextureInfo*> reordered(rows.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        reordered[i] = rows[static_cast<std::size_t>(order[i])];
    rows = std::move(reordered);
    Q_EMIT RowsReordered(order);
}

void TTableDocument::PutRow(int row, const TTextureInfo* record) {
    // `row` may equal the row count, which appends. This is how undo brings back a deleted last
    // row.
    rows.insert(rows.begin() + row, record);
    Q_EMIT RowInserted(row);
}

const TTextureInfo* TTableDocument::TakeRow(int row) {
    // at() throws for a row out of range before anything changes; the erase below has no such
    // check.
    const TTextureInfo* record = rows.at(static_cast<std::size_t>(row));
    rows.erase(rows.begin() + row);
    Q_EMIT RowRemoved(row);
    return record;
}

void TTableDocument::SetRow(int row, const TTextureInfo* record) {
    // Only the pointer is replaced. The former record stays in its store, where the step's undo
    // finds it.
    rows.at(static_cast<std::size_t>(row)) = record;
    Q_EMIT RowChanged(row);
}

void TTableDocument::PlaceRow(int from, int to) {
    const TTextureInfo* record = rows.at(static_cast<std::size_t>(from));
    rows.erase(rows.begin() + from);
    // The insert counts positions after the erase, so `to` is where the row ends up: moving 0 to 2
    // in A B C gives B C A.
    rows.insert(rows.begin() + to, record);
    Q_EMIT RowMoved(from, to);
}
