#pragma once
// The commands on several selected rows and on the row order: deleting, moving and duplicating the
// rows selected, dragging rows, materials from dropped pictures, "並べ替え" and "単価の一括変更".
// Each change is one step of the document's history.
#include "app/list/MaterialList.h"
#include "app/tools/PriceChange.h"
#include "app/tools/SortDialog.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <vector>

class QAction;
class QWidget;
class TListView;
class TTableDocument;

class TRowCommands : public QObject {
    Q_OBJECT
public:
    // Adds the actions to `window`, so that their shortcuts work anywhere in it.
    TRowCommands(QWidget& window, TTableDocument& document, TListView& view);

    QAction* Duplicate;    // 選択行の複製
    QAction* Sort;         // 並べ替え
    QAction* ChangePrices; // 単価の一括変更
    QList<QAction*> MenuGroup() const { return {Duplicate, Sort, ChangePrices}; }

    // Runs the edit dialog on a record (true when confirmed), and names the table's folder: set by
    // the window, for the materials of dropped pictures.
    std::function<bool(TTextureInfo&)> EditRecord;
    std::function<AnsiString()> TableFolder;

    // Deletes the rows selected after one question naming how many; false when fewer than two
    // rows are selected (the window asks about one row itself).
    bool DeleteSeveral();
    // Moves the rows selected one place up (-1) or down (+1), the selection with them.
    void MoveSelected(int step);
    // Appends a copy of each row selected, in order, and selects the copies.
    void DuplicateSelected();
    // Sorts every row by the list's column `column`.
    void SortRows(int column, bool descending);
    // Changes the prices of the rows selected; a change that takes a price out of bounds is
    // refused with a message (false).
    bool ChangeSelectedPrices(const TPriceChange& change);
    // Rows dragged in the list to stand before the row `before`.
    void DropRows(std::vector<int> rows, int before);
    // Files dropped on the list: a material for each picture, the edit dialog for the first of
    // them, the others named in one message.
    void DropFiles(const QStringList& paths);
    // The rows an export writes: those selected when several are, else every row.
    std::vector<int> ExportRows() const;

private:
    void SortClick();
    void ChangePricesClick();
    // True when rows are selected; else the message that none is (false).
    bool CheckSelection();
    // Runs `move`, a move of the rows selected, and selects them where they landed (`movedRows`,
    // in the order of the rows selected before).
    void MoveKeepingSelection(const std::function<void()>& move, const std::vector<int>& movedRows);
    void AppendAndSelect(const std::vector<TTextureInfo>& records, const QString& stepText);

    QWidget& window;
    TTableDocument& document;
    TListView& view;
    TSortRequest lastSort{TMaterialListModel::ColumnMethodName, false};
};
