/*
 * Builds the commands of a list window as QActions: undo and redo tied to a QUndoStack, find, and
 * row moves. The constructor adds each one to the window, so its shortcut works without an open
 * menu. The find and move actions have no handler here; the owner of the object connects them.
 * FillMenu puts the same action objects into a menu, group by group.
 */
#include "ListCommands.h"

#include <QAction>
#include <QMenu>
#include <QUndoStack>
#include <QWidget>

namespace {

const char* const UndoPrefix = "元に戻す(&U)";
const char* const RedoPrefix = "やり直し(&R)";

} // namespace

TListCommands::TListCommands(QWidget& window, QUndoStack& history) : QObject(&window) {
    // The history names the step in the text: "元に戻す(&U) 削除「レンガ敷き」".
    Undo = history.createUndoAction(this, QString::fromUtf8(UndoPrefix));
    Undo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
    window.addAction(Undo);
    Redo = history.createRedoAction(this, QString::fromUtf8(RedoPrefix));
    Redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    window.addAction(Redo);
    Find = MakeAction(window, "検索(&F)...", {QKeySequence(Qt::CTRL | Qt::Key_F)});
    FindNext = MakeAction(window, "次を検索(&N)", {QKeySequence(Qt::Key_F3)});
    FindPrevious = MakeAction(window, "前を検索(&V)", {QKeySequence(Qt::SHIFT | Qt::Key_F3)});
    MoveUp = MakeAction(window, "1行上へ移動(&K)", {QKeySequence(Qt::CTRL | Qt::Key_Up)});
    MoveDown = MakeAction(window, "1行下へ移動(&J)", {QKeySequence(Qt::CTRL | Qt::Key_Down)});
    groups = {{Undo, Redo}, {Find, FindNext, FindPrevious}, {MoveUp, MoveDown}};
}

QAction* TListCommands::MakeAction(QWidget& window, const char* text,
                                   const QList<QKeySequence>& keys) {
    auto* action = new QAction(QString::fromUtf8(text), this);
    action->setShortcuts(keys);
    window.addAction(action);
    return action;
}

void TListCommands::AddMenuGroup(const QList<QAction*>& actions) {
    // A later group lands below the earlier ones, since FillMenu walks the groups in this order.
    groups.push_back(actions);
}

void TListCommands::FillMenu(QMenu& menu) const {
    for (const QList<QAction*>& group : groups) {
        // An empty menu gets no separator, so the first group starts at its top.
        if (!menu.isEmpty())
            menu.addSeparator();
        menu.addActions(group);
    }
}
