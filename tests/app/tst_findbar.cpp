// The find bar under the list and the list's context menu, in the window.
#include "EditDialogScript.h"
#include "WindowFixture.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

// Drives the find bar and the list's context menu through a real window, with key presses, mouse
// clicks and posted answers, and checks the selected row, status text, focus and colours that
// result. Every test gets its own window start and stop from init and cleanup. Most tests first
// load the same four-row table with row 1 selected, so the expected row numbers and "place /
// total" texts all follow from that start. Checks on results that may arrive through the event
// loop use the QTRY macros, which poll until the value fits.
class TestFindBar : public QObject {
    Q_OBJECT

private:
    TWindowFixture w;

    TFindBar& Bar() { return *w.form->FindBar; }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { w.Key(key, modifiers); }
    // Opens the bar with Ctrl+F and types `text` as a user would.
    void Type(const char* text) {
        Key(Qt::Key_F, Qt::ControlModifier);
        // A failed check returns from this helper only; the calling test is marked as failed but
        // runs on.
        QVERIFY(Bar().isVisible());
        TypeText(Bar().Edit, Utf8(text));
    }
    // The colour drawn just inside the size cell of `row`.
    QColor CellColor(int row) {
        // visualRect gives viewport coordinates, so the picture must be taken of the viewport and
        // not of the whole list.
        const QRect cell = w.form->ListView->visualRect(w.List().index(row, 3));
        return w.form->ListView->viewport()->grab().toImage().pixelColor(cell.topLeft() +
                                                                         QPoint(3, 3));
    }
    // Four materials; "レンガ" is in rows 0 and 3.
    void LoadFour() {
        // Row 3 spells the word in half-width kana, so finding it with full-width text proves that
        // the search ignores width.
        WriteBytes(w.Path("four.LTD"),
                   TableBytes({BrickLine, LawnLine, GraniteLine,
                               "\"ﾚﾝｶﾞ積み\",\"brick.bmp\",\"1\",\"0.200\",\"0\",\"\",\"\",\"\","
                               "\"\",\"\""}));
        w.form->LoadTable(Ansi(w.Path("four.LTD")));
        // Row 1 lies between the two matches: a forward search must land on row 3, and a search
        // from the top would show up as row 0.
        w.Select(1);
    }

private Q_SLOTS:
    void init() { START_WINDOW(w); }
    void cleanup() { STOP_WINDOW(w); }

    void barIsHiddenAtRest() {
        QVERIFY(Bar().isHidden());
        // The hidden bar takes no room: the list fills the whole panel.
        QCOMPARE(w.form->ListView->geometry(), w.form->Panel3->rect());
        // The tab order at rest is unchanged: the list is followed by the first button.
        QWidget* next = w.form->ListView->nextInFocusChain();
        // The focus chain is a ring that also holds hidden widgets and ones Tab skips, so these
        // are passed over to find where Tab really goes.
        while (!(next->isVisible() && next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        QCOMPARE(next, w.form->BitBtnNew);
    }

    void typingSelectsTheNextMatch_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("katakana") << Utf8("レンガ");
        QTest::newRow("hiragana") << Utf8("れんが");
        QTest::newRow("half-width katakana") << Utf8("ﾚﾝｶﾞ");
    }
    void typingSelectsTheNextMatch() {
        QFETCH(QString, typed);
        LoadFour();
        Key(Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), Bar().Edit);
        TypeText(Bar().Edit, typed);
        QCOMPARE(w.form->ListView->SelectedRow(), 3); // after the selected row 1
        // The first number is the selected row's place among the matches, not its row: row 3 is
        // the second of rows 0 and 3.
        QCOMPARE(Bar().StatusText(), QStringLiteral("2 / 2"));
        QCOMPARE(QApplication::focusWidget(), Bar().Edit); // typing goes on in the bar
        // The found row shows as selected although the list has no focus.
        QCOMPARE(CellColor(3),
                 w.form->ListView->palette().color(QPalette::Active, QPalette::Highlight));
        Key(Qt::Key_Escape);
        w.form->ButtonAdd->setFocus();
        // Row 3 is still selected, but with the bar closed and the focus on a button it is drawn
        // in the plain background colour.
        QCOMPARE(CellColor(3), w.form->ListView->palette().color(QPalette::Base));
    }

    void nextAndPreviousWrap() {
        LoadFour();
        Type("レンガ");
        // Row 3 is the last match, so the next one wraps round to row 0.
        Key(Qt::Key_F3);
        QCOMPARE(w.form->ListView->SelectedRow(), 0);
        QCOMPARE(Bar().StatusText(), QStringLiteral("1 / 2"));
        Key(Qt::Key_F3);
        QCOMPARE(w.form->ListView->SelectedRow(), 3);
        Key(Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(w.form->ListView->SelectedRow(), 0);
        Key(Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(w.form->ListView->SelectedRow(), 3);
        // Inside the bar, Return and Shift+Return step just as F3 and Shift+F3 do.
        Key(Qt::Key_Return);
        QCOMPARE(w.form->ListView->SelectedRow(), 0);
        Key(Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(w.form->ListView->SelectedRow(), 3);
        QTest::mouseClick(Bar().PreviousButton, Qt::LeftButton);
        QCOMPARE(w.form->ListView->SelectedRow(), 0);
        QTest::mouseClick(Bar().NextButton, Qt::LeftButton);
        QCOMPARE(w.form->ListView->SelectedRow(), 3);
    }

    void typingMoreKeepsAMatchingRow() {
        LoadFour();
        Type("レ");
        QCOMPARE(w.form->ListView->SelectedRow(), 3);
        TypeText(Bar().Edit, Utf8("ンガ"));
        // The longer text is tried on the current row first. A search starting after row 3 would
        // wrap to row 0 and make the selection jump while typing.
        QCOMPARE(w.form->ListView->SelectedRow(), 3);
    }

    void noMatchLeavesTheSelection() {
        LoadFour();
        Type("大理石");
        QCOMPARE(w.form->ListView->SelectedRow(), 1);
        QCOMPARE(Bar().StatusText(), Utf8("見つかりません"));
        Key(Qt::Key_F3);
        QCOMPARE(w.form->ListView->SelectedRow(), 1);
        // A failed search also tints the edit field; the next successful one must bring the normal
        // colour back, as checked below.
        QVERIFY(Bar().Edit->palette().color(QPalette::Base) !=
                w.form->palette().color(QPalette::Base));
        Bar().Edit->clear();
        TypeText(Bar().Edit, Utf8("abc")); // the granite's maker, ＡＢＣ石材
        QCOMPARE(w.form->ListView->SelectedRow(), 2);
        QCOMPARE(Bar().StatusText(), QStringLiteral("1 / 1"));
        QCOMPARE(Bar().Edit->palette().color(QPalette::Base),
                 w.form->palette().color(QPalette::Base));
    }

    void escapeClosesTheBar() {
        LoadFour();
        Type("芝生");
        // The row already selected matches, so it stays selected.
        QCOMPARE(w.form->ListView->SelectedRow(), 1);
        Key(Qt::Key_Escape);
        QVERIFY(Bar().isHidden());
        QCOMPARE(QApplication::focusWidget(), w.form->ListView);
        QCOMPARE(w.form->ListView->SelectedRow(), 1);
        QTRY_COMPARE(w.form->ListView->geometry(), w.form->Panel3->rect());
        // F3 finds again with the same text, showing the bar.
        w.Select(0);
        // Closing the bar keeps its text, so from row 0 the search goes on to row 1.
        Key(Qt::Key_F3);
        QVERIFY(Bar().isVisible());
        QCOMPARE(w.form->ListView->SelectedRow(), 1);
        QTest::mouseClick(Bar().CloseButton, Qt::LeftButton);
        QVERIFY(Bar().isHidden());
    }

    void findNextWithoutTextOpensTheBar() {
        LoadFour();
        w.form->ListView->setFocus();
        Key(Qt::Key_F3);
        QVERIFY(Bar().isVisible());
        QCOMPARE(QApplication::focusWidget(), Bar().Edit);
        // With nothing to look for, F3 only opens the bar and leaves the selection alone.
        QCOMPARE(w.form->ListView->SelectedRow(), 1);
    }

    void countFollowsChangedRows() {
        LoadFour();
        Type("レンガ");
        QCOMPARE(Bar().StatusText(), QStringLiteral("2 / 2"));
        // The answer has to be in place before the delete asks its question.
        w.ui->AnswerMessage(IDYES);
        w.form->ButtonDelClick(); // row 3 goes
        // Only row 0 still matches, and the selection is not on it, so a dash stands for the
        // place.
        QTRY_COMPARE(Bar().StatusText(), QStringLiteral("- / 1"));
        Key(Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(Bar().StatusText(), QStringLiteral("2 / 2"));
        w.Select(0); // the place follows a selection made in the list
        QTRY_COMPARE(Bar().StatusText(), QStringLiteral("1 / 2"));
        w.form->ListView->clearSelection();
        // Without a selection there is no place, but the total stays.
        QTRY_COMPARE(Bar().StatusText(), QStringLiteral("- / 2"));
    }

    void contextMenuListsTheCommandsWithShortcuts() {
        LoadFour();
        QMenu menu;
        w.form->FillListContextMenu(menu);
        QStringList items;
        // Each entry is flattened to "text, tab, shortcut". An action without a shortcut keeps the
        // trailing tab, and PortableText keeps key names independent of the system language.
        for (QAction* action : menu.actions())
            items << (action->isSeparator()
                          ? QStringLiteral("-")
                          : action->text() + QLatin1Char('\t') +
                                action->shortcut().toString(QKeySequence::PortableText));
        QCOMPARE(items, QStringList({
                            Utf8("元に戻す(&U)\tCtrl+Z"),
                            Utf8("やり直し(&R)\tCtrl+Y"),
                            QStringLiteral("-"),
                            Utf8("検索(&F)...\tCtrl+F"),
                            Utf8("次を検索(&N)\tF3"),
                            Utf8("前を検索(&V)\tShift+F3"),
                            QStringLiteral("-"),
                            Utf8("1行上へ移動(&K)\tCtrl+Up"),
                            Utf8("1行下へ移動(&J)\tCtrl+Down"),
                            QStringLiteral("-"),
                            Utf8("選択行の複製(&L)\tCtrl+D"),
                            Utf8("並べ替え(&O)...\tCtrl+R"),
                            Utf8("単価の一括変更(&M)...\tCtrl+M"),
                            QStringLiteral("-"),
                            Utf8("上書き保存(&S)\tCtrl+S"),
                            Utf8("ホームページを開く(&W)\t"),
                            QStringLiteral("-"),
                            Utf8("見つからないテクスチャを探す(&T)...\tCtrl+T"),
                            Utf8("書き出し(&X)\t"),
                        }));
        // The menu shows only the first shortcut, so the second is read from the action; value(1)
        // gives an empty sequence if there is none.
        QCOMPARE(w.form->ListCommands->Redo->shortcuts().value(1),
                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
        // Row 1 is selected: both moves are possible; nothing to undo yet.
        QVERIFY(!menu.actions().at(0)->isEnabled());
        // Separators count in these indexes: 7 is the move up and 8 the move down.
        QVERIFY(menu.actions().at(7)->isEnabled());
        QVERIFY(menu.actions().at(8)->isEnabled());
    }

    void contextMenuNamesTheStepsAndMovesRows() {
        LoadFour();
        w.Select(0);
        Key(Qt::Key_Down, Qt::ControlModifier);
        QMenu menu;
        w.form->FillListContextMenu(menu);
        // The undo entry names the step and the material it touched, while redo stays bare because
        // nothing has been undone.
        QCOMPARE(menu.actions().at(0)->text(), Utf8("元に戻す(&U) 下へ移動「レンガ敷き」"));
        QCOMPARE(menu.actions().at(1)->text(), Utf8("やり直し(&R)"));
        menu.actions().at(7)->trigger(); // up again
        QCOMPARE(w.Name(0), Utf8("レンガ敷き"));
        QCOMPARE(w.form->ListView->SelectedRow(), 0);
        // The menu was not filled again, so its entries must follow the selection while it exists.
        QVERIFY(!menu.actions().at(7)->isEnabled()); // the first row cannot go up
    }

    void rightClickOnARowPopsUpTheMenu() {
        LoadFour();
        QWidget* viewport = w.form->ListView->viewport();
        const QPoint onRow2 = w.form->ListView->visualRect(w.List().index(2, 1)).center();
        QTest::mouseClick(viewport, Qt::RightButton, {}, onRow2);
        // mouseClick sends only press and release, so the context menu request is sent by hand.
        QContextMenuEvent request(QContextMenuEvent::Mouse, onRow2, viewport->mapToGlobal(onRow2));
        QApplication::sendEvent(viewport, &request);
        QMenu* menu = nullptr;
        // The handler must return with the menu still open; a blocking menu would keep sendEvent
        // from coming back here.
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
        QCOMPARE(w.form->ListView->SelectedRow(), 2);
        // 14 commands and 5 separators.
        QCOMPARE(menu->actions().size(), 19);
        menu->close();
    }
};

// The moc output is included below because a class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_MAIN(TestFindBar)
#include "tst_findbar.moc"
