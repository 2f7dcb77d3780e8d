#pragma once
// What the steps of the history change in a document, for the files that define steps.
#include "TableDocument.h"

#include <algorithm>
#include <vector>

// "削除「レンガ敷き」": the verb, then the record's method name in brackets when it has one.
QString StepText(const char* verb, const TTextureInfo& record);

struct TRowAccess {
    static const TTextureInfo* Keep(TTableDocument& d, const TTextureInfo& r) { return d.Keep(r); }
    static void Put(TTableDocument& d, int row, const TTextureInfo* r) { d.PutRow(row, r); }
    static const TTextureInfo* Take(TTableDocument& d, int row) { return d.TakeRow(row); }
    static void Set(TTableDocument& d, int row, const TTextureInfo* r) { d.SetRow(row, r); }
    static void Place(TTableDocument& d, int from, int to) { d.PlaceRow(from, to); }
    static void Show(TTableDocument& d, int row) { d.ShowRow(row); }
    static void PutRows(TTableDocument& d, const std::vector<int>& at,
                        const std::vector<const TTextureInfo*>& r) {
        d.PutRows(at, r);
    }
    static std::vector<const TTextureInfo*> TakeRows(TTableDocument& d,
                                                     const std::vector<int>& at) {
        return d.TakeRows(at);
    }
    static void Order(TTableDocument& d, const std::vector<int>& order) { d.ApplyOrder(order); }
    // The row to show after the row at `removed` went: the one now in its place, else the new
    // last one; -1 when none is left.
    static void ShowAfterRemoval(TTableDocument& d, int removed) {
        d.ShowRow(d.RowCount() == 0 ? -1 : std::min(removed, d.RowCount() - 1));
    }
};
