/*
 * Makes the window's tool actions, puts them into a menu and asks for the file an export writes.
 * MakeWindowAction is the common maker of actions, and the same action objects serve both the
 * shortcuts and the menu, so a handler connected once answers to both. Nothing is written here:
 * AskExportFile only returns the agreed name.
 */
#include "TableTools.h"

#include "platform/text/FileNames.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"
#include "platform/ui/Questions.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

QAction* MakeWindowAction(QWidget* window, const char* caption, const QKeySequence& shortcut) {
    auto* action = new QAction(QString::fromUtf8(caption), window);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setShortcutVisibleInContextMenu(true);
    // Being a child of the window is not enough; without this call the shortcut would not fire.
    window->addAction(action);
    return action;
}

TTableToolActions CreateTableToolActions(QWidget* window) {
    TTableToolActions actions;
    actions.FindMissingTextures = MakeWindowAction(window, "見つからないテクスチャを探す(&T)...",
                                                   FindMissingTexturesShortcut);
    actions.ExportXlsx = MakeWindowAction(window, "Excel ブック (.xlsx)...", ExportXlsxShortcut);
    actions.ExportCsv = MakeWindowAction(window, "CSV...", ExportCsvShortcut);
    actions.ExportPdf = MakeWindowAction(window, "価格表 (PDF)...", ExportPdfShortcut);
    return actions;
}

void AddTableToolActions(QMenu* menu, const TTableToolActions& actions) {
    menu->addAction(actions.FindMissingTextures);
    // The submenu belongs to the menu it was added to, whereas the actions stay the window's and
    // outlive both.
    QMenu* exports = menu->addMenu(QStringLiteral("書き出し(&X)"));
    exports->addAction(actions.ExportXlsx);
    exports->addAction(actions.ExportCsv);
    exports->addAction(actions.ExportPdf);
}

std::optional<AnsiString> AskExportFile(QWidget* parent, const AnsiString& filter,
                                        const AnsiString& extension, const AnsiString& folder,
                                        const AnsiString& baseName) {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.filter = filter;
    request.initialDir = folder;
    // Without a base name the field stays empty, rather than proposing a bare extension.
    request.fileName = baseName.empty() ? AnsiString() : baseName + extension;
    request.defaultExt = extension;
    const std::optional<AnsiString> chosen = RunFileDialog(parent, request);
    if (!chosen)
        return std::nullopt;
    // The extension is settled before the file is looked for, so the overwrite question concerns
    // the file that will be written: with .csv, a choice of list.txt becomes list.csv. A No ends
    // the export without opening the dialog again.
    const AnsiString target = ChangeFileExt(*chosen, extension);
    if (FileExists(target) && !AskToOverwrite(ExtractFileName(target)))
        return std::nullopt;
    return target;
}
