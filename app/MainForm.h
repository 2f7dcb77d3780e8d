#pragma once
// The main window: the material list with its thumbnails, the document
// commands (new, open, initial values, save, close) and the row commands
// (add, edit, delete, copy).
#include "Buttons.h"
#include "MaterialList.h"
#include "ThumbnailFill.h"
#include "data/TextureDataTable.h"
#include "platform/ui/Dialogs.h"

#include <QFrame>
#include <QSessionManager>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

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
    FileDialogRequest OpenDialog;
    FileDialogRequest SaveDialog;

    // State, readable for tests and callers.
    bool IsModified() const { return Modified; }
    bool IsCloseRequested() const { return CloseRequested; }
    const AnsiString& GetDataFolder() const { return DataFolder; }
    const TTextureDataTable& GetTextureTable() const { return *TextureTable; }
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

public:
    void LoadTable(const AnsiString& FileName);
    // The desktop session is ending: asks the save question when interaction is
    // allowed; false when the user kept the session (a save that did not complete).
    bool SessionMayEnd(bool interactionAllowed);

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
    bool ListIsEmpty() const { return ListItems->RowCount() == 0; }
    bool ConfirmDiscard(const char* question);
    // Runs the edit dialog on `record`; true when the user confirmed it.
    bool EditRecord(TTextureInfo& record);
    void AppendRow(std::unique_ptr<TTextureInfo> record);
    // The thumbnail of a texture, made at once; a file that exists but is no picture gets the
    // shared placeholder and is noted in `unreadable`.
    QPixmap Thumbnail(const AnsiString& TextureFile, std::vector<AnsiString>& unreadable);
    void StartThumbnails();
    void PrioritizeRowsInView();
    void ReportUnreadableTextures(const std::vector<AnsiString>& files);
    void SetRowButtonsEnabled(bool enabled);

    bool CloseRequested = false;
    bool Modified = false;
    bool Shown = false;
    std::unique_ptr<TTextureDataTable> TextureTable;
    AnsiString DataFolder;
    TMaterialListModel* ListItems = nullptr;
    TThumbnailFill* Thumbnails = nullptr;
    std::vector<std::string> CommandLine;
};
