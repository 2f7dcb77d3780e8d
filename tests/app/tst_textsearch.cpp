// Search in the material list: folding of Japanese and ASCII text, and which
// row the finder picks next, over a model built from records.
#include "ScriptedUi.h"
#include "app/find/RowFinder.h"
#include "app/list/MaterialList.h"
#include "app/list/TextFolding.h"
#include "platform/text/NumberText.h"

#include <QAbstractItemModelTester>
#include <QtTest>
#include <deque>

namespace {

// Checks how text is folded for search and which rows a finder reports for a query. The folding
// tests compare folded strings directly. The others put hand-made records into a
// TMaterialListModel, attach a TRowFinder and compare row numbers. The model's items point at
// records in a shared deque, which grows through the whole run, while init gives each test an
// empty model. The decimal separator is shared too, and init sets it because sizes and prices are
// searched as shown text.
TTextureInfo Material(const char* name, const char* maker = "", const char* telephone = "",
                      const char* url = "", const char* notice = "", const char* texture = "") {
    TTextureInfo record;
    record.MethodName = Sjis(name);
    record.TextureFile = Sjis(texture);
    record.MakerName = Sjis(maker);
    record.TelephoneNo = Sjis(telephone);
    record.URL = Sjis(url);
    record.Notice = Sjis(notice);
    // With every other size at 1, a search for "12.500" can only meet the one record that
    // FillMaterials gives 12.5.
    record.RealSize = 1.0;
    return record;
}

// The records the rows show; a deque keeps their addresses.
std::deque<TTextureInfo> records;

// Callers often pass a temporary record, so the item must point at the copy in the deque. Nothing
// removes records, so the pointer also stays good after the row has been taken out of the model.
TListItem Row(const TTextureInfo& record) {
    TListItem item;
    item.Data = &records.emplace_back(record);
    item.SubItems = RowTexts(record);
    return item;
}

} // namespace

class TestTextSearch : public QObject {
    Q_OBJECT

private:
    // Declared before the model, so it is destroyed after it; the model is constructed over this
    // list.
    TImageList images;
    std::unique_ptr<TMaterialListModel> model;

    // The parameter hides the deque of the same name; Row still appends to the deque, so each
    // filled row adds one record there.
    void Fill(std::initializer_list<TTextureInfo> records) {
        for (const TTextureInfo& record : records)
            model->Append(Row(record));
    }
    // The five materials most tests search in.
    void FillMaterials() {
        // A row given by count: it shows the mapping style 枚数で指定 and "16 枚", and two of the column
        // searches look for these.
        TTextureInfo lawn = Material("芝生", "緑化工業");
        lawn.ByCount = true;
        lawn.SheetCount = 16;
        TTextureInfo granite = Material("御影石", "ＡＢＣ石材", "06-5555-0202");
        granite.RealSize = 12.5;
        granite.UnitPrice = 9999.999;
        // The expected row numbers depend on this order: 0 brick, 1 lawn, 2 granite, 3 the name in
        // half-width katakana, 4 the name in hiragana. Rows 0 and 4 hold the same word in
        // different scripts, which makes {0, 4} the usual answer.
        Fill({Material("レンガ敷き", "株式会社テラ", "03-5555-0101", "http://www.example.com/brick",
                       "備考１", "C:\\Data\\テクスチャ\\赤レンガ.BMP"),
              lawn, granite, Material("ｲﾝﾀｰﾛｯｷﾝｸﾞﾌﾞﾛｯｸ", "Terra Co."),
              Material("れんが積み（化粧）")});
    }
    // The finder lives only for this call, so the matches are returned by value. Call it after the
    // rows are in; tests that change rows later keep a finder of their own.
    std::vector<int> Find(const QString& text) {
        TRowFinder finder(*model);
        finder.SetQuery(text);
        return finder.Matches();
    }

private Q_SLOTS:
    void init() {
        SetDecimalSeparator('.');
        model = std::make_unique<TMaterialListModel>(images);
    }
    void cleanup() { model.reset(); }

    void foldingMakesTheFormsEqual_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        const auto row = [](const char* name, const char* typed, const char* stored) {
            QTest::newRow(name) << Utf8(typed) << Utf8(stored);
        };
        // Half-width ｶﾞ is two characters, the kana and its sound mark, and ガ is one, so folding
        // has to join a pair and not just map single characters.
        row("half-width katakana with sound mark", "ﾚﾝｶﾞ", "レンガ");
        row("hiragana", "れんが", "レンガ");
        row("katakana stays", "レンガ", "レンガ");
        row("half-width handakuten", "ﾊﾟﾋﾟﾌﾟ", "パピプ");
        row("half-width long vowel", "ｲﾝﾀｰﾛｯｷﾝｸﾞ", "インターロッキング");
        row("small kana", "ぁぃぅぇぉっゃゅょ", "ァィゥェォッャュョ");
        row("hiragana vu", "ゔ", "ヴ");
        row("iteration mark", "ゝゞ", "ヽヾ");
        row("full-width capitals", "ＡＢＣ", "abc");
        row("full-width small letters", "ａｂｃ", "ABC");
        row("ASCII case", "Terra", "TERRA");
        row("full-width digits", "０３５５", "0355");
        row("full-width hyphen", "０３－５５５５", "03-5555");
        row("full-width space", "御影　石", "御影 石");
        // Two look-alike characters with different codes, U+FF5E and U+301C, have to meet in one
        // folded form.
        row("full-width tilde and wave dash", "～", "〜");
        row("half-width katakana word", "ｶﾀｶﾅ", "カタカナ");
        row("hiragana with separate sound mark", "か\u3099", "ガ");
    }
    void foldingMakesTheFormsEqual() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // Both sides are folded, so these rows fix only that the forms meet, not what the folded
        // form is. halfWidthSoundMarkFoldsToOneCharacter pins that down for one case.
        QCOMPARE(FoldForSearch(typed), FoldForSearch(stored));
    }

    void foldingKeepsDifferentWordsApart_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("sound mark counts") << Utf8("レンカ") << Utf8("レンガ");
        QTest::newRow("half-width sound mark counts") << Utf8("ﾚﾝｶ") << Utf8("レンガ");
        QTest::newRow("handakuten is not dakuten") << Utf8("パ") << Utf8("バ");
        QTest::newRow("small kana is not large") << Utf8("ッ") << Utf8("ツ");
        QTest::newRow("kanji are not folded") << Utf8("石") << Utf8("岩");
        QTest::newRow("digits stay digits") << Utf8("１") << Utf8("l");
    }
    void foldingKeepsDifferentWordsApart() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QVERIFY(FoldForSearch(first) != FoldForSearch(second));
    }

    // Characters folded one by one fold as the composition would fold them:
    // a half-width kana after the character makes the whole text take the
    // composition, and must not change how the character folds.
    void everyCharacterFoldsAsComposed() {
        const QString halfWidthKa = Utf8("ｶ");
        const QString ka = Utf8("カ");
        // Covers the codes from U+0020 to U+FFFD that fit in one QChar. Surrogates are skipped
        // because half a pair is no character by itself.
        for (char32_t code = 0x20; code < 0xFFFE; ++code) {
            if (code >= 0xD800 && code < 0xE000)
                continue;
            const QString alone(QChar(static_cast<char16_t>(code)));
            // For "A" the left side folds "Aｶ" and must give "aカ", the same as folding "A" alone
            // and adding カ. The first character that differs ends the test and is named by its
            // code.
            if (FoldForSearch(alone + halfWidthKa) != FoldForSearch(alone) + ka)
                QFAIL(qPrintable(QStringLiteral("U+%1").arg(static_cast<uint>(code), 4, 16)));
        }
    }

    void halfWidthSoundMarkFoldsToOneCharacter() {
        QCOMPARE(FoldForSearch(Utf8("ｶﾞ")), Utf8("ガ"));
        // A decomposed result, カ followed by a combining mark, would look the same on screen but
        // count as two characters.
        QCOMPARE(FoldForSearch(Utf8("ｶﾞ")).size(), 1);
    }

    void findsInEveryTextColumn_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::vector<int>>("rows");
        const auto row = [](const char* name, const char* typed, std::vector<int> rows) {
            QTest::newRow(name) << Utf8(typed) << rows;
        };
        row("katakana in the method name", "レンガ", {0, 4});
        row("half-width katakana", "ﾚﾝｶﾞ", {0, 4});
        row("hiragana", "れんが", {0, 4});
        row("hiragana finds half-width katakana", "いんたーろっきんぐ", {3});
        row("maker", "株式会社", {0});
        row("maker in full-width letters, typed ASCII", "abc", {2});
        // Row 0 is not expected although its maker contains テラ: folding joins widths, cases and
        // kana, but does not turn Latin letters into katakana.
        row("maker in ASCII, typed full-width", "ｔｅｒｒａ", {3});
        row("telephone", "03-5555", {0});
        row("telephone typed full-width", "０６－５５５５", {2});
        row("home page", "EXAMPLE.COM", {0});
        row("remark", "備考1", {0});
        row("mapping style", "枚数で指定", {1});
        row("size as shown", "12.500", {2});
        row("price as shown", "9999.999", {2});
        row("count rows show their count", "16 枚", {1});
        row("texture file name", "赤れんが.bmp", {0});
        // "Data" is a folder in the texture path of row 0, whose file name alone is found by the
        // row above.
        row("texture folder is not searched", "data", {});
        row("nothing", "大理石", {});
        // The name of row 0 ends in 敷き and its maker begins with 株式. The columns must therefore
        // not run together in the searched text, or this query would hit.
        row("no match across two columns", "敷き株式", {});
    }
    void findsInEveryTextColumn() {
        QFETCH(QString, typed);
        QFETCH(std::vector<int>, rows);
        FillMaterials();
        QCOMPARE(Find(typed), rows);
    }

    // The matches are rows 0 and 4, and -1 stands for no selection. From row 2 the next match is 4
    // and the previous 0; from row 4 the next wraps to 0. The inclusive flag goes to Next only:
    // with it, row 0 may answer for itself.
    void nextStartsAfterTheRowAndWraps_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("inclusive");
        QTest::addColumn<int>("next");
        QTest::addColumn<int>("previous");
        QTest::newRow("no selection") << -1 << false << 0 << 4;
        QTest::newRow("on the first match") << 0 << false << 4 << 4;
        QTest::newRow("on the first match, inclusive") << 0 << true << 0 << 4;
        QTest::newRow("between matches") << 2 << false << 4 << 0;
        QTest::newRow("on the last match wraps") << 4 << false << 0 << 0;
    }
    void nextStartsAfterTheRowAndWraps() {
        QFETCH(int, from);
        QFETCH(bool, inclusive);
        QFETCH(int, next);
        QFETCH(int, previous);
        FillMaterials();
        TRowFinder finder(*model);
        finder.SetQuery(Utf8("れんが"));
        QCOMPARE(finder.Next(from, inclusive), next);
        QCOMPARE(finder.Previous(from), previous);
    }

    void placeAndCountOfMatches() {
        FillMaterials();
        TRowFinder finder(*model);
        finder.SetQuery(Utf8("ﾚﾝｶﾞ"));
        QCOMPARE(finder.MatchCount(), 2);
        // PlaceOf gives the position among the matches, not a row: row 4 is the second match, so
        // its place is 1. A row that does not match gives -1.
        QCOMPARE(finder.PlaceOf(0), 0);
        QCOMPARE(finder.PlaceOf(4), 1);
        QCOMPARE(finder.PlaceOf(2), -1);
        // An empty query means no search, not a match in every row, so the count is 0 and both
        // directions return -1.
        finder.SetQuery(QString());
        QVERIFY(!finder.HasQuery());
        QCOMPARE(finder.MatchCount(), 0);
        QCOMPARE(finder.Next(0), -1);
        QCOMPARE(finder.Previous(0), -1);
    }

    void matchesFollowChangedRows() {
        FillMaterials();
        TRowFinder finder(*model);
        // Attached before SetQuery, so the final count of 5 also shows that setting a query sends
        // no RowsChanged. The five are the record change, the move, the take, the insert and the
        // clear; ImageChanged adds none.
        QSignalSpy changed(&finder, &TRowFinder::RowsChanged);
        finder.SetQuery(Utf8("レンガ"));
        QCOMPARE(finder.Matches(), (std::vector<int>{0, 4}));

        // Writing to the record tells the model nothing; the finder sees the new name only after
        // RecordChanged(1).
        const_cast<TTextureInfo*>(model->Item(1).Data)->MethodName = Sjis("レンガ舗装"); // ours
        model->RecordChanged(1);
        QCOMPARE(finder.Matches(), (std::vector<int>{0, 1, 4}));

        model->Move(4, 2);
        QCOMPARE(finder.Matches(), (std::vector<int>{0, 1, 2}));

        TListItem taken = model->Take(0);
        QCOMPARE(finder.Matches(), (std::vector<int>{0, 1}));
        // After the take the rows are lawn, hiragana brick, granite, interlocking. Putting the
        // taken row at 3 places it before the last one, so the matches become 0, 1 and 3.
        model->Insert(3, std::move(taken));
        QCOMPARE(finder.Matches(), (std::vector<int>{0, 1, 3}));

        model->ImageChanged(0); // a thumbnail changes no text
        model->Clear();
        QCOMPARE(finder.MatchCount(), 0);
        QCOMPARE(changed.count(), 5);
    }

    // Rows put in at once are folded for search only when a search needs them or while the
    // program is idle: a search right away finds every row, and idle time folds the rest.
    void rowsPutInAtOnceAreFoldedWhenNeededOrIdle() {
        // Made anew for each Reset, because the second half needs rows that no search has folded
        // yet. The odd rows carry the brick name: 1000 matches, the last in row 1999.
        const auto rows = [] {
            TListRows made;
            for (int i = 0; i < 2000; ++i)
                made.push_back(Row(Material(i % 2 ? "レンガ敷き" : "芝生")));
            return made;
        };
        model->Reset(rows());
        QVERIFY(!model->Item(1999).SearchText);
        TRowFinder finder(*model);
        finder.SetQuery(Utf8("れんが"));
        QCOMPARE(finder.MatchCount(), 1000);
        QCOMPARE(finder.Matches().back(), 1999);

        model->Reset(rows());
        QVERIFY(!model->Item(0).SearchText);
        // Waits in the event loop, which gives the idle work its turn; no finder query is made
        // after this second Reset.
        QTRY_VERIFY(model->Item(1999).SearchText.has_value());
        for (int row = 0; row < model->RowCount(); ++row)
            QVERIFY(model->Item(row).SearchText.has_value());
        QCOMPARE(*model->Item(1).SearchText, model->SearchText(1));
        QVERIFY(model->SearchText(1).contains(FoldForSearch(Utf8("れんが"))));
    }

    void movingAndTakingKeepTheRows() {
        // Attached while the model is still empty, so the signals of the appends are checked as
        // well as those of the moves and the take.
        QAbstractItemModelTester tester(model.get(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        FillMaterials();
        const TTextureInfo* first = model->Item(0).Data;
        // The target is the row's index after the move. Qt's own beginMoveRows counts differently
        // and would name 5 for a move to the end of five rows.
        model->Move(0, 4);
        QCOMPARE(model->Item(4).Data, first);
        model->Move(4, 0);
        QCOMPARE(model->Item(0).Data, first);
        model->Move(0, 5); // out of range: nothing
        model->Move(-1, 0);
        QCOMPARE(model->Item(0).Data, first);
        TListItem taken = model->Take(0);
        QCOMPARE(taken.Data, first);
        QCOMPARE(model->RowCount(), 4);
        // A row out of range gives back an item with null Data, so callers can tell that nothing
        // was taken.
        QVERIFY(!model->Take(7).Data);
    }
};

// QTEST_MAIN creates the application object and runs the private slots. The .moc include after it
// is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestTextSearch)
#include "tst_textsearch.moc"
