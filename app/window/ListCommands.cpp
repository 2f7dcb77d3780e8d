/*
 * Creates the actions for history, searching and moving rows, and puts them into menus by group.
 * Undo and Redo go straight to the history, whose Changed signal brings their text and state up to
 * date; the other actions are only created here and get no handler. The history is held by
 * reference and must outlive its use here.
 */
#include "ListCommands.h"

#include "app/document/DocumentHistory.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace {

const char* const UndoPrefix = "元に戻す(&U)";
const char* const RedoPrefix = "やり直し(&R)";

// "元に戻す(&U) 削除「レンガ敷き」": the command's name, then the step's.
QString Named(const char* prefix, const QString& step) {
    const QString name = QString::fromUtf8(prefix);
    return step.isEmpty() ? name : name + QLatin1Char(' ') + step;
}

} // namespace

TListCommands::TListCommands(QWidget& window, TDocumentHistory& documentHistory)
    : QObject(&window), history(documentHistory) {
    Undo = MakeAction(window, UndoPrefix, {QKeySequence(Qt::CTRL | Qt::Key_Z)});
    Redo = MakeAction(
        window, RedoPrefix,
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    connect(Undo, &QAction::triggered, &history, &TDocumentHistory::Undo);
    connect(Redo, &QAction::triggered, &history, &TDocumentHistory::Redo);
    connect(&history, &TDocumentHistory::Changed, this, &TListCommands::ShowHistory);
    // The signal reports later changes only, so the first text and enabled state are set by hand.
    ShowHistory();
    Find = MakeAction(window, "検索(&F)...", {QKeySequence(Qt::CTRL | Qt::Key_F)});
    FindNext = MakeAction(window, "次を検索(&N)", {QKeySequence(Qt::Key_F3)});
    FindPrevious = MakeAction(window, "前を検索(&V)", {QKeySequence(Qt::SHIFT | Qt::Key_F3)});
    MoveUp = MakeAction(window, "1行上へ移動(&K)", {QKeySequence(Qt::CTRL | Qt::Key_Up)});
    MoveDown = MakeAction(window, "1行下へ移動(&J)", {QKeySequence(Qt::CTRL | Qt::Key_Down)});
    // The order here is the order in the menu; groups added later follow.
    groups = {{Undo, Redo}, {Find, FindNext, FindPrevious}, {MoveUp, MoveDown}};
}

// With nothing to name, the text falls back to the bare command without a trailing space.
void TListCommands::ShowHistory() {
    Undo->setText(Named(UndoPrefix, history.UndoText()));
    Undo->setEnabled(history.CanUndo());
    Redo->setText(Named(RedoPrefix, history.RedoText()));
    Redo->setEnabled(history.CanRedo());
}

QAction* TListCommands::MakeAction(QWidget& window, const char* text,
                                   const QList<QKeySequence>& keys) {
    auto* action = new QAction(QString::fromUtf8(text), this);
    action->setShortcuts(keys);
    // A shortcut works only while its action belongs to a widget; adding it to the window makes
    // the keys work without opening a menu. Ownership stays with this object.
    window.addAction(action);
    return action;
}

// Only the pointers are stored, so the actions must still exist when FillMenu runs.
void TListCommands::AddMenuGroup(const QList<QAction*>& actions) {
    groups.push_back(actions);
}

void TListCommands::FillMenu(QMenu& menu) const {
    for (const QList<QAction*>& group : groups) {
        // Testing the menu rather than the group's position avoids a leading separator, yet sets
        // the first group apart from entries the menu already had.
        if (!menu.isEmpty())
            menu.addSeparator();
        menu.addActions(group);
    }
}
