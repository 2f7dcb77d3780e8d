// The main window's everyday commands: saving to the table's own file (Ctrl+S)
// and the caption's mark of unsaved changes, F1, a material's count, cut cells'
// tooltips, home pages, the one context menu, and the window's place kept
// between runs.
#include "EditDialogScript.h"
#include "FakeViewer.h"
#include "WindowFixture.h"
#include "app/list/CellToolTips.h"
#include "app/tools/HomePage.h"
#include "app/window/WindowPlacement.h"
#include "help/HTMLHelps.h"
#include "platform/text/FileNames.h"
#include "platform/ui/Application.h"
#include "platform/ui/InstalledFiles.h"
#include "platform/ui/Library.h"

#include <QAccessible>
#include <QComboBox>
#include <QMenu>
#include <QScreen>
#include <QSettings>

namespace {

// Clears the store that TRegIniFile uses too. The window takes its place and column widths from
// there, so values left by one test would change the next.
void ClearSettings() {
    QSettings settings(QStringLiteral("Quorel"), QStringLiteral("TextureTable"));
    settings.clear();
    settings.sync();
}

// Plants a placement as an earlier run would have left it. Call it while no window is open, since
// a closing window leaves its own values there, and before START_WINDOW, which shows the window
// that reads them.
void WriteWindowSettings(const QString& geometry, const QString& widths) {
    QSettings settings(QStringLiteral("Quorel"), QStringLiteral("TextureTable"));
    settings.setValue(QStringLiteral("Window/Geometry"), geometry);
    settings.setValue(QStringLiteral("Window/ColumnWidths"), widths);
    settings.sync();
}

// Method names of the table in `path`, joined by "|"; "?" when it cannot be read.
QString NamesInFile(const QString& path) {
    TTextureDataTable table;
    // The program's own loader reads the file back, so a comparison of names also proves that the
    // saved file can be opened again.
    if (table.LoadFromFile(Ansi(path)) != TableLoaded)
        return QStringLiteral("?");
    QStringList names;
    for (int i = 0; i < table.Count(); ++i)
        names << ToQString(table.Items(i)->MethodName);
    return names.join(QLatin1Char('|'));
}

// The caption up to the file name, with an ideographic space before the bracket; the tests append
// the name and "]".
const char* const TitlePrefix = "Sorvane Ver.1.01.00\u3000[";

} // namespace

// Tests that need a window start it with START_WINDOW, queue the answers to the boxes they expect,
// act through the real buttons and keys, and then compare the caption, the recorded messages and
// the bytes on disk. The pure text and geometry functions are tested without a window.
class TestDailyCommands : public QObject {
    Q_OBJECT

private:
    // One fixture serves all tests in turn. Its form is a QPointer and becomes null when Stop
    // deletes the window, which is how cleanup knows whether one is still open.
    TWindowFixture w;

    QString Caption() const { return w.form->windowTitle(); }
    // Valid from Start to Stop, which destroys the scripted services.
    ScriptedUi& Ui() { return *w.ui; }
    // The table as loaded with 開く, unchanged.
    void OpenThree() {
        // The answer is queued before the click, because the file dialog is answered while the
        // click is being handled.
        Ui().AnswerFileDialog(Ansi(w.Path("three.LTD")));
        w.form->BitBtnLoad->click();
        QVERIFY(WaitForThumbnails(*w.form));
        // Loading has used up one file dialog. After Reset the tests count from zero, so that
        // saveInPlaceWritesTheOwnFile can expect no dialog at all.
        Ui().Reset();
        QCOMPARE(w.form->IsModified(), false);
    }

private Q_SLOTS:
    // QtTest runs init before and cleanup after each test function, once per data row, so each row
    // starts without a stored placement.
    void init() { ClearSettings(); }
    void cleanup() {
        // A test that has called STOP_WINDOW itself leaves the form null. Stopping again would
        // reach for services that no longer exist.
        if (w.form)
            STOP_WINDOW(w);
    }

    // ---- Saving to the table's own file ---------------------------------------

    void captionMarksUnsavedChanges() {
        START_WINDOW(w);
        QCOMPARE(Caption(), Utf8("Sorvane Ver.1.01.00\u3000[新規]")); // at rest: no mark
        OpenThree();
        const QString saved = Utf8(TitlePrefix) + QStringLiteral("three.LTD]");
        QCOMPARE(Caption(), saved);
        w.form->Document->DeleteRow(0);
        QCOMPARE(Caption(), saved + QStringLiteral(" *"));
        // Undo has to take the mark away again, so a flag that is merely set by each change would
        // not pass here.
        w.form->ListCommands->Undo->trigger();
        QCOMPARE(Caption(), saved); // the rows are the file's again
        w.form->ListCommands->Redo->trigger();
        QCOMPARE(Caption(), saved + QStringLiteral(" *"));
        w.Key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(Caption(), saved);
        // Row 0 was the brick, and the redone deletion is what Ctrl+S has written.
        QCOMPARE(NamesInFile(w.Path("three.LTD")), Utf8("芝生|御影石"));

        // An empty new table holds nothing to save; its first row does.
        Ui().AnswerMessage(IDYES);
        w.form->BitBtnNew->click();
        QCOMPARE(Caption(), Utf8("Sorvane Ver.1.01.00\u3000[新規]"));
        TTextureInfo record;
        record.MethodName = "x";
        w.form->Document->InsertRow(0, record, QStringLiteral("x"));
        QCOMPARE(Caption(), Utf8("Sorvane Ver.1.01.00\u3000[新規] *"));
    }

    // Ctrl+S writes the table's own file without a dialog or the overwrite question; only a
    // colleague's save since the load is asked about, as the save button asks.
    void saveInPlaceWritesTheOwnFile_data() {
        QTest::addColumn<bool>("changedElsewhere");
        QTest::addColumn<int>("answer"); // to the question, when one comes
        QTest::addColumn<QString>("inFile");
        // No question comes in this row, so the 0 is never given as an answer. It must differ from
        // IDNO all the same, because the last checks take IDNO to mean that the table is still
        // unsaved.
        QTest::newRow("unchanged file: written at once") << false << 0 << Utf8("芝生|御影石");
        QTest::newRow("changed elsewhere, replaced") << true << int(IDYES) << Utf8("芝生|御影石");
        // Answering No leaves the other save in place: the file keeps its single row, and the
        // table stays marked as modified.
        QTest::newRow("changed elsewhere, kept") << true << int(IDNO) << Utf8("芝生");
    }
    void saveInPlaceWritesTheOwnFile() {
        QFETCH(bool, changedElsewhere);
        QFETCH(int, answer);
        QFETCH(QString, inFile);
        START_WINDOW(w);
        OpenThree();
        w.form->Document->DeleteRow(0);
        if (changedElsewhere) {
            // Rewriting the file after the load plays the colleague's save. Its one record differs
            // from the three rows loaded and from the two about to be saved, so the names in the
            // file tell which version won.
            WriteBytes(w.Path("three.LTD"), TableBytes({LawnLine}));
            Ui().AnswerMessage(answer);
        }
        w.Key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(Ui().FileDialogs().size(), size_t(0));
        QCOMPARE(Ui().Messages().size(), size_t(changedElsewhere ? 1 : 0));
        if (changedElsewhere)
            QVERIFY(ToQString(Ui().Messages()[0].text).contains(Utf8("他の保存によって変更")));
        QCOMPARE(NamesInFile(w.Path("three.LTD")), inFile);
        QCOMPARE(w.form->IsModified(), answer == IDNO);
        QCOMPARE(Caption().endsWith(QStringLiteral(" *")), answer == IDNO);
    }

    // A table without a file of its own goes to the save dialog, as 保存(&S) does; the dialog
    // of 保存(&S) offers the table's own file, where it has one.
    void tableWithoutItsFileGoesToTheDialog_data() {
        QTest::addColumn<QString>("origin");
        // Also says whether the file must stay untouched: a dialog means that Ctrl+S has no file
        // of its own to write.
        QTest::addColumn<bool>("dialogOnCtrlS");
        QTest::addColumn<bool>("ownFileOffered");
        QTest::newRow("opened") << QStringLiteral("open") << false << true;
        QTest::newRow("never saved (initial values)") << QStringLiteral("unsaved") << true << false;
        QTest::newRow("new, one row added") << QStringLiteral("new") << true << false;
    }
    void tableWithoutItsFileGoesToTheDialog() {
        QFETCH(QString, origin);
        QFETCH(bool, dialogOnCtrlS);
        QFETCH(bool, ownFileOffered);
        START_WINDOW(w);
        const AnsiString three = Ansi(w.Path("three.LTD"));
        if (origin == QLatin1String("open")) {
            OpenThree();
            // With a row gone, a save in place must change the bytes of the file, which the
            // comparison further down relies on.
            w.form->Document->DeleteRow(0);
        } else if (origin == QLatin1String("unsaved")) {
            // The rows come from three.LTD, but a table loaded as NeverSaved does not count that
            // file as its own, so Ctrl+S must not write to it.
            w.form->LoadTable(three, TMainForm::LoadAs::NeverSaved);
        } else {
            TTextureInfo record;
            record.MethodName = "x";
            w.form->Document->InsertRow(0, record, QStringLiteral("x"));
        }
        const AnsiString before = ReadBytes(w.Path("three.LTD"));
        // Cancels the save dialog where one comes, so that nothing is written. When Ctrl+S saves
        // in place, no dialog asks for this answer.
        Ui().AnswerFileDialog(std::nullopt);
        w.Key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(Ui().FileDialogs().size(), size_t(dialogOnCtrlS ? 1 : 0));
        // Either the dialog came and was cancelled, which leaves the bytes as they were, or the
        // file was written without one. Any mixture of the two fails.
        QCOMPARE(ReadBytes(w.Path("three.LTD")) == before, dialogOnCtrlS);
        Ui().Reset();

        Ui().AnswerFileDialog(std::nullopt);
        w.form->BitBtnSave->click();
        QCOMPARE(Ui().FileDialogs().size(), size_t(1));
        // The preset name is the full path of the table's own file, or empty for a table that has
        // none.
        QCOMPARE(Ui().FileDialogs()[0].fileName, ownFileOffered ? three : AnsiString());
        QCOMPARE(Ui().FileDialogs()[0].initialDir, w.form->GetDataFolder());
    }

    // Saved under another name, that file is the table's own: the next Ctrl+S goes there.
    void saveAsMakesTheNewFileTheOwnOne() {
        START_WINDOW(w);
        OpenThree();
        // The other folder matters: the textures stay behind in the first one, and that makes each
        // save ask whether to copy them.
        QVERIFY(QDir(w.dir->path()).mkdir(QStringLiteral("other")));
        const QString other = w.Path("other/copy.LTD");
        Ui().AnswerFileDialog(Ansi(other));
        Ui().AnswerMessage(IDNO); // do not copy the textures
        w.form->BitBtnSave->click();
        QCOMPARE(w.form->GetTableFile(), Ansi(other));
        // Row 2 is the granite. The copy must end with two rows, while three.LTD, no longer the
        // table's own file, keeps all three.
        w.form->Document->DeleteRow(2);
        Ui().AnswerMessage(IDNO); // the textures are still elsewhere: asked as every save asks
        w.Key(Qt::Key_S, Qt::ControlModifier);
        // This is still the dialog of the save button; Ctrl+S has added none.
        QCOMPARE(Ui().FileDialogs().size(), size_t(1));
        QCOMPARE(NamesInFile(other), Utf8("レンガ敷き|芝生"));
        QCOMPARE(NamesInFile(w.Path("three.LTD")), Utf8("レンガ敷き|芝生|御影石"));
        Ui().AnswerFileDialog(std::nullopt);
        w.form->BitBtnSave->click();
        // The last request is the one just cancelled. Its preset name shows that the save button
        // follows the new file as well.
        QCOMPARE(Ui().FileDialogs().back().fileName, Ansi(other));
    }

    // Row 0 is deleted three times, since the rows below move up each time. Ctrl+S on the emptied
    // list must then give a message and leave the bytes of the file alone instead of writing a
    // table without records.
    void saveInPlaceOfAnEmptyListIsRefused() {
        START_WINDOW(w);
        OpenThree();
        for (int i = 0; i < 3; ++i)
            w.form->Document->DeleteRow(0);
        const AnsiString before = ReadBytes(w.Path("three.LTD"));
        Ui().AnswerMessage(IDOK);
        w.Key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(Ui().Messages().size(), size_t(1));
        QCOMPARE(Ui().Messages()[0].text, Sjis("材料が未登録です。"));
        QCOMPARE(ReadBytes(w.Path("three.LTD")), before);
    }

    // ---- F1 ------------------------------------------------------------------------

    void f1OpensTheHelpOfTheWindowInFront_data() {
        QTest::addColumn<bool>("inEditDialog");
        QTest::addColumn<unsigned>("command");
        QTest::addColumn<quintptr>("data");
        QTest::newRow("main window") << false << unsigned(HH_DISPLAY_TOPIC) << quintptr(0);
        // For HH_HELP_CONTEXT the data is the context number, 1000 for the edit dialog. The main
        // window opens a topic and passes no data.
        QTest::newRow("edit dialog") << true << unsigned(HH_HELP_CONTEXT) << quintptr(1000);
    }
    void f1OpensTheHelpOfTheWindowInFront() {
        QFETCH(bool, inEditDialog);
        QFETCH(unsigned, command);
        QFETCH(quintptr, data);
        // The fake viewer is named before InitHtmlHelp, and the name is reset after
        // FinalizeHtmlHelp, so the replacement lasts for this test alone.
        SetHtmlHelpLibraryName("libhhctrl_fake.so");
        InitHtmlHelp();
        // A second load of the same library. The system maps one shared file once per process, so
        // the call record read here is the one that the program's own calls fill.
        RuntimeLibrary viewer;
        QVERIFY(viewer.Load("libhhctrl_fake.so"));
        const auto lastCall =
            reinterpret_cast<FakeViewerLastCallFunction>(viewer.Resolve("FakeViewerLastCall"));
        QVERIFY(lastCall);
        START_WINDOW(w);
        OpenThree();
        // The test looks for growth from this count rather than for an exact number, so calls
        // recorded earlier do not matter.
        const int before = lastCall()->count;
        if (inEditDialog) {
            // Scheduled before the click on ButtonEdit, which returns only when the modal dialog
            // is closed. ClickCancel runs even if the dialog never became active; otherwise that
            // click would not come back.
            OnEditDialog([](TDlgEditMaterial& d) {
                d.activateWindow();
                // The key goes to the widget with the focus, and that widget belongs to the dialog
                // only once the dialog is the active window.
                if (QTest::qWaitFor([&d] { return QApplication::activeWindow() == &d; }))
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
                ClickCancel(d);
            });
            w.Select(0);
            w.form->ButtonEdit->click();
        } else {
            w.Key(Qt::Key_F1);
        }
        // The record is copied, and the checks wait until the library name is reset. A failing
        // QCOMPARE returns at once and would otherwise leave the fake viewer set for the tests
        // that follow.
        const FakeViewerCall call = *lastCall();
        STOP_WINDOW(w);
        FinalizeHtmlHelp();
        SetHtmlHelpLibraryName("");
        QVERIFY(call.count > before);
        QCOMPARE(call.command, command);
        QCOMPARE(quintptr(call.data), data);
        QCOMPARE(AnsiString(call.file), ExecutableFolder() + "RIVUZAVIZ.chm");
    }

    // ---- A material mapped by count ----------------------------------------------------

    // A new material mapped by count gets the count typed, shown in the list and written in
    // the count's column of the file; its size column keeps the size field's value.
    void countOfANewMaterialReachesTheFile_data() {
        QTest::addColumn<QString>("typed"); // "" leaves the count the dialog starts with
        QTest::addColumn<QString>("listed");
        // The stretch of the record from mapping style to count: "2" for mapping by count, the
        // size "1.000", then the count.
        QTest::addColumn<QString>("line");
        QTest::newRow("starts at 1") << QString() << Utf8("1 枚") << Utf8("\"2\",\"1.000\",\"1\",");
        QTest::newRow("16") << QStringLiteral("16") << Utf8("16 枚")
                            << Utf8("\"2\",\"1.000\",\"16\",");
        QTest::newRow("largest") << QStringLiteral("9999") << Utf8("9999 枚")
                                 << Utf8("\"2\",\"1.000\",\"9999\",");
        QTest::newRow("0 refused: the count stays 1")
            << QStringLiteral("0") << Utf8("1 枚") << Utf8("\"2\",\"1.000\",\"1\",");
    }
    void countOfANewMaterialReachesTheFile() {
        QFETCH(QString, typed);
        QFETCH(QString, listed);
        QFETCH(QString, line);
        START_WINDOW(w);
        w.form->LoadTable(Ansi(w.Path("three.LTD")));
        // Set inside the dialog and verified after it has closed. A failing QVERIFY in the lambda
        // would leave it before ClickOk, and the dialog would stay open.
        bool countShown = false;
        OnEditDialog([&](TDlgEditMaterial& d) {
            ReplaceText(d.EditMethodName, QStringLiteral("tile"));
            w.ui->AnswerFileDialog(Ansi(w.Path("gravel.bmp")));
            QTest::mouseClick(d.SpeedButton, Qt::LeftButton);
            d.ComboBoxMappingStyle->setFocus();
            // One step down from the style the dialog starts with selects the count. The count
            // field then takes the place of the size field, and the label changes with it.
            QTest::keyClick(d.ComboBoxMappingStyle, Qt::Key_Down); // 枚数で指定
            countShown = d.REditSheetCount->isVisible() && !d.REditRealSize->isVisible() &&
                         d.Label6->text() == Utf8("枚数");
            if (!typed.isEmpty())
                ReplaceText(d.REditSheetCount, typed);
            ClickOk(d);
            // With "0" typed, the first OK leaves the dialog open and the focus in this field; the
            // second OK accepts the 1 that is back in it. After an accepted OK the field has no
            // focus, so there is no second click.
            if (d.REditSheetCount->hasFocus()) // refused: the field took the focus back
                ClickOk(d);
        });
        w.form->ButtonAdd->click();
        QVERIFY(countShown);
        // Three rows were loaded and the new one is added at the end, so it is row 3.
        QCOMPARE(w.List().RowCount(), 4);
        QCOMPARE(ToQString(w.List().Item(3).SubItems[2]), listed);
        w.Key(Qt::Key_S, Qt::ControlModifier);
        const QString file = ToQString(ReadBytes(w.Path("three.LTD")));
        QVERIFY2(file.contains(QStringLiteral("\"tile\",")), qPrintable(file));
        // Cut from the new record onwards, so that the fields of the materials before it cannot
        // satisfy the check. The lawn above is mapped by count as well.
        const QString written = file.mid(file.indexOf(QStringLiteral("\"tile\",")));
        QVERIFY2(written.contains(line), qPrintable(written));
    }

    // ---- Cut cells and home pages ---------------------------------------------------

    void cutCellShowsItsWholeText() {
        START_WINDOW(w);
        OpenThree();
        TListView& view = *w.form->ListView;
        const QModelIndex url = w.List().index(0, TMaterialListModel::ColumnHomePage);
        // At 400 pixels the address fits, at 40 it is cut. The text is given for a cut cell alone;
        // an empty string means that there is nothing more to show.
        view.setColumnWidth(TMaterialListModel::ColumnHomePage, 400);
        QCOMPARE(CutCellText(view, url), QString()); // it fits
        view.setColumnWidth(TMaterialListModel::ColumnHomePage, 40);
        QCOMPARE(CutCellText(view, url), QStringLiteral("http://www.example.com/brick"));
        // Row 1 is the lawn, whose home page is empty, so nothing can be cut even in the narrow
        // column. An invalid index, as for a point outside the rows, gives an empty string too.
        const QModelIndex empty = w.List().index(1, TMaterialListModel::ColumnHomePage);
        QCOMPARE(CutCellText(view, empty), QString());
        QCOMPARE(CutCellText(view, QModelIndex()), QString());
    }

    void homePageAddress_data() {
        // Web addresses with a host are accepted: blanks around them are removed, a missing scheme
        // becomes http, and the scheme comes back in lower case. Other schemes, program paths and
        // addresses without a host are refused.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("opened"); // "" when refused
        QTest::newRow("http") << QStringLiteral("http://www.example.com/brick")
                              << QStringLiteral("http://www.example.com/brick");
        QTest::newRow("https, upper case") << QStringLiteral("HTTPS://tiles.example.jp/")
                                           << QStringLiteral("https://tiles.example.jp/");
        QTest::newRow("no scheme") << QStringLiteral("www.example.co.jp/tiles")
                                   << QStringLiteral("http://www.example.co.jp/tiles");
        QTest::newRow("blanks around")
            << QStringLiteral("  http://a.example/ ") << QStringLiteral("http://a.example/");
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << QString();
        QTest::newRow("mailto") << QStringLiteral("mailto:sales@example.com") << QString();
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << QString();
        QTest::newRow("program path") << QStringLiteral("C:\\Windows\\notepad.exe") << QString();
        QTest::newRow("ftp") << QStringLiteral("ftp://files.example.com/") << QString();
        QTest::newRow("http without host") << QStringLiteral("http:///x") << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void homePageAddress() {
        QFETCH(QString, field);
        QFETCH(QString, opened);
        // The value() call needs a text that code page 932 can hold; the fields above are plain
        // ASCII.
        const std::optional<QUrl> url = HomePageUrl(FromQString(field).value());
        // A refused address and an empty expectation both become an empty string, so one
        // comparison covers both outcomes.
        QCOMPARE(url ? url->toString() : QString(), opened);
    }

    // The command hands the selected row's address to the browser; a refused one is told, and
    // nothing is started.
    void openHomePageOfTheSelectedRow_data() {
        QTest::addColumn<QString>("field");
        // In each row either opened or told is filled, never both: the browser gets the address or
        // the user gets a message.
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("told"); // part of the message, "" for none
        QTest::newRow("web page") << QStringLiteral("https://www.example.com/brick")
                                  << QStringLiteral("https://www.example.com/brick") << QString();
        QTest::newRow("other scheme") << QStringLiteral("file:///home/user/run.sh") << QString()
                                      << Utf8("次のホームページは開けません。");
        QTest::newRow("none") << QString() << QString() << Utf8("設定されていません");
    }
    void openHomePageOfTheSelectedRow() {
        QFETCH(QString, field);
        QFETCH(QString, opened);
        QFETCH(QString, told);
        START_WINDOW(w);
        OpenThree();
        // A copy of the record is changed and handed back through ChangeRow, so the edit goes
        // through the document as other changes do.
        TTextureInfo record = *w.form->Document->Record(0);
        record.URL = FromQString(field).value();
        w.form->Document->ChangeRow(0, record);
        w.Select(0);
        QStringList handed;
        // The replacement keeps the address and reports success, so no browser starts. It refers
        // to the local list, so the previous opener must be back before the test returns; it is
        // restored ahead of the checks, because a failing one returns early.
        const UrlOpener previous = SetUrlOpener([&handed](const QUrl& url) {
            handed << url.toString();
            return true;
        });
        if (!told.isEmpty())
            Ui().AnswerMessage(IDOK);
        w.form->QuickCommands.OpenHomePage->trigger();
        SetUrlOpener(previous);
        QCOMPARE(handed, opened.isEmpty() ? QStringList() : QStringList{opened});
        QCOMPARE(Ui().Messages().size(), size_t(told.isEmpty() ? 0 : 1));
        if (!told.isEmpty()) {
            QVERIFY(ToQString(Ui().Messages()[0].text).contains(told));
            QCOMPARE(Ui().Messages()[0].flags, unsigned(MB_OK | MB_ICONERROR));
        }
    }

    void browserThatDoesNotStartIsTold() {
        START_WINDOW(w);
        OpenThree();
        w.Select(0);
        // False reports that the browser did not start. The brick's address is a valid one, so the
        // message can come from this result and not from a refused address.
        const UrlOpener previous = SetUrlOpener([](const QUrl&) { return false; });
        Ui().AnswerMessage(IDOK);
        w.form->QuickCommands.OpenHomePage->trigger();
        SetUrlOpener(previous);
        QCOMPARE(Ui().Messages().size(), size_t(1));
        QVERIFY(ToQString(Ui().Messages()[0].text).contains(Utf8("ブラウザを起動できません")));
    }

    // ---- The context menu ------------------------------------------------------------

    // Every right-click shows the same menu, with the new commands and their keys, so that a
    // screen reader finds its entries each time.
    void contextMenuIsOneMenuKeptAcrossUses() {
        START_WINDOW(w);
        OpenThree();
        QWidget* viewport = w.form->ListView->viewport();
        QList<QMenu*> shown;
        // Row 2 comes first and row 0 second, so that the state of MoveUp has to change between
        // two uses of the same menu.
        for (int row : {2, 0}) {
            const QPoint onRow = w.form->ListView->visualRect(w.List().index(row, 1)).center();
            QTest::mouseClick(viewport, Qt::RightButton, {}, onRow);
            // The click has moved the selection; the request for the menu is sent as an event of
            // its own at the same point, in viewport and in screen coordinates.
            QContextMenuEvent request(QContextMenuEvent::Mouse, onRow,
                                      viewport->mapToGlobal(onRow));
            QApplication::sendEvent(viewport, &request);
            QMenu* menu = nullptr;
            // Polls while events are handled, as the popup need not be active yet. Reaching this
            // line at all requires a menu that opens without blocking: a modal one would hold
            // sendEvent until it is closed.
            QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
            shown << menu;
            // Row 0 cannot move up: the kept menu follows the selection.
            QCOMPARE(w.form->ListCommands->MoveUp->isEnabled(), row != 0);
            menu->close();
            // Waits until no popup is active, so that the next round finds the menu its own
            // request has opened.
            QTRY_VERIFY(!QApplication::activePopupWidget());
        }
        // The very same object has to come back, not just an equal menu, because the accessibility
        // interface compared below belongs to the object.
        QCOMPARE(shown[0], shown[1]);
        QMenu* menu = shown[0];
        QVERIFY(!menu->accessibleName().isEmpty());
        QVERIFY(menu->actions().contains(w.form->QuickCommands.SaveInPlace));
        QVERIFY(menu->actions().contains(w.form->QuickCommands.OpenHomePage));
        QCOMPARE(w.form->QuickCommands.SaveInPlace->text(), Utf8("上書き保存(&S)"));
        QCOMPARE(w.form->QuickCommands.SaveInPlace->shortcut(),
                 QKeySequence(QStringLiteral("Ctrl+S")));
        QCOMPARE(w.form->QuickCommands.OpenHomePage->text(), Utf8("ホームページを開く(&W)"));
        QCOMPARE(w.form->QuickCommands.Help->shortcut(), QKeySequence(Qt::Key_F1));
        // The accessibility interface of the menu stays the one a reader already knows.
        QAccessibleInterface* first = QAccessible::queryAccessibleInterface(menu);
        QVERIFY(first);
        QCOMPARE(first->childCount(), menu->actions().size());
        QCOMPARE(QAccessible::queryAccessibleInterface(w.form->ListContextMenu()), first);
    }

    // ---- The window as it was left ----------------------------------------------------

    void placementTexts_data() {
        // Written as "left,top,width,height", with ",max" added for a maximized window. The widths
        // are a comma-separated list of their own, which may be empty.
        QTest::addColumn<QString>("geometry");
        QTest::addColumn<QString>("widths");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<bool>("maximized");
        QTest::newRow("plain") << QStringLiteral("10,20,700,500") << QStringLiteral("70,90") << true
                               << QRect(10, 20, 700, 500) << false;
        QTest::newRow("maximized") << QStringLiteral("10,20,700,500,max") << QString() << true
                                   << QRect(10, 20, 700, 500) << true;
        // A screen to the left of the main one or above it has negative coordinates, so the parser
        // must accept them. Whether such a place can be seen is left to IsReachable.
        QTest::newRow("negative place") << QStringLiteral("-1500,-20,700,500") << QString() << true
                                        << QRect(-1500, -20, 700, 500) << false;
        QTest::newRow("too few numbers")
            << QStringLiteral("10,20,700") << QString() << false << QRect() << false;
        QTest::newRow("not a number")
            << QStringLiteral("10,20,wide,500") << QString() << false << QRect() << false;
        // One bad width makes the whole placement unusable, although its geometry is the same as
        // in the first row.
        QTest::newRow("widths not numbers") << QStringLiteral("10,20,700,500")
                                            << QStringLiteral("70,x") << false << QRect() << false;
        QTest::newRow("too small")
            << QStringLiteral("10,20,30,40") << QString() << false << QRect() << false;
        QTest::newRow("empty") << QString() << QString() << false << QRect() << false;
    }
    void placementTexts() {
        QFETCH(QString, geometry);
        QFETCH(QString, widths);
        QFETCH(bool, usable);
        QFETCH(QRect, rect);
        QFETCH(bool, maximized);
        const std::optional<TWindowPlacement> placement = ParsePlacement(geometry, widths);
        QCOMPARE(placement.has_value(), usable);
        if (!placement)
            return;
        QCOMPARE(placement->Geometry, rect);
        QCOMPARE(placement->Maximized, maximized);
        // Writing the parsed placement must give back the very text it was read from, so reading
        // and writing cannot drift apart in format.
        QCOMPARE(PlacementText(*placement), geometry);
        QCOMPARE(ColumnWidthsText(placement->ColumnWidths), widths);
    }

    void reachableOnSomeScreen_data() {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<bool>("reachable");
        // Two screens side by side: 0..1919 and 1920..3199 (the second 1024 high).
        QTest::newRow("first screen") << QRect(100, 100, 800, 600) << true;
        QTest::newRow("second screen") << QRect(2000, 200, 800, 600) << true;
        QTest::newRow("across both") << QRect(1700, 100, 800, 600) << true;
        // A window 800 wide at -700 ends at x = 99, which leaves 100 pixels of its caption on the
        // first screen. At -900, in the next row, it ends at -101 and shows nothing.
        QTest::newRow("caption just on the left edge") << QRect(-700, 0, 800, 600) << true;
        QTest::newRow("left of every screen") << QRect(-900, 0, 800, 600) << false;
        QTest::newRow("right of every screen") << QRect(3300, 0, 800, 600) << false;
        // This window reaches down to y = 299, so half of it is visible, but its top edge is not.
        // Reachable means that the user can get at the caption to move the window.
        QTest::newRow("caption above every screen") << QRect(100, -300, 800, 600) << false;
        // The second screen ends at y = 1023, so a window that starts at 1100 lies wholly below
        // it. The taller first screen does not help, as it ends at x = 1919.
        QTest::newRow("below the shorter screen") << QRect(2000, 1100, 800, 600) << false;
    }
    void reachableOnSomeScreen() {
        QFETCH(QRect, window);
        QFETCH(bool, reachable);
        const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
        QCOMPARE(IsReachable(window, screens), reachable);
    }

    // Size, place and column widths come back in the next run; a place on no screen gives
    // the default place and size, the widths still come back.
    void windowComesBackAsItWasLeft_data() {
        QTest::addColumn<QPoint>("moveTo");
        QTest::addColumn<bool>("kept");
        QTest::newRow("on the screen") << QPoint(5, 7) << true;
        QTest::newRow("off every screen") << QPoint(-5000, -5000) << false;
    }
    void windowComesBackAsItWasLeft() {
        QFETCH(QPoint, moveTo);
        QFETCH(bool, kept);
        START_WINDOW(w);
        // With the settings cleared by init, the first start shows the default geometry, which the
        // row with the unreachable place expects again later.
        const QRect defaultGeometry = w.form->geometry();
        const QRect left(moveTo, QSize(640, 420));
        STOP_WINDOW(w);
        // For the first row the geometry becomes "5,7,640,420". The eight widths all differ, so a
        // width given to the wrong column would show.
        WriteWindowSettings(PlacementText({left, false, {}}),
                            QStringLiteral("60,150,90,61,130,100,170,120"));
        START_WINDOW(w);
        QCOMPARE(w.form->geometry(), kept ? left : defaultGeometry);
        // The second of the stored widths, and below it the eighth. Both are expected in either
        // row, even when the place itself was rejected.
        QCOMPARE(w.form->ListView->columnWidth(TMaterialListModel::ColumnMethodName), 150);
        QCOMPARE(w.form->ListView->columnWidth(TMaterialListModel::ColumnUnitPrice), 120);

        // What the user leaves is what the next run gets.
        w.form->ListView->setColumnWidth(TMaterialListModel::ColumnMaker, 222);
        w.form->resize(700, 480);
        // The size is taken from the window after resize rather than assumed to be 700 by 480,
        // since layout limits may have altered it.
        const QRect resized = w.form->geometry();
        STOP_WINDOW(w);
        START_WINDOW(w);
        // The size and the width set by hand must survive the restart; the position is not
        // compared here.
        QCOMPARE(w.form->geometry().size(), resized.size());
        QCOMPARE(w.form->ListView->columnWidth(TMaterialListModel::ColumnMaker), 222);
    }

    void damagedPlacementKeepsTheDefault() {
        START_WINDOW(w);
        // The defaults are measured in a run of their own instead of being written as numbers, so
        // the test does not depend on the display it runs on.
        const QRect defaultGeometry = w.form->geometry();
        const int defaultWidth = w.form->ListView->columnWidth(TMaterialListModel::ColumnSize);
        STOP_WINDOW(w);
        // The geometry cannot be parsed, so the placement is dropped as a whole. The widths go
        // with it, although they are numbers, and the size column keeps its default.
        WriteWindowSettings(QStringLiteral("garbage"), QStringLiteral("1,2,3"));
        START_WINDOW(w);
        QCOMPARE(w.form->geometry(), defaultGeometry);
        QCOMPARE(w.form->ListView->columnWidth(TMaterialListModel::ColumnSize), defaultWidth);
    }
};

// Makes the QApplication that widgets need and runs the private slots. The moc output is included
// below because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestDailyCommands)
#include "tst_dailycommands.moc"
