#pragma once
// The material list of the main window: the rows
// (each refers to one record, one thumbnail and holds its eight texts) and the
// report view that shows them.
#include "app/document/TableDocument.h"
#include "app/list/RowTexts.h"
#include "platform/text/StorageBlocks.h"
#include "thumbnails/ImageList.h"

#include <QAbstractTableModel>
#include <QPixmap>
#include <QStringList>
#include <QTableView>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

// One row. `Data` is the record shown; the document (or whoever filled the list) owns it.
struct TListItem {
    const TTextureInfo* Data = nullptr;
    int ImageIndex = -1;
    TRowTexts SubItems;
    // The row's texts and its texture's file name, joined and folded for search: made when
    // first needed (TMaterialListModel::SearchText) or when the list is idle, and again after
    // a change.
    mutable std::optional<QString> SearchText;
};

// The rows of a list; a long list takes its memory in huge pages, which the system hands out with a
// few page faults instead of one for every 4 KiB.
using TListRows = std::vector<TListItem, LargeArrayAllocator<TListItem>>;

class TMaterialListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        ColumnTexture,
        ColumnMethodName,
        ColumnMappingStyle,
        ColumnSize,
        ColumnMaker,
        ColumnTelephone,
        ColumnHomePage,
        ColumnUnitPrice,
        ColumnCount
    };

    explicit TMaterialListModel(const TImageList& images, QObject* parent = nullptr);
    // Makes the list show the rows of `document` from now on, each with an image of `rowImages`
    // (the images the list was made with), neutral until its thumbnail is put there.
    void Follow(const TTableDocument& document, TImageList& rowImages);

    int RowCount() const { return static_cast<int>(items.size()); }
    const TListItem& Item(int row) const { return items.at(static_cast<size_t>(row)); }

    void Append(TListItem item);
    // Puts `item` at `row` (0 to RowCount()); the rows from there move down.
    void Insert(int row, TListItem item);
    void Remove(int row);
    // Takes the row out of the list and gives it, with the record it owns.
    TListItem Take(int row);
    // Moves one row so that it ends up at `to`; the rows between close up.
    void Move(int from, int to);
    void Clear();
    // Replaces all rows at once.
    void Reset(TListRows rows);
    // The record of `row` changed: its texts are made again.
    void RecordChanged(int row);
    void ImageChanged(int row);
    void ImagesChanged(); // any row's image may have changed
    // Records of the rows in row order (what a save writes).
    std::vector<const TTextureInfo*> Records() const;
    // The row's search text (see TListItem::SearchText).
    const QString& SearchText(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Dragging rows and dropping rows or files (MaterialListDrops.cpp): the model changes nothing
    // itself; it tells what was dropped, and the document's commands follow.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    static int ColumnWidth(int column);
    // The caption of a column; empty for one the list does not have.
    static QString ColumnCaption(int column);

Q_SIGNALS:
    // Rows of this list dragged to stand before the row `before` (RowCount(): the end).
    void RowsDropped(const std::vector<int>& rows, int before);
    // Files dropped from a file manager (local paths, in the order of the drop).
    void FilesDropped(const QStringList& paths);

private:
    // Rows that came in (where they stand now) or went (where they stood), ascending.
    void InsertRows(const std::vector<int>& rows);
    void RemoveRows(const std::vector<int>& rows);
    void InsertRange(int first, int last);
    void RemoveRange(int first, int last);
    void Reorder(const std::vector<int>& order);

    TListItem DocumentRow(int row);
    void DocumentReset();

    static QString MakeSearchText(const TListItem& item);
    // Makes the search texts of a few rows at a time while the program is idle, so that a
    // large list is shown at once and is searched at once later.
    void MakeSearchTextsWhileIdle();

    const TImageList& images;
    const TTableDocument* document = nullptr;
    TImageList* rowImages = nullptr;
    TListRows items;
    QTimer idleSearchTexts;
    std::size_t nextIdleSearchText = 0;
};

// Report view: grid lines, read-only, whole-row selection (Shift+click and
// Ctrl+click select several rows) shown only while the list has the focus, no
// sorting by header; rows are dragged to reorder them. A click anywhere (also on
// empty space, which clears the selection) and a double-click are reported.
class TListView : public QTableView {
    Q_OBJECT
public:
    explicit TListView(QWidget* parent = nullptr);

    // The current row when it is selected, else the first row selected; -1 when none is.
    int SelectedRow() const;
    // Every row selected, ascending.
    std::vector<int> SelectedRows() const;
    // Selects `rows` (any order), the first of them current.
    void SelectRows(const std::vector<int>& rows);
    void SelectRow(int row);
    // Scrolls `row` into view, also just after it was added.
    void ScrollToRow(int row);
    // While true, the selected row is shown even when another control (the
    // find bar) has the keyboard focus.
    void ShowSelectionWithoutFocus(bool shown);

Q_SIGNALS:
    void Clicked();
    void DoubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPalette FocusOnlySelection;
};
