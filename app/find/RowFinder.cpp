/*
 * Keeps the ascending list of rows whose folded text contains the folded query, and answers
 * lookups by binary search in it. SetQuery and the model's signals only drop the list; the next
 * lookup builds it again, so several changes in a row cost one search.
 */
#include "RowFinder.h"

#include "app/list/TextFolding.h"

#include <algorithm>

TRowFinder::TRowFinder(const TMaterialListModel& model, QObject* parent)
    : QObject(parent), rows(model) {
    const auto changed = [this] {
        // Dropped before the signal goes out, so that a receiver asking for the count does not get
        // the old one.
        Forget();
        Q_EMIT RowsChanged();
    };
    connect(&rows, &QAbstractItemModel::rowsInserted, this, changed);
    connect(&rows, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(&rows, &QAbstractItemModel::rowsMoved, this, changed);
    connect(&rows, &QAbstractItemModel::modelReset, this, changed);
    // A new thumbnail changes no text.
    connect(&rows, &QAbstractItemModel::dataChanged, this,
            [changed](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                if (roles != QList<int>{Qt::DecorationRole})
                    changed();
            });
}

void TRowFinder::SetQuery(const QString& text) {
    const QString folded = FoldForSearch(text);
    // Compared after folding: an edit that folds to the same text keeps the matches.
    if (folded == query)
        return;
    query = folded;
    Forget();
}

void TRowFinder::Forget() {
    matches.clear();
    matchesValid = false;
}

const std::vector<int>& TRowFinder::Matches() {
    if (matchesValid)
        return matches;
    matches.clear();
    // An empty query would be contained in every text, so it matches no row instead.
    if (!query.isEmpty())
        for (int row = 0; row < rows.RowCount(); ++row)
            if (rows.SearchText(row).contains(query))
                matches.push_back(row);
    matchesValid = true;
    return matches;
}

int TRowFinder::PlaceOf(int row) {
    const std::vector<int>& found = Matches();
    const auto place = std::lower_bound(found.begin(), found.end(), row);
    return place != found.end() && *place == row ? static_cast<int>(place - found.begin()) : -1;
}

// With matches 2, 5 and 9, row 5 gives 9, or 5 when inclusive; row 9 gives 2 when not inclusive.
int TRowFinder::Next(int row, bool inclusive) {
    const std::vector<int>& found = Matches();
    if (found.empty())
        return -1;
    const auto next = inclusive ? std::lower_bound(found.begin(), found.end(), row)
                                : std::upper_bound(found.begin(), found.end(), row);
    return next != found.end() ? *next : found.front();
}

int TRowFinder::Previous(int row) {
    const std::vector<int>& found = Matches();
    if (found.empty())
        return -1;
    if (row < 0)
        return found.back();
    const auto next = std::lower_bound(found.begin(), found.end(), row);
    return next != found.begin() ? *std::prev(next) : found.back();
}
