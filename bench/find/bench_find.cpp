// Times what the find bar does on one keystroke over 50,000 materials: fold
// the typed text and test every row's folded texts (kept by the list model).
// Compares it with a search that folds every row's texts again each time, and
// with the 30 ms a keystroke may take before typing feels stalled. Also times
// folding the rows once, as a load does. Prints times and ratios; asserts nothing.
#include "../BestTime.h"
#include "app/find/RowFinder.h"
#include "app/list/MaterialList.h"
#include "app/list/TextFolding.h"
#include "platform/text/NumberText.h"
#include "platform/ui/QtText.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int RowCount = 50000;
constexpr double KeystrokeBudget = 0.030;

TListRows MakeRows(std::vector<TTextureInfo>& records) {
    const char* const names[] = {"インターロッキングブロック舗装", "芝生（高麗芝）",
                                 "御影石 ソ表 貼り", "ﾚﾝｶﾞ敷き", "Brick red 210x100"};
    const char* const makers[] = {"株式会社 造園資材", "Quorel Materials", "ＡＢＣ建材"};
    records.resize(RowCount);
    TListRows rows(RowCount);
    for (int i = 0; i < RowCount; ++i) {
        TTextureInfo& r = records[static_cast<size_t>(i)];
        r.MethodName = AnsiText(names[i % 5]) + " " + std::to_string(i);
        r.ByCount = i % 3 == 0;
        r.RealSize = 0.001 * i + 0.5;
        r.MakerName = AnsiText(makers[i % 3]);
        r.TelephoneNo = "03-" + std::to_string(1000 + i % 9000) + "-5678";
        r.URL = "http://www.example.co.jp/products/" + std::to_string(i);
        r.UnitPrice = 1.25 * (i % 1000);
        r.Notice = AnsiText("備考 ") + std::to_string(i % 77);
        rows[static_cast<size_t>(i)].Data = &r;
        rows[static_cast<size_t>(i)].SubItems = RowTexts(r);
    }
    return rows;
}

// Searching without kept texts: every row's texts converted and folded again.
int SearchRefolding(const TMaterialListModel& model, const QString& typed) {
    const QString query = FoldForSearch(typed);
    int found = 0;
    for (int row = 0; row < model.RowCount(); ++row)
        for (const AnsiString& text : model.Item(row).SubItems)
            if (FoldForSearch(ToQString(text)).contains(query)) {
                ++found;
                break;
            }
    return found;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SetDecimalSeparator('.');
    std::vector<TTextureInfo> records;
    TImageList images;
    TMaterialListModel model(images);

    TListRows rows;
    const double madeRows = BestTime([&] { rows = MakeRows(records); });
    const double listedRows =
        BestTime([&] { model.Reset(std::move(rows)); }, [&] { rows = MakeRows(records); });
    // The list makes the search texts when first needed or while the program is idle; the first
    // search of a list whose texts are not made yet makes them all.
    const double foldedRows = BestTime(
        [&] {
            for (int row = 0; row < model.RowCount(); ++row)
                model.SearchText(row);
        },
        [&] { model.Reset(MakeRows(records)); });
    std::printf("%d rows: texts made in %.1f ms; put in the list in %.1f ms; folded for search "
                "(idle, or at the first search) in %.1f ms (%.2fx the making)\n",
                RowCount, madeRows * 1e3, listedRows * 1e3, foldedRows * 1e3,
                foldedRows / madeRows);

    const char* const queries[] = {"れんが", "ｲﾝﾀｰ", "ａｂｃ", "5678", "大理石"};
    for (const char* typed : queries) {
        const QString text = QString::fromUtf8(typed);
        TRowFinder finder(model);
        int matches = 0;
        const double kept = BestTime([&] {
            finder.SetQuery(QString());
            finder.SetQuery(text);
            matches = finder.MatchCount();
        });
        int refoldMatches = 0;
        const double refolding = BestTime([&] { refoldMatches = SearchRefolding(model, text); });
        std::printf("'%s': %d matches (%d refolding); keystroke %.2f ms = %.2f of the 30 ms "
                    "budget; refolding every row %.1f ms, %.1fx slower\n",
                    typed, matches, refoldMatches, kept * 1e3, kept / KeystrokeBudget,
                    refolding * 1e3, refolding / kept);
    }
    return 0;
}
