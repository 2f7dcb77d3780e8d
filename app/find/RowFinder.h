#pragma once
// Finding materials in the list: which rows hold a text, and which of them
// comes next from a given row. Works on the folded texts the model keeps, so a
// search reads no record and converts nothing.
#include "app/list/MaterialList.h"

#include <QObject>
#include <QString>
#include <vector>

class TRowFinder : public QObject {
    Q_OBJECT
public:
    explicit TRowFinder(const TMaterialListModel& rows, QObject* parent = nullptr);

    // The text to find, as the user typed it (folded here).
    void SetQuery(const QString& text);
    bool HasQuery() const { return !query.isEmpty(); }

    // Rows that hold the text, in row order. Found again only after the query
    // or the rows changed.
    const std::vector<int>& Matches();
    int MatchCount() { return static_cast<int>(Matches().size()); }
    // 0-based place of `row` among the matches, -1 when it is none.
    int PlaceOf(int row);
    // The first match after `row` (at `row` too when `inclusive`), wrapping at
    // the end; `row` -1 starts at the top. -1 when nothing matches.
    int Next(int row, bool inclusive = false);
    // The first match before `row`, wrapping at the top; `row` -1 starts at the
    // bottom. -1 when nothing matches.
    int Previous(int row);

Q_SIGNALS:
    // The rows changed, so the matches may have.
    void RowsChanged();

private:
    void Forget();

    const TMaterialListModel& rows;
    QString query;
    std::vector<int> matches;
    bool matchesValid = false;
};
