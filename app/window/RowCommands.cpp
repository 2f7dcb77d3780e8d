/*
 * Turns the list's selection, a drag or a drop into changes of the document. Row commands read the
 * selected rows from the view before they touch the document, because a change of rows can disturb
 * the selection, and then hand the document one call with the whole change. Moves of several rows
 * run through MoveKeepingSelection, while copies and dropped pictures end in AppendAndSelect. The
 * three menu actions are connected in the constructor; EditRecord and TableFolder may stay unset,
 * so DropFiles tests both before it calls them.
 */
#include "RowCommands.h"

#include "app/document/TableDocument.h"
#include "app/list/MaterialList.h"
#include "app/list/RowOrder.h"
#include "app/tools/DroppedPictures.h"
#include "app/tools/PriceChangeDialog.h"
#include "dialogs/TexturePicture.h"
#include "platform/text/FileNames.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"
#include "platform/ui/Questions.h"

#include <QAction>
#include <QFileInfo>
#include <QWidget>

#include <algorithm>
#include <numeric>

namespace {

// The owner deletes the action, but the window must also be given it: a window shortcut works only
// through a widget the action was added to.
QAction* MakeAction(QWidget& window, QObject* owner, const char* text, const QKeySequence& key) {
    auto* action = new QAction(QString::fromUtf8(text), owner);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setShortcutVisibleInContextMenu(true);
    window.addAction(action);
    return action;
}

// Step text for a change of several rows: a count of 3 with the verb 複製 gives 複製（3件）.
QString Counted(const char* verb, std::size_t count) {
    return QString::fromUtf8(verb) + QStringLiteral("（%1件）").arg(count);
}

// The dropped path as the model names files; a name code page 932 cannot hold is named as well as
// it can be, for the message, and read as no picture.
AnsiString DroppedName(const QString& path, bool& representable) {
    const std::optional<AnsiString> name = FromNativePath(path.toStdString());
    representable = name.has_value();
    if (name)
        return *name;
    // Only the file name is kept, without its folder, and each UTF-16 unit is tested by itself.
    // Should the patched name still not convert, a single question mark stands in for it.
    QString shown = QFileInfo(path).fileName();
    for (QChar& c : shown)
        if (!IsCp932Representable(QString(c)))
            c = QLatin1Char('?');
    return FromQString(shown).value_or(AnsiString("?"));
}

} // namespace

// References to the window, the document and the list are kept, so all three must outlive this
// object; the actions are its children and go with it.
TRowCommands::TRowCommands(QWidget& owner, TTableDocument& rows, TListView& list)
    : QObject(&owner), window(owner), document(rows), view(list) {
    Duplicate = MakeAction(window, this, "選択行の複製(&L)", QKeySequence(Qt::CTRL | Qt::Key_D));
    Sort = MakeAction(window, this, "並べ替え(&O)...", QKeySequence(Qt::CTRL | Qt::Key_R));
    ChangePrices =
        MakeAction(window, this, "単価の一括変更(&M)...", QKeySequence(Qt::CTRL | Qt::Key_M));
    connect(Duplicate, &QAction::triggered, this, &TRowCommands::DuplicateSelected);
    connect(Sort, &QAction::triggered, this, &TRowCommands::SortClick);
    connect(ChangePrices, &QAction::triggered, this, &TRowCommands::ChangePricesClick);
}

bool TRowCommands::CheckSelection() {
    if (!view.SelectedRows().empty())
        return true;
    MessageBox(AnsiText("材料が選択されていません。"), AnsiText("入力エラー"),
               MB_OK | MB_ICONERROR);
    return false;
}

// The result tells whether several rows were selected, not whether they were deleted: it is true
// after a No as well, so that the caller does not ask a second time.
bool TRowCommands::DeleteSeveral() {
    const std::vector<int> rows = view.SelectedRows();
    if (rows.size() < 2)
        return false;
    const AnsiString question = AnsiText("選択した ") + std::to_string(rows.size()) +
                                AnsiText(" 件の材料を削除します\rよろしいですか？");
    if (AskYesNo(question))
        document.DeleteRows(rows);
    return true;
}

void TRowCommands::MoveSelected(int step) {
    const std::vector<int> rows = view.SelectedRows();
    if (rows.size() < 2) {
        document.MoveRows(rows, step); // the step shows the row moved
        return;
    }
    // Rows 2 and 4 moved by -1 are expected at 1 and 3. These numbers are not checked against the
    // ends of the list here.
    std::vector<int> moved = rows;
    for (int& row : moved)
        row += step;
    MoveKeepingSelection([&] { document.MoveRows(rows, step); }, moved);
}

// The entries of movedRows must pair with the selected rows by position, since the place of the
// current row in one list is used in the other. The current row and the selection are read before
// the clear, which would lose them.
void TRowCommands::MoveKeepingSelection(const std::function<void()>& move,
                                        const std::vector<int>& movedRows) {
    // The selection is put on the rows where they land, rather than followed through the new
    // order range by range (slow for a selection of many rows).
    const int steps = document.History().Count();
    const int current = view.SelectedRow();
    const std::vector<int> rows = view.SelectedRows();
    view.selectionModel()->clear();
    move();
    if (document.History().Count() == steps) {
        view.SelectRows(rows); // nothing moved
        return;
    }
    // With rows 2, 5 and 7 selected, 5 current and a move up, the targets 1, 4, 6 are rotated to
    // 4, 6, 1, so the row that was current leads. A current row outside the selection leaves the
    // order alone.
    std::vector<int> selected = movedRows;
    const auto at = std::find(rows.begin(), rows.end(), current);
    if (at != rows.end()) // the current row first: it stays current
        std::rotate(selected.begin(), selected.begin() + (at - rows.begin()), selected.end());
    view.SelectRows(selected);
    view.scrollTo(view.currentIndex());
}

void TRowCommands::AppendAndSelect(const std::vector<TTextureInfo>& records,
                                   const QString& stepText) {
    // The row count before the insert is the index of the first new row: with 5 rows and 2
    // records, rows 5 and 6 are added and selected. The loop reads the count again afterwards, so
    // it covers the rows the document really took.
    const int first = document.RowCount();
    document.InsertRows(first, records, stepText);
    std::vector<int> added;
    for (int row = first; row < document.RowCount(); ++row)
        added.push_back(row);
    view.SelectRows(added);
    view.ScrollToRow(first);
    view.setFocus();
}

void TRowCommands::DuplicateSelected() {
    if (!CheckSelection())
        return;
    // The records are copied by value, so the insert does not read from pointers into the rows it
    // is extending.
    std::vector<TTextureInfo> copies;
    for (const int row : view.SelectedRows())
        copies.push_back(*document.Record(row));
    // A single copy is named by its record in the history, several by their number.
    AppendAndSelect(copies, copies.size() == 1 ? CopyStepText(copies.front())
                                               : Counted("複製", copies.size()));
}

void TRowCommands::SortRows(int column, bool descending) {
    // The caption comes from the list's own header, so the step is named as the user sees the
    // column. Both texts go into one arg call; in two calls, a place marker inside the caption
    // would be replaced too.
    const QString caption =
        view.model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    document.ReorderRows(
        SortedOrder(document.Records(), column, descending),
        QStringLiteral("並べ替え「%1」（%2）")
            .arg(caption, descending ? QStringLiteral("降順") : QStringLiteral("昇順")));
}

void TRowCommands::SortClick() {
    if (document.RowCount() == 0) {
        MessageBox(AnsiText("材料が未登録です。"), AnsiText("入力エラー"), MB_OK | MB_ICONERROR);
        return;
    }
    // Captions are gathered in column order, so a position in this list is also a column number of
    // the model.
    QStringList captions;
    for (int column = 0; column < TMaterialListModel::ColumnCount; ++column)
        captions << view.model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    const std::optional<TSortRequest> request = TSortDialog::Ask(&window, captions, lastSort);
    if (!request)
        return;
    // Remembered only after the dialog was confirmed; a cancelled one leaves the earlier choice as
    // the next proposal.
    lastSort = *request;
    SortRows(request->column, request->descending);
}

// All or nothing: the prices are checked together before the first record is copied, so one price
// out of bounds leaves every row as it was. An empty selection is not caught here;
// ChangePricesClick does that beforehand.
bool TRowCommands::ChangeSelectedPrices(const TPriceChange& change) {
    const std::vector<int> rows = view.SelectedRows();
    std::vector<const TTextureInfo*> records;
    for (const int row : rows)
        records.push_back(document.Record(row));
    const std::vector<std::size_t> outside = PricesOutOfBounds(records, change);
    if (!outside.empty()) {
        MessageBox(PricesOutOfBoundsMessage(records, outside, change), AnsiText("入力エラー"),
                   MB_OK | MB_ICONERROR);
        return false;
    }
    std::vector<std::pair<int, TTextureInfo>> changes;
    for (const int row : rows) {
        // A whole copy of the record is changed, so the fields other than the price go back
        // unaltered.
        TTextureInfo record = *document.Record(row);
        record.UnitPrice = ChangedPrice(record.UnitPrice, change);
        changes.emplace_back(row, record);
    }
    document.ChangeRows(changes, Counted("単価の一括変更", rows.size()));
    view.SelectRows(rows); // the step shows nothing itself; the rows stay selected
    return true;
}

void TRowCommands::ChangePricesClick() {
    if (!CheckSelection())
        return;
    std::vector<const TTextureInfo*> records;
    for (const int row : view.SelectedRows())
        records.push_back(document.Record(row));
    // The selection is read again by ChangeSelectedPrices, and its result can be ignored because
    // it reports a refusal itself.
    if (const std::optional<TPriceChange> change = TPriceChangeDialog::Ask(&window, records))
        ChangeSelectedPrices(*change);
}

void TRowCommands::DropRows(std::vector<int> rows, int before) {
    // Sorted for the comparison with the selection and for the binary search below. A single row,
    // or a drag of rows other than those selected, goes straight to the document.
    std::sort(rows.begin(), rows.end());
    const std::vector<int> selected = view.SelectedRows();
    if (rows != selected || rows.size() < 2) {
        document.MoveRowsBefore(rows, before);
        return;
    }
    // The dragged rows land together before the row that was at `before`.
    const auto above = std::lower_bound(rows.begin(), rows.end(), before) - rows.begin();
    // Dragged rows above the target leave gaps that pull the block up by their number. Rows 1, 3
    // and 6 dropped before 5 have two above it, so they land at 3, 4 and 5.
    std::vector<int> landed(rows.size());
    std::iota(landed.begin(), landed.end(), before - static_cast<int>(above));
    MoveKeepingSelection([&] { document.MoveRowsBefore(rows, before); }, landed);
}

void TRowCommands::DropFiles(const QStringList& paths) {
    std::vector<AnsiString> files;
    std::vector<AnsiString> unnamed; // names code page 932 cannot hold
    for (const QString& path : paths) {
        bool representable = false;
        const AnsiString name = DroppedName(path, representable);
        (representable ? files : unnamed).push_back(name);
    }
    TDroppedPictures dropped = MaterialsFromPictures(files, TableFolder ? TableFolder() : "");
    // Both kinds of rejected file share one message, which does not stop the usable pictures from
    // being added.
    dropped.notPictures.insert(dropped.notPictures.end(), unnamed.begin(), unnamed.end());
    if (!dropped.notPictures.empty())
        MessageBox(AnsiText("次のファイルは画像として読み込めないため、追加しませんでした。") +
                       ListedOnce(dropped.notPictures),
                   AnsiText("確認"), MB_OK | MB_ICONINFORMATION);
    if (!dropped.notWritten.empty())
        MessageBox(AnsiText("BMPファイルの書込みに失敗しました。") + ListedOnce(dropped.notWritten),
                   AnsiText("IOエラー"), MB_OK | MB_ICONERROR);
    // Reached after the messages, so a drop without a usable picture is still explained;
    // AppendAndSelect then gets at least one record.
    if (dropped.materials.empty())
        return;
    // The first material is edited before the rows come, so that the drop stays one step.
    if (EditRecord)
        EditRecord(dropped.materials.front());
    AppendAndSelect(dropped.materials, dropped.materials.size() == 1
                                           ? AddStepText(dropped.materials.front())
                                           : Counted("画像から追加", dropped.materials.size()));
}

std::vector<int> TRowCommands::ExportRows() const {
    std::vector<int> rows = view.SelectedRows();
    // One selected row does not narrow the export.
    if (rows.size() > 1)
        return rows;
    // The vector is reused and each entry overwritten: three rows give 0, 1, 2, and an empty table
    // gives an empty list.
    rows.resize(static_cast<std::size_t>(document.RowCount()));
    for (int row = 0; row < document.RowCount(); ++row)
        rows[static_cast<std::size_t>(row)] = row;
    return rows;
}
