#pragma once
// The main window: the material list with its thumbnails, the document
// commands (new, open, initial values, save, close) and the row commands
// (add, edit, delete, copy), with their undo history; find and row moves.
#include "app/document/TableDocument.h"
#include "app/export/ExportColumns.h"
#include "app/find/FindBar.h"
#include "app/list/MaterialList.h"
#include "app/window/Buttons.h"
#include "app/window/ListCommands.h"
#include "app/window/QuickCommands.h"
#include "app/window/RowCommands.h"
#include "app/window/TableTools.h"
#include "app/window/WindowCaption.h"
#include "data/TextureDataTable.h"
#include "platform/ui/Dialogs.h"
#include "thumbnails/ThumbnailCache.h"

#include <QFrame>
#include <QPoint>
#include <QSessionManager>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMenu;

class TMainForm : public QWidget {
    Q_OBJECT
public:
    // `arguments`: the command-line arguments after the program name, as the
    // operating system gave them (UTF-8).
    explicit TMainForm(std::vector<std::string> arguments = {}, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Controls, named as on the form.
    QFrame* Panel1;
    QFrame* Panel2;
    QFrame* Panel3;
    QFrame* Panel4;
    TBitBtn* BitBtnNew;
    TBitBtn* BitBtnLoad;
    TBitBtn* BitBtnSave;
    TBitBtn* BitBtnDefault;
    TBitBtn* OKBitBtn;
    TBitBtn* HelpBitBtn;
    TBitBtn* ButtonAdd;
    TBitBtn* ButtonEdit;
    TBitBtn* ButtonDel;
    TBitBtn* ButtonCopy;
    TListView* ListView;
    TImageList ImageList;
    // Actions of the list's context menu, with their shortcuts.
    TTableToolActions TableTools;
    // Save to the table's own file, help (F1), the selected row's home page.
    TQuickCommands QuickCommands;
    FileDialogRequest OpenDialog;
    FileDialogRequest SaveDialog;

    // Commands without a button: the undo history of the rows, the find bar
    // under the list (hidden at rest) and the actions of the list's context menu.
    TTableDocument* Document;
    TDocumentHistory* History;
    TFindBar* FindBar;
    TListCommands* ListCommands;
    // Commands on several rows and on the row order (in the context menu after ListCommands').
    TRowCommands* RowCommands;

    // State, readable for tests and callers.
    bool IsModified() const { return Document->IsModified(); }
    bool IsCloseRequested() const { return CloseRequested; }
    const AnsiString& GetDataFolder() const { return DataFolder; }
    // The table's file as the caption names it; empty for a new table.
    const AnsiString& GetTableFile() const { return Document->FileName(); }
    const TTextureDataTable& GetTextureTable() const { return Document->LoadedTable(); }
    TMaterialListModel& ListModel() { return *ListItems; }
    // Thumbnails of the last load are still being made.
    bool ThumbnailsPending() const { return Thumbnails->Pending(); }

    static AnsiString NewTableCaption();
    static AnsiString FileCaption(const AnsiString& FileName);

public Q_SLOTS:
    void BitBtnNewClick();
    void BitBtnLoadClick();
    void BitBtnDefaultClick();
    void BitBtnSaveClick();
    void OKBitBtnClick();
    void HelpBitBtnClick();
    void ButtonAddClick();
    void ButtonEditClick();
    void ButtonDelClick();
    void ButtonCopyClick();
    void ListViewClick();
    void ListViewDblClick();
    void ListViewContextMenu(const QPoint& position);
    // Moves the selected row one place up or down (nothing at the ends).
    void MoveRowUp();
    void MoveRowDown();
    // Commands of the list's context menu and their shortcuts.
    void FindMissingTexturesClick();
    void ExportCsvClick();
    void ExportPdfClick();
    void ExportXlsxClick();
    // Ctrl+S: the table's own file without a dialog; a table without one as 保存(&S).
    void SaveInPlaceClick();
    void OpenHomePageClick();

public:
    enum class LoadAs { TheFile, NeverSaved };
    // Loads a table into the list; a failure is reported and changes nothing (false).
    bool LoadTable(const AnsiString& FileName, LoadAs loadAs = LoadAs::TheFile);
    // The desktop session is ending: asks the save question when interaction is
    // allowed; false when the user kept the session (a save that did not complete).
    bool SessionMayEnd(bool interactionAllowed);
    // The list's context menu: every command of ListCommands, in groups, then the table tools.
    void FillListContextMenu(QMenu& menu);
    // The one context menu of the list, filled at its first use and kept, so that
    // assistive technology finds the same entries every time.
    QMenu* ListContextMenu();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormDestroy();
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    bool ConfirmSave();
    void CommitDataRequest(QSessionManager& manager);

    void CreateControls();
    void ConnectHandlers();
    void SetCaption(const AnsiString& caption);
    void ShowModified();
    void CreateQuickCommands();
    // The save of 保存(&S) and 上書き保存(&S) to `target`; `inPlace`: the table's own file,
    // which is not asked about unless another program changed it since.
    void SaveTable(const AnsiString& target, bool inPlace);
    bool ListIsEmpty() const { return ListItems->RowCount() == 0; }
    bool ConfirmDiscard(const char* question);
    // Runs the edit dialog on `record`; true when the user confirmed it.
    bool EditRecord(TTextureInfo& record);
    void AppendRow(const TTextureInfo& record, const QString& stepText);
    // The row's image shows its texture's thumbnail, when the workers have made it.
    void RequestThumbnail(int row);
    void StartThumbnails();
    void PrioritizeRowsInView();
    void ReportUnreadableTextures(const std::vector<AnsiString>& files);
    void SetRowButtonsEnabled(bool enabled);
    // Selects and shows the row an undo or redo touched (-1: the list emptied).
    void ShowChangedRow(int row);
    void MoveSelectedRow(int step);
    void UpdateMoveCommands();
    void CreateTableTools();
    // Folder of the table's file ("" while it has none): textures belong there.
    AnsiString TableFolder() const;
    // Sets texture paths on copies of the rows' records, writing files; returns the indices of
    // the records whose texture it wrote or named anew.
    using TexturePathChange =
        std::function<std::vector<std::size_t>(const std::vector<TTextureInfo*>&)>;
    // Lets `change` work on copies of the rows' records; the rows whose paths changed take them in
    // one step of the history, and the thumbnails of the files written are read again.
    void ChangeTexturePaths(const TexturePathChange& change, const char* stepText);
    bool CheckListNotEmpty();
    // The file an export writes, asked for when the list has rows; nullopt when cancelled.
    std::optional<AnsiString> AskExportTarget(const char* filter, const char* extension);
    // The rows an export writes (the rows selected when several are, else all), with their
    // thumbnails.
    std::vector<ExportEntry> ExportEntries() const;
    std::vector<const TTextureInfo*> ExportRecords() const;
    // Tells where an export went, or that it failed (`failure` and the file).
    void ReportExportResult(const AnsiString& target, WriteError error, const char* failure);

    bool CloseRequested = false;
    bool Shown = false;
    AnsiString DataFolder;
    TMaterialListModel* ListItems = nullptr;
    TThumbnailCache* Thumbnails = nullptr;
    std::vector<std::string> CommandLine;
    TWindowCaption Caption{*this};
    QMenu* ListMenu = nullptr;
};
