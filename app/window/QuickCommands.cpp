#include "QuickCommands.h"

#include <QAction>
#include <QWidget>

namespace {

QAction* MakeAction(QWidget* window, const char* caption, const QKeySequence& shortcut = {}) {
    auto* action = new QAction(QString::fromUtf8(caption), window);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setShortcutVisibleInContextMenu(true);
    window->addAction(action);
    return action;
}

} // namespace

TQuickCommands CreateQuickCommands(QWidget* window) {
    TQuickCommands commands;
    commands.SaveInPlace = MakeAction(window, "上書き保存(&S)", SaveInPlaceShortcut);
    commands.Help = MakeAction(window, "ヘルプ(&H)", HelpShortcut);
    commands.OpenHomePage = MakeAction(window, "ホームページを開く(&W)");
    return commands;
}
