#pragma once
// The main window's commands that have no button: undo and redo, find, and
// moving a row. Each is an action with its keyboard shortcut on the window;
// the list's context menu shows them with their shortcuts, in groups.
#include <QList>
#include <QObject>
#include <vector>

class QAction;
class QMenu;
class TDocumentHistory;
class QWidget;

class TListCommands : public QObject {
    Q_OBJECT
public:
    // Adds the actions to `window`, so that their shortcuts work anywhere in it.
    TListCommands(QWidget& window, TDocumentHistory& history);

    QAction* Undo;
    QAction* Redo;
    QAction* Find;
    QAction* FindNext;
    QAction* FindPrevious;
    QAction* MoveUp;
    QAction* MoveDown;

    // Further commands for the context menu: they follow the groups above,
    // after a separator. Actions with a shortcut should also be added to the
    // window by the caller.
    void AddMenuGroup(const QList<QAction*>& actions);
    // Fills `menu` with every group, separated by lines.
    void FillMenu(QMenu& menu) const;

private:
    // Names the step undo and redo would take, and enables them when there is one.
    void ShowHistory();
    QAction* MakeAction(QWidget& window, const char* text, const QList<QKeySequence>& keys);

    TDocumentHistory& history;
    std::vector<QList<QAction*>> groups;
};
