// Japanese line breaking of the price list's cells, with a measure where a
// full-width character is two units wide and a half-width one is one unit.
#include "app/export/LineBreaking.h"

#include <QTest>

namespace {

// Feeds texts and cell widths to BreakLines and UnbreakablePieces and compares the lines or pieces
// they return. Units is the measure handed to BreakLines; it replaces real font widths, so the
// expected breaks can be counted by hand and do not depend on installed fonts. It gives 1 to
// characters below U+0100 and to half-width forms from U+FF61 to U+FF9F, and 2 to others: "TEL 芝"
// is 3 + 1 + 2 = 6.
double Units(QStringView text) {
    double width = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        width += u < 0x100 || (u >= 0xFF61 && u <= 0xFF9F) ? 1 : 2;
    }
    return width;
}

} // namespace

class TestLineBreaking : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void breaks_data();
    void breaks();
    void unbreakablePieces_data();
    void unbreakablePieces();
};

void TestLineBreaking::breaks_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("width");
    QTest::addColumn<QStringList>("lines");
    // Expected lines are written in one string with '|' between them, so no sample text may
    // contain that character. Splitting "" gives a list with one empty string, just what the empty
    // text has to return.
    auto row = [](const char* name, const char* text, double width, const char* lines) {
        QTest::newRow(name) << QString::fromUtf8(text) << width
                            << QString::fromUtf8(lines).split(QLatin1Char('|'));
    };
    row("fits", "芝生", 10, "芝生");
    row("empty text is one empty line", "", 10, "");
    row("closing bracket stays with the word before it", "レンガ敷き (ランニングボンド)", 28,
        "レンガ敷き|(ランニングボンド)");
    // The text is 22 units wide. Cutting at 20 leaves フ alone and cutting one character earlier
    // starts the line with ー, so ターフ moves down whole.
    row("no lone last character, long-vowel mark not at the start", "株式会社グリーンターフ", 20,
        "株式会社グリーン|ターフ");
    row("no lone last character", "透水性舗装と併用", 14, "透水性舗装と|併用");
    row("no lone last character after a cut at the edge", "ABCDEFGHIJ", 9, "ABCDEFGH|IJ");
    row("opening bracket never ends a line", "材料（特注品）", 6, "材料|（特|注品）");
    // Two characters fit on a line, but 広場 would push 、 to the start of the next one, so 場 goes
    // down with it.
    row("punctuation never starts a line", "広場、駐車場。", 4, "広|場、|駐車|場。");
    row("small kana never starts a line", "インターロッキング", 8, "インター|ロッキ|ング");
    row("telephone number kept whole", "TEL 03-5555-0101", 12, "TEL|03-5555-0101");
    row("telephone number after kanji", "電話03-5555-0101", 14, "電話|03-5555-0101");
    row("full-width telephone number kept whole", "電話０３－５５５５", 14, "電話|０３－５５５５");
    row("letters and digits kept whole", "厚さ80mm寒冷地", 6, "厚さ|80mm寒|冷地");
    // The first line is exactly 21 units, as wide as the cell: a line may fill the width
    // completely.
    row("URL wider than the cell cut at the edge", "https://example.co.jp/landscape/materials", 21,
        "https://example.co.jp|/landscape/materials");
    row("blank at a break dropped", "ABC DEF", 4, "ABC|DEF");
    row("full-width blank at a break dropped", "芝生　緑化", 4, "芝生|緑化");
    row("line feeds kept", "一行目\n二行目", 20, "一行目|二行目");
}

void TestLineBreaking::breaks() {
    QFETCH(QString, text);
    QFETCH(double, width);
    QFETCH(QStringList, lines);
    QCOMPARE(BreakLines(text, width, Units), lines);
}

void TestLineBreaking::unbreakablePieces_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pieces");
    auto row = [](const char* name, const char* text, const char* pieces) {
        QTest::newRow(name) << QString::fromUtf8(text)
                            << QString::fromUtf8(pieces).split(QLatin1Char('|'));
    };
    // Blanks and line feeds separate pieces and belong to none, while a bracket is joined to the
    // character it encloses.
    row("telephone number with extension", "0120-555-0101 ext.9", "0120-555-0101|ext.9");
    row("kana and brackets", "材料（特注）です", "材|料|（特|注）|で|す");
    row("line feeds", "芝生\nTEL 03", "芝|生|TEL|03");
}

void TestLineBreaking::unbreakablePieces() {
    QFETCH(QString, text);
    QFETCH(QStringList, pieces);
    QCOMPARE(UnbreakablePieces(text), pieces);
}

// Only text functions are called here, so the tests run without an application object.
QTEST_APPLESS_MAIN(TestLineBreaking)
#include "tst_linebreaking.moc"
