// Row commands of the main window (add, edit, copy, delete, clicks in the
// list) driven through the real edit dialog, and a whole editing session.
#include "AppFixtures.h"
#include "EditDialogScript.h"
#include "ScriptedUi.h"
#include "app/window/MainForm.h"
#include "controls/DecEditIF.h"
#include "dialogs/EditMaterial.h"
#include "platform/text/FileNames.h"
#include "platform/text/NumberText.h"
#include "platform/ui/QtText.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// One record as a table file holds it: ten quoted fields. The third is the way the texture is
// sized, "1" by size and "2" by count, followed by the size and the count. The count 0 matters to
// editReplacesOnlyTheRowsOwnThumbnail, which expects the dialog to raise it to 1.
const char* const GraniteLine =
    "\"御影石\",\"granite.bmp\",\"1\",\"12.500\",\"0\",\"\",\"\",\"\",\"9999.999\",\"\"";

// The four colours differ so that one pixel of a thumbnail tells which texture it was made from.
const QColor Brick(180, 60, 40);
const QColor Lawn(40, 160, 40);
const QColor Granite(120, 120, 130);
const QColor Gravel(200, 190, 150);

} // namespace

class TestRowCommands : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedUi> ui;
    // A QPointer turns null when the window is destroyed, so the delete in cleanup does no harm
    // even if the window has already gone.
    QPointer<TMainForm> form;

    QString Path(const char* name) const { return dir->filePath(QString::fromUtf8(name)); }
    const TMaterialListModel& List() const { return form->ListModel(); }
    // The row's thumbnail, once the workers have made it.
    QColor ThumbnailColor(int row) const {
        // On failure QVERIFY does a plain return, which would not compile in a function that
        // returns a QColor, hence the lambda. A failed wait leaves only the lambda: it is
        // reported, and the pixel below is read all the same.
        [this] {
            QVERIFY(WaitForThumbnails(*form));
        }();
        // The image is looked up by the row's ImageIndex and not by the row number, because the
        // two differ as soon as a row above has been deleted.
        return form->ImageList.Image(List().Item(row).ImageIndex)->toImage().pixelColor(30, 15);
    }
    // Loads brick, lawn and granite as rows 0, 1 and 2 with images 0, 1 and 2, numbers the tests
    // below count on. It waits for the thumbnails, so a test that needs them pending has to load
    // its table by itself. A failed check here returns from this helper only, and the calling test
    // goes on.
    void LoadThreeMaterials() {
        WriteTexture(Path("brick.bmp"), Brick);
        WriteTexture(Path("lawn.bmp"), Lawn);
        WriteTexture(Path("granite.bmp"), Granite);
        WriteBytes(Path("three.LTD"), TableBytes({BrickLine, LawnLine, GraniteLine}));
        form->LoadTable(Ansi(Path("three.LTD")));
        QVERIFY(WaitForThumbnails(*form));
        QCOMPARE(List().RowCount(), 3);
    }
    // Selecting from code is not a click, so it leaves the Copy button as it was. The focus goes
    // to the list so that tests can check where it is after a command.
    void Select(int row) {
        form->ListView->SelectRow(row);
        form->ListView->setFocus();
    }
    // A new material named `name` with the gravel texture, confirmed.
    void FillNewMaterial(TDlgEditMaterial& dialog, const QString& name) {
        // The file has to exist and the answer has to be queued before the click on SpeedButton,
        // because that click opens the file dialog which uses them up.
        WriteTexture(Path("gravel.bmp"), Gravel);
        ui->AnswerFileDialog(Ansi(Path("gravel.bmp")));
        QTest::mouseClick(dialog.SpeedButton, Qt::LeftButton);
        ReplaceText(dialog.EditMethodName, name);
        ClickOk(dialog);
    }

private Q_SLOTS:
    void init() {
        // The tests compare texts such as "  1.000" and type prices with a point, so the separator
        // must not depend on the machine.
        SetDecimalSeparator('.');
        dir = std::make_unique<QTemporaryDir>();
        // The scripted answers are in place before the window exists and, in cleanup, outlive it.
        ui = std::make_unique<ScriptedUi>();
        form = new TMainForm();
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(form));
    }
    // The order counts: first the window, then the objects it left to deleteLater, then the check
    // for leftover questions or answers, and last the folder, when the window that used its files
    // is gone.
    void cleanup() {
        delete form.data();
        // DeferredDelete events are not handled by an ordinary processEvents call, so they are
        // sent explicitly. Otherwise objects of this window could live on into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        VERIFY_UI_CLEAN(*ui);
        ui.reset();
        dir.reset();
    }

    void addAppendsAnUnselectedRow() {
        // The start values are noted in the handler and checked after the click. A QVERIFY failing
        // inside the handler would return from it before ClickOk, and the modal dialog would stay
        // open.
        bool startValuesShown = false;
        // The handler must be registered before the click: the dialog is modal, so the click
        // returns only after it has closed. That is also why capturing locals by reference works.
        OnEditDialog([&](TDlgEditMaterial& dialog) {
            startValuesShown = dialog.REditRealSize->dbValue() == 1.0 &&
                               dialog.ComboBoxMappingStyle->currentIndex() == 0 &&
                               dialog.EditMethodName->text().isEmpty();
            FillNewMaterial(dialog, Utf8("砂利敷き"));
        });
        QTest::mouseClick(form->ButtonAdd, Qt::LeftButton);
        QVERIFY(startValuesShown);
        QCOMPARE(List().RowCount(), 1);
        const TListItem& row = List().Item(0);
        QCOMPARE(row.Data->MethodName, Sjis("砂利敷き"));
        QCOMPARE(row.Data->RealSize, 1.0);
        QCOMPARE(row.Data->ByCount, false);
        QCOMPARE(row.Data->TextureFile, Ansi(Path("gravel.bmp")));
        QCOMPARE(form->Document->Record(0), row.Data); // the document made it, the table did not
        QCOMPARE(form->GetTextureTable().Count(), 0);
        QCOMPARE(row.ImageIndex, 0);
        QCOMPARE(ThumbnailColor(0), Gravel);
        // The new row is not selected. Edit and delete are enabled as soon as the list has a row,
        // while Copy waits for a click on one.
        QCOMPARE(form->ListView->SelectedRow(), -1);
        QVERIFY(form->ButtonEdit->isEnabled());
        QVERIFY(form->ButtonDel->isEnabled());
        QVERIFY(!form->ButtonCopy->isEnabled());
        QVERIFY(form->IsModified());
        // The size is padded on the left to seven characters, the length of "100.000", so 1.000
        // gets two spaces.
        QCOMPARE(row.SubItems[2], AnsiString("  1.000"));
    }

    void cancelledAddChangesNothing() {
        // ClickCancel is itself the handler. The row count, the image count and the modified state
        // must all stay as they were before the dialog opened.
        OnEditDialog(ClickCancel);
        QTest::mouseClick(form->ButtonAdd, Qt::LeftButton);
        QCOMPARE(List().RowCount(), 0);
        QCOMPARE(form->ImageList.Count(), 0);
        QVERIFY(!form->IsModified());
        QVERIFY(!form->ButtonEdit->isEnabled());
    }

    void addAfterNewTakesTheIndexOfTheLastImage() {
        LoadThreeMaterials();
        // Answers the question that New asks because the list is not empty.
        ui->AnswerMessage(IDYES);
        form->BitBtnNew->click();
        OnEditDialog([&](TDlgEditMaterial& d) { FillNewMaterial(d, QStringLiteral("x")); });
        form->ButtonAdd->click();
        QCOMPARE(List().RowCount(), 1);
        // With images 0 to 2 still in the list, the new material would have got index 3.
        QCOMPARE(List().Item(0).ImageIndex, 0); // the images of the rows gone went with them
        QCOMPARE(form->ImageList.Count(), 1);
        QCOMPARE(ThumbnailColor(0), Gravel);
    }

    void copyMakesASeparateRecord() {
        LoadThreeMaterials();
        Select(1);
        // Copy opens the edit dialog for the copy, and here it is confirmed without a change.
        OnEditDialog(ClickOk);
        // Select is no click and leaves the button disabled, and click() on a disabled button does
        // nothing.
        form->ButtonCopy->setEnabled(true);
        form->ButtonCopy->click();
        QCOMPARE(List().RowCount(), 4);
        // Both references are taken after the copy was appended, so they show the two records as
        // the list holds them now. The check on their addresses proves that the rows do not share
        // one record.
        const TTextureInfo& original = *List().Item(1).Data;
        const TTextureInfo& copy = *List().Item(3).Data;
        QVERIFY(&copy != &original);
        QCOMPARE(copy.MethodName, original.MethodName);
        QCOMPARE(copy.ByCount, true);
        QCOMPARE(copy.SheetCount, 12);
        QCOMPARE(copy.RealSize, original.RealSize);
        QCOMPARE(copy.MakerName, original.MakerName);
        QCOMPARE(form->ListView->SelectedRow(), 1);
        // The copy has an image of its own, the next after 0 to 2, although it names the same
        // texture as row 1. Replacing the thumbnail of one row therefore leaves the other's alone.
        QCOMPARE(List().Item(3).ImageIndex, 3);

        // Editing the copy leaves the original alone.
        Select(3);
        OnEditDialog([](TDlgEditMaterial& d) {
            ReplaceText(d.EditMethodName, QStringLiteral("copy"));
            ClickOk(d);
        });
        form->ButtonEdit->click();
        QCOMPARE(List().Item(3).Data->MethodName, AnsiString("copy"));
        QCOMPARE(List().Item(1).Data->MethodName, Sjis("芝生"));
    }

    // After add and copy in a table longer than the list, the new last row is
    // in view; the selection and the focus stay where they were.
    void newRowIsScrolledIntoView_data() {
        QTest::addColumn<bool>("copy");
        QTest::newRow("add") << false;
        QTest::newRow("copy") << true;
    }
    void newRowIsScrolledIntoView() {
        QFETCH(bool, copy);
        WriteTexture(Path("brick.bmp"), Brick);
        // TableBytes without lines gives the start of a table file, to which the 60 rows are
        // appended. That is more than the list can show, so the row added as number 60 would stay
        // out of view without scrolling.
        AnsiString bytes = TableBytes({});
        for (int row = 0; row < 60; ++row)
            bytes += Sjis(BrickLine) + "\r\n";
        WriteBytes(Path("long.LTD"), bytes);
        form->LoadTable(Ansi(Path("long.LTD")));
        QVERIFY(WaitForThumbnails(*form));
        Select(0);
        // Taken after Select, so this is the widget that had the focus just before the command.
        QWidget* focused = form->focusWidget();
        // The one handler serves both commands, since add and copy each open the edit dialog.
        OnEditDialog([&](TDlgEditMaterial& d) { FillNewMaterial(d, QStringLiteral("new")); });
        if (copy) {
            form->ButtonCopy->setEnabled(true);
            form->ButtonCopy->click();
        } else {
            form->ButtonAdd->click();
        }
        QCOMPARE(List().RowCount(), 61);
        // contains asks for the whole cell to be inside the viewport, so a last row that is half
        // cut off fails too.
        const QRect last = form->ListView->visualRect(List().index(60, 0));
        QVERIFY(form->ListView->viewport()->rect().contains(last));
        QCOMPARE(form->ListView->SelectedRow(), 0);
        QCOMPARE(form->focusWidget(), focused);
    }

    void editReplacesOnlyTheRowsOwnThumbnail() {
        LoadThreeMaterials();
        // Deleting the brick first makes row numbers and image numbers differ: the granite is then
        // row 1 with image 2. An edit that used the row number as the image number would overwrite
        // image 1, the lawn, and the checks below would show it.
        Select(0);
        ui->AnswerMessage(IDYES);
        form->ButtonDel->click();
        Select(1); // granite, image 2
        QCOMPARE(List().Item(1).ImageIndex, 2);
        WriteTexture(Path("gravel.bmp"), Gravel);
        OnEditDialog([&](TDlgEditMaterial& d) {
            ui->AnswerFileDialog(Ansi(Path("gravel.bmp")));
            QTest::mouseClick(d.SpeedButton, Qt::LeftButton);
            // Key_Down moves the combo box from index 0, by size, to index 1, by count. It needs
            // the focus to take the key.
            d.ComboBoxMappingStyle->setFocus();
            QTest::keyClick(d.ComboBoxMappingStyle, Qt::Key_Down); // by count
            ClickOk(d);
        });
        form->ButtonEdit->click();
        // The thumbnail is replaced in place: the index stays 2 and only that image changes. The
        // brick's image 0 is still there although its row has gone.
        QCOMPARE(List().Item(1).ImageIndex, 2);
        QVERIFY(WaitForThumbnails(*form)); // the new thumbnail comes from the workers
        QCOMPARE(form->ImageList.Image(2)->toImage().pixelColor(30, 15), Gravel);
        QCOMPARE(form->ImageList.Image(0)->toImage().pixelColor(30, 15), Brick);
        QCOMPARE(form->ImageList.Image(1)->toImage().pixelColor(30, 15), Lawn);
        QCOMPARE(List().Item(1).SubItems[1], Sjis("枚数で指定"));
        // The granite's count 0 could not be drawn with: it became 1 in the dialog.
        QCOMPARE(List().Item(1).SubItems[2], Sjis("1 枚"));
        QCOMPARE(form->ListView->SelectedRow(), 1);
        QCOMPARE(form->focusWidget(), form->ListView);
        QVERIFY(form->IsModified());
    }

    void deletingAndEditingRowsWhileThumbnailsArePendingIsSafe() {
        WriteTexture(Path("brick.bmp"), Brick);
        WriteTexture(Path("lawn.bmp"), Lawn);
        WriteTexture(Path("granite.bmp"), Granite);
        WriteTexture(Path("gravel.bmp"), Gravel);
        WriteBytes(Path("three.LTD"), TableBytes({BrickLine, LawnLine, GraniteLine}));
        form->LoadTable(Ansi(Path("three.LTD")));
        // Nothing has run the event loop since the load, so the thumbnails are still on their way.
        // Without this check the test could pass without ever meeting the case it is about.
        QVERIFY(form->ThumbnailsPending());
        Select(0);
        ui->AnswerMessage(IDYES);
        form->ButtonDel->click(); // the brick row goes before its thumbnail comes
        Select(0);                // lawn, to get the gravel texture
        OnEditDialog([&](TDlgEditMaterial& d) {
            ui->AnswerFileDialog(Ansi(Path("gravel.bmp")));
            QTest::mouseClick(d.SpeedButton, Qt::LeftButton);
            ClickOk(d);
        });
        form->ButtonEdit->click();
        QVERIFY(WaitForThumbnails(*form));
        // Runs the event loop a little longer, so that a late result for the old lawn texture
        // would arrive before the colours are compared.
        QTest::qWait(20);
        QCOMPARE(List().RowCount(), 2);
        QCOMPARE(ThumbnailColor(0), Gravel); // the lawn thumbnail, if late, did not replace it
        QCOMPARE(ThumbnailColor(1), Granite);
    }

    void cancelledEditSelectsTheRowAgain() {
        LoadThreeMaterials();
        Select(2);
        // Moves the focus off the list, so that finding it there afterwards shows that the
        // cancelled edit put it back.
        form->BitBtnNew->setFocus();
        OnEditDialog([](TDlgEditMaterial& d) {
            // The text is changed before Cancel, so a dialog that wrote straight into the record
            // would be caught by the name check below.
            ReplaceText(d.EditMethodName, QStringLiteral("changed"));
            ClickCancel(d);
        });
        form->ButtonEdit->click();
        QCOMPARE(List().Item(2).Data->MethodName, Sjis("御影石"));
        QCOMPARE(form->ListView->SelectedRow(), 2);
        QCOMPARE(form->focusWidget(), form->ListView);
        QVERIFY(!form->IsModified());
    }

    void deleteSelectsTheNextRow_data() {
        QTest::addColumn<int>("deleted");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("selectedName");
        // Each row gives the row deleted, the row selected afterwards and the name found there.
        // Deleting row 1 moves the granite up into its place, so the number stays 1. Deleting row
        // 2 leaves nothing below, so the selection steps back to row 1, the lawn.
        QTest::newRow("middle") << 1 << 1 << Utf8("御影石");
        QTest::newRow("last") << 2 << 1 << Utf8("芝生");
        QTest::newRow("first") << 0 << 0 << Utf8("芝生");
    }
    void deleteSelectsTheNextRow() {
        QFETCH(int, deleted);
        QFETCH(int, selected);
        QFETCH(QString, selectedName);
        LoadThreeMaterials();
        Select(deleted);
        // The name is copied out first, because the record leaves the list with the delete and the
        // question's text is compared afterwards.
        const AnsiString name = List().Item(deleted).Data->MethodName;
        ui->AnswerMessage(IDYES);
        form->ButtonDel->click();
        QCOMPARE(ui->Messages().back().text,
                 Sjis("工法名：") + name + Sjis("を削除します\rよろしいですか？"));
        QCOMPARE(ui->Messages().back().title, Sjis("確認"));
        QCOMPARE(ui->Messages().back().flags, unsigned(MB_YESNO | MB_ICONQUESTION));
        QCOMPARE(List().RowCount(), 2);
        QCOMPARE(form->ListView->SelectedRow(), selected);
        QCOMPARE(ToQString(List().Item(selected).Data->MethodName), selectedName);
        // The deleted row's image stays in the list, so the image indexes of the other rows still
        // hold. The table read by the load keeps its three records as well.
        QCOMPARE(form->ImageList.Count(), 3);
        QCOMPARE(form->GetTextureTable().Count(), 3);
        QVERIFY(form->IsModified());
        QVERIFY(form->ButtonEdit->isEnabled());
    }

    void deleteOfTheOnlyRowDisablesTheRowButtons() {
        WriteBytes(Path("one.LTD"), TableBytes({LawnLine}));
        form->LoadTable(Ansi(Path("one.LTD")));
        QVERIFY(WaitForThumbnails(*form));
        Select(0);
        // A real mouse click is needed here, because selecting the row from code does not enable
        // the Copy button.
        QTest::mouseClick(form->ListView->viewport(), Qt::LeftButton, {},
                          form->ListView->visualRect(List().index(0, 1)).center());
        QVERIFY(form->ButtonCopy->isEnabled());
        // First No, which must leave the row and the modified state alone, then Yes on the same
        // row.
        ui->AnswerMessage(IDNO);
        form->ButtonDel->click();
        QCOMPARE(List().RowCount(), 1);
        QVERIFY(!form->IsModified());
        ui->AnswerMessage(IDYES);
        form->ButtonDel->click();
        QCOMPARE(List().RowCount(), 0);
        QVERIFY(!form->ButtonEdit->isEnabled());
        QVERIFY(!form->ButtonDel->isEnabled());
        QVERIFY(form->ButtonCopy->isEnabled()); // only a click changes it
        QVERIFY(form->IsModified());
        form->ButtonCopy->click(); // nothing selected: nothing happens
        QCOMPARE(List().RowCount(), 0);
    }

    void deleteQuestionWithAnEmptyMethodName() {
        WriteBytes(Path("noname.LTD"),
                   TableBytes({"\"\",\"a.bmp\",\"1\",\"1.000\",\"0\",\"\",\"\",\"\",\"\",\"\""}));
        form->LoadTable(Ansi(Path("noname.LTD")));
        QVERIFY(WaitForThumbnails(*form));
        ui->AnswerMessage(IDNO);
        // No row is selected by hand, yet the question comes up: the load itself leaves a row for
        // the delete to act on.
        form->ButtonDel->click();
        QCOMPARE(ui->Messages().back().text, Sjis("工法名：を削除します\rよろしいですか？"));
    }

    void clicksInTheListDriveTheCopyButton() {
        LoadThreeMaterials();
        QTest::mouseClick(form->ListView->viewport(), Qt::LeftButton, {},
                          form->ListView->visualRect(List().index(1, 2)).center());
        QCOMPARE(form->ListView->SelectedRow(), 1);
        QVERIFY(form->ButtonCopy->isEnabled());
        // A point five pixels above the bottom edge. It lies on empty space only while the list is
        // taller than its three rows.
        const QPoint below(10, form->ListView->viewport()->height() - 5);
        QTest::mouseClick(form->ListView->viewport(), Qt::LeftButton, {}, below);
        QCOMPARE(form->ListView->SelectedRow(), -1);
        QVERIFY(!form->ButtonCopy->isEnabled());

        // A double-click on empty space opens nothing.
        QTest::mouseDClick(form->ListView->viewport(), Qt::LeftButton, {}, below);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    void doubleClickOnARowEdits() {
        LoadThreeMaterials();
        bool opened = false;
        OnEditDialog([&](TDlgEditMaterial& d) {
            // Comparing the name shows both that the dialog opened and that it opened for the row
            // under the mouse. If no dialog opens, the flag stays false.
            opened = d.EditMethodName->text() == Utf8("芝生");
            ClickCancel(d);
        });
        const QPoint cell = form->ListView->visualRect(List().index(1, 1)).center();
        QTest::mouseClick(form->ListView->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(form->ListView->viewport(), Qt::LeftButton, {}, cell);
        QVERIFY(opened);
    }

    void rowCommandsWithoutASelectionDoNothing() {
        LoadThreeMaterials();
        form->ListView->clearSelection();
        form->ButtonEdit->click();
        // Copy is enabled by force, since a disabled button would ignore click() and prove nothing
        // about the missing selection.
        form->ButtonCopy->setEnabled(true);
        form->ButtonCopy->click();
        form->ButtonDel->click();
        QCOMPARE(List().RowCount(), 3);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(!form->IsModified());
    }

    void wholeEditingSessionSavesExactBytes() {
        WriteTexture(Path("brick.bmp"), Brick);
        WriteTexture(Path("lawn.bmp"), Lawn);
        WriteTexture(Path("granite.bmp"), Granite);
        WriteBytes(Path("three.LTD"), TableBytes({BrickLine, LawnLine, GraniteLine}));
        ui->AnswerFileDialog(Ansi(Path("three.LTD")));
        form->BitBtnLoad->click();

        // Add a material.
        OnEditDialog([&](TDlgEditMaterial& d) { FillNewMaterial(d, Utf8("砂利敷き")); });
        // Add puts the gravel last, as row 3, so the brick, lawn and granite keep rows 0 to 2 for
        // the steps below.
        form->ButtonAdd->click();
        // Edit the brick: maker and price.
        Select(0);
        OnEditDialog([](TDlgEditMaterial& d) {
            ReplaceText(d.EditMakerName, Utf8("ソ表工業"));
            ReplaceText(d.REditUnitPrice, QStringLiteral("2.0625"));
            ClickOk(d);
        });
        form->ButtonEdit->click();
        // Copy the lawn, delete the granite.
        Select(1);
        OnEditDialog(ClickOk);
        form->ButtonCopy->setEnabled(true);
        form->ButtonCopy->click();
        // The rows are now brick, lawn, granite, gravel, lawn. Deleting row 2 leaves brick, lawn,
        // gravel, lawn, the order expected in the file.
        Select(2);
        ui->AnswerMessage(IDYES);
        form->ButtonDel->click();

        // The name is given without an extension, and the file is then read as session.LTD.
        ui->AnswerFileDialog(Ansi(Path("session")));
        form->BitBtnSave->click();
        QVERIFY(!form->IsModified());
        const std::string folder = Ansi(dir->path()) + PathDelimiter;
        // What the session did to the values: bare texture names became full paths, the typed
        // price 2.0625 was rounded to 2.063, and the lawn's empty price is written as 0.000. The
        // gravel shows the start values of a new material: by size, 1.000, count 0.
        const AnsiString expected = TableBytes({
            ("\"レンガ敷き\",\"" + folder +
             "brick.bmp\",\"1\",\"0.200\",\"0\",\"ソ表工業\",\"03-5555-0101\","
             "\"http://www.example.com/brick\",\"2.063\",\"備考１\"")
                .c_str(),
            ("\"芝生\",\"" + folder +
             "lawn.bmp\",\"2\",\"1.000\",\"12\",\"緑化工業\",\"06-5555-0202\",\"\",\"0.000\",\"\"")
                .c_str(),
            ("\"砂利敷き\",\"" + folder +
             "gravel.bmp\",\"1\",\"1.000\",\"0\",\"\",\"\",\"\",\"0.000\",\"\"")
                .c_str(),
            ("\"芝生\",\"" + folder +
             "lawn.bmp\",\"2\",\"1.000\",\"12\",\"緑化工業\",\"06-5555-0202\",\"\",\"0.000\",\"\"")
                .c_str(),
        });
        QCOMPARE(ReadBytes(Path("session.LTD")), expected);
        // "ソ" and "表" end in the byte 0x5C: the file reads back the same.
        TTextureDataTable reread;
        QCOMPARE(reread.LoadFromFile(Ansi(Path("session.LTD"))), 0);
        QCOMPARE(reread.Count(), 4);
        QCOMPARE(reread.Items(0)->MakerName, Sjis("ソ表工業"));
    }

    // A texture picked in another folder is copied beside the table on Yes, so
    // the reopened table shows its thumbnail.
    void textureFromAnotherFolderIsFoundAfterReopening() {
        QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("elsewhere")));
        WriteTexture(Path("elsewhere/moss.bmp"), Lawn);
        OnEditDialog([&](TDlgEditMaterial& d) {
            ui->AnswerFileDialog(Ansi(Path("elsewhere/moss.png"))); // its .bmp form is taken
            QTest::mouseClick(d.SpeedButton, Qt::LeftButton);
            ReplaceText(d.EditMethodName, Utf8("苔"));
            ClickOk(d);
        });
        form->ButtonAdd->click();
        QCOMPARE(List().RowCount(), 1);
        QCOMPARE(List().Item(0).Data->TextureFile, Ansi(Path("elsewhere/moss.bmp")));

        // The save uses two answers: the name of the table, then the question whether to copy the
        // texture. Until then the row names the file in the other folder.
        ui->AnswerFileDialog(Ansi(Path("garden")));
        ui->AnswerMessage(IDYES); // copy the texture beside the table
        form->BitBtnSave->click();
        QVERIFY(!form->IsModified());
        QCOMPARE(ui->Messages().back().text,
                 Sjis("次のテクスチャ画像は保存先のフォルダにありません。\r"
                      "保存先のフォルダにコピーしますか？\rmoss.bmp"));
        QVERIFY(QFile::exists(Path("moss.bmp")));

        ui->AnswerMessage(IDYES); // the list is not empty
        ui->AnswerFileDialog(Ansi(Path("garden.LTD")));
        form->BitBtnLoad->click();
        QCOMPARE(List().RowCount(), 1);
        // After reopening, the row names the copy beside the table and no longer the file in
        // elsewhere.
        QCOMPARE(List().Item(0).Data->TextureFile, Ansi(Path("moss.bmp")));
        QVERIFY(WaitForThumbnails(*form));
        QCOMPARE(ThumbnailColor(0), Lawn);
    }
};

// QTEST_MAIN supplies main with its QApplication. The moc file is included below because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestRowCommands)
#include "tst_rowcommands.moc"
