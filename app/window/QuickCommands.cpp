/*
 * Makes the three actions as children of the window through MakeWindowAction; none has a handler
 * until the caller connects its triggered signal.
 */
#include "QuickCommands.h"

#include "app/window/TableTools.h"

#include <QAction>

TQuickCommands CreateQuickCommands(QWidget* window) {
    TQuickCommands commands;
    commands.SaveInPlace = MakeWindowAction(window, "上書き保存(&S)", SaveInPlaceShortcut);
    commands.Help = MakeWindowAction(window, "ヘルプ(&H)", HelpShortcut);
    commands.OpenHomePage = MakeWindowAction(window, "ホームページを開く(&W)", QKeySequence());
    return commands;
}
