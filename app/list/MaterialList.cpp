/*
 * Mirrors the rows of a table document for a Qt table view, and draws and selects them. Follow
 * connects the document's signals to the model, which keeps for each row a pointer to its record,
 * the column texts made from it, an image index and a search text made when first needed. The
 * handlers read new rows from the document at their final positions, so its signals have to come
 * after its own change. The view works with row numbers alone and tells its selection through
 * SelectedRow and SelectedRows.
 */
#include "MaterialList.h"

#include "app/list/TextFolding.h"
#include "platform/text/FileNames.h"
#include "platform/ui/QtText.h"
#include "thumbnails/Thumbnail.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

// Rows that come or go in at most this many runs of adjacent rows are inserted or removed run by
// run, so that the selection and the scroll position stay; more runs reset the views instead of
// moving the rows after each run again.
constexpr std::size_t RunsOneByOne = 8;

struct RowRun {
    int first;
    int last;
};

// The runs of adjacent rows in `sorted`, ascending.
std::vector<RowRun> Runs(const std::vector<int>& sorted) {
    // Rows 2, 3, 4, 8, 10 and 11 give 2-4, 8-8 and 10-11. The rows must be ascending without
    // duplicates: a repeated row would start a second run over itself.
    std::vector<RowRun> runs;
    for (const int row : sorted) {
        if (!runs.empty() && runs.back().last + 1 == row)
            runs.back().last = row;
        else
            runs.push_back({row, row});
    }
    return runs;
}

// Draws a selected row as unselected while the view is inactive (without the
// focus): the palette already keeps its background plain, and this keeps the
// style from tinting its thumbnail with the selection colour too.
class SelectionOnlyWithFocusDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // While the find bar is used, the selection shows without the focus too.
    bool shownWithoutFocus = false;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Only the drawing changes here: the selection model still holds the row, and SelectedRow
        // still returns it.
        if (!shownWithoutFocus && !(option->state & QStyle::State_Active))
            option->state &= ~QStyle::State_Selected;
    }
};

} // namespace

TMaterialListModel::TMaterialListModel(const TImageList& imageList, QObject* parent)
    : QAbstractTableModel(parent), images(imageList) {
    idleSearchTexts.setInterval(0);
    connect(&idleSearchTexts, &QTimer::timeout, this,
            &TMaterialListModel::MakeSearchTextsWhileIdle);
}

// Keeps the addresses of both arguments and owns neither, so they must outlive their use here. The
// closing DocumentReset brings in the rows the document already holds, for which no signal comes.
void TMaterialListModel::Follow(const TTableDocument& shown, TImageList& imagesOfRows) {
    document = &shown;
    rowImages = &imagesOfRows;
    connect(document, &TTableDocument::RowsReset, this, &TMaterialListModel::DocumentReset);
    connect(document, &TTableDocument::RowInserted, this,
            [this](int row) { Insert(row, DocumentRow(row)); });
    connect(document, &TTableDocument::RowRemoved, this, &TMaterialListModel::Remove);
    connect(document, &TTableDocument::RowMoved, this, &TMaterialListModel::Move);
    connect(document, &TTableDocument::RowChanged, this, [this](int row) {
        items.at(static_cast<std::size_t>(row)).Data = document->Record(row);
        RecordChanged(row);
    });
    connect(document, &TTableDocument::RowsInserted, this, &TMaterialListModel::InsertRows);
    connect(document, &TTableDocument::RowsRemoved, this, &TMaterialListModel::RemoveRows);
    connect(document, &TTableDocument::RowsReordered, this, &TMaterialListModel::Reorder);
    DocumentReset();
}

// `rows` holds positions in the finished list, ascending. Going front to back, each run finds the
// rows before it already complete, so its numbers fit as they are.
void TMaterialListModel::InsertRows(const std::vector<int>& rows) {
    const std::vector<RowRun> runs = Runs(rows);
    if (runs.size() <= RunsOneByOne) {
        for (const RowRun& run : runs)
            InsertRange(run.first, run.last);
        return;
    }
    // Many runs: one pass, and the views start again from the new rows, as after a load.
    beginResetModel();
    TListRows merged;
    merged.reserve(items.size() + rows.size());
    std::size_t old = 0;
    // Old rows A, B, C with new rows at 1 and 3: A is moved over, 1 is new, B is moved over, 3 is
    // new, and the loop below adds C.
    for (const int row : rows) {
        while (merged.size() < static_cast<std::size_t>(row))
            merged.push_back(std::move(items[old++]));
        merged.push_back(DocumentRow(row));
    }
    for (; old < items.size(); ++old)
        merged.push_back(std::move(items[old]));
    items = std::move(merged);
    endResetModel();
}

void TMaterialListModel::RemoveRows(const std::vector<int>& rows) {
    const std::vector<RowRun> runs = Runs(rows);
    if (runs.size() <= RunsOneByOne) {
        // Back to front, so that removing a run does not shift the runs still to be removed: rows
        // 2 and 6 go as 6, then 2.
        for (auto run = runs.rbegin(); run != runs.rend(); ++run)
            RemoveRange(run->first, run->last);
        return;
    }
    beginResetModel();
    std::size_t kept = 0;
    std::size_t next = 0;
    for (std::size_t row = 0; row < items.size(); ++row) {
        if (next < rows.size() && static_cast<std::size_t>(rows[next]) == row)
            ++next;
        else
            items[kept++] = std::move(items[row]);
    }
    items.resize(kept);
    endResetModel();
}

void TMaterialListModel::InsertRange(int first, int last) {
    beginInsertRows({}, first, last);
    TListRows added(static_cast<std::size_t>(last - first + 1));
    for (int row = first; row <= last; ++row)
        added[static_cast<std::size_t>(row - first)] = DocumentRow(row);
    items.insert(items.begin() + first, std::make_move_iterator(added.begin()),
                 std::make_move_iterator(added.end()));
    endInsertRows();
}

void TMaterialListModel::RemoveRange(int first, int last) {
    beginRemoveRows({}, first, last);
    items.erase(items.begin() + first, items.begin() + last + 1);
    endRemoveRows();
}

// `order` names for each new position the old row that goes there, and must hold each row exactly
// once, or a cycle would never get back to its start.
void TMaterialListModel::Reorder(const std::vector<int>& order) {
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // In place, cycle by cycle: each row moved once, rows in place not at all.
    std::vector<int> newRow(items.size());
    std::vector<bool> placed(items.size(), false);
    for (std::size_t start = 0; start < order.size(); ++start) {
        // The reverse table is filled ahead of the early `continue`, since the persistent indexes
        // of rows that stay in place are looked up in it too.
        newRow[static_cast<std::size_t>(order[start])] = static_cast<int>(start);
        if (placed[start] || order[start] == static_cast<int>(start))
            continue;
        // Holding one item frees a gap that the cycle fills step by step. For A, B, C and the
        // order 2, 0, 1: A is held, C goes to 0, B to 2, and A to the gap left at 1, giving C, A,
        // B.
        TListItem first = std::move(items[start]);
        std::size_t at = start;
        for (auto from = static_cast<std::size_t>(order[at]); from != start;
             from = static_cast<std::size_t>(order[at])) {
            items[at] = std::move(items[from]);
            placed[at] = true;
            at = from;
        }
        items[at] = std::move(first);
        placed[at] = true;
    }
    // The selection and the current row follow their rows.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.push_back(this->index(newRow[static_cast<std::size_t>(index.row())], index.column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Adds an entry to the image list at each call, with the neutral picture in it, and keeps its
// index in the row; calling it without keeping the item would leave an entry no row uses.
TListItem TMaterialListModel::DocumentRow(int row) {
    TListItem item;
    item.Data = document->Record(row);
    item.ImageIndex = rowImages->Add(rowImages->Neutral());
    item.SubItems = RowTexts(*item.Data);
    return item;
}

// The images are cleared first because DocumentRow adds one for each row; the old rows' indexes
// are void from here until Reset replaces them.
void TMaterialListModel::DocumentReset() {
    rowImages->Clear();
    rowImages->Reserve(document->RowCount());
    TListRows rows(static_cast<std::size_t>(document->RowCount()));
    for (int row = 0; row < document->RowCount(); ++row)
        rows[static_cast<std::size_t>(row)] = DocumentRow(row);
    Reset(std::move(rows));
}

QString TMaterialListModel::MakeSearchText(const TListItem& item) {
    // A line break never occurs in a value, so no match spans two columns. One
    // conversion for the whole row: the break is no second byte of a character.
    // The texture's file name counts too, without its folder.
    AnsiString joined = item.Data ? ExtractForeignFileName(item.Data->TextureFile) : AnsiString();
    for (const AnsiString& text : item.SubItems)
        joined += '\n' + text;
    return FoldForSearch(ToQString(joined));
}

// Fills the text on the first call for a row and then returns the kept one. The reference points
// into the row's item, so it must not be held across a change of the rows.
const QString& TMaterialListModel::SearchText(int row) const {
    const TListItem& item = items.at(static_cast<size_t>(row));
    if (!item.SearchText)
        item.SearchText = MakeSearchText(item);
    return *item.SearchText;
}

void TMaterialListModel::MakeSearchTextsWhileIdle() {
    constexpr std::size_t RowsAtATime = 256; // well under a millisecond
    // With 600 rows the ticks cover 0-255, 256-511 and 512-599, and the third stops the timer.
    // Should rows go in between, `end` can fall below the next row; the loop then does nothing and
    // the timer stops.
    const std::size_t end = std::min(items.size(), nextIdleSearchText + RowsAtATime);
    for (; nextIdleSearchText < end; ++nextIdleSearchText)
        SearchText(static_cast<int>(nextIdleSearchText));
    if (nextIdleSearchText >= items.size())
        idleSearchTexts.stop();
}

void TMaterialListModel::Append(TListItem item) {
    Insert(RowCount(), std::move(item));
}

// A row out of range is brought to the nearest end: -1 inserts at the top, too large a number
// appends.
void TMaterialListModel::Insert(int row, TListItem item) {
    row = std::clamp(row, 0, RowCount());
    item.SearchText.reset();
    beginInsertRows({}, row, row);
    items.insert(items.begin() + row, std::move(item));
    endInsertRows();
}

void TMaterialListModel::Remove(int row) {
    Take(row);
}

TListItem TMaterialListModel::Take(int row) {
    if (row < 0 || row >= RowCount())
        return {};
    beginRemoveRows({}, row, row);
    TListItem item = std::move(items[static_cast<size_t>(row)]);
    items.erase(items.begin() + row);
    endRemoveRows();
    return item;
}

void TMaterialListModel::Move(int from, int to) {
    // Qt refuses a move of a row onto itself, so that case ends here.
    if (from < 0 || from >= RowCount() || to < 0 || to >= RowCount() || from == to)
        return;
    // The model's destination is the row before which the moved row lands,
    // counted before the move.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    // Row 1 of A, B, C, D moved to 3: Qt is told 4, the erase leaves A, C, D, and the insert at 3
    // gives A, C, D, B. Moved from 3 to 1, Qt is told 1.
    TListItem item = std::move(items[static_cast<size_t>(from)]);
    items.erase(items.begin() + from);
    items.insert(items.begin() + to, std::move(item));
    endMoveRows();
}

void TMaterialListModel::Clear() {
    Reset({});
}

void TMaterialListModel::Reset(TListRows rows) {
    beginResetModel();
    items = std::move(rows);
    endResetModel();
    // All rows are new, so the idle pass begins again at the top. A timer still running for an
    // emptied list stops itself at its next tick.
    nextIdleSearchText = 0;
    if (!items.empty())
        idleSearchTexts.start();
}

// The column texts are copies made from the record, so an edit shows and is found only once this
// has run.
void TMaterialListModel::RecordChanged(int row) {
    TListItem& item = items.at(static_cast<size_t>(row));
    item.SubItems = RowTexts(*item.Data);
    item.SearchText.reset();
    // No roles are given, which means that all may have changed, so the finder drops its matches;
    // ImageChanged names the decoration alone and the finder keeps them.
    Q_EMIT dataChanged(index(row, ColumnMethodName), index(row, ColumnCount - 1));
}

void TMaterialListModel::ImageChanged(int row) {
    const QModelIndex cell = index(row, ColumnTexture);
    Q_EMIT dataChanged(cell, cell, {Qt::DecorationRole});
}

void TMaterialListModel::ImagesChanged() {
    if (RowCount() > 0)
        Q_EMIT dataChanged(index(0, ColumnTexture), index(RowCount() - 1, ColumnTexture),
                           {Qt::DecorationRole});
}

std::vector<const TTextureInfo*> TMaterialListModel::Records() const {
    std::vector<const TTextureInfo*> records;
    records.reserve(items.size());
    for (const TListItem& item : items)
        records.push_back(item.Data);
    return records;
}

int TMaterialListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : RowCount();
}

int TMaterialListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TMaterialListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= RowCount())
        return {};
    const TListItem& item = Item(index.row());
    if (index.column() == ColumnTexture) {
        if (role == Qt::DecorationRole)
            if (const QPixmap* image = images.Image(item.ImageIndex))
                return *image;
        return {};
    }
    // The texts start at the column after the thumbnail: column 1 shows SubItems[0].
    if (role == Qt::DisplayRole)
        return ToQString(item.SubItems[static_cast<size_t>(index.column() - 1)]);
    return {};
}

QVariant TMaterialListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    const QString caption = ColumnCaption(section);
    return caption.isEmpty() ? QVariant() : caption;
}

QString TMaterialListModel::ColumnCaption(int column) {
    static const QString captions[ColumnCount] = {
        QStringLiteral("テクスチャ"),   QStringLiteral("工法名"),
        QStringLiteral("貼付形式"),     QStringLiteral("サイズ"),
        QStringLiteral("メーカー名"),   QStringLiteral("問合せ先電話"),
        QStringLiteral("ホームページ"), QStringLiteral("標準価格（万円）"),
    };
    return column >= 0 && column < ColumnCount ? captions[column] : QString();
}

int TMaterialListModel::ColumnWidth(int column) {
    static const int widths[ColumnCount] = {65, 150, 80, 50, 150, 150, 100, 100};
    return column >= 0 && column < ColumnCount ? widths[column] : 0;
}

TListView::TListView(QWidget* parent) : QTableView(parent) {
    setShowGrid(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDragDropOverwriteMode(false);
    setDropIndicatorShown(true);
    setSortingEnabled(false);
    setWordWrap(false);
    setIconSize(QSize(TImageList::Width, TImageList::Height));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(TImageList::Height + 4);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    // The selection is shown only while the list has the focus.
    setItemDelegate(new SelectionOnlyWithFocusDelegate(this));
    // With the inactive highlight set to the plain background and text colours, a selected row
    // looks like any other once the focus is gone. Kept as a member, since
    // ShowSelectionWithoutFocus starts from it each time.
    FocusOnlySelection = palette();
    FocusOnlySelection.setColor(QPalette::Inactive, QPalette::Highlight,
                                FocusOnlySelection.color(QPalette::Base));
    FocusOnlySelection.setColor(QPalette::Inactive, QPalette::HighlightedText,
                                FocusOnlySelection.color(QPalette::Text));
    setPalette(FocusOnlySelection);
}

// Delegate and palette have to change together: the palette colours the row's background, the
// delegate decides whether the style sees the row as selected.
void TListView::ShowSelectionWithoutFocus(bool shown) {
    if (auto* delegate = dynamic_cast<SelectionOnlyWithFocusDelegate*>(itemDelegate()))
        delegate->shownWithoutFocus = shown;
    viewport()->update();
    if (!shown) {
        setPalette(FocusOnlySelection);
        return;
    }
    QPalette shades = FocusOnlySelection;
    shades.setColor(QPalette::Inactive, QPalette::Highlight,
                    shades.color(QPalette::Active, QPalette::Highlight));
    shades.setColor(QPalette::Inactive, QPalette::HighlightedText,
                    shades.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(shades);
}

int TListView::SelectedRow() const {
    if (!selectionModel())
        return -1;
    const QModelIndex current = selectionModel()->currentIndex();
    // The current index outlives clearSelection, so after a click on empty space it can name a row
    // that is no longer selected.
    if (current.isValid() && selectionModel()->isRowSelected(current.row()))
        return current.row();
    const std::vector<int> rows = SelectedRows();
    return rows.empty() ? -1 : rows.front();
}

std::vector<int> TListView::SelectedRows() const {
    std::vector<int> rows;
    if (!selectionModel())
        return rows;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    // The ranges stand in no fixed order and several can cover one row: 5-6 and 2-3 become 2, 3,
    // 5, 6.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void TListView::SelectRows(const std::vector<int>& rows) {
    if (!model() || rows.empty())
        return;
    // One range for each run of adjacent rows.
    std::vector<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    QItemSelection selection;
    for (const RowRun& run : Runs(sorted))
        if (run.first >= 0 && run.last < model()->rowCount())
            selection.select(model()->index(run.first, 0),
                             model()->index(run.last, model()->columnCount() - 1));
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // The first row as given becomes the current one, not the lowest: 7, 3, 4 selects 3-4 and 7
    // with 7 current. NoUpdate keeps this step from changing the selection.
    selectionModel()->setCurrentIndex(model()->index(rows.front(), 0),
                                      QItemSelectionModel::NoUpdate);
}

void TListView::SelectRow(int row) {
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    selectionModel()->setCurrentIndex(model()->index(row, 0), QItemSelectionModel::ClearAndSelect |
                                                                  QItemSelectionModel::Rows);
}

void TListView::ScrollToRow(int row) {
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    // The scroll range follows added rows only at the next layout: lay out first.
    executeDelayedItemsLayout();
    scrollTo(model()->index(row, 0));
}

void TListView::mousePressEvent(QMouseEvent* event) {
    // The base class selects first; the clearing has to come after it.
    QTableView::mousePressEvent(event);
    // A click on empty space leaves no row selected, as in a report list.
    if (!indexAt(event->position().toPoint()).isValid())
        clearSelection();
}

void TListView::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    // Comes after the base class has handled the release, so a receiver sees the finished
    // selection.
    if (event->button() == Qt::LeftButton)
        Q_EMIT Clicked();
}

void TListView::keyPressEvent(QKeyEvent* event) {
    // Ctrl+Up and Ctrl+Down move rows (the window's shortcuts); where no row can
    // move they do nothing, rather than moving the selection.
    if (event->modifiers() == Qt::ControlModifier &&
        (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    // Emitted over empty space too, so a receiver has to ask SelectedRow whether a row is there.
    if (event->button() == Qt::LeftButton)
        Q_EMIT DoubleClicked();
}
