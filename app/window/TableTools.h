#pragma once
// Commands on the whole list beyond the window's buttons: finding missing
// textures, and writing the list as CSV or as a PDF price list. Each is an
// action with a shortcut, active anywhere in the main window and shown in the
// list's context menu.
#include "platform/text/AnsiString.h"

#include <QKeySequence>
#include <optional>

class QAction;
class QMenu;
class QWidget;

struct TTableToolActions {
    QAction* FindMissingTextures = nullptr;
    QAction* ExportCsv = nullptr;
    QAction* ExportPdf = nullptr;
    QAction* ExportXlsx = nullptr;
};

// Shortcuts of the commands.
inline const QKeySequence FindMissingTexturesShortcut{QStringLiteral("Ctrl+T")};
inline const QKeySequence ExportCsvShortcut{QStringLiteral("Ctrl+E")};
inline const QKeySequence ExportPdfShortcut{QStringLiteral("Ctrl+P")};
inline const QKeySequence ExportXlsxShortcut{QStringLiteral("Ctrl+Shift+E")};

// An action of `window` (its child) whose shortcut works while the window is active and is
// shown beside its caption in menus.
QAction* MakeWindowAction(QWidget* window, const char* caption, const QKeySequence& shortcut);

// Creates the actions as children of `window`, their shortcuts working while
// the window is active.
TTableToolActions CreateTableToolActions(QWidget* window);
// Appends the actions to `menu`: the search, then a "書き出し" submenu.
void AddTableToolActions(QMenu* menu, const TTableToolActions& actions);

// An export's file to write: the save dialog (starting in `folder`, proposing
// `baseName` with `extension`), the extension put on the chosen name as the
// table's save does, and the overwrite question when the file exists. nullopt
// when the user cancelled or said No.
std::optional<AnsiString> AskExportFile(QWidget* parent, const AnsiString& filter,
                                        const AnsiString& extension, const AnsiString& folder,
                                        const AnsiString& baseName);
