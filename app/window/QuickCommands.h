#pragma once
// Everyday commands with a key but no button: saving the table to its own
// file, the help of the window in front, and opening a row's home page. Each is
// an action of the main window; the list's context menu shows the first and the
// last.
#include <QKeySequence>

class QAction;
class QWidget;

struct TQuickCommands {
    QAction* SaveInPlace = nullptr;
    QAction* Help = nullptr;
    QAction* OpenHomePage = nullptr;
};

inline const QKeySequence SaveInPlaceShortcut{QStringLiteral("Ctrl+S")};
inline const QKeySequence HelpShortcut{QStringLiteral("F1")};

// Creates the actions as children of `window`, their keys working while the window is active.
TQuickCommands CreateQuickCommands(QWidget* window);
