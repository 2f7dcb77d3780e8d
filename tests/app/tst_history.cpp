// Undo and redo of the row commands and of moving rows in the window: the rows, their thumbnails,
// the selection and `Modified` at every step.
#include "EditDialogScript.h"
#include "WindowFixture.h"

#include <QAction>

namespace {

// Drives the main window through its own keys, buttons and click handlers and checks that the
// history brings the list back. Run turns a Command into user input, Undo and Redo send the
// shortcuts, and Shot captures the list so that states before and after can be compared. Answers
// to dialogs and questions are queued ahead of the input that needs them, because the window asks
// for them while that input is still being handled. The fixture is shared by the whole class, and
// init and cleanup start and stop its window around every test and every data row.
enum class Command { Add, Copy, Edit, Delete, MoveUp, MoveDown };

// What the user sees of the list: names, thumbnail colours, selection.
struct Snapshot {
    // Row names from top to bottom, joined with '|' as the expected strings of the tests are, so a
    // changed order shows as plainly as a changed name.
    QString names;
    // One colour for each row, in row order; an extra or missing row therefore also makes the
    // lists differ in length.
    QList<QRgb> colors;
    // Row number counted from 0; -1 stands for no selected row.
    int selected = -1;
    // Compares all three members, so whole snapshots differ even when only the selection moved.
    // Tests in which undo may select another row compare `names` and `colors` one by one instead.
    bool operator==(const Snapshot&) const = default;
};

// Found by QCOMPARE through the namespace of Snapshot and used for its failure text. The array
// comes from QTest::toString and is released by QCOMPARE, so it must not point at static or local
// storage. Two rows, red and green, with the second selected print as "a|b [ffff0000 ff00ff00]
// selected 1".
char* toString(const Snapshot& shot) {
    QStringList colors;
    for (QRgb color : shot.colors)
        colors << QString::number(color, 16);
    return QTest::toString(shot.names + QStringLiteral(" [") + colors.join(QLatin1Char(' ')) +
                           QStringLiteral("] selected ") + QString::number(shot.selected));
}

} // namespace

// Lets Command travel through the QVariant behind addColumn and QFETCH. The macro specialises a Qt
// template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Command)

class TestHistory : public QObject {
    Q_OBJECT

private:
    TWindowFixture w;

    Snapshot Shot() const {
        // The initialiser follows the member order of Snapshot: names, colours still empty,
        // selection. The loop below then appends the colours, so an empty list leaves `colors`
        // empty.
        Snapshot shot{w.Names(), {}, w.form->ListView->SelectedRow()};
        for (int row = 0; row < w.List().RowCount(); ++row)
            shot.colors << w.ThumbnailColor(row).rgb();
        return shot;
    }
    void Undo() { w.Key(Qt::Key_Z, Qt::ControlModifier); }
    void Redo() { w.Key(Qt::Key_Y, Qt::ControlModifier); }
    // The second shortcut for redo; undoAndRedoOfEveryCommand uses both and expects the same
    // result.
    void RedoWithShift() { w.Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
    // A material named `name` with the gravel texture, confirmed in the dialog.
    void ConfirmGravel(const char* name) {
        // The script runs later, once the dialog is open, so this has to be called before the
        // click that opens it. The lambda keeps only the pointer `name`; the callers pass string
        // literals, which outlive the wait.
        OnEditDialog([this, name](TDlgEditMaterial& dialog) {
            // Queued before the click below, since the file dialog wants its answer while the
            // click is being handled.
            w.ui->AnswerFileDialog(Ansi(w.Path("gravel.bmp")));
            QTest::mouseClick(dialog.SpeedButton, Qt::LeftButton);
            ReplaceText(dialog.EditMethodName, Utf8(name));
            ClickOk(dialog);
        });
    }
    // Leaves no answer queued when the command runs as expected: each case queues just what its
    // command asks for. Edit, copy, delete and the moves work from the selected row, so callers
    // select first.
    void Run(Command command) {
        switch (command) {
        case Command::Add:
            ConfirmGravel("砂利敷き");
            QTest::mouseClick(w.form->ButtonAdd, Qt::LeftButton);
            break;
        case Command::Copy:
            ConfirmGravel("レンガ敷き（二）");
            // A direct call of the handler runs the command whatever the enabled state of the
            // button; the add above goes through a real click instead.
            w.form->ButtonCopyClick();
            break;
        case Command::Edit:
            ConfirmGravel("砂利敷き");
            w.form->ButtonEditClick();
            break;
        case Command::Delete:
            w.ui->AnswerMessage(IDYES);
            w.form->ButtonDelClick();
            break;
        case Command::MoveUp:
            w.Key(Qt::Key_Up, Qt::ControlModifier);
            break;
        case Command::MoveDown:
            w.Key(Qt::Key_Down, Qt::ControlModifier);
            break;
        }
    }
    // Queues an answer for the file dialog alone. The name must therefore be new in the test's
    // folder, as an existing file would bring the overwrite question too.
    void SaveAs(const char* name) {
        w.ui->AnswerFileDialog(Ansi(w.Path(name)));
        w.form->BitBtnSaveClick();
    }

private Q_SLOTS:
    void init() { START_WINDOW(w); }
    void cleanup() { STOP_WINDOW(w); }

    // `selected` is the row chosen before the command. Add and copy put the new row at the end,
    // index 3, while edit and delete work on the selected row itself.
    void undoAndRedoOfEveryCommand_data() {
        QTest::addColumn<Command>("command");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("namesAfter");
        QTest::addColumn<QString>("undoText");
        QTest::newRow("add") << Command::Add << 1 << Utf8("レンガ敷き|芝生|御影石|砂利敷き")
                             << Utf8("元に戻す(&U) 追加「砂利敷き」");
        QTest::newRow("copy") << Command::Copy << 0
                              << Utf8("レンガ敷き|芝生|御影石|レンガ敷き（二）")
                              << Utf8("元に戻す(&U) コピー「レンガ敷き（二）」");
        // The undo text carries the name from before the edit, 芝生, although the list already shows
        // 砂利敷き; add and copy are called by the name of the new row.
        QTest::newRow("edit") << Command::Edit << 1 << Utf8("レンガ敷き|砂利敷き|御影石")
                              << Utf8("元に戻す(&U) 編集「芝生」");
        QTest::newRow("delete") << Command::Delete << 1 << Utf8("レンガ敷き|御影石")
                                << Utf8("元に戻す(&U) 削除「芝生」");
        QTest::newRow("move up") << Command::MoveUp << 1 << Utf8("芝生|レンガ敷き|御影石")
                                 << Utf8("元に戻す(&U) 上へ移動「芝生」");
        QTest::newRow("move down") << Command::MoveDown << 1 << Utf8("レンガ敷き|御影石|芝生")
                                   << Utf8("元に戻す(&U) 下へ移動「芝生」");
    }
    void undoAndRedoOfEveryCommand() {
        QFETCH(Command, command);
        QFETCH(int, selected);
        QFETCH(QString, namesAfter);
        QFETCH(QString, undoText);
        w.LoadThree();
        w.Select(selected);
        // Taken after the selection and before the command, from a list just loaded and
        // unmodified. Only from such a start does "not modified" after the undo show that the
        // history came back to the saved state.
        const Snapshot before = Shot();
        QVERIFY(!w.form->IsModified());

        Run(command);
        QCOMPARE(w.Names(), namesAfter);
        QVERIFY(w.form->IsModified());
        QCOMPARE(w.form->ListCommands->Undo->text(), undoText);
        const Snapshot after = Shot();

        Undo();
        QCOMPARE(w.Names(), before.names);
        QCOMPARE(Shot().colors, before.colors); // thumbnails come back too
        QVERIFY(!w.form->IsModified());
        // The command made exactly one step, so a single undo empties the undo side.
        QVERIFY(!w.form->ListCommands->Undo->isEnabled());

        Redo();
        // The selection is left out here, as undo and redo choose it by the step they replay;
        // undoSelectsWhatItChanged checks it.
        QCOMPARE(Shot().names, after.names);
        QCOMPARE(Shot().colors, after.colors);
        QVERIFY(w.form->IsModified());

        Undo();
        RedoWithShift();
        QCOMPARE(Shot().names, after.names);
        QVERIFY(w.form->IsModified());
        // An answer left over would mean that a question or dialog the command should have shown
        // never came.
        QVERIFY(w.ui->AllAnswersUsed());
    }

    // Row 1 is selected at the start. Undoing the add removes row 3 and selects the last row left,
    // 2; redoing the delete selects the row that moved up into place 1; the moved row is followed
    // from 1 to 2 and back.
    void undoSelectsWhatItChanged_data() {
        QTest::addColumn<Command>("command");
        QTest::addColumn<int>("selectedAfterUndo");
        QTest::addColumn<int>("selectedAfterRedo");
        QTest::newRow("add") << Command::Add << 2 << 3;
        QTest::newRow("edit") << Command::Edit << 1 << 1;
        QTest::newRow("delete") << Command::Delete << 1 << 1;
        QTest::newRow("move down") << Command::MoveDown << 1 << 2;
    }
    void undoSelectsWhatItChanged() {
        QFETCH(Command, command);
        QFETCH(int, selectedAfterUndo);
        QFETCH(int, selectedAfterRedo);
        w.LoadThree();
        w.Select(1);
        Run(command);
        Undo();
        QCOMPARE(w.form->ListView->SelectedRow(), selectedAfterUndo);
        QVERIFY(w.form->ListView->hasFocus());
        Redo();
        QCOMPARE(w.form->ListView->SelectedRow(), selectedAfterRedo);
    }

    void deletedRowComesBackWithItsOwnRecord() {
        ConfirmGravel("砂利敷き");
        w.form->ButtonAddClick();
        // The address is kept for comparison only. Undo has to bring back this very record and not
        // an equal copy, in the list row as well as in the document.
        const TTextureInfo* added = w.List().Item(0).Data;
        w.Select(0);
        Run(Command::Delete);
        QCOMPARE(w.List().RowCount(), 0);
        QVERIFY(!w.form->ButtonEdit->isEnabled());
        QVERIFY(!w.form->ButtonDel->isEnabled());
        Undo();
        QCOMPARE(w.List().Item(0).Data, added);
        QCOMPARE(w.form->Document->Record(0), added);
        QCOMPARE(w.ThumbnailColor(0), GravelColor);
        QVERIFY(w.form->ButtonEdit->isEnabled());
        QVERIFY(w.form->ButtonDel->isEnabled());
        QCOMPARE(w.form->ListView->SelectedRow(), 0);
        // Undoing the add too leaves its record to the history alone.
        Undo();
        QCOMPARE(w.List().RowCount(), 0);
        Redo();
        Redo();
        // The first redo adds the row and the second deletes it again, so the list ends empty with
        // both steps replayed.
        QCOMPARE(w.List().RowCount(), 0);
    }

    void editUndoRestoresEveryField() {
        w.LoadThree();
        // Copied by value, because a reference into the row could end up being compared with
        // itself after the edit and its undo.
        const TTextureInfo original = *w.List().Item(0).Data;
        w.Select(0);
        OnEditDialog([this](TDlgEditMaterial& dialog) {
            ReplaceText(dialog.EditMethodName, Utf8("新しい名前"));
            ReplaceText(dialog.EditMakerName, Utf8("別の会社"));
            w.ui->AnswerFileDialog(Ansi(w.Path("gravel.bmp")));
            QTest::mouseClick(dialog.SpeedButton, Qt::LeftButton);
            ClickOk(dialog);
        });
        w.form->ButtonEditClick();
        QCOMPARE(w.Name(0), Utf8("新しい名前"));
        Undo();
        // Fetched anew after the undo rather than kept from before, since the row may point at
        // another record by then.
        const TTextureInfo& restored = *w.List().Item(0).Data;
        QCOMPARE(restored.MethodName, original.MethodName);
        QCOMPARE(restored.MakerName, original.MakerName);
        QCOMPARE(restored.TextureFile, original.TextureFile);
        QCOMPARE(w.List().Item(0).SubItems, RowTexts(original));
        QCOMPARE(w.ThumbnailColor(0), BrickColor);
    }

    // Counted in steps, the save happens at 1. Undo goes to 0 and is modified, redo returns to 1
    // and is clean, another move goes to 2 and is modified, and its undo is clean again.
    void modifiedFollowsTheSavedState() {
        w.LoadThree();
        w.Select(0);
        Run(Command::MoveDown);
        QVERIFY(w.form->IsModified());
        SaveAs("moved.LTD");
        QVERIFY(!w.form->IsModified());
        // The loaded state is no longer clean: only the saved one is.
        Undo();
        QVERIFY(w.form->IsModified());
        Redo();
        QVERIFY(!w.form->IsModified());
        Run(Command::MoveDown);
        QVERIFY(w.form->IsModified());
        Undo();
        QVERIFY(!w.form->IsModified());
        // Back at the saved state, closing asks nothing.
        w.form->OKBitBtn->setFocus();
        QTest::mouseClick(w.form->OKBitBtn, Qt::LeftButton);
        QTRY_VERIFY(!w.form); // closed and freed
        QVERIFY(w.ui->Messages().empty());
    }

    // The save happens at step 1, then undo and a new move put a different step 1 in its place.
    // The redo at the end stands at the same count as the save but at other rows, so comparing
    // counts alone would wrongly report a clean table.
    void aNewStepAfterUndoDropsTheSavedState() {
        w.LoadThree();
        w.Select(0);
        Run(Command::MoveDown);
        SaveAs("saved.LTD");
        Undo();
        w.Select(2);
        Run(Command::MoveUp); // the saved state cannot be reached any more
        QVERIFY(w.form->IsModified());
        Undo();
        QVERIFY(w.form->IsModified());
        Redo();
        QVERIFY(w.form->IsModified());
    }

    void newOpenAndInitialValuesStartAnEmptyHistory_data() {
        // 0 is new, 1 is open and 2 is initial values. Only an opened table has a file that
        // matches it, so only that case ends unmodified.
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("modified");
        QTest::newRow("new") << 0 << true;
        QTest::newRow("open") << 1 << false;
        QTest::newRow("initial values") << 2 << true;
    }
    void newOpenAndInitialValuesStartAnEmptyHistory() {
        QFETCH(int, which);
        QFETCH(bool, modified);
        w.LoadThree();
        w.Select(0);
        Run(Command::MoveDown);
        Run(Command::MoveDown);
        Undo(); // one step to undo, one to redo
        QVERIFY(w.form->History->CanRedo());
        w.ui->AnswerMessage(IDYES); // discard the list
        if (which == 0) {
            w.form->BitBtnNewClick();
        } else if (which == 1) {
            Undo(); // a clean table stays clean when another is opened
            WriteBytes(w.Path("other.LTD"), TableBytes({LawnLine, BrickLine}));
            w.ui->AnswerFileDialog(Ansi(w.Path("other.LTD")));
            w.form->BitBtnLoadClick();
        } else {
            w.form->BitBtnDefaultClick();
        }
        QCOMPARE(w.form->History->Count(), 0);
        QVERIFY(!w.form->ListCommands->Undo->isEnabled());
        QVERIFY(!w.form->ListCommands->Redo->isEnabled());
        QCOMPARE(w.form->IsModified(), modified);
        // With an empty history the key must change nothing, neither rows from the former table
        // nor the modified state.
        Undo();
        QCOMPARE(w.form->IsModified(), modified);
        // A new table has no rows to move; the opened table and the sample table have, and their
        // first undo must lead back to their own starting state.
        if (w.List().RowCount() > 1) {
            w.Select(0);
            Run(Command::MoveDown);
            Undo();
            QCOMPARE(w.form->IsModified(), modified); // back at the state it started from
        }
    }

    void commandLineTableIsSavedUntilChanged() {
        // init has already started a window without arguments, so that one is stopped first;
        // cleanup later stops the one started here.
        STOP_WINDOW(w);
        START_WINDOW(w, "three.LTD");
        QCOMPARE(w.List().RowCount(), 3);
        QVERIFY(!w.form->IsModified()); // as after 開く: closing it unchanged asks nothing
        w.Select(0);
        Run(Command::MoveDown);
        QVERIFY(w.form->IsModified());
        Undo();
        QVERIFY(!w.form->IsModified());
        // Saved after the undo, with the move still waiting for redo. The save marks this state
        // and keeps that step, so the redo below is modified and its undo is clean.
        SaveAs("copy.LTD");
        QVERIFY(!w.form->IsModified());
        Redo();
        QVERIFY(w.form->IsModified());
        Undo();
        QVERIFY(!w.form->IsModified());
    }

    void failedOpenKeepsTheHistory() {
        w.LoadThree();
        w.Select(0);
        Run(Command::MoveDown);
        WriteBytes(w.Path("bad.LTD"), "not a table\r\n");
        // Queued in the order in which they are needed: discarding the list, choosing the file,
        // then confirming the error.
        w.ui->AnswerMessage(IDYES);
        w.ui->AnswerFileDialog(Ansi(w.Path("bad.LTD")));
        w.ui->AnswerMessage(IDOK); // not a table file
        w.form->BitBtnLoadClick();
        QCOMPARE(w.form->History->Count(), 1);
        Undo();
        QVERIFY(!w.form->IsModified());
    }

    void movingAtTheEndsDoesNothing_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<Command>("command");
        QTest::newRow("first row up") << 0 << Command::MoveUp;
        QTest::newRow("last row down") << 2 << Command::MoveDown;
    }
    void movingAtTheEndsDoesNothing() {
        QFETCH(int, row);
        QFETCH(Command, command);
        w.LoadThree();
        w.Select(row);
        const Snapshot before = Shot();
        Run(command);
        // Whole snapshots are compared here, because the selection has to stay where it was as
        // well.
        QCOMPARE(Shot(), before);
        QCOMPARE(w.form->History->Count(), 0);
        QVERIFY(!w.form->IsModified());
        QVERIFY(!(command == Command::MoveUp ? w.form->ListCommands->MoveUp
                                             : w.form->ListCommands->MoveDown)
                     ->isEnabled());
    }

    void movingWithoutSelectionDoesNothing() {
        w.LoadThree();
        w.form->ListView->clearSelection();
        w.form->ListView->setFocus();
        Run(Command::MoveDown);
        Run(Command::MoveUp);
        QCOMPARE(w.form->History->Count(), 0);
    }

    // The last row goes from 2 to 1 to 0 and the selection goes with it; the file must list the
    // rows in the order now shown and not in the order loaded.
    void savedRowsFollowTheMovedOrder() {
        w.LoadThree();
        w.Select(2);
        Run(Command::MoveUp);
        Run(Command::MoveUp);
        QCOMPARE(w.Names(), Utf8("御影石|レンガ敷き|芝生"));
        QCOMPARE(w.form->ListView->SelectedRow(), 0);
        SaveAs("moved.LTD");
        const AnsiString saved = ReadBytes(w.Path("moved.LTD"));
        const size_t granite = saved.find(Sjis("御影石"));
        const size_t brick = saved.find(Sjis("レンガ敷き"));
        const size_t lawn = saved.find(Sjis("芝生"));
        // Checked before the order, as npos is the largest size_t: a missing last name would
        // otherwise pass as standing behind the others.
        QVERIFY(granite != AnsiString::npos && brick != AnsiString::npos &&
                lawn != AnsiString::npos);
        QVERIFY(granite < brick && brick < lawn);
    }
};

int main(int argc, char** argv) {
    // Widgets need a QApplication, so it is created before the test object with its window
    // fixture, and being declared first it is also destroyed last.
    QApplication app(argc, argv);
    TestHistory window;
    return QTest::qExec(&window, argc, argv);
}

#include "tst_history.moc"
