// Commands on several rows in the main window: a selection of rows deleted, moved, duplicated and
// exported; rows dragged; pictures dropped from a file manager; the sort order; the price change
// of many rows. Each change is one undo step.
#include "EditDialogScript.h"
#include "WindowFixture.h"
#include "app/list/RowOrder.h"
#include "app/tools/PriceChange.h"
#include "app/tools/PriceChangeDialog.h"
#include "app/tools/SortDialog.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QUrl>

namespace {

// Builds a record with just the fields a sort or a price change looks at. By default it costs
// nothing and is sized by size, 1.0. The name is given in UTF-8 and stored as a table holds it,
// through Sjis.
TTextureInfo Named(const char* utf8, double price = 0, double size = 1.0, bool byCount = false,
                   int count = 0) {
    TTextureInfo record;
    record.MethodName = Sjis(utf8);
    record.UnitPrice = price;
    record.RealSize = size;
    record.ByCount = byCount;
    record.SheetCount = count;
    return record;
}

// Gives the names in sorted order, joined by "|", so that a whole order is compared as one text.
// SortedOrder returns positions in the pointer list, which match those in records because the
// pointers are added in the same order.
QString SortedNames(const std::vector<TTextureInfo>& records, int column, bool descending) {
    std::vector<const TTextureInfo*> pointers;
    for (const TTextureInfo& record : records)
        pointers.push_back(&record);
    QStringList names;
    for (const int index : SortedOrder(pointers, column, descending))
        names << ToQString(records[static_cast<std::size_t>(index)].MethodName);
    return names.join(QLatin1Char('|'));
}

} // namespace

// The order of a sort, without a window.
class TestRowOrder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void kanaOfEveryKindAndWidthSortAlikeAndKeepTheirOrder_data() {
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QString>("names");
        // ｱｲｽ, あいす and アイス are one word: they stay in the order they had, either way.
        QTest::newRow("ascending")
            << false << Utf8("Brick|brick2|ｱｲｽ|あいす|アイス|イカ|ガラス|かわら|はす|バス|パン");
        // The descending order is not the ascending one read backwards: the three words that count
        // as equal keep their order among themselves.
        QTest::newRow("descending")
            << true << Utf8("パン|バス|はす|かわら|ガラス|イカ|ｱｲｽ|あいす|アイス|brick2|Brick");
    }
    void kanaOfEveryKindAndWidthSortAlikeAndKeepTheirOrder() {
        QFETCH(bool, descending);
        QFETCH(QString, names);
        // Latin letters sort before kana; ｶﾞﾗｽ (half width, with its sound mark) is ガラス, which
        // comes before かわら as カラス would: a sound mark counts only between words alike.
        const std::vector<TTextureInfo> records = {
            Named("かわら"), Named("ｱｲｽ"),   Named("brick2"), Named("イカ"),
            Named("あいす"), Named("Brick"), Named("ｶﾞﾗｽ"),   Named("アイス"),
            Named("パン"),   Named("バス"),  Named("はす"),
        };
        // The test data write the word in full width, while the record holds it in half width. The
        // names come back as stored, so the expected text is changed to match.
        QString expected = names;
        expected.replace(Utf8("ガラス"), Utf8("ｶﾞﾗｽ"));
        QCOMPARE(SortedNames(records, TMaterialListModel::ColumnMethodName, descending), expected);
    }

    void sizesAndPricesSortAsNumbers_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QString>("names");
        // The prices are a 10, b 9.5, c 100, d 9.5 and e 1000. The tied b and d keep the order
        // they had, b before d, in the descending sort too.
        QTest::newRow("price") << int(TMaterialListModel::ColumnUnitPrice) << false
                               << QStringLiteral("b|d|a|c|e");
        QTest::newRow("price descending")
            << int(TMaterialListModel::ColumnUnitPrice) << true << QStringLiteral("e|c|a|b|d");
        // By size first (by their size), then by count (by their count).
        QTest::newRow("size") << int(TMaterialListModel::ColumnSize) << false
                              << QStringLiteral("c|a|d|e|b");
        // Only the way of sizing is compared here, so a, c and d (by size) and then b and e (by
        // count) each keep their order.
        QTest::newRow("mapping style")
            << int(TMaterialListModel::ColumnMappingStyle) << false << QStringLiteral("a|c|d|b|e");
    }
    void sizesAndPricesSortAsNumbers() {
        QFETCH(int, column);
        QFETCH(bool, descending);
        QFETCH(QString, names);
        // As texts, "100.000" would come before "9.500".
        const std::vector<TTextureInfo> records = {
            Named("a", 10.0, 12.5), Named("b", 9.5, 1.0, true, 16),   Named("c", 100.0, 2.0),
            Named("d", 9.5, 100.0), Named("e", 1000.0, 1.0, true, 4),
        };
        QCOMPARE(SortedNames(records, column, descending), names);
    }
};

// The new prices, without a window.
class TestPriceChange : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { SetDecimalSeparator('.'); }

    void roundedToAThousandthAndBounded_data() {
        QTest::addColumn<bool>("percent");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("changed");
        QTest::addColumn<bool>("inBounds");
        // The percentage is the share of the old price that remains, not the rise: 110 makes 1.25
        // into 1.375, and 100 leaves a price as it is apart from rounding.
        QTest::newRow("ten percent more") << true << 110.0 << 1.25 << 1.375 << true;
        // 3.0 times 0.33333 is 0.99999, which rounds to 1.000.
        QTest::newRow("a third, rounded") << true << 33.333 << 3.0 << 1.0 << true;
        // 2.0625 is exact in binary, so this is a true tie. Rounding half to even would give
        // 2.062.
        QTest::newRow("half up, away from zero") << true << 100.0 << 2.0625 << 2.063 << true;
        // The double nearest to 1.0005 lies a little below it, so this is no tie and goes down to
        // 1.000.
        QTest::newRow("just under half") << true << 100.0 << 1.0005 << 1.0 << true;
        QTest::newRow("the top exactly") << false << 0.999 << 9999.0 << 9999.999 << true;
        // 9999.999 times 1.00001 is about 10000.099. The price is still worked out and returned,
        // and PriceInBounds is what turns it down.
        QTest::newRow("over the top") << true << 100.001 << 9999.999 << 10000.099 << false;
        QTest::newRow("down to zero") << false << -1.25 << 1.25 << 0.0 << true;
        QTest::newRow("below zero") << false << -0.001 << 0.0 << -0.001 << false;
        // -0.0004 is below zero before rounding but zero after it, and the bounds are checked on
        // the rounded price.
        QTest::newRow("a rounding to zero") << false << -0.0004 << 0.0 << 0.0 << true;
    }
    void roundedToAThousandthAndBounded() {
        QFETCH(bool, percent);
        QFETCH(double, value);
        QFETCH(double, price);
        QFETCH(double, changed);
        QFETCH(bool, inBounds);
        const TPriceChange change{percent ? TPriceChange::Kind::Percent : TPriceChange::Kind::Add,
                                  value};
        const double result = ChangedPrice(price, change);
        QCOMPARE(result, changed);
        // 0.0 and -0.0 compare equal, so the check above cannot tell them apart and the sign bit
        // is looked at separately. Rounding -0.0004 is a case where a negative zero could come
        // out.
        QVERIFY(!std::signbit(result) || result < 0); // never a negative zero
        QCOMPARE(PriceInBounds(result), inBounds);
    }

    void theDialogShowsOldAndNewPricesAndRefusesOutOfBounds() {
        ScriptedUi ui;
        const TTextureInfo cheap = Named("安い", 1.0);
        const TTextureInfo dear = Named("高い", 9500.0);
        std::vector<const TTextureInfo*> records = {&cheap, &dear};
        // With the two records above this makes PreviewRows + 4, so the preview has to stop before
        // the end of the list.
        for (int i = 0; i < TPriceChangeDialog::PreviewRows + 2; ++i)
            records.push_back(&cheap);
        TPriceChangeDialog dialog(nullptr, records);
        QCOMPARE(dialog.Preview->rowCount(), TPriceChangeDialog::PreviewRows);
        dialog.PercentEdit->setValue(110.0);
        // Column 1 of the preview holds the old price and column 2 the new one. At 110 percent the
        // first row goes from 1.000 to 1.100, while the second would reach 10450 and shows a text
        // in place of a price.
        QCOMPARE(dialog.Preview->item(0, 1)->text(), QStringLiteral("1.000"));
        QCOMPARE(dialog.Preview->item(0, 2)->text(), QStringLiteral("1.100"));
        QCOMPARE(dialog.Preview->item(1, 2)->text(), Utf8("範囲外"));
        ui.AnswerMessage(IDOK);
        dialog.accept(); // refused: 10450 is over the top
        // The result of a QDialog starts as Rejected, so this shows that accept did not go
        // through. One price out of bounds is enough to refuse the change for all the records.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(ui.Messages().size(), std::size_t(1));
        QVERIFY(ToQString(ui.Messages()[0].text).contains(Utf8("高い：9500.000 → 10450.000")));
        // Switches from percent to adding, which also disables the percent field. With -0.5 the
        // prices become 0.5 and 9499.5, both within bounds, so the second accept succeeds without
        // a message.
        dialog.AddButton->setChecked(true);
        dialog.AddEdit->setValue(-0.5);
        QCOMPARE(dialog.Preview->item(0, 2)->text(), QStringLiteral("0.500"));
        QVERIFY(!dialog.PercentEdit->isEnabled());
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.Change().kind, TPriceChange::Kind::Add);
        QVERIFY(ui.Problems().isEmpty());
    }
};

// The commands in the main window.
class TestSeveralRows : public QObject {
    Q_OBJECT

private:
    TWindowFixture w;
    // Watches the window's list model and reports any broken model rule as a test failure. It
    // refers to a model that belongs to the window, so it has to go before the window does.
    std::unique_ptr<QAbstractItemModelTester> tester;

    TMainForm& Form() { return *w.form; }
    ScriptedUi& Ui() { return *w.ui; }
    int Steps() { return Form().History->Count(); }
    // Reads the names back from the file through a document of its own, so that the file is
    // checked and not the window's rows. A file that cannot be read gives a text that matches no
    // expected list.
    QString SavedNames(const QString& file) {
        TTableDocument document;
        if (document.Load(Ansi(file)) != TableLoaded)
            return QStringLiteral("(unreadable)");
        QStringList names;
        for (int row = 0; row < document.RowCount(); ++row)
            names << ToQString(document.Record(row)->MethodName);
        return names.join(QLatin1Char('|'));
    }
    void Select(std::vector<int> rows) {
        Form().ListView->SelectRows(rows);
        Form().ListView->setFocus();
    }

private Q_SLOTS:
    // Every test starts with brick, lawn and granite loaded and no undo steps. The tester is
    // attached after the load, so it checks the changes that the test itself makes.
    void init() {
        START_WINDOW(w);
        w.LoadThree();
        tester = std::make_unique<QAbstractItemModelTester>(
            &Form().ListModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }
    void cleanup() {
        tester.reset();
        STOP_WINDOW(w);
    }

    void clicksWithShiftAndCtrlSelectSeveralRows() {
        QWidget* viewport = Form().ListView->viewport();
        // The position is worked out anew at each call, from where the list shows the row at that
        // moment.
        const auto rowCenter = [this](int row) {
            return Form().ListView->visualRect(w.List().index(row, 1)).center();
        };
        QTest::mouseClick(viewport, Qt::LeftButton, {}, rowCenter(0));
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, rowCenter(2));
        QCOMPARE(Form().ListView->SelectedRows(), (std::vector<int>{0, 2}));
        QCOMPARE(Form().ListView->SelectedRow(), 2); // the current row: edit and copy act on it
        // Shift selects the range from the row clicked last, 2, to row 0, so row 1 joins the
        // selection.
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, rowCenter(0));
        QCOMPARE(Form().ListView->SelectedRows(), (std::vector<int>{0, 1, 2}));
    }

    void deletingSelectedRowsIsOneStepUndoneToTheFile() {
        // Saving first gives the bytes to compare with at the end, and a saved state that undo can
        // come back to.
        Ui().AnswerFileDialog(Ansi(w.Path("first.LTD")));
        Form().BitBtnSaveClick();
        const AnsiString saved = ReadBytes(w.Path("first.LTD"));
        Select({0, 2});
        Ui().AnswerMessage(IDYES);
        QTest::mouseClick(Form().ButtonDel, Qt::LeftButton);
        // Only the start of the question is compared: with several rows it gives their number.
        QVERIFY(ToQString(Ui().Messages().back().text)
                    .startsWith(Utf8("選択した 2 件の材料を削除します")));
        QCOMPARE(w.Names(), Utf8("芝生"));
        QCOMPARE(Steps(), 1);
        QVERIFY(Form().IsModified());
        QVERIFY(QFile::exists(w.Path("first.LTD")));
        w.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.Names(), Utf8("レンガ敷き|芝生|御影石"));
        // Undo is back at the state that was saved, so the table no longer counts as changed.
        QVERIFY(!Form().IsModified());
        QCOMPARE(w.ThumbnailColor(2), GraniteColor); // the row came back with its thumbnail
        Ui().AnswerFileDialog(Ansi(w.Path("again.LTD")));
        Form().BitBtnSaveClick();
        QCOMPARE(ReadBytes(w.Path("again.LTD")), saved);
    }

    // More runs of rows than the list takes one by one: the list starts again from the new rows.
    void deletingManyRunsOfRowsAndUndoing() {
        // Twenty granites go in at row 1: brick at 0, granites at 1 to 20, the lawn at 21 and the
        // first granite at 22, 23 rows in all.
        std::vector<TTextureInfo> copies(20, *Form().Document->Record(2));
        Form().Document->InsertRows(1, copies, QStringLiteral("granites"));
        std::vector<int> everyOther;
        // Rows 1, 3, 5 and so on to 21 are eleven rows with no two side by side, so each one is a
        // run of its own. They are ten of the added granites and the lawn.
        for (int row = 1; row <= 21; row += 2)
            everyOther.push_back(row);
        Select(everyOther); // 11 runs
        Ui().AnswerMessage(IDYES);
        QTest::mouseClick(Form().ButtonDel, Qt::LeftButton);
        // 23 less 11 is 12: the brick, ten added granites and the granite from the file, which is
        // now row 11.
        QCOMPARE(w.List().RowCount(), 12);
        QCOMPARE(w.Name(0), Utf8("レンガ敷き"));
        QCOMPARE(w.Name(11), Utf8("御影石"));
        QCOMPARE(Form().ListView->SelectedRow(), 1); // the row in place of the first deleted
        w.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.List().RowCount(), 23);
        QCOMPARE(w.Name(21), Utf8("芝生"));
        QCOMPARE(w.ThumbnailColor(21), LawnColor);
        QCOMPARE(w.ThumbnailColor(1), GraniteColor);
        // The second undo takes back the insertion of the twenty granites, which was a step of its
        // own.
        w.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.Names(), Utf8("レンガ敷き|芝生|御影石"));
    }

    void movingSelectedRowsKeepsThemSelected_data() {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("selected");
        QTest::newRow("down") << "0,1" << int(Qt::Key_Down) << Utf8("御影石|レンガ敷き|芝生")
                              << "1,2";
        QTest::newRow("up") << "1,2" << int(Qt::Key_Up) << Utf8("芝生|御影石|レンガ敷き") << "0,1";
        // Row 0 has nowhere to go, so the whole move is refused. The granite at row 2 stays as
        // well and does not move up alone.
        QTest::newRow("up from the top")
            << "0,2" << int(Qt::Key_Up) << Utf8("レンガ敷き|芝生|御影石") << "0,2";
    }
    void movingSelectedRowsKeepsThemSelected() {
        QFETCH(QString, rows);
        QFETCH(int, key);
        QFETCH(QString, names);
        QFETCH(QString, selected);
        std::vector<int> chosen;
        // The rows are written as text in the test data, "0,2" for rows 0 and 2, and the selection
        // is turned back into such a text for the comparison.
        for (const QString& row : rows.split(QLatin1Char(',')))
            chosen.push_back(row.toInt());
        Select(chosen);
        w.Key(key, Qt::ControlModifier);
        QCOMPARE(w.Names(), names);
        QStringList now;
        for (const int row : Form().ListView->SelectedRows())
            now << QString::number(row);
        QCOMPARE(now.join(QLatin1Char(',')), selected);
        // The names in file order stand for a refused move, which must leave no undo step. A move
        // that changes the order makes exactly one.
        QCOMPARE(Steps(), names == Utf8("レンガ敷き|芝生|御影石") ? 0 : 1);
        // The thumbnail must travel with its row, so the colour expected in row 0 follows from the
        // first expected name.
        QCOMPARE(w.ThumbnailColor(0), names.startsWith(Utf8("御影石")) ? GraniteColor
                                      : names.startsWith(Utf8("芝生")) ? LawnColor
                                                                       : BrickColor);
    }

    void duplicatingSelectedRowsAppendsThemInOneStep() {
        Select({0, 2});
        w.Key(Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(w.Names(), Utf8("レンガ敷き|芝生|御影石|レンガ敷き|御影石"));
        // The new rows become the selection. With the Copy button, the original stays selected
        // instead.
        QCOMPARE(Form().ListView->SelectedRows(), (std::vector<int>{3, 4}));
        QCOMPARE(Steps(), 1);
        QCOMPARE(w.ThumbnailColor(4), GraniteColor);
        w.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.Names(), Utf8("レンガ敷き|芝生|御影石"));
    }

    void draggedRowsLandWhereDropped() {
        TMaterialListModel& list = Form().ListModel();
        // A view drags cells and not rows: two cells of row 1 and one of row 2 stand for the two
        // rows 1 and 2, each moved once.
        std::unique_ptr<QMimeData> dragged(
            list.mimeData({list.index(1, 0), list.index(1, 1), list.index(2, 0)}));
        QVERIFY(list.canDropMimeData(dragged.get(), Qt::MoveAction, 0, 0, {}));
        // Row 0 with an invalid parent means the gap above row 0, so lawn and granite land before
        // the brick.
        list.dropMimeData(dragged.get(), Qt::MoveAction, 0, 0, {});
        QCOMPARE(w.Names(), Utf8("芝生|御影石|レンガ敷き"));
        QCOMPARE(Steps(), 1);
        // Dropped on a row: before it.
        std::unique_ptr<QMimeData> again(list.mimeData({list.index(0, 0)}));
        // Row and column -1 with a valid parent is how Qt reports a drop on an item, here a cell
        // of row 2. The lawn from row 0 lands before the brick that is shown there.
        list.dropMimeData(again.get(), Qt::MoveAction, -1, -1, list.index(2, 3));
        QCOMPARE(w.Names(), Utf8("御影石|芝生|レンガ敷き"));
        // Two undos, because each of the two drops was one step.
        w.Key(Qt::Key_Z, Qt::ControlModifier);
        w.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.Names(), Utf8("レンガ敷き|芝生|御影石"));
        // The rows selected and dragged stay selected where they land, the current row current.
        Select({2, 0});
        // The cells are given with row 2 before row 0, but the rows land in table order, the brick
        // before the granite.
        std::unique_ptr<QMimeData> selected(list.mimeData({list.index(2, 0), list.index(0, 0)}));
        // The drop is in the gap above row 2, which is itself one of the dragged rows. The lawn,
        // the only row left behind, comes first and the other two follow it.
        list.dropMimeData(selected.get(), Qt::MoveAction, 2, 0, {});
        QCOMPARE(w.Names(), Utf8("芝生|レンガ敷き|御影石"));
        QCOMPARE(Form().ListView->SelectedRows(), (std::vector<int>{1, 2}));
        // The granite was named first in Select, and it is the current row again after the drop.
        QCOMPARE(Form().ListView->SelectedRow(), 2);
    }

    void exportsWriteTheSelectedRows_data() {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("written");
        QTest::newRow("several selected") << "0,2" << Utf8("レンガ敷き|御影石");
        // One selected row is not taken as a choice of what to export: the whole table is written.
        QTest::newRow("one selected: every row") << "1" << Utf8("レンガ敷き|芝生|御影石");
    }
    void exportsWriteTheSelectedRows() {
        QFETCH(QString, rows);
        QFETCH(QString, written);
        std::vector<int> chosen;
        for (const QString& row : rows.split(QLatin1Char(',')))
            chosen.push_back(row.toInt());
        Select(chosen);
        Ui().AnswerFileDialog(Ansi(w.Path("rows.csv")));
        // Answers the question that follows the export, whether to open the file. No keeps the
        // test from starting another program.
        Ui().AnswerMessage(IDNO); // "開きますか？"
        Form().ExportCsvClick();
        const AnsiString csv = ReadBytes(w.Path("rows.csv"));
        // Each of the three names must be in the file exactly when the test data list it, so rows
        // that are missing and rows that are too many both fail.
        for (const char* name : {"レンガ敷き", "芝生", "御影石"})
            QCOMPARE(QString::fromUtf8(csv.data()).contains(Utf8(name)),
                     written.contains(Utf8(name)));
    }

    void picturesDroppedBecomeMaterialsInOneStep() {
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(QColor(10, 20, 200));
        QVERIFY(picture.save(w.Path("pond.png"), "PNG"));
        WriteTexture(w.Path("deck.bmp"), QColor(150, 100, 50));
        WriteBytes(w.Path("notes.txt"), "not a picture");
        // The extension says picture but the content is none, so this file has to be left out only
        // after an attempt to read it.
        WriteBytes(w.Path("broken.png"), "not a png either");
        QMimeData dropped;
        dropped.setUrls(
            {QUrl::fromLocalFile(w.Path("pond.png")), QUrl::fromLocalFile(w.Path("notes.txt")),
             QUrl::fromLocalFile(w.Path("deck.bmp")), QUrl::fromLocalFile(w.Path("broken.png"))});
        TMaterialListModel& list = Form().ListModel();
        // Row and column -1 without a parent is a drop on empty space, and the new materials go to
        // the end of the list.
        QVERIFY(list.canDropMimeData(&dropped, Qt::CopyAction, -1, -1, {}));
        Ui().AnswerMessage(IDOK); // the files skipped
        QString edited;
        // The dialog opens once, for the first new material, whose name comes from its file:
        // pond.png gives "pond".
        OnEditDialog([&edited](TDlgEditMaterial& dialog) {
            edited = dialog.EditMethodName->text();
            ClickOk(dialog);
        });
        QVERIFY(list.dropMimeData(&dropped, Qt::CopyAction, -1, -1, {}));
        // The drop returns before its work is done, so the test waits for it. Two of the four
        // files are pictures, and 3 + 2 makes 5 rows.
        QTRY_COMPARE(w.List().RowCount(), 5);
        QCOMPARE(edited, QStringLiteral("pond"));
        QCOMPARE(w.Names(), Utf8("レンガ敷き|芝生|御影石|pond|deck"));
        const QString skipped = ToQString(Ui().Messages().at(0).text);
        QVERIFY(skipped.contains(QStringLiteral("notes.txt")));
        QVERIFY(skipped.contains(QStringLiteral("broken.png")));
        QVERIFY(!skipped.contains(QStringLiteral("pond")));
        // The picture became a BMP beside the table, which the row names.
        QCOMPARE(w.List().Item(3).Data->TextureFile, Ansi(w.Path("pond.bmp")));
        QCOMPARE(QImage(w.Path("pond.bmp")).pixelColor(5, 5), QColor(10, 20, 200));
        QCOMPARE(w.ThumbnailColor(4), QColor(150, 100, 50));
        // Both materials came in with a single step, and confirming the dialog without a change
        // added none.
        QCOMPARE(Steps(), 1);
        w.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.Names(), Utf8("レンガ敷き|芝生|御影石"));
    }

    void aPictureDroppedOnANewTableIsConvertedBesideIt() {
        // New leaves a table that has no file yet, so there is no table folder to put a converted
        // picture in. The BMP goes beside the picture itself, into photos.
        Ui().AnswerMessage(IDYES); // clear the list
        Form().BitBtnNewClick();
        QVERIFY(QDir().mkpath(w.Path("photos")));
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(Qt::yellow);
        QVERIFY(picture.save(w.Path("photos/sand.jpg"), "JPEG"));
        QMimeData dropped;
        dropped.setUrls({QUrl::fromLocalFile(w.Path("photos/sand.jpg"))});
        // Cancel in this dialog drops only the edit. The material was added before the dialog
        // opened, and it stays.
        OnEditDialog(ClickCancel); // the material stays as the drop made it
        QVERIFY(Form().ListModel().dropMimeData(&dropped, Qt::CopyAction, -1, -1, {}));
        QTRY_COMPARE(w.Names(), QStringLiteral("sand"));
        QCOMPARE(w.List().Item(0).Data->TextureFile, Ansi(w.Path("photos/sand.bmp")));
        QVERIFY(QFile::exists(w.Path("photos/sand.bmp")));
        // The list was empty before the drop, so this shows that rows added this way enable the
        // buttons as well.
        QVERIFY(Form().ButtonDel->isEnabled());
        QVERIFY(Form().ButtonEdit->isEnabled());
    }

    void aDropOfNothingButOtherFilesAddsNothing() {
        WriteBytes(w.Path("notes.txt"), "not a picture");
        QMimeData dropped;
        dropped.setUrls({QUrl::fromLocalFile(w.Path("notes.txt"))});
        Ui().AnswerMessage(IDOK);
        QVERIFY(Form().ListModel().dropMimeData(&dropped, Qt::CopyAction, -1, -1, {}));
        // The message about the skipped file also comes after the drop has returned. A drop that
        // adds no row must leave no empty undo step behind.
        QTRY_COMPARE(Ui().Messages().size(), std::size_t(1));
        QCOMPARE(w.List().RowCount(), 3);
        QCOMPARE(Steps(), 0);
    }

    void sortingIsOneStepSaved() {
        // Sorts without the dialog, by price from high to low.
        Form().RowCommands->SortRows(TMaterialListModel::ColumnUnitPrice, true);
        // 9999.999, 1.250, then the lawn's empty price (0).
        QCOMPARE(w.Names(), Utf8("御影石|レンガ敷き|芝生"));
        QCOMPARE(Form().History->UndoText(), Utf8("並べ替え「標準価格（万円）」（降順）"));
        QCOMPARE(w.ThumbnailColor(0), GraniteColor);
        Ui().AnswerFileDialog(Ansi(w.Path("sorted.LTD")));
        Form().BitBtnSaveClick();
        QCOMPARE(SavedNames(w.Path("sorted.LTD")), Utf8("御影石|レンガ敷き|芝生"));
        // The rows are in this order already, so the same sort changes nothing and must not add a
        // step.
        Form().RowCommands->SortRows(TMaterialListModel::ColumnUnitPrice, true); // no change
        QCOMPARE(Steps(), 1);
    }

    void theCommandsAskThroughTheirDialogs() {
        // The handler is set before the key is pressed, since it has to be ready when the modal
        // dialog opens.
        OnModalDialog<TSortDialog>([](TSortDialog& dialog) {
            QCOMPARE(dialog.ColumnBox->currentIndex(), int(TMaterialListModel::ColumnMethodName));
            dialog.DescendingButton->setChecked(true);
            dialog.Buttons->button(QDialogButtonBox::Ok)->click();
        });
        w.Key(Qt::Key_R, Qt::ControlModifier);
        // Kanji by their code, after kana: 芝 (U+829D), 御 (U+5FA1), then レ.
        QTRY_COMPARE(w.Names(), Utf8("芝生|御影石|レンガ敷き"));
        // After the sort, row 0 is the lawn with price 0 and row 2 is the brick with 1.25. 200
        // percent doubles the brick's price to 2.5, and the lawn's stays 0.
        Select({0, 2});
        OnModalDialog<TPriceChangeDialog>([](TPriceChangeDialog& dialog) {
            dialog.PercentEdit->setValue(200.0);
            dialog.Buttons->button(QDialogButtonBox::Ok)->click();
        });
        w.Key(Qt::Key_M, Qt::ControlModifier);
        QTRY_COMPARE(w.List().Item(2).Data->UnitPrice, 2.5);
        QCOMPARE(Steps(), 2);
        OnModalDialog<TSortDialog>([](TSortDialog& dialog) { dialog.reject(); });
        w.Key(Qt::Key_R, Qt::ControlModifier);
        // Nothing is expected to change, so there is no condition to wait for. The fixed pause
        // gives the dialog time to open and be rejected before the steps are counted again.
        QTest::qWait(50);
        QCOMPARE(Steps(), 2);
    }

    void pricesOfTheSelectedRowsChangeInOneStep() {
        // The granite is left out of the selection on purpose: 9999.999 plus 0.5 would be out of
        // bounds and stop the whole change.
        Select({0, 1});
        QVERIFY(Form().RowCommands->ChangeSelectedPrices({TPriceChange::Kind::Add, 0.5}));
        // 1.25 plus 0.5 for the brick, and the lawn's empty price counts as 0 and becomes 0.5.
        QCOMPARE(w.List().Item(0).Data->UnitPrice, 1.75);
        QCOMPARE(w.List().Item(1).Data->UnitPrice, 0.5);
        QCOMPARE(w.List().Item(2).Data->UnitPrice, 9999.999);
        QCOMPARE(Steps(), 1);
        QCOMPARE(Form().ListView->SelectedRows(), (std::vector<int>{0, 1}));
        w.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.List().Item(0).Data->UnitPrice, 1.25);
    }

    void aPriceOutOfBoundsChangesNothing() {
        Select({0, 2}); // 9999.999 cannot grow
        Ui().AnswerMessage(IDOK);
        // 101 percent would give the brick 1.2625 rounded to a thousandth, which is allowed, but
        // it takes the granite past 9999.999. The change is all or nothing, so the brick keeps
        // 1.25 and no step is made.
        QVERIFY(!Form().RowCommands->ChangeSelectedPrices({TPriceChange::Kind::Percent, 101.0}));
        QVERIFY(ToQString(Ui().Messages().back().text).contains(Utf8("御影石")));
        QCOMPARE(w.List().Item(0).Data->UnitPrice, 1.25);
        QCOMPARE(Steps(), 0);
    }
};

int main(int argc, char** argv) {
    // Widgets need a QApplication, so it is created before the test objects and outlives them.
    QApplication app(argc, argv);
    TestRowOrder order;
    TestPriceChange prices;
    TestSeveralRows rows;
    // The single | runs all three classes even when one of them fails, which || would not do.
    // qExec returns 0 for success, so the exit code is 0 only if every class passed. When several
    // fail, it is their counts combined bit by bit and not a sum.
    return QTest::qExec(&order, argc, argv) | QTest::qExec(&prices, argc, argv) |
           QTest::qExec(&rows, argc, argv);
}

#include "tst_severalrows.moc"
