#pragma once
// The material list of the main window: the thumbnail image list, the rows
// (each refers to one record, one thumbnail and holds its eight texts) and the
// report view that shows them.
#include "RowTexts.h"
#include "platform/text/StorageBlocks.h"

#include <QAbstractTableModel>
#include <QPixmap>
#include <QTableView>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

// 60x30 thumbnails. Images are only appended or replaced; Clear empties it. Entries may share
// one picture (a QPixmap copy shares its pixels): all placeholders are one picture, all thumbnails
// still being made are one neutral picture, and rows naming the same file share its thumbnail.
class TImageList {
public:
    int Add(const QImage& image);  // returns the new image's index
    int Add(const QPixmap& image); // shares `image`
    void Replace(int index, const QImage& image);
    void Replace(int index, const QPixmap& image);
    void Clear();
    void Reserve(int count) { images.reserve(static_cast<std::size_t>(count)); }
    int Count() const { return static_cast<int>(images.size()); }
    const QPixmap* Image(int index) const; // null for an index without image

    // The one placeholder picture, and the neutral one shown until a thumbnail is made.
    const QPixmap& Placeholder();
    const QPixmap& Neutral();

    static constexpr int Width = 60;
    static constexpr int Height = 30;

private:
    std::vector<QPixmap> images;
    QPixmap placeholder;
    QPixmap neutral;
};

// One row. `Data` is the record shown; records made by the row commands are
// owned by their row (`Owned`), records read from a file by the table.
struct TListItem {
    TTextureInfo* Data = nullptr;
    std::unique_ptr<TTextureInfo> Owned;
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

    static int ColumnWidth(int column);

private:
    static QString MakeSearchText(const TListItem& item);
    // Makes the search texts of a few rows at a time while the program is idle, so that a
    // large list is shown at once and is searched at once later.
    void MakeSearchTextsWhileIdle();

    const TImageList& images;
    TListRows items;
    QTimer idleSearchTexts;
    std::size_t nextIdleSearchText = 0;
};

// Report view: grid lines, read-only, whole-row single selection shown only
// while the list has the focus, no sorting. A click anywhere (also on empty
// space, which clears the selection) and a double-click are reported.
class TListView : public QTableView {
    Q_OBJECT
public:
    explicit TListView(QWidget* parent = nullptr);

    int SelectedRow() const; // -1 when no row is selected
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
