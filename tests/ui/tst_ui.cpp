// Platform services on Qt: the real message box and file dialog (driven by a
// timer, as a user would answer them), settings, text at the Qt edge and the
// library binding.
#include "ScriptedUi.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Library.h"
#include "platform/ui/QtText.h"
#include "platform/ui/Settings.h"
#include "platform/ui/Translation.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <QtTest>
#include <functional>

namespace {

// Runs `action` on the first visible modal window of type T.
template <typename T> void WhenModalShown(std::function<void(T&)> action) {
    // The timer lives on the heap because it must outlast this call. The caller sets it up first
    // and then makes the blocking call, whose own event loop delivers the ticks.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        // The cast gives null when no modal window is open or when the open one is of another
        // type, so polling goes on until a T appears.
        auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible())
            return;
        // Stopped before the action runs, because an action may spin an event loop of its own
        // (waiting for activation or for the box to close). A timer still running would then fire
        // inside it and start the action a second time.
        timer->stop();
        timer->deleteLater();
        action(*window);
    });
    timer->start();
}

// Compares the whole text including the mnemonic marker, so "はい(&Y)" matches and "はい" does not.
// Gives null when no button has that text.
QPushButton* ButtonWithText(QMessageBox& box, const QString& text) {
    for (QAbstractButton* button : box.buttons())
        if (button->text() == text)
            return qobject_cast<QPushButton*>(button);
    return nullptr;
}

} // namespace

// The dialog tests share one order: WhenModalShown is armed, the blocking call is made, and the
// action running inside that call notes what it saw in locals captured by reference. These locals
// outlive the action because the test function is still waiting in the call, and they are compared
// once it returns.
class TestUi : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void messageBoxAnswers_data() {
        QTest::addColumn<unsigned>("flags");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("icon");
        // Each row joins a button set and an icon in one flags value, then names the button to
        // press, the answer code that press must give and the Qt icon the flags must turn into.
        QTest::newRow("yes") << unsigned(MB_YESNO | MB_ICONQUESTION) << Utf8("はい(&Y)")
                             << int(IDYES) << int(QMessageBox::Question);
        QTest::newRow("no") << unsigned(MB_YESNO | MB_ICONQUESTION) << Utf8("いいえ(&N)")
                            << int(IDNO) << int(QMessageBox::Question);
        QTest::newRow("ok") << unsigned(MB_OK | MB_ICONERROR) << QStringLiteral("OK") << int(IDOK)
                            << int(QMessageBox::Critical);
    }
    void messageBoxAnswers() {
        QFETCH(unsigned, flags);
        QFETCH(QString, button);
        QFETCH(int, answer);
        QFETCH(int, icon);
        QString shownText, shownTitle;
        // No QMessageBox icon has the value -1, so the comparison below fails if the action never
        // ran.
        int shownIcon = -1;
        bool found = false;
        WhenModalShown<QMessageBox>([&](QMessageBox& box) {
            shownText = box.text();
            shownTitle = box.windowTitle();
            shownIcon = box.icon();
            QPushButton* b = ButtonWithText(box, button);
            found = b != nullptr;
            if (b)
                b->click();
            else
                box.reject();
        });
        // The text goes in as code page 932 bytes with a bare carriage return. The box must show
        // it as Unicode with a newline, as the comparison of shownText checks.
        const int result = MessageBox(Sjis("一行目\r二行目"), Sjis("確認"), flags);
        // Checked before the answer, so that a missing button is reported as such and not as a
        // wrong result.
        QVERIFY(found);
        QCOMPARE(result, answer);
        QCOMPARE(shownText, Utf8("一行目\n二行目"));
        QCOMPARE(shownTitle, Utf8("確認"));
        QCOMPARE(shownIcon, icon);
    }

    // Esc, the close box (a close from the window system) and a close call
    // leave a question open; only its buttons answer it.
    void questionIsAnsweredOnlyByItsButtons_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("answer");
        // "how" picks the branch in the test that operates the box. The last row moves no focus,
        // which is what shows that Yes is the default button.
        QTest::newRow("click on No") << QStringLiteral("click no") << int(IDNO);
        QTest::newRow("mnemonic of Yes") << QStringLiteral("alt+y") << int(IDYES);
        QTest::newRow("mnemonic of No") << QStringLiteral("alt+n") << int(IDNO);
        QTest::newRow("Enter on the focused No") << QStringLiteral("enter no") << int(IDNO);
        QTest::newRow("Space on the focused Yes") << QStringLiteral("space yes") << int(IDYES);
        QTest::newRow("Enter on the default Yes") << QStringLiteral("enter") << int(IDYES);
    }
    void questionIsAnsweredOnlyByItsButtons() {
        QFETCH(QString, how);
        bool openAfterEscape = false, openAfterCloseBox = false, openAfterClose = false;
        bool answered = false;
        WhenModalShown<QMessageBox>([&](QMessageBox& box) {
            // Keys reach the box, and its mnemonics work, once it is the active window.
            if (!QTest::qWaitForWindowActive(&box))
                qWarning("the question did not become active");
            // The three ways of closing are tried in turn on the same box, and the state after
            // each is kept in its own flag, so a failure tells which one got through.
            QTest::keyClick(&box, Qt::Key_Escape);
            openAfterEscape = box.isVisible();
            // Closing the native window handle takes the window system's route to the widget,
            // unlike the direct close() call below.
            box.windowHandle()->close();
            openAfterCloseBox = box.isVisible();
            // QWidget::close() returns false when the widget refuses the close. Both that refusal
            // and a box still on screen are required.
            openAfterClose = !box.close() && box.isVisible();
            QPushButton* yes = ButtonWithText(box, Utf8("はい(&Y)"));
            QPushButton* no = ButtonWithText(box, Utf8("いいえ(&N)"));
            if (!yes || !no) {
                // Ends the modal loop with a plain result code, so MessageBox returns. "answered"
                // is still false then, and the test fails on it.
                box.done(0);
                return;
            }
            if (how == QStringLiteral("click no"))
                QTest::mouseClick(no, Qt::LeftButton);
            else if (how == QStringLiteral("alt+y"))
                QTest::keyClick(&box, Qt::Key_Y, Qt::AltModifier);
            else if (how == QStringLiteral("alt+n"))
                QTest::keyClick(&box, Qt::Key_N, Qt::AltModifier);
            else if (how == QStringLiteral("enter no")) {
                // Focus goes to No first, so that Return presses it and not the default Yes.
                no->setFocus();
                QTest::keyClick(no, Qt::Key_Return);
            } else if (how == QStringLiteral("space yes")) {
                yes->setFocus();
                QTest::keyClick(yes, Qt::Key_Space);
            } else
                QTest::keyClick(&box, Qt::Key_Return);
            // A mnemonic clicks its button as an animated click, a moment later.
            answered = QTest::qWaitFor([&box] { return !box.isVisible(); }, 3000);
            if (!answered)
                box.done(0); // the test fails below instead of waiting for ever
        });
        const int answer = MessageBox(Sjis("保存されていません。保存しますか？"), Sjis("確認"),
                                      MB_YESNO | MB_ICONQUESTION);
        // Checked first, because the answer means nothing when the box had to be ended with
        // done(0).
        QVERIFY(answered);
        QVERIFY(openAfterEscape);
        QVERIFY(openAfterCloseBox);
        QVERIFY(openAfterClose);
        QTEST(answer, "answer");
    }

    // An error box keeps Esc as its OK.
    void escapeClosesAnErrorBox() {
        WhenModalShown<QMessageBox>(
            [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
        // The box has one button, so Escape must come back as IDOK, just as a click on OK would.
        QCOMPARE(MessageBox(Sjis("材料が未登録です。"), Sjis("入力エラー"), MB_OK | MB_ICONERROR),
                 int(IDOK));
    }

    void fileDialogStartsInTheFolderAndMatchesAnyCase() {
        QTemporaryDir dir;
        // The unnamed QFile is destroyed at the end of the statement, which closes it and leaves
        // an empty file behind for the dialog to list.
        QFile(dir.filePath(QStringLiteral("upper.LTD"))).open(QIODevice::WriteOnly);
        QFile(dir.filePath(QStringLiteral("lower.ltd"))).open(QIODevice::WriteOnly);
        QFile(dir.filePath(QStringLiteral("other.txt"))).open(QIODevice::WriteOnly);
        QString startFolder;
        QStringList filters;
        WhenModalShown<QFileDialog>([&](QFileDialog& dialog) {
            startFolder = dialog.directory().absolutePath();
            filters = dialog.nameFilters();
            // "fileNameEdit" is the object name inside Qt's own file dialog. If it is not found,
            // the dialog is rejected and the missing result fails the test.
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name)
                return dialog.reject();
            name->setText(QStringLiteral("lower.ltd"));
            QTest::keyClick(name, Qt::Key_Return);
        });
        FileDialogRequest request;
        request.filter = Sjis("景観設計材料ﾌｧｲﾙ (*.LTD)|*.LTD");
        request.initialDir = dir.path().toStdString();
        const std::optional<AnsiString> chosen = RunFileDialog(nullptr, request);
        QCOMPARE(startFolder, dir.path());
        // The label before the bar is kept as written, while the pattern after it gets a character
        // class for each letter: *.LTD becomes *.[Ll][Tt][Dd], which matches both upper.LTD and
        // lower.ltd.
        QCOMPARE(filters, QStringList{Utf8("景観設計材料ﾌｧｲﾙ (*.LTD) (*.[Ll][Tt][Dd])")});
        QVERIFY(chosen.has_value());
        QCOMPARE(*chosen,
                 QDir::toNativeSeparators(dir.filePath(QStringLiteral("lower.ltd"))).toStdString());
    }

    void openDialogAddsTheDefaultExtensionToATypedName_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("defaultExt");
        QTest::addColumn<QString>("chosen");
        // "stone" with ".bmp" gives "stone.bmp". A typed "stone.BMP" keeps its capitals and gets
        // no second extension, and an empty default leaves "tiles" alone.
        QTest::newRow("no extension typed") << "stone"
                                            << ".bmp"
                                            << "stone.bmp";
        QTest::newRow("extension typed") << "stone.BMP"
                                         << ".bmp"
                                         << "stone.BMP";
        QTest::newRow("no default extension") << "tiles"
                                              << ""
                                              << "tiles";
    }
    void openDialogAddsTheDefaultExtensionToATypedName() {
        QFETCH(QString, typed);
        QFETCH(QString, defaultExt);
        QFETCH(QString, chosen);
        // The folder stays empty, so the dialog must also accept a name for which no file exists.
        QTemporaryDir dir;
        WhenModalShown<QFileDialog>([&](QFileDialog& dialog) {
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name)
                return dialog.reject();
            name->setText(typed);
            QTest::keyClick(name, Qt::Key_Return);
        });
        FileDialogRequest request;
        request.filter = Sjis("ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙ(*.bmp)|*.bmp");
        request.defaultExt = defaultExt.toStdString();
        request.initialDir = dir.path().toStdString();
        const std::optional<AnsiString> result = RunFileDialog(nullptr, request);
        QVERIFY(result.has_value());
        QCOMPARE(QString::fromStdString(*result), QDir::toNativeSeparators(dir.filePath(chosen)));
    }

    void cancelledFileDialogGivesNothing() {
        WhenModalShown<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
        FileDialogRequest request;
        request.kind = FileDialogRequest::Kind::Save;
        // Cancelling gives an empty optional, which callers can tell from a chosen path.
        QVERIFY(!RunFileDialog(nullptr, request).has_value());
    }

    void scriptedHandlersReplaceTheRealServices() {
        ScriptedUi ui;
        // The answer is set before the call that uses it. No timer is armed in this test, since no
        // real window is there to be operated.
        ui.AnswerMessage(IDYES);
        QCOMPARE(MessageBox("a", "b", MB_YESNO), int(IDYES));
        MessageBeep(0);
        MessageBeep(0);
        QCOMPARE(ui.Beeps(), 2);
        ui.AnswerFileDialog(AnsiString("/x.LTD"));
        // value_or turns a missing answer into an empty string, so the comparison fails instead of
        // reading an empty optional.
        QCOMPARE(RunFileDialog(nullptr, {}).value_or(""), AnsiString("/x.LTD"));
        VERIFY_UI_CLEAN(ui);
    }

    void settingsKeepCodePage932Text() {
        // Emptied first, so that a value left by an earlier run cannot satisfy the first read,
        // which expects nothing.
        QSettings(QStringLiteral("Quorel"), QStringLiteral("TextureTable")).clear();
        TRegIniFile settings;
        QVERIFY(!settings.ReadString("File", "DataTable").has_value());
        // 0x5C is also the backslash, so code that handled the path byte by byte could take half a
        // character for a separator or an escape.
        const AnsiString folder = Sjis("/データ/表示ソ"); // second bytes 0x5C
        QVERIFY(settings.WriteString("File", "DataTable", folder));
        QCOMPARE(settings.ReadString("File", "DataTable").value_or(""), folder);
        // Reads the same entry through plain QSettings: section and key are joined as
        // "File/DataTable", and the value is stored as Unicode text, not as code page bytes.
        QCOMPARE(QSettings(QStringLiteral("Quorel"), QStringLiteral("TextureTable"))
                     .value(QStringLiteral("File/DataTable"))
                     .toString(),
                 Utf8("/データ/表示ソ"));
    }

    void textAtTheQtEdge_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("representable");
        QTest::newRow("japanese") << Utf8("工法名～ｶﾅ") << true;
        QTest::newRow("ascii") << QStringLiteral("abc 123") << true;
        QTest::newRow("emoji") << Utf8("石😀") << false;
        // A lenient conversion might turn é into a plain e. The test requires a refusal, so that
        // no text is changed silently.
        QTest::newRow("accented") << Utf8("café") << false;
    }
    void textAtTheQtEdge() {
        QFETCH(QString, text);
        QFETCH(bool, representable);
        QCOMPARE(IsCp932Representable(text), representable);
        const std::optional<AnsiString> bytes = FromQString(text);
        QCOMPARE(bytes.has_value(), representable);
        // Text that converts must come back unchanged. For the other rows the line above has
        // already checked that there are no bytes.
        if (bytes)
            QCOMPARE(ToQString(*bytes), text);
    }

    void invalidBytesShowAsReplacementCharacters() {
        // 0x81 opens a two-byte character in code page 932, but nothing follows it here. The "a"
        // survives and the lone byte becomes one U+FFFD.
        QCOMPARE(ToQString(AnsiString("a\x81", 2)), Utf8("a\uFFFD"));
    }

    void forgottenModalWindowIsClosedAndReported() {
        ScriptedUi ui;
        // The limit is set before exec(), because nothing in this test answers the dialog and
        // exec() would otherwise keep waiting.
        ui.SetModalPatience(300);
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("forgotten"));
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QCOMPARE(ui.Problems(), QStringList{QStringLiteral("modal window left open: forgotten")});
    }

    void missingLibraryDoesNotLoad() {
        RuntimeLibrary library;
        QVERIFY(!library.Load("libno-such-library.so"));
        QVERIFY(!library.IsLoaded());
        // Asking an unloaded library for a symbol must give null, so callers can test the pointer.
        QCOMPARE(library.Resolve("anything"), nullptr);
    }

    // Qt's own texts in the file dialog and in a text field's context menu.
    void qtTextsAreJapanese() {
        // Installed before the dialog, the field and its menu are created, since Qt's widgets take
        // their texts as they are built.
        QVERIFY(InstallQtTranslation());
        QStringList labels;
        WhenModalShown<QFileDialog>([&](QFileDialog& dialog) {
            // A label that is not found is skipped here, and the checks after the dialog then fail
            // and print everything that was collected.
            for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
                if (auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name)))
                    labels << label->text();
            for (QPushButton* button : dialog.findChildren<QPushButton*>())
                labels << button->text();
            dialog.reject();
        });
        QTemporaryDir dir;
        FileDialogRequest request;
        request.initialDir = dir.path().toStdString();
        QVERIFY(!RunFileDialog(nullptr, request).has_value());
        QVERIFY2(labels.contains(Utf8("アドレス:")), qPrintable(labels.join(u'|')));
        QVERIFY2(labels.contains(Utf8("ファイル名(&N):")), qPrintable(labels.join(u'|')));
        QVERIFY2(labels.contains(Utf8("キャンセル")), qPrintable(labels.join(u'|')));
        QVERIFY2(labels.contains(Utf8("開く(&O)")), qPrintable(labels.join(u'|')));

        QLineEdit field;
        // createStandardContextMenu() hands ownership to the caller, hence the unique_ptr.
        std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QStringList actions;
        // An action's text may carry its shortcut after a tab. Only the part before it is kept, so
        // "コピー(&C)" followed by a tab and "Ctrl+C" gives "コピー(&C)".
        for (QAction* action : menu->actions())
            actions << action->text().section(u'\t', 0, 0);
        for (const char* text : {"元に戻す(&U)", "コピー(&C)", "貼り付け(&P)"})
            QVERIFY2(actions.contains(Utf8(text)), qPrintable(actions.join(u'|')));
    }

    // Every column of the detail view (name, size, type, date) shows whole.
    void fileDialogShowsEveryColumnWhole() {
        QTemporaryDir dir;
        // The long name makes the name column wide, so that it competes with the other columns for
        // the room in the view.
        for (const char* name : {"a.LTD", "景観材料テーブル_長めの名前.LTD"}) {
            QFile file(dir.filePath(Utf8(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(123456, 'x'));
        }
        QStringList cut;
        // Stays -1 if the columns are never measured, which the row check at the end catches.
        int rows = -1;
        WhenModalShown<QFileDialog>([&](QFileDialog& dialog) {
            auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
            auto* model = dialog.findChild<QFileSystemModel*>();
            if (!view || !model)
                return dialog.reject();
            // Deferred to the dialog's event loop, so the measuring starts after the timer's
            // action has returned. With the dialog as context, the call is dropped if the dialog
            // is destroyed first.
            QTimer::singleShot(0, &dialog, [&dialog, view, &cut, &rows] {
                // QFileSystemModel lists a folder in the background, so its two rows appear some
                // time after the dialog does.
                QTRY_VERIFY_WITH_TIMEOUT(view->model()->rowCount(view->rootIndex()) == 2, 5000);
                QTest::qWait(100); // the columns are fitted when the folder is listed
                rows = view->model()->rowCount(view->rootIndex());
                const QHeaderView* header = view->header();
                int right = 0;
                for (int column = 0; column < header->count(); ++column) {
                    if (header->isSectionHidden(column))
                        continue;
                    // A column needs the wider of its contents and its heading. The cast is there
                    // because QTreeView makes sizeHintForColumn protected, while the base class
                    // has it public. A 120 pixel column that needs 140 is noted as "120 < 140".
                    const int needed =
                        std::max(static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column),
                                 header->sectionSizeHint(column));
                    if (header->sectionSize(column) < needed)
                        cut << QStringLiteral("column %1: %2 < %3")
                                   .arg(column)
                                   .arg(header->sectionSize(column))
                                   .arg(needed);
                    // Keeps the furthest right edge of the visible columns: one starting at 300
                    // and 80 wide ends at 380.
                    right = std::max(right, header->sectionViewportPosition(column) +
                                                header->sectionSize(column));
                }
                // Columns may each be wide enough and still run past the view together, so the
                // right edge is checked as well. The widths are then listed to show which column
                // takes the room.
                if (right > view->viewport()->width()) {
                    cut << QStringLiteral("columns end at %1 of %2")
                               .arg(right)
                               .arg(view->viewport()->width());
                    for (int column = 0; column < header->count(); ++column)
                        cut << QStringLiteral("column %1 is %2 wide")
                                   .arg(column)
                                   .arg(header->sectionSize(column));
                }
                // Closes the dialog only after measuring, which lets the blocked RunFileDialog
                // below return without a file.
                dialog.reject();
            });
        });
        FileDialogRequest request;
        request.filter = Sjis("景観設計材料ﾌｧｲﾙ (*.LTD)|*.LTD");
        request.initialDir = dir.path().toStdString();
        QVERIFY(!RunFileDialog(nullptr, request).has_value());
        // Checked before "cut", because an empty list would also result if nothing had been
        // measured.
        QCOMPARE(rows, 2);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }
};

// Creates the application object that the widgets need and runs the test slots. The moc output is
// included after it because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestUi)
#include "tst_ui.moc"
