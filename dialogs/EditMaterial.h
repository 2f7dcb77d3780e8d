#pragma once
// TDlgEditMaterial: the modal dialog that edits one material record in place.
//
// Create it with new for every use and call Execute once; it releases itself
// (deleteLater) after Execute has read its controls, so it is destroyed when
// the caller returns to the event loop.
#include "controls/DecEditIF.h"
#include "data/TextureDataTable.h"
#include "dialogs/AnsiEdit.h"
#include "platform/text/AnsiString.h"
#include "thumbnails/ThumbnailWorkers.h"

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QStatusBar>
#include <optional>
#include <utility>

class QComboBox;
class QFrame;
class QGroupBox;
class QPushButton;
class QToolButton;

// Picture box that draws its picture stretched to its own size.
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);
    const QImage& Picture() const { return FPicture; }
    void SetPicture(const QImage& picture);
    bool HasPicture() const { return !FPicture.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage FPicture;
};

// Status bar with a single panel that reaches its right edge.
class TStatusPanelBar : public QStatusBar {
    Q_OBJECT
public:
    explicit TStatusPanelBar(QWidget* parent = nullptr);
    QString PanelText() const { return FPanel->text(); }
    // Sets the text and repaints the bar at once.
    void SetPanelText(const QString& text);

private:
    QLabel* FPanel;
};

// What the form's file-open dialog keeps between its runs.
struct TOpenDialogState {
    AnsiString Filter;
    AnsiString DefaultExt;
    AnsiString InitialDir;
    AnsiString FileName;
};

enum TCloseAction { caNone, caHide, caFree, caMinimize };

class TDlgEditMaterial : public QDialog {
    Q_OBJECT
public:
    explicit TDlgEditMaterial(QWidget* parent = nullptr);

    // Shows the dialog modally for `Info`. True when the user confirmed with OK
    // and the entries passed ValidateInput; every field then holds the dialog's
    // values, except the one of the mapping style not chosen (a material mapped
    // by count keeps its size, one mapped by size its count). False leaves
    // `Info` unchanged.
    bool Execute(TTextureInfo& Info);
    // Tests the entries; shows one error box and gives false when any fails.
    bool ValidateInput();

    // Components, as placed on the form.
    QWidget* Panel_Button;
    TStatusPanelBar* Inp_Status;
    QWidget* Panel4;
    QPushButton* OKBitBtn;
    QPushButton* CancelBitBtn;
    QPushButton* HelpBitBtn;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    TAnsiEdit* EditMakerName;
    TAnsiEdit* EditTelephoneNo;
    TAnsiEdit* EditURL;
    QLabel* Label1;
    TAnsiEdit* EditMethodName;
    QToolButton* SpeedButton;
    QLabel* Label5;
    QLabel* Label9;
    QLabel* Label10;
    QLabel* Label11;
    TAnsiEdit* EditNotice;
    TOpenDialogState OpenDialog;
    TREdit* REditUnitPrice;
    QGroupBox* GroupBox1;
    QLabel* Label8;
    QComboBox* ComboBoxMappingStyle;
    QLabel* Label6;
    TREdit* REditRealSize;
    // The count of a material mapped by count: in the size field's place, shown
    // instead of it while 枚数で指定 is chosen.
    TREdit* REditSheetCount;
    QLabel* Label7;
    QFrame* Panel1;
    TImage* Image;

    // Set by a click on OK, cleared by every close query.
    bool OKRequested = false;

    // How the preview is read, on a worker thread; TexturePreviewMaker at the picture box's size
    // when not set before the first read (tests set one that holds a read back).
    TPictureMaker PreviewMaker;
    // True while the preview of the record's or a picked texture is being read.
    bool PreviewPending() const { return FPreviewPending; }

    // Folder of the table the record belongs to, where a picture picked in
    // another format is converted to; empty while the table has no file.
    AnsiString TableFolder;
    // Writes the BMP of a picture converted in this dialog; called when the dialog is
    // confirmed, so that a cancelled dialog leaves nothing behind. False (reported) when the
    // BMP could not be written.
    bool WritePendingPicture();

    // Event handlers.
    void FormCreate(QObject* Sender);
    void FormCloseQuery(QObject* Sender, bool& CanClose);
    void OKBitBtnClick(QObject* Sender);
    void FormClose(QObject* Sender, TCloseAction& Action);
    void ComboBoxMappingStyleChange(QObject* Sender);
    void SpeedButtonClick(QObject* Sender);
    void REditEnter(QObject* Sender);
    void REditRealSizeExit(QObject* Sender);
    void EditMethodNameEnter(QObject* Sender);
    void EditTelephoneNoEnter(QObject* Sender);
    void EditMethodNameExit(QObject* Sender);
    void HelpBitBtnClick(QObject* Sender);

public Q_SLOTS:
    // Every way of closing (OK, Cancel, Esc, close box) ends here; the close
    // query may keep the dialog open.
    void done(int result) override;

private:
    void CreateComponents();
    void CreateButtonPanel();
    void CreateTextureControls();
    void CreateMappingGroup();
    void CreateTextFields();
    void CreateSheetCountField();
    void NameFieldsForAccessibility();
    void SetTabOrder();
    void ConnectEvents();

    void LoadExisting(const TTextureInfo& Info);
    void LoadNew(const TTextureInfo& Info);
    // What a preview read is for: the record's texture as the dialog opens, or a picked one,
    // which the record names at once and gives up again when its picture cannot be read.
    enum class PreviewUse { Shown, Picked };
    // Starts reading the preview of `path` off this thread; a read under way is dropped.
    void ReadPreview(const AnsiString& path, PreviewUse use);
    // A preview read has ended: shown when it is still the one wanted, else dropped.
    void PreviewRead(quint64 generation, int fileIndex, const QImage& picture, int status);
    // Keeps the texture, preview and pending conversion a pick is about to replace, to put them
    // back when the picked picture cannot be read.
    void RememberWhatAPickReplaces();
    // Drops the preview read under way, if any: its result will not be shown.
    void DropPreviewRead();
    // OK's checks and the converted picture's writing; while the preview is still being read,
    // they wait for it (ConfirmAfterRead) and the dialog stays open meanwhile.
    bool Confirm();
    // The preview read has ended: a confirmation that waited for it goes on when the texture was
    // readable, and is given up when it was not.
    void ConfirmAfterRead(bool readable);
    // Closes with `result`, without asking FormCloseQuery again.
    void CloseWith(int result);
    void WriteBack(TTextureInfo& Info) const;
    void ShowStatus(const QString& text);
    void ReportUnreadableTexture(const AnsiString& path);
    void PickTexture(const AnsiString& chosen);
    // A PNG, JPEG, ... picked as texture: converted to a BMP, which the record names.
    void PickConvertedPicture(const AnsiString& picture);

    TCloseAction FCloseAction = caNone;
    TThumbnailWorkers* FPreviewReader = nullptr; // made at the first read
    quint64 FPreviewGeneration = 0;              // of the read whose result is wanted
    bool FPreviewPending = false;
    bool FConfirmWhenRead = false; // OK was clicked while the preview was being read
    AnsiString FPreviewFile;
    PreviewUse FPreviewUse = PreviewUse::Shown;
    // What a pick replaced, put back when the picked picture cannot be read.
    struct TPickedOver {
        AnsiString File;
        QImage Picture;
        std::optional<std::pair<AnsiString, AnsiString>> Pending;
    };
    TPickedOver FPickedOver;
    // The picture picked for conversion and the BMP it becomes on confirmation.
    std::optional<std::pair<AnsiString, AnsiString>> PendingPicture;
};
