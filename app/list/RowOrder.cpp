#include "RowOrder.h"

#include "app/list/MaterialList.h"
#include "app/list/TextFolding.h"
#include "platform/text/FileNames.h"
#include "platform/ui/QtText.h"

#include <algorithm>
#include <numeric>

namespace {

using Column = TMaterialListModel::Column;

const RecordText* TextOf(const TTextureInfo& record, int column) {
    switch (column) {
    case Column::ColumnMethodName:
        return &record.MethodName;
    case Column::ColumnMaker:
        return &record.MakerName;
    case Column::ColumnTelephone:
        return &record.TelephoneNo;
    case Column::ColumnHomePage:
        return &record.URL;
    default:
        return nullptr;
    }
}

// Small kana sort as their large forms (ァ as ア, ッ as ツ, ヵ as カ).
char16_t LargeKana(char16_t c) {
    switch (c) {
    case u'ァ':
    case u'ィ':
    case u'ゥ':
    case u'ェ':
    case u'ォ':
    case u'ッ':
    case u'ャ':
    case u'ュ':
    case u'ョ':
    case u'ヮ':
        return static_cast<char16_t>(c + 1);
    case u'ヵ':
        return u'カ';
    case u'ヶ':
        return u'ケ';
    default:
        return c;
    }
}

// The text as a kana dictionary orders it first: folded, without sound marks (ガ as カ, パ as
// ハ) and with small kana as large ones. Texts alike there are ordered by the folded text.
QString PrimaryText(const QString& folded) {
    // Only katakana (hiragana are folded to them) can carry a sound mark or be small.
    const bool kana =
        std::any_of(folded.begin(), folded.end(), [](QChar c) { return c >= u'ァ' && c <= u'ヶ'; });
    if (!kana)
        return folded;
    QString primary = folded.normalized(QString::NormalizationForm_D);
    primary.removeIf([](QChar c) { return c == u'\u3099' || c == u'\u309A'; });
    for (QChar& c : primary)
        c = QChar(LargeKana(c.unicode()));
    return primary;
}

// A row's key: the texts of a text column, else a group and a number.
struct SortKey {
    QString primary;
    QString text;
    int group = 0;
    double number = 0;
};

// The text for display; plain ASCII (most codes, telephones, addresses) without the conversion.
QString Unicode(std::string_view bytes) {
    const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii ? QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()))
                 : ToQString(AnsiString(bytes));
}

SortKey TextKey(std::string_view bytes) {
    QString folded = FoldForSearch(Unicode(bytes));
    return {PrimaryText(folded), std::move(folded)};
}

SortKey KeyOf(const TTextureInfo& record, int column) {
    if (const RecordText* text = TextOf(record, column))
        return TextKey(text->view());
    switch (column) {
    case Column::ColumnTexture:
        return TextKey(ExtractForeignFileName(record.TextureFile));
    case Column::ColumnMappingStyle: // サイズで指定 before 枚数で指定, as in kana order
        return {QString(), QString(), record.ByCount ? 1 : 0};
    case Column::ColumnSize:
        return {QString(), QString(), record.ByCount ? 1 : 0,
                record.ByCount ? static_cast<double>(record.SheetCount) : record.RealSize};
    default:
        return {QString(), QString(), 0, record.UnitPrice};
    }
}

bool Less(const SortKey& a, const SortKey& b) {
    if (const int primaries = a.primary.compare(b.primary); primaries != 0)
        return primaries < 0;
    if (const int texts = a.text.compare(b.text); texts != 0)
        return texts < 0;
    if (a.group != b.group)
        return a.group < b.group;
    return a.number < b.number;
}

} // namespace

std::vector<int> SortedOrder(const std::vector<const TTextureInfo*>& records, int column,
                             bool descending) {
    std::vector<SortKey> keys;
    keys.reserve(records.size());
    for (const TTextureInfo* record : records)
        keys.push_back(KeyOf(*record, column));
    std::vector<int> order(records.size());
    std::iota(order.begin(), order.end(), 0);
    const auto key = [&keys](int row) -> const SortKey& {
        return keys[static_cast<std::size_t>(row)];
    };
    // Descending compares the other way round, so rows alike still keep their order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return descending ? Less(key(b), key(a)) : Less(key(a), key(b));
    });
    return order;
}
