// Main window: start-up state, settings, loading a table into the list and
// the document commands with their questions and messages.
#include "AppFixtures.h"
#include "FakeViewer.h"
#include "FileSizeLimit.h"
#include "ScriptedUi.h"
#include "app/window/MainForm.h"
#include "help/HTMLHelps.h"
#include "platform/text/FileNames.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Library.h"
#include "platform/ui/QtText.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>
#include <memory>

namespace {

// Runs the main window against scripted answers and checks the list, the title, the files written
// and the exact questions asked. A test writes tables and textures into its own temporary folder,
// queues the answers in ScriptedUi, triggers a command and then reads back which messages and file
// dialogs came up. The answers have to be queued first, because the window waits for them inside
// the command. The window may free itself on closing, so it is held by a QPointer, and init and
// cleanup give every test and data row fresh settings, folder and script.
const char* const GraniteLine =
    "\"御影石\",\"C:\\Old\\granite.bmp\",\"1\",\"12.500\",\"0\",\"\",\"\",\"\",\"9999.999\",\"\"";

// Opens the settings anew for each call and so reads what was stored, not what a window still
// holds in memory. A key that was never written gives an empty string.
QString SettingsValue() {
    QSettings settings(QStringLiteral("Quorel"), QStringLiteral("TextureTable"));
    return settings.value(QStringLiteral("File/DataTable")).toString();
}

void ClearSettings() {
    QSettings settings(QStringLiteral("Quorel"), QStringLiteral("TextureTable"));
    settings.clear();
    // Writes the removal through at once, so that a window created right afterwards starts without
    // a stored folder.
    settings.sync();
}

} // namespace

class TestMainForm : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedUi> ui;
    // Turns null when the window is deleted. Tests read `!form` as "closed and freed", and cleanup
    // can delete what it holds in either case, since deleting null does nothing.
    QPointer<TMainForm> form;

    QString Path(const char* name) const { return dir->filePath(QString::fromUtf8(name)); }
    // Creates the window without showing it, which is enough for tests of settings. A window made
    // earlier has to be deleted first, because this overwrites the only pointer to it.
    TMainForm* MakeForm(std::vector<std::string> arguments = {}) {
        form = new TMainForm(std::move(arguments));
        return form;
    }
    TMainForm* ShowForm(std::vector<std::string> arguments = {}) {
        MakeForm(std::move(arguments));
        form->show();
        // Activated so that the focus checks and key clicks of the tests reach this window.
        form->activateWindow();
        if (!QTest::qWaitForWindowExposed(form))
            qWarning("main window not exposed");
        return form;
    }
    QString Caption() const { return form->windowTitle(); }
    // A table of three materials with textures beside it.
    QString WriteThreeMaterialTable(const char* name = "three.LTD") {
        // Only brick and lawn get a bitmap. Granite's texture file is left out on purpose of every
        // table made here, so its row shows how a missing texture is treated.
        WriteTexture(Path("brick.bmp"), QColor(180, 60, 40));
        WriteTexture(Path("lawn.bmp"), QColor(40, 160, 40));
        WriteBytes(Path(name), TableBytes({BrickLine, LawnLine, GraniteLine}));
        return Path(name);
    }

    // Unsaved changes in a list loaded from `table`, under the new-table caption.
    // The three materials as a table never saved, as after 初期値.
    void MakeUnsavedList(const QString& table) {
        // NeverSaved makes the loaded rows count as unsaved work, so closing asks although nothing
        // was edited. A plain LoadTable leaves the list unmodified.
        form->LoadTable(Ansi(table), TMainForm::LoadAs::NeverSaved);
        QVERIFY(WaitForThumbnails(*form));
        // Drops what the script has recorded so far; the next question is then Messages()[0] for
        // the caller.
        ui->Reset();
    }

private Q_SLOTS:
    void init() {
        // The separator is a global setting and rowTexts changes it to ',' in one row, so it is
        // put back before every test.
        SetDecimalSeparator('.');
        ClearSettings();
        dir = std::make_unique<QTemporaryDir>();
        ui = std::make_unique<ScriptedUi>();
    }
    void cleanup() {
        // The window goes first, because it still uses the script and the folder while it is being
        // destroyed. The script is then checked for leftovers, and the folder is removed last.
        delete form.data();
        VERIFY_UI_CLEAN(*ui);
        ui.reset();
        dir.reset();
    }

    void rowTexts_data() {
        QTest::addColumn<bool>("byCount");
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("price");
        QTest::addColumn<int>("count");
        QTest::addColumn<char>("separator");
        QTest::addColumn<QString>("mapping");
        QTest::addColumn<QString>("sizeText");
        QTest::addColumn<QString>("priceText");
        // Size is padded on the left to 7 characters and price to 8. The count of 7 is there only
        // to show that a material mapped by size ignores it.
        QTest::newRow("size 1, price 0")
            << false << 1.0 << 0.0 << 7 << '.' << Utf8("サイズで指定") << "  1.000"
            << "   0.000";
        QTest::newRow("12.5") << false << 12.5 << 1.25 << 7 << '.' << Utf8("サイズで指定")
                              << " 12.500"
                              << "   1.250";
        QTest::newRow("largest the dialog allows")
            << false << 999.999 << 9999.999 << 7 << '.' << Utf8("サイズで指定") << "999.999"
            << "9999.999";
        // The padding is a minimum and not a limit: 12345.500 takes 9 characters and is shown
        // uncut.
        QTest::newRow("larger from a file shown whole")
            << false << 12345.5 << 123456.0 << 7 << '.' << Utf8("サイズで指定") << "12345.500"
            << "123456.000";
        // 2.0625 is held exactly in binary, so it is a true tie at three decimals. Rounding half
        // to even would give 2.062, and the expected 2.063 shows that ties go away from zero.
        QTest::newRow("half away from zero")
            << false << 2.0625 << 0.0005 << 7 << '.' << Utf8("サイズで指定") << "  2.063"
            << "   0.001";
        // A material mapped by count shows its count, not its size.
        QTest::newRow("by count") << true << 3.0 << 2.5 << 16 << '.' << Utf8("枚数で指定")
                                  << Utf8("16 枚") << "   2.500";
        QTest::newRow("largest count") << true << 0.0 << 0.0 << 9999 << '.' << Utf8("枚数で指定")
                                       << Utf8("9999 枚") << "   0.000";
        QTest::newRow("count 0 of an old file")
            << true << 1.0 << 0.0 << 0 << '.' << Utf8("枚数で指定") << Utf8("0 枚") << "   0.000";
        // The separator changes the decimal point only; padding and number of decimals stay the
        // same.
        QTest::newRow("comma separator")
            << false << 1.5 << 0.75 << 7 << ',' << Utf8("サイズで指定") << "  1,500"
            << "   0,750";
    }
    void rowTexts() {
        QFETCH(bool, byCount);
        QFETCH(double, size);
        QFETCH(double, price);
        QFETCH(int, count);
        QFETCH(char, separator);
        QFETCH(QString, mapping);
        QFETCH(QString, sizeText);
        QFETCH(QString, priceText);
        // Set before RowTexts is called, as the texts are formatted with the separator in force at
        // that moment.
        SetDecimalSeparator(separator);
        TTextureInfo record;
        record.MethodName = Sjis("御影石");
        record.ByCount = byCount;
        record.RealSize = size;
        record.SheetCount = count;
        record.MakerName = "maker";
        record.TelephoneNo = "03";
        record.URL = "http://www.example.com/";
        record.UnitPrice = price;
        record.Notice = Sjis("備考");
        const TRowTexts texts = RowTexts(record);
        QCOMPARE(texts[0], Sjis("御影石"));
        QCOMPARE(ToQString(texts[1]), mapping);
        // Column 2 serves both kinds of mapping: the size when mapped by size, the number of
        // sheets with 枚 when mapped by count.
        QCOMPARE(ToQString(texts[2]), sizeText);
        QCOMPARE(texts[3], AnsiString("maker"));
        QCOMPARE(texts[4], AnsiString("03"));
        QCOMPARE(texts[5], AnsiString("http://www.example.com/"));
        QCOMPARE(ToQString(texts[6]), priceText);
        QCOMPARE(texts[7], Sjis("備考"));
    }

    void startsAsNewTable() {
        ShowForm();
        QCOMPARE(Caption(), Utf8("Sorvane Ver.1.01.00\u3000[新規]"));
        QCOMPARE(form->IsModified(), false);
        QCOMPARE(form->ListModel().RowCount(), 0);
        QCOMPARE(form->GetTextureTable().Count(), 0);
        QVERIFY(form->ButtonAdd->isEnabled());
        QVERIFY(!form->ButtonEdit->isEnabled());
        QVERIFY(!form->ButtonDel->isEnabled());
        QVERIFY(!form->ButtonCopy->isEnabled());
        // init has cleared the settings, so there is no stored folder and the window falls back to
        // the executable's.
        QCOMPARE(form->GetDataFolder(), ExecutableFolder());
        QCOMPARE(QApplication::focusWidget(), form->BitBtnNew);
    }

    void tabOrderRunsThroughBothPanelsThenTheList() {
        ShowForm();
        const QList<QWidget*> expected = {form->BitBtnNew,     form->BitBtnLoad, form->BitBtnSave,
                                          form->BitBtnDefault, form->OKBitBtn,   form->HelpBitBtn,
                                          form->ButtonAdd,     form->ButtonEdit, form->ButtonDel,
                                          form->ButtonCopy,    form->ListView};
        QWidget* w = form->BitBtnNew;
        // Starts from the second entry, with `w` on the widget the step begins at.
        for (QWidget* next : expected.mid(1)) {
            w = w->nextInFocusChain();
            // The focus chain also holds widgets that are not in the list, and these are passed
            // over. The walk stops at any expected widget, so a wrong order is reported at the
            // comparison instead of being skipped.
            while (w != next && !expected.contains(w))
                w = w->nextInFocusChain();
            QCOMPARE(w, next);
        }
    }

    void dataFolderIsKeptFromRunToRun() {
        const QString table = WriteThreeMaterialTable();
        MakeForm();
        form->LoadTable(Ansi(table));
        QVERIFY(WaitForThumbnails(*form));
        // Destroying the window is what writes the folder to the settings, so the value is read
        // only after this.
        delete form.data();
        QCOMPARE(SettingsValue(), dir->path());

        // Later runs without a load write the value back unchanged.
        MakeForm();
        QCOMPARE(form->GetDataFolder(), Ansi(dir->path()));
        delete form.data();
        QCOMPARE(SettingsValue(), dir->path());
    }

    void firstRunWritesTheExecutableFolder() {
        MakeForm();
        delete form.data();
        QCOMPARE(SettingsValue(), ToQString(ExecutableFolder()));
        // The fallback folder keeps its trailing '/' when stored, while the folder of a loaded
        // table is stored without one, as the test above shows.
        QVERIFY(SettingsValue().endsWith(QLatin1Char('/')));
    }

    void loadTableFillsTheList() {
        const QString table = WriteThreeMaterialTable();
        ShowForm();
        form->LoadTable(Ansi(table));
        QVERIFY(WaitForThumbnails(*form));
        const TMaterialListModel& list = form->ListModel();
        QCOMPARE(list.RowCount(), 3);
        QCOMPARE(form->ImageList.Count(), 3);
        for (int i = 0; i < 3; ++i) {
            // After a load the image number equals the row number, which lets the checks below
            // fetch a row's thumbnail by its index.
            QCOMPARE(list.Item(i).ImageIndex, i);
            // A row points at the table's own record and holds no copy of it, so list and table
            // cannot drift apart.
            QCOMPARE(list.Item(i).Data, form->GetTextureTable().Items(i));
        }
        QCOMPARE(list.Item(0).SubItems[0], Sjis("レンガ敷き"));
        QCOMPARE(form->ListView->SelectedRow(), 0);
        QCOMPARE(form->GetDataFolder(), Ansi(dir->path()));
        QVERIFY(form->ButtonEdit->isEnabled());
        QVERIFY(form->ButtonDel->isEnabled());
        // Loading enables edit and delete but leaves copy disabled, even though row 0 is selected.
        QVERIFY(!form->ButtonCopy->isEnabled());
        QCOMPARE(form->IsModified(), false);
        QCOMPARE(QApplication::focusWidget(), form->BitBtnNew); // focus not moved
        // The granite texture is missing: placeholder, and the load went on.
        const QImage placeholder = form->ImageList.Image(2)->toImage();
        QCOMPARE(placeholder.size(), QSize(60, 30));
        // (30, 5) lies in the plain grey of the placeholder. The real texture below is sampled at
        // the centre of the 60 by 30 image instead.
        QCOMPARE(placeholder.pixelColor(30, 5), QColor(192, 192, 192));
        QCOMPARE(form->ImageList.Image(0)->toImage().pixelColor(30, 15), QColor(180, 60, 40));
    }

    // A selected row's thumbnail is drawn as it is while the list has no focus,
    // and shows the selection once the list has it.
    void selectedThumbnailIsUntintedWithoutFocus() {
        const QString table = WriteThreeMaterialTable();
        ShowForm();
        form->LoadTable(Ansi(table));
        QCOMPARE(form->ListView->SelectedRow(), 0);
        QVERIFY(!form->ListView->hasFocus());
        const QRect cell = form->ListView->visualRect(form->ListView->model()->index(0, 0));
        // Half a thumbnail's width from the left edge of the cell and halfway down it, so the
        // point falls inside the picture and not on the space beside it.
        const QPoint inside(cell.left() + TImageList::Width / 2, cell.center().y());
        const QColor thumbnail = form->ImageList.Image(0)->toImage().pixelColor(30, 15);
        // The viewport is grabbed as painted, because the tint belongs to the drawing of the row
        // and the stored image never has it.
        QCOMPARE(form->ListView->viewport()->grab().toImage().pixelColor(inside), thumbnail);

        form->ListView->setFocus();
        // A change of focus may arrive only with later events, so this waits for it before the row
        // is grabbed again.
        QTRY_VERIFY(form->ListView->hasFocus());
        QVERIFY(form->ListView->viewport()->grab().toImage().pixelColor(inside) != thumbnail);
    }

    void loadOfAnEmptyTable() {
        // A valid table without records: the opening lines of the format and nothing after them.
        WriteBytes(Path("empty.LTD"), TableBytes({}));
        ShowForm();
        form->LoadTable(Ansi(Path("empty.LTD")));
        QVERIFY(WaitForThumbnails(*form));
        QCOMPARE(form->ListModel().RowCount(), 0);
        QCOMPARE(form->ListView->SelectedRow(), -1);
        QCOMPARE(form->ImageList.Count(), 0);
        QCOMPARE(form->GetDataFolder(), Ansi(dir->path()));
        // Edit and delete are enabled by the load as such and not by the number of rows; this
        // holds for an empty table too.
        QVERIFY(form->ButtonEdit->isEnabled());
        QVERIFY(form->ButtonDel->isEnabled());
    }

    void loadFailuresAreReportedAndKeepTheList_data() {
        QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QByteArray()
                                 << Utf8("景観設計の材料データファイルが見つかりませんでした。");
        // The three rows fail at different depths: no file, a first line that is not the table's,
        // and a proper start followed by a record with only two fields. Each has its own message.
        QTest::newRow("not a table")
            << QByteArray("hello\r\n") << Utf8("景観設計の材料データファイルではありません。");
        QTest::newRow("faulty record")
            << QByteArray("ZqLandscapeTextureTable.LTD\r\nheader\r\n\"a\",\"b\"\r\n")
            << Utf8("景観設計の材料データファイルの読込みに失敗しました。");
    }
    void loadFailuresAreReportedAndKeepTheList() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString good = WriteThreeMaterialTable();
        const QString bad = Path("bad.LTD");
        // The row without bytes writes nothing, which is how the path comes to name a missing
        // file.
        if (!bytes.isEmpty())
            WriteBytes(bad, bytes.toStdString());
        ShowForm();
        form->LoadTable(Ansi(good));
        QVERIFY(WaitForThumbnails(*form));
        // Kept to show afterwards that the rows were not rebuilt: the same address has to be in
        // row 0, and its record has to be readable still.
        const TTextureInfo* firstRecord = form->ListModel().Item(0).Data;
        ui->AnswerMessage(IDOK);
        form->LoadTable(Ansi(bad));
        QVERIFY(WaitForThumbnails(*form));
        QCOMPARE(ui->Messages().size(), size_t(1));
        QCOMPARE(ToQString(ui->Messages()[0].text), message);
        QCOMPARE(ui->Messages()[0].title, Sjis("IOエラー"));
        QCOMPARE(ui->Messages()[0].flags, unsigned(MB_OK | MB_ICONERROR));
        // The list, its records and thumbnails are exactly as before.
        QCOMPARE(form->ListModel().RowCount(), 3);
        QCOMPARE(form->ListModel().Item(0).Data, firstRecord);
        QCOMPARE(firstRecord->MethodName, Sjis("レンガ敷き"));
        QCOMPARE(form->ImageList.Count(), 3);
        QCOMPARE(form->GetTextureTable().Count(), 3);
    }

    void unreadableTextureGetsThePlaceholderAndOneMessage() {
        WriteBytes(Path("brick.bmp"), "BM this is not a bitmap");
        WriteBytes(Path("lawn.bmp"), "garbage");
        WriteBytes(Path("t.LTD"), TableBytes({BrickLine, LawnLine}));
        ShowForm();
        // One answer for two broken bitmaps: both are collected and reported together after the
        // load. The missing texture in loadTableFillsTheList gets the same placeholder but no
        // message at all.
        ui->AnswerMessage(IDOK);
        form->LoadTable(Ansi(Path("t.LTD")));
        QVERIFY(WaitForThumbnails(*form));
        QCOMPARE(form->ListModel().RowCount(), 2);
        QCOMPARE(ui->Messages().size(), size_t(1));
        const AnsiString text = ui->Messages()[0].text;
        QVERIFY(text.find(Ansi(Path("brick.bmp"))) != AnsiString::npos);
        QVERIFY(text.find(Ansi(Path("lawn.bmp"))) != AnsiString::npos);
        QCOMPARE(form->ImageList.Image(0)->toImage().pixelColor(30, 5), QColor(192, 192, 192));
    }

    // 120 rows that use one broken bitmap: the message names it once.
    void rowsSharingABrokenTextureNameItOnce() {
        WriteBytes(Path("brick.bmp"), "BM this is not a bitmap");
        // Starts with the opening lines alone; the loop then appends the records, encoded and
        // ended the way the table's own lines are.
        AnsiString bytes = TableBytes({});
        for (int row = 0; row < 120; ++row)
            bytes += Sjis(BrickLine) + "\r\n";
        WriteBytes(Path("t.LTD"), bytes);
        ShowForm();
        ui->AnswerMessage(IDOK);
        form->LoadTable(Ansi(Path("t.LTD")));
        QVERIFY(WaitForThumbnails(*form));
        QCOMPARE(form->ListModel().RowCount(), 120);
        QCOMPARE(ui->Messages().size(), size_t(1));
        // The whole text is compared, so a second mention of the path or an extra line would fail.
        // Lines in a message are separated by '\r'.
        QCOMPARE(ui->Messages()[0].text,
                 Sjis("次のテクスチャ画像を読み込めませんでした。\r") + Ansi(Path("brick.bmp")));
    }

    void newAsksOnlyWhenTheListHasRows() {
        ShowForm();
        form->BitBtnNew->click(); // empty list: no question
        QCOMPARE(ui->Messages().size(), size_t(0));
        // Even from an empty list, "new" leaves the window modified, and closing it afterwards
        // will ask; closeButtonAsksToSaveUnsavedChanges builds on that.
        QVERIFY(form->IsModified());

        const QString table = WriteThreeMaterialTable();
        form->LoadTable(Ansi(table));
        QVERIFY(WaitForThumbnails(*form));
        ui->AnswerMessage(IDNO);
        form->BitBtnNew->click();
        // No leaves the list untouched, with all three rows in place.
        QCOMPARE(form->ListModel().RowCount(), 3);
        QCOMPARE(ui->Messages().back().text,
                 Sjis("新規作成します。\r編集中のデータはクリアされます。\rよろしいですか？"));
        QCOMPARE(ui->Messages().back().flags, unsigned(MB_YESNO | MB_ICONQUESTION));

        ui->AnswerMessage(IDYES);
        form->BitBtnNew->click();
        QCOMPARE(form->ListModel().RowCount(), 0);
        QCOMPARE(form->GetTextureTable().Count(), 0);
        QCOMPARE(form->ImageList.Count(), 0);   // the images go with their rows
        QVERIFY(form->ButtonEdit->isEnabled()); // row buttons as they were
        // An empty new table is titled without the " *" that the never saved rows of the sample
        // table get.
        QCOMPARE(Caption(), Utf8("Sorvane Ver.1.01.00\u3000[新規]"));
        // Clearing the table does not reset the data folder; it stays with the last load.
        QCOMPARE(form->GetDataFolder(), Ansi(dir->path()));
    }

    void openLoadsTheChosenFileAndShowsItsName() {
        const QString table = WriteThreeMaterialTable();
        ShowForm();
        ui->AnswerFileDialog(Ansi(table));
        form->BitBtnLoad->click();
        QCOMPARE(ui->FileDialogs().size(), size_t(1));
        QCOMPARE(ui->FileDialogs()[0].initialDir, ExecutableFolder());
        QCOMPARE(ui->FileDialogs()[0].filter, Sjis("景観設計材料ﾌｧｲﾙ (*.LTD)|*.LTD"));
        QCOMPARE(form->ListModel().RowCount(), 3);
        QCOMPARE(Caption(), Utf8("Sorvane Ver.1.01.00\u3000[three.LTD]"));
        QCOMPARE(form->IsModified(), false);

        // With rows: the question first; the dialog then starts in the data
        // folder with the last name preset.
        ui->AnswerMessage(IDYES);
        // nullopt stands for a cancelled file dialog.
        ui->AnswerFileDialog(std::nullopt);
        form->BitBtnLoad->click();
        QCOMPARE(ui->Messages().back().text,
                 Sjis("ファイルを開きます。\r編集中のデータはクリアされます。\rよろしいですか？"));
        QCOMPARE(ui->FileDialogs()[1].initialDir, Ansi(dir->path()));
        QCOMPARE(ui->FileDialogs()[1].fileName, AnsiString("three.LTD"));
        // The list was given up by the first answer but is still there: the rows are replaced only
        // once a file has been chosen and read.
        QCOMPARE(form->ListModel().RowCount(), 3);
    }

    // Open and save both start in DataFolder, the folder of the table last
    // loaded: after the sample table, in its folder, and the name last opened
    // elsewhere is not offered there.
    void tableDialogsStartInTheFolderOfTheLastLoad() {
        const QString table = WriteThreeMaterialTable();
        ShowForm();
        ui->AnswerFileDialog(Ansi(table));
        form->BitBtnLoad->click();
        ui->AnswerMessage(IDYES);
        form->BitBtnDefault->click();
        const AnsiString sampleFolder = ExecutableFolder() + "SampleData";
        QCOMPARE(form->GetDataFolder(), sampleFolder);

        ui->AnswerMessage(IDYES);
        // Both dialogs are cancelled, since only the places they start in matter here and a cancel
        // leaves folder and table as they are.
        ui->AnswerFileDialog(std::nullopt);
        form->BitBtnLoad->click();
        ui->AnswerFileDialog(std::nullopt);
        form->BitBtnSave->click();
        QCOMPARE(ui->FileDialogs().size(), size_t(3));
        // Dialog 0 was the first open, 1 is the open after the sample table and 2 is the save.
        QCOMPARE(ui->FileDialogs()[1].initialDir, sampleFolder);
        // The last opened name, three.LTD, belongs to another folder and is therefore not preset
        // here.
        QCOMPARE(ui->FileDialogs()[1].fileName, AnsiString());
        QCOMPARE(ui->FileDialogs()[2].initialDir, sampleFolder);

        // A failed open moves neither dialog.
        ui->AnswerMessage(IDYES);
        ui->AnswerFileDialog(Ansi(Path("missing.LTD")));
        ui->AnswerMessage(IDOK);
        form->BitBtnLoad->click();
        ui->AnswerMessage(IDYES);
        ui->AnswerFileDialog(std::nullopt);
        form->BitBtnLoad->click();
        QCOMPARE(ui->FileDialogs().back().initialDir, sampleFolder);
        QCOMPARE(ui->FileDialogs().back().fileName, AnsiString());
    }

    void openOfAFileThatIsNoTableKeepsTheName() {
        WriteBytes(Path("notes.LTD"), "just some notes\r\n");
        ShowForm();
        ui->AnswerFileDialog(Ansi(Path("notes.LTD")));
        // The list is empty, so no question about discarding it comes first and this answer is for
        // the error message.
        ui->AnswerMessage(IDOK);
        form->BitBtnLoad->click();
        QCOMPARE(ui->Messages().back().text, Sjis("景観設計の材料データファイルではありません。"));
        QCOMPARE(Caption(), Utf8("Sorvane Ver.1.01.00\u3000[新規]"));
        // The file name is taken over only after a successful load, so a later save is not offered
        // the name of a file that is no table.
        QVERIFY(form->GetTableFile().empty());
    }

    void initialValuesLoadTheSampleTable() {
        ShowForm();
        form->BitBtnDefault->click();
        QVERIFY(WaitForThumbnails(*form));
        QVERIFY(form->ListModel().RowCount() >= 12);
        QVERIFY(form->IsModified());
        QCOMPARE(Caption(), Utf8("Sorvane Ver.1.01.00\u3000[新規] *")); // rows never saved
        QCOMPARE(form->GetDataFolder(), ExecutableFolder() + "SampleData");
        // The placeholder is grey at both sampled points. A real texture may happen to have this
        // grey at one of them, so an image fails only when both match.
        for (int i = 0; i < form->ImageList.Count(); ++i) // every sample texture is there
            QVERIFY(form->ImageList.Image(i)->toImage().pixelColor(30, 5) !=
                        QColor(192, 192, 192) ||
                    form->ImageList.Image(i)->toImage().pixelColor(1, 15) != QColor(192, 192, 192));

        ui->AnswerMessage(IDNO);
        form->BitBtnDefault->click();
        QCOMPARE(ui->Messages().back().text,
                 Sjis("初期値を設定します。\r編集中のデータはクリアされます。\rよろしいですか？"));
    }

    void saveOfAnEmptyListIsRefused() {
        ShowForm();
        ui->AnswerMessage(IDOK);
        form->BitBtnSave->click();
        QCOMPARE(ui->Messages().back().text, Sjis("材料が未登録です。"));
        QCOMPARE(ui->Messages().back().title, Sjis("入力エラー"));
        // The refusal comes before the file dialog; nobody picks a name for a table that cannot be
        // saved.
        QCOMPARE(ui->FileDialogs().size(), size_t(0));
    }

    void saveForcesTheExtensionAndAsksBeforeOverwriting_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "tiles"
                                      << "tiles.LTD";
        QTest::newRow("other extension") << "tiles.txt"
                                         << "tiles.LTD";
        // The extension is put in capitals as well, which matters where file names are
        // case-sensitive: tiles.ltd and tiles.LTD are two files there.
        QTest::newRow("lower case") << "tiles.ltd"
                                    << "tiles.LTD";
    }
    void saveForcesTheExtensionAndAsksBeforeOverwriting() {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        const QString table = WriteThreeMaterialTable();
        ShowForm();
        form->LoadTable(Ansi(table));
        QVERIFY(WaitForThumbnails(*form));
        // No question is queued for this first save, since the file to be written does not exist
        // yet.
        ui->AnswerFileDialog(Ansi(dir->filePath(chosen)));
        form->BitBtnSave->click();
        QVERIFY(QFile::exists(dir->filePath(written)));
        QCOMPARE(Caption(), Utf8("Sorvane Ver.1.01.00\u3000[") + written + QLatin1Char(']'));
        QCOMPARE(form->IsModified(), false);
        QCOMPARE(ui->FileDialogs()[0].initialDir, Ansi(dir->path()));

        // The file exists now: the question names it; No keeps the file.
        const AnsiString before = ReadBytes(dir->filePath(written));
        // The same name is chosen again without its forced extension; the overwrite check has to
        // look at the name that will be written and not at the one typed.
        ui->AnswerFileDialog(Ansi(dir->filePath(chosen)));
        ui->AnswerMessage(IDNO);
        form->BitBtnSave->click();
        QCOMPARE(ui->Messages().back().text,
                 Sjis("以下のファイルを上書きしてもよろしいですか？\r") + Ansi(written));
        QCOMPARE(ReadBytes(dir->filePath(written)), before);
    }

    // A colleague saved the table after it was loaded here: the save here asks its own
    // question before replacing their work; No leaves their file, Yes replaces it.
    void saveAsksWhenAnotherSaveChangedTheTable_data() {
        QTest::addColumn<bool>("changedElsewhere");
        QTest::addColumn<int>("answer");
        QTest::newRow("changed, overwritten") << true << int(IDYES);
        QTest::newRow("changed, cancelled for another name") << true << int(IDNO);
        QTest::newRow("unchanged: the usual question") << false << int(IDYES);
    }
    void saveAsksWhenAnotherSaveChangedTheTable() {
        QFETCH(bool, changedElsewhere);
        QFETCH(int, answer);
        const QString table = WriteThreeMaterialTable();
        ShowForm();
        form->LoadTable(Ansi(table));
        QVERIFY(WaitForThumbnails(*form));
        // One record against the three loaded here, so the bytes of the file tell whose version it
        // holds.
        const AnsiString theirs = TableBytes({LawnLine});
        if (changedElsewhere)
            WriteBytes(table, theirs);

        ui->AnswerFileDialog(Ansi(table));
        ui->AnswerMessage(answer);
        form->BitBtnSave->click();
        // A single question in every row: the one about a change elsewhere takes the place of the
        // usual one and does not come on top of it.
        QCOMPARE(ui->Messages().size(), size_t(1));
        const AnsiString changedQuestion =
            Sjis("以下のファイルは、開いた後に他の保存によって変更されています。\r") +
            Ansi(QStringLiteral("three.LTD")) +
            Sjis("\r上書きすると、その変更は失われます。上書きしてもよろしいですか？\r"
                 "別の名前で保存するには「いいえ」を選んでください。");
        QCOMPARE(ui->Messages()[0].text,
                 changedElsewhere
                     ? changedQuestion
                     : Sjis("以下のファイルを上書きしてもよろしいですか？\rthree.LTD"));
        QCOMPARE(ui->Messages()[0].title, Sjis("確認"));
        QCOMPARE(ui->Messages()[0].flags, unsigned(MB_YESNO | MB_ICONQUESTION));
        if (answer == IDNO) {
            // No has to leave the other save byte for byte as it was.
            QCOMPARE(ReadBytes(table), theirs);
            return;
        }
        QCOMPARE(form->ListModel().RowCount(), 3);
        QVERIFY(ReadBytes(table) != theirs);

        // Saved here: the file is the table's own again, and only the usual question comes.
        ui->Reset();
        ui->AnswerFileDialog(Ansi(table));
        ui->AnswerMessage(IDYES);
        form->BitBtnSave->click();
        QCOMPARE(ui->Messages().size(), size_t(1));
        QCOMPARE(ui->Messages()[0].text,
                 Sjis("以下のファイルを上書きしてもよろしいですか？\rthree.LTD"));
    }

    void saveWritesTheRowsInOrder() {
        const QString table = WriteThreeMaterialTable();
        ShowForm();
        form->LoadTable(Ansi(table));
        QVERIFY(WaitForThumbnails(*form));
        ui->AnswerFileDialog(Ansi(Path("out.LTD")));
        form->BitBtnSave->click();
        // DIR marks the test's folder, which is known only at run time. All three textures are
        // written with a full path in that folder, including granite, whose record named a
        // different folder when it was loaded.
        const AnsiString expected = TableBytes({
            "\"レンガ敷き\",\"DIR/brick.bmp\",\"1\",\"0.200\",\"0\",\"株式会社テラ\","
            "\"03-5555-0101\",\"http://www.example.com/brick\",\"1.250\",\"備考１\"",
            "\"芝生\",\"DIR/lawn.bmp\",\"2\",\"1.000\",\"12\",\"緑化工業\",\"06-5555-0202\",\"\","
            "\"0.000\",\"\"",
            "\"御影石\",\"DIR/"
            "granite.bmp\",\"1\",\"12.500\",\"0\",\"\",\"\",\"\",\"9999.999\",\"\"",
        });
        AnsiString withFolder = expected;
        // Replaces the first DIR left on each pass and ends when none is found.
        for (size_t at; (at = withFolder.find("DIR")) != AnsiString::npos;)
            withFolder.replace(at, 3, Ansi(dir->path()));
        QCOMPARE(ReadBytes(Path("out.LTD")), withFolder);
    }

    void savingUnderTheInstalledTableNameWarns() {
        const QString table = WriteThreeMaterialTable();
        ShowForm();
        form->LoadTable(Ansi(table));
        QVERIFY(WaitForThumbnails(*form));
        // No file of this name exists, and still the question comes: the name itself brings it,
        // compared without regard to case and with the extension already forced.
        ui->AnswerFileDialog(Ansi(Path("zqlandscapetexturetable.ltd")));
        ui->AnswerMessage(IDNO);
        form->BitBtnSave->click();
        QCOMPARE(ui->Messages().back().text,
                 Sjis("以下のファイルを上書きしてもよろしいですか？\rzqlandscapetexturetable.LTD\r"
                      "※景観材料テーブルのオリジナルファイル（ZqLandscapeTextureTable.LTD）は"
                      "アンインストール時に削除します。"));
        // No has to stop the save before anything is created.
        QVERIFY(!QFile::exists(Path("zqlandscapetexturetable.LTD")));

        ui->AnswerFileDialog(Ansi(Path("zqlandscapetexturetable.ltd")));
        ui->AnswerMessage(IDYES);
        form->BitBtnSave->click();
        QVERIFY(QFile::exists(Path("zqlandscapetexturetable.LTD")));
    }

    void failedSaveReportsOnceAndKeepsTheState() {
        const QString table = WriteThreeMaterialTable();
        ShowForm();
        // Unsaved rows are needed here, so that "still modified" after the failure says something.
        MakeUnsavedList(table);
        // The parent folder does not exist, and the save reports that as the reason instead of
        // creating it.
        ui->AnswerFileDialog(Ansi(Path("no such folder/out.LTD")));
        ui->AnswerMessage(IDOK);
        form->BitBtnSave->click();
        QCOMPARE(ui->Messages().size(), size_t(1));
        QCOMPARE(ui->Messages().back().text,
                 Sjis("景観設計の材料データファイルの保存に失敗しました。\r"
                      "保存先のフォルダがありません。"));
        QCOMPARE(ui->Messages().back().title, Sjis("IOエラー"));
        QCOMPARE(ui->Messages().back().flags, unsigned(MB_OK | MB_ICONERROR));
        QVERIFY(form->IsModified());
        QCOMPARE(Caption(), Utf8("Sorvane Ver.1.01.00\u3000[新規] *"));
        QCOMPARE(form->ListModel().RowCount(), 3);
    }

    // A table whose last value ends in a lone lead byte saves; a record that
    // still cannot be written is named in the failure, with its field.
    void saveOfOddBytes() {
        WriteBytes(Path("odd.LTD"),
                   TableBytes({BrickLine}) +
                       "\"x\",\"lawn.bmp\",\"1\",\"1.000\",\"0\",\"\",\"\",\"\",\"\",\x88\r\n");
        WriteTexture(Path("brick.bmp"), QColor(180, 60, 40));
        ShowForm();
        form->LoadTable(Ansi(Path("odd.LTD")));
        QCOMPARE(form->ListModel().RowCount(), 2);
        ui->AnswerFileDialog(Ansi(Path("saved.LTD")));
        form->BitBtnSave->click();
        QVERIFY(!form->IsModified());
        // The half character is dropped and the field saved empty, and the empty price of the
        // record is written as 0.000.
        QVERIFY(ReadBytes(Path("saved.LTD")).ends_with("\"0.000\",\"\"\r\n"));

        // A copy of the record gets a line feed in its telephone number and is put back through
        // the document, without the dialog. A line feed inside a value cannot be written to the
        // table.
        TTextureInfo unwritable = *form->Document->Record(0);
        unwritable.TelephoneNo = "03\n5555";
        form->Document->ChangeRow(0, unwritable);
        ui->AnswerFileDialog(Ansi(Path("again.LTD")));
        ui->AnswerMessage(IDOK);
        form->BitBtnSave->click();
        QCOMPARE(ui->Messages().size(), size_t(1));
        QCOMPARE(ui->Messages()[0].text,
                 Sjis("景観設計の材料データファイルの保存に失敗しました。\r工法名：レンガ敷き\r["
                      "問合せ先電話]の値を書き込めません。"));
        QCOMPARE(ui->Messages()[0].title, Sjis("IOエラー"));
        // A save that fails on a record leaves no partly written table behind.
        QVERIFY(!QFile::exists(Path("again.LTD")));
    }

    // Saved into another folder, the textures beside the old table are offered
    // for copying, once; Yes copies them and the table names the copies.
    void texturesOutsideTheFolderSavedIntoAreOfferedOnce_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes") << int(IDYES);
        QTest::newRow("No") << int(IDNO);
    }
    void texturesOutsideTheFolderSavedIntoAreOfferedOnce() {
        QFETCH(int, answer);
        const QString table = WriteThreeMaterialTable();
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("out")));
        ShowForm();
        form->LoadTable(Ansi(table));
        ui->AnswerFileDialog(Ansi(Path("out/saved.LTD")));
        ui->AnswerMessage(answer);
        form->BitBtnSave->click();
        QVERIFY(!form->IsModified());
        QCOMPARE(ui->Messages().size(), size_t(1));
        QCOMPARE(ui->Messages()[0].title, Sjis("確認"));
        QCOMPARE(ui->Messages()[0].flags, unsigned(MB_YESNO | MB_ICONQUESTION));
        // Only brick and lawn are named, without folders. Granite's file is missing, so there is
        // nothing to copy and it is not offered.
        QCOMPARE(ui->Messages()[0].text,
                 Sjis("次のテクスチャ画像は保存先のフォルダにありません。\r"
                      "保存先のフォルダにコピーしますか？\rbrick.bmp\rlawn.bmp"));
        // The folder the records must point at afterwards: the new one when the textures were
        // copied, the old one when they stayed.
        const QString folder = answer == IDYES ? Path("out") : dir->path();
        QCOMPARE(QFile::exists(Path("out/brick.bmp")), answer == IDYES);
        QCOMPARE(QFile::exists(Path("out/lawn.bmp")), answer == IDYES);
        QCOMPARE(form->ListModel().Item(0).Data->TextureFile,
                 Ansi(folder + QStringLiteral("/brick.bmp")));
        QVERIFY(ReadBytes(Path("out/saved.LTD")).find(Ansi(folder + QStringLiteral("/lawn.bmp"))) !=
                AnsiString::npos);
        // Saving there again asks nothing more after Yes.
        ui->Reset();
        ui->AnswerFileDialog(Ansi(Path("out/again.LTD")));
        // After No the textures still lie outside the folder, so the next save offers them again
        // and needs another answer.
        if (answer == IDNO)
            ui->AnswerMessage(IDNO);
        form->BitBtnSave->click();
        QCOMPARE(ui->Messages().size(), size_t(answer == IDYES ? 0 : 1));
    }

    // A copy made under a free name shows in its row at once, so that find
    // looks for the name the table now writes.
    void rowNamesTheCopyTheSaveMade() {
        const QString table = WriteThreeMaterialTable();
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("out")));
        // A different picture already has the name in the target folder. It must not be
        // overwritten, so the copy gets the next free name, brick_2.bmp.
        WriteBytes(Path("out/brick.bmp"), "another picture of that name");
        ShowForm();
        form->LoadTable(Ansi(table));
        QVERIFY(WaitForThumbnails(*form));
        ui->AnswerFileDialog(Ansi(Path("out/saved.LTD")));
        ui->AnswerMessage(IDYES);
        form->BitBtnSave->click();
        QCOMPARE(form->ListModel().Item(0).Data->TextureFile, Ansi(Path("out/brick_2.bmp")));
        // The search text of the row has to follow the changed record at once, without a reload.
        QVERIFY(form->ListModel().SearchText(0).contains(QStringLiteral("brick_2.bmp")));
    }

    // However many textures lie elsewhere, the question names each once and
    // keeps to twenty lines, then says how many more there are.
    void copyQuestionIsBounded() {
        AnsiString bytes = TableBytes({});
        for (int i = 0; i < 25; ++i) {
            const QString name = QStringLiteral("t%1.bmp").arg(i, 2, 10, QLatin1Char('0'));
            WriteTexture(dir->filePath(name), QColor(i * 10, 0, 0), 4, 4);
            const AnsiString line = "\"m\",\"" + name.toStdString() +
                                    "\",\"1\",\"1.000\",\"0\",\"\",\"\",\"\",\"\",\"\"\r\n";
            // The line of texture 3 is added twice, which makes 26 rows from 25 files. The number
            // is padded to two digits, so 3 becomes t03.bmp.
            bytes += line + (i == 3 ? line : AnsiString()); // t03.bmp twice
        }
        WriteBytes(Path("many.LTD"), bytes);
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("out")));
        ShowForm();
        form->LoadTable(Ansi(Path("many.LTD")));
        QCOMPARE(form->ListModel().RowCount(), 26);
        ui->AnswerFileDialog(Ansi(Path("out/many.LTD")));
        ui->AnswerMessage(IDNO);
        form->BitBtnSave->click();
        AnsiString expected = Sjis("次のテクスチャ画像は保存先のフォルダにありません。\r"
                                   "保存先のフォルダにコピーしますか？");
        for (int i = 0; i < 20; ++i)
            expected += QStringLiteral("\rt%1.bmp").arg(i, 2, 10, QLatin1Char('0')).toStdString();
        // 25 different files less the 20 listed leaves 5; counting rows instead of files would
        // give 6.
        expected += Sjis("\rほか 5 件");
        QCOMPARE(ui->Messages().at(0).text, expected);
    }

    // A copy that fails is reported; its record keeps its path, the others
    // name their copies, and the table is saved.
    void failedTextureCopyIsReported() {
        const QString table = WriteThreeMaterialTable();
        QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("out")));
        // 256 x 256 pixels at 3 bytes each are 196608 bytes, well over the 64 KiB allowed below,
        // so this copy fails while the smaller lawn texture and the table still fit.
        WriteTexture(Path("brick.bmp"), QColor(180, 60, 40), 256, 256); // 192 KiB
        ShowForm();
        form->LoadTable(Ansi(table));
        ui->AnswerFileDialog(Ansi(Path("out/saved.LTD")));
        ui->AnswerMessage(IDYES);
        ui->AnswerMessage(IDOK);
        {
            // The limit holds only inside this block; it is gone again before the checks and the
            // cleanup that follow.
            FileSizeLimit full(64 * 1024);
            if (!full.Active())
                QSKIP("cannot limit the file size");
            form->BitBtnSave->click();
        }
        QVERIFY(!form->IsModified());
        QCOMPARE(ui->Messages().size(), size_t(2));
        QCOMPARE(ui->Messages()[1].title, Sjis("IOエラー"));
        QCOMPARE(ui->Messages()[1].flags, unsigned(MB_OK | MB_ICONERROR));
        QCOMPARE(ui->Messages()[1].text,
                 Sjis("次のテクスチャ画像を保存先のフォルダにコピーできませんでした。\r") +
                     Ansi(Path("brick.bmp")));
        QCOMPARE(form->ListModel().Item(0).Data->TextureFile, Ansi(Path("brick.bmp")));
        QCOMPARE(form->ListModel().Item(1).Data->TextureFile, Ansi(Path("out/lawn.bmp")));
        // The copy that broke off is removed, so no damaged picture is left under the texture's
        // name.
        QVERIFY(!QFile::exists(Path("out/brick.bmp")));
        QVERIFY(QFile::exists(Path("out/saved.LTD")));
    }

    void closeButtonAsksToSaveUnsavedChanges() {
        ShowForm();
        form->BitBtnNew->click(); // Modified
        // Yes, then the empty list refuses the save: the window stays.
        ui->AnswerMessage(IDYES);
        // The second answer confirms the message that the list is empty, which is how the save
        // asked for above ends.
        ui->AnswerMessage(IDOK);
        QTest::mouseClick(form->OKBitBtn, Qt::LeftButton);
        QVERIFY(form);
        QVERIFY(form->isVisible());
        QCOMPARE(ui->Messages()[0].text, Sjis("保存されていません。保存しますか？"));
        QCOMPARE(ui->Messages()[1].text, Sjis("材料が未登録です。"));
        // The request is withdrawn when the save does not complete; the next click on the button
        // then asks afresh.
        QCOMPARE(form->IsCloseRequested(), false);

        // No closes without saving.
        ui->AnswerMessage(IDNO);
        QTest::mouseClick(form->OKBitBtn, Qt::LeftButton);
        // The window is freed only after the click has been handled, so the test waits for the
        // pointer to turn null.
        QTRY_VERIFY(!form);
    }

    void cancelledSaveFromTheCloseQuestionKeepsTheWindow() {
        const QString table = WriteThreeMaterialTable();
        ShowForm();
        MakeUnsavedList(table);
        ui->AnswerMessage(IDYES);
        // Yes to saving and then a cancelled file dialog is no decision to lose the work, so the
        // window has to stay with its changes.
        ui->AnswerFileDialog(std::nullopt);
        QTest::mouseClick(form->OKBitBtn, Qt::LeftButton);
        QVERIFY(form && form->isVisible());
        QVERIFY(form->IsModified());

        // A completed save closes.
        ui->AnswerMessage(IDYES);
        ui->AnswerFileDialog(Ansi(Path("saved.LTD")));
        QTest::mouseClick(form->OKBitBtn, Qt::LeftButton);
        QTRY_VERIFY(!form);
        QVERIFY(QFile::exists(Path("saved.LTD")));
    }

    // The close box, Alt+F4 and the window menu reach the window as a close
    // from the window system; close() is the program's own request.
    void everyCloseAsksBeforeUnsavedWorkIsLost_data() {
        QTest::addColumn<bool>("fromWindowSystem");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QList<int>>("answers"); // save question, then the overwrite question
        QTest::addColumn<QString>("saveAs");     // "" cancels the save dialog
        QTest::addColumn<bool>("closes");
        QTest::newRow("close box, No") << true << true << QList<int>{IDNO} << QString() << true;
        QTest::newRow("close box, Yes, saved")
            << true << true << QList<int>{IDYES} << QStringLiteral("saved.LTD") << true;
        QTest::newRow("close box, Yes, save cancelled")
            << true << true << QList<int>{IDYES} << QString() << false;
        // three.LTD is the table that was loaded and so exists already; the second answer refuses
        // to overwrite it, which counts as a save not completed.
        QTest::newRow("close box, Yes, overwrite refused")
            << true << true << QList<int>{IDYES, IDNO} << QStringLiteral("three.LTD") << false;
        QTest::newRow("close box, unmodified")
            << true << false << QList<int>{} << QString() << true;
        QTest::newRow("close(), No") << false << true << QList<int>{IDNO} << QString() << true;
        QTest::newRow("close(), Yes, save cancelled")
            << false << true << QList<int>{IDYES} << QString() << false;
    }
    void everyCloseAsksBeforeUnsavedWorkIsLost() {
        QFETCH(bool, fromWindowSystem);
        QFETCH(bool, modified);
        QFETCH(QList<int>, answers);
        QFETCH(QString, saveAs);
        QFETCH(bool, closes);
        const QString table = WriteThreeMaterialTable();
        ShowForm();
        if (modified)
            MakeUnsavedList(table);
        else
            form->LoadTable(Ansi(table));
        for (int answer : answers)
            ui->AnswerMessage(answer);
        // `modified` is tested first because the unmodified row has no answers, and front() of an
        // empty list is undefined.
        if (modified && answers.front() == IDYES)
            ui->AnswerFileDialog(saveAs.isEmpty() ? std::nullopt
                                                  : std::optional<AnsiString>(
                                                        Ansi(Path(saveAs.toUtf8().constData()))));
        // Closing the QWindow goes the way of a close from the window system, while close() on the
        // widget is the direct request. Both must end in the same question.
        if (fromWindowSystem)
            form->windowHandle()->close();
        else
            form->close();
        if (closes) {
            QTRY_VERIFY(!form);
        } else {
            QVERIFY(form && form->isVisible());
            QVERIFY(form->IsModified());
            QCOMPARE(form->ListModel().RowCount(), 3);
        }
        if (modified)
            QCOMPARE(ui->Messages().front().text, Sjis("保存されていません。保存しますか？"));
        else
            QCOMPARE(ui->Messages().size(), size_t(0));
        if (closes && saveAs == QStringLiteral("saved.LTD"))
            QVERIFY(QFile::exists(Path("saved.LTD")));
    }

    // Logging out of the desktop asks as closing does; a save that does not
    // complete keeps the session.
    void endOfSessionAsksBeforeUnsavedWorkIsLost_data() {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("interactionAllowed");
        QTest::addColumn<int>("answer"); // 0: no question expected
        QTest::addColumn<bool>("mayEnd");
        QTest::newRow("No") << true << true << int(IDNO) << true;
        QTest::newRow("Yes, save cancelled") << true << true << int(IDYES) << false;
        QTest::newRow("unmodified") << false << true << 0 << true;
        // When the session manager allows no interaction, the window must not ask. It lets the
        // session end without a question, even though the changes are unsaved.
        QTest::newRow("no interaction allowed") << true << false << 0 << true;
    }
    void endOfSessionAsksBeforeUnsavedWorkIsLost() {
        QFETCH(bool, modified);
        QFETCH(bool, interactionAllowed);
        QFETCH(int, answer);
        QFETCH(bool, mayEnd);
        const QString table = WriteThreeMaterialTable();
        ShowForm();
        if (modified)
            MakeUnsavedList(table);
        if (answer != 0)
            ui->AnswerMessage(answer);
        if (answer == IDYES)
            ui->AnswerFileDialog(std::nullopt);
        // Called directly, without a real logout. Whatever the answer, the window stays open and
        // its modified state stays as it was; only the return value differs.
        QCOMPARE(form->SessionMayEnd(interactionAllowed), mayEnd);
        QCOMPARE(ui->Messages().size(), size_t(answer != 0 ? 1 : 0));
        QCOMPARE(form->IsModified(), modified);
        QVERIFY(form->isVisible());
    }

    void enterClicksTheFocusedButton() {
        ShowForm();
        form->BitBtnNew->setFocus();
        // Return presses the button that has the focus; the modified state set by "new" is the
        // proof that the click arrived.
        QTest::keyClick(form->BitBtnNew, Qt::Key_Return);
        QVERIFY(form->IsModified());
        // On the close button Enter closes as a click does, with the question.
        ui->AnswerMessage(IDNO);
        form->OKBitBtn->setFocus();
        QTest::keyClick(form->OKBitBtn, Qt::Key_Return);
        QTRY_VERIFY(!form);
        QCOMPARE(ui->Messages().back().text, Sjis("保存されていません。保存しますか？"));
    }

    void commandLineNameOutsideCodePage932IsNotFound_data() {
        QTest::addColumn<QString>("name");
        // é has no code in code page 932, and neither has the hangul of the next row, so these
        // names cannot be converted for the table functions.
        QTest::newRow("accented") << Utf8("café.LTD");
        QTest::newRow("hangul before the dot") << Utf8("x한.ltd");
    }
    void commandLineNameOutsideCodePage932IsNotFound() {
        QFETCH(QString, name);
        // Queued before the window is created, because the table from the command line is loaded,
        // and fails, while ShowForm is still running.
        ui->AnswerMessage(IDOK);
        ShowForm({dir->filePath(name).toStdString()});
        QCOMPARE(ui->Messages().size(), size_t(1));
        QCOMPARE(ui->Messages()[0].text,
                 Sjis("景観設計の材料データファイルが見つかりませんでした。"));
        // The title shows the name as it was given, although it could not be converted.
        QCOMPARE(Caption(), Utf8("Sorvane Ver.1.01.00\u3000[") + name + QLatin1Char(']'));
        QVERIFY(form->IsModified());
    }

    void closeAcceleratorFromAnotherControlClosesNothing() {
        ShowForm();
        // Makes the window modified, so that a close would have to ask. No message at the end then
        // means that no close was even tried.
        form->BitBtnNew->click();
        form->ListView->setFocus();
        QTest::keyClick(form->ListView, Qt::Key_C, Qt::AltModifier);
        QVERIFY(form && form->isVisible());
        QCOMPARE(QApplication::focusWidget(), form->ListView);
        QCOMPARE(form->IsCloseRequested(), false);
        QCOMPARE(ui->Messages().size(), size_t(0));
    }

    void helpButtonAndClosingCallTheViewer() {
        SetHtmlHelpLibraryName("libhhctrl_fake.so");
        // Loads the library by the name set just before, so the name has to come first and both
        // have to precede the window.
        InitHtmlHelp();
        RuntimeLibrary viewer; // the same loaded library, to read what it was told
        QVERIFY(viewer.Load("libhhctrl_fake.so"));
        const auto lastCall =
            reinterpret_cast<FakeViewerLastCallFunction>(viewer.Resolve("FakeViewerLastCall"));
        QVERIFY(lastCall);
        ShowForm();
        // The library counts its calls for as long as it stays loaded, so the test works with
        // differences and not with absolute numbers.
        const int before = lastCall()->count;
        QTest::mouseClick(form->HelpBitBtn, Qt::LeftButton);
        QCOMPARE(lastCall()->count, before + 1);
        QCOMPARE(lastCall()->command, HH_DISPLAY_TOPIC);
        QCOMPARE(lastCall()->data, std::uintptr_t(0));
        QCOMPARE(lastCall()->window, ApplicationWindowHandle());
        QCOMPARE(AnsiString(lastCall()->file), ExecutableFolder() + "RIVUZAVIZ.chm");

        QVERIFY(form->close());
        QCOMPARE(lastCall()->count, before + 2);
        // Closing the main window has to close the viewer's windows as well, which is the second
        // call counted.
        QCOMPARE(lastCall()->command, HH_CLOSE_ALL);
        QTRY_VERIFY(!form);
        // The library is released only after the window is gone, since closing still calls the
        // viewer. The name is then cleared for the tests that follow.
        FinalizeHtmlHelp();
        SetHtmlHelpLibraryName("");
    }

    void withoutTheViewerHelpDoesNothing() {
        SetHtmlHelpLibraryName("libno-such-viewer.so");
        InitHtmlHelp();
        ShowForm();
        // Counts every visible top-level window, so a message box or an empty help window would
        // show up in the comparison below.
        const auto visibleWindows = [] {
            int count = 0;
            for (const QWidget* w : QApplication::topLevelWidgets())
                count += w->isVisible() ? 1 : 0;
            return count;
        };
        const int before = visibleWindows();
        QTest::mouseClick(form->HelpBitBtn, Qt::LeftButton);
        QCOMPARE(visibleWindows(), before);
        // Closing also calls the viewer and has to get by without it too.
        QVERIFY(form->close());
        QTRY_VERIFY(!form);
        FinalizeHtmlHelp();
        SetHtmlHelpLibraryName("");
    }

    void commandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<int>("rows");
        // A table loaded from the command line is as after 開く: closing it unchanged asks nothing.
        QTest::newRow("table") << QStringList{QStringLiteral("three.LTD")} << false << 3;
        QTest::newRow("lower-case extension")
            << QStringList{QStringLiteral("three.ltd")} << false << 3;
        // The name of a file that is no table gives an empty list marked as modified, and no
        // message is expected.
        QTest::newRow("text file") << QStringList{QStringLiteral("notes.txt")} << true << 0;
        // Only a single argument is taken as a table. With two, the first is ignored even though
        // it names a good one, and the window starts as without arguments.
        QTest::newRow("two arguments")
            << QStringList{QStringLiteral("three.LTD"), QStringLiteral("x")} << false << 0;
        QTest::newRow("empty argument") << QStringList{QString()} << false << 0;
    }
    void commandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, modified);
        QFETCH(int, rows);
        WriteThreeMaterialTable("three.LTD");
        // Gives the lower-case row a file of its own, needed where file names are case-sensitive;
        // where they are not, the copy simply fails and the first file serves both rows.
        QFile::copy(Path("three.LTD"), Path("three.ltd"));
        std::vector<std::string> args;
        for (const QString& a : arguments)
            args.push_back(a.isEmpty() ? std::string() : dir->filePath(a).toStdString());
        ShowForm(args);
        QCOMPARE(form->IsModified(), modified);
        QCOMPARE(form->ListModel().RowCount(), rows);
        if (rows > 0)
            QCOMPARE(Caption(),
                     Utf8("Sorvane Ver.1.01.00\u3000[") + arguments[0] + QLatin1Char(']'));
    }
};

QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
