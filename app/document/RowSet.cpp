// Commands on several rows at once, each one step of the history: rows put in together, rows taken
// out together, and rows put in a new order (moves of a selection, drags, sorts).
#include "RowAccess.h"

#include <numeric>

namespace {

// The rows named that exist, ascending, each once.
std::vector<int> ValidRows(std::vector<int> named, int rowCount) {
    // Filtering comes first, and the sort must come before std::unique, which drops only
    // neighbouring duplicates. In a table of 5 rows, {5, 2, 2, -1} becomes {2}.
    std::erase_if(named, [rowCount](int row) { return row < 0 || row >= rowCount; });
    std::sort(named.begin(), named.end());
    named.erase(std::unique(named.begin(), named.end()), named.end());
    return named;
}

// Steps on several rows give a count in place of a method name: "削除" with 3 rows reads "削除（3件）".
QString CountedText(const char* verb, std::size_t count) {
    return QString::fromUtf8(verb) + QStringLiteral("（%1件）").arg(count);
}

// The first row an order changes; -1 for none.
int FirstMoved(const std::vector<int>& order) {
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i] != static_cast<int>(i))
            return static_cast<int>(i);
    return -1;
}

// Rows put in together at `row`. Pushing it selects nothing; later redos show the first.
class TInsertRowsStep : public TDocumentStep {
public:
    // `rows` is declared before `records`, so it takes its size from `added` before the move
    // empties it. Swapping the two declarations would leave `rows` empty.
    TInsertRowsStep(int position, std::vector<const TTextureInfo*> added, const QString& text)
        : TDocumentStep(text), rows(added.size()), records(std::move(added)) {
        // Three records at position 4 get the rows {4, 5, 6}: ascending final positions, as
        // PutRows expects.
        std::iota(rows.begin(), rows.end(), position);
    }
    void Redo(TTableDocument& document) override {
        TRowAccess::PutRows(document, rows, records);
        if (!firstRedo)
            TRowAccess::Show(document, rows.front());
        firstRedo = false;
    }
    void Undo(TTableDocument& document) override {
        TRowAccess::TakeRows(document, rows);
        TRowAccess::ShowAfterRemoval(document, rows.front());
    }

private:
    std::vector<int> rows;
    std::vector<const TTextureInfo*> records;
    bool firstRedo = true;
};

// Rows taken out together; undo puts each back where it was.
class TDeleteRowsStep : public TDocumentStep {
public:
    // The records are looked up here, before the step runs, while the row numbers still fit the
    // table. `sorted` must not be empty, since Redo and Undo both use rows.front().
    TDeleteRowsStep(const TTableDocument& document, std::vector<int> sorted, const QString& text)
        : TDocumentStep(text), rows(std::move(sorted)) {
        for (const int row : rows)
            records.push_back(document.Record(row));
    }
    void Redo(TTableDocument& document) override {
        TRowAccess::TakeRows(document, rows);
        // The lowest row taken out decides what shows. With rows {2, 4} gone from 5, three are
        // left and row 2 shows, which was row 3 before.
        TRowAccess::ShowAfterRemoval(document, rows.front());
    }
    void Undo(TTableDocument& document) override {
        TRowAccess::PutRows(document, rows, records);
        TRowAccess::Show(document, rows.front());
    }

private:
    std::vector<int> rows; // ascending
    std::vector<const TTextureInfo*> records;
};

// Every row put in a new order. Pushing it shows nothing (the rows selected follow their rows);
// undo and later redos show the first row that moved.
class TReorderStep : public TDocumentStep {
public:
    // `inverse` undoes `order`: {2, 0, 1} turns A B C into C A B, and its inverse {1, 2, 0} turns
    // that back into A B C. `firstMoved` serves both directions, because the rows before it stay
    // put in either order.
    TReorderStep(std::vector<int> newOrder, const QString& text)
        : TDocumentStep(text), order(std::move(newOrder)), inverse(order.size()),
          firstMoved(FirstMoved(order)) {
        for (std::size_t i = 0; i < order.size(); ++i)
            inverse[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
    }
    void Redo(TTableDocument& document) override {
        TRowAccess::Order(document, order);
        if (!firstRedo)
            TRowAccess::Show(document, firstMoved);
        firstRedo = false;
    }
    void Undo(TTableDocument& document) override {
        TRowAccess::Order(document, inverse);
        TRowAccess::Show(document, firstMoved);
    }

private:
    std::vector<int> order;
    std::vector<int> inverse;
    int firstMoved;
    bool firstRedo = true;
};

// The right length, every entry in range and no entry twice together make a permutation. {0, 2, 2}
// for 3 rows fails at the second 2. ApplyOrder does not check this itself: such an order would
// lose one record and show another twice.
bool IsOrderOf(const std::vector<int>& order, int rowCount) {
    if (order.size() != static_cast<std::size_t>(rowCount))
        return false;
    std::vector<bool> seen(order.size(), false);
    for (const int row : order) {
        if (row < 0 || row >= rowCount || seen[static_cast<std::size_t>(row)])
            return false;
        seen[static_cast<std::size_t>(row)] = true;
    }
    return true;
}

std::vector<int> Identity(int rowCount) {
    std::vector<int> order(static_cast<std::size_t>(rowCount));
    std::iota(order.begin(), order.end(), 0);
    return order;
}

} // namespace

void TTableDocument::InsertRows(int row, const std::vector<TTextureInfo>& records,
                                const QString& stepText) {
    // An empty step must not reach the history, since TInsertRowsStep reads rows.front().
    if (records.empty())
        return;
    std::vector<const TTextureInfo*> kept;
    kept.reserve(records.size());
    // The step holds pointers only, so each record is first copied into the document, where it
    // outlives the caller's vector.
    for (const TTextureInfo& record : records)
        kept.push_back(Keep(record));
    history.Push(std::make_unique<TInsertRowsStep>(std::clamp(row, 0, RowCount()), std::move(kept),
                                                   stepText));
}

void TTableDocument::DeleteRows(const std::vector<int>& rowsToDelete) {
    const std::vector<int> sorted = ValidRows(rowsToDelete, RowCount());
    // A single row goes through DeleteRow, so its step carries the method name instead of a count
    // and the change is signalled by RowRemoved. When no valid row is left, nothing is pushed.
    if (sorted.size() == 1)
        DeleteRow(sorted.front());
    else if (!sorted.empty())
        history.Push(
            std::make_unique<TDeleteRowsStep>(*this, sorted, CountedText("削除", sorted.size())));
}

void TTableDocument::ReorderRows(const std::vector<int>& order, const QString& stepText) {
    // FirstMoved gives -1 when every row would stay where it is, so such an order leaves no step
    // that undoes nothing.
    if (IsOrderOf(order, RowCount()) && FirstMoved(order) >= 0)
        history.Push(std::make_unique<TReorderStep>(order, stepText));
}

void TTableDocument::MoveRows(const std::vector<int>& rowsToMove, int step) {
    const std::vector<int> sorted = ValidRows(rowsToMove, RowCount());
    if (sorted.empty() || (step != -1 && step != 1))
        return;
    // No check for the ends is needed here: MoveRow ignores a target of -1 or RowCount().
    if (sorted.size() == 1) {
        MoveRow(sorted.front(), sorted.front() + step);
        return;
    }
    // One named row at the end stops the whole move, which keeps the named rows' spacing and keeps
    // row + step inside the table in the swaps below.
    if ((step < 0 && sorted.front() == 0) || (step > 0 && sorted.back() == RowCount() - 1))
        return;
    // Each row named changes place with the row beside it, the one nearest that end first.
    std::vector<int> order = Identity(RowCount());
    const auto swapWithNext = [&order, step](int row) {
        std::swap(order[static_cast<std::size_t>(row)],
                  order[static_cast<std::size_t>(row + step)]);
    };
    // The direction of the walk matters. Moving rows {1, 2} of 4 up swaps row 1 first, giving {1,
    // 0, 2, 3}, then row 2, giving {1, 2, 0, 3}: both rise by one. Walked the other way, the
    // result would be {2, 0, 1, 3}, with row 2 jumping two places and row 1 staying.
    if (step < 0)
        std::for_each(sorted.begin(), sorted.end(), swapWithNext);
    else
        std::for_each(sorted.rbegin(), sorted.rend(), swapWithNext);
    ReorderRows(order, CountedText(step < 0 ? "上へ移動" : "下へ移動", sorted.size()));
}

void TTableDocument::MoveRowsBefore(const std::vector<int>& rowsToMove, int before) {
    const std::vector<int> sorted = ValidRows(rowsToMove, RowCount());
    before = std::clamp(before, 0, RowCount());
    if (sorted.size() == 1) {
        const int from = sorted.front();
        // MoveRow wants the final position, while `before` counts the row itself. Moving row 1
        // before row 4 therefore targets row 3. Dropping a row just before or after itself gives
        // `from` again, which MoveRow ignores.
        MoveRow(from, before > from ? before - 1 : before);
        return;
    }
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(RowCount()));
    std::vector<bool> named(static_cast<std::size_t>(RowCount()), false);
    for (const int row : sorted)
        named[static_cast<std::size_t>(row)] = true;
    // The order is built from the unnamed rows above `before`, the named rows, then the unnamed
    // rows from `before` on. With 5 rows, {1, 3} moved before 4 gives {0, 2, 1, 3, 4}. `before`
    // may itself be a named row. With no row named the result is the identity, which ReorderRows
    // drops.
    for (int row = 0; row < before; ++row)
        if (!named[static_cast<std::size_t>(row)])
            order.push_back(row);
    order.insert(order.end(), sorted.begin(), sorted.end());
    for (int row = before; row < RowCount(); ++row)
        if (!named[static_cast<std::size_t>(row)])
            order.push_back(row);
    ReorderRows(order, CountedText("移動", sorted.size()));
}
