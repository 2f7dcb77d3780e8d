/*
 * Builds the main window around one table document and routes its buttons, shortcuts and menu
 * commands to it. Edits reach the document as steps with a name, and its signals come back here to
 * select rows, request thumbnails and renew the modified mark. A load puts the rows in the list at
 * once, while the thumbnail cache fills in their pictures later. Unsaved work is guarded on two
 * paths, closing the window and ending the desktop session, which both end in the same question.
 * DataFolder, kept in the settings between runs, is where the file dialogs start.
 */
#include "MainForm.h"

#include "app/export/ExportReport.h"
#include "app/export/TableExport.h"
#include "app/export/XlsxExport.h"
#include "app/list/CellToolTips.h"
#include "app/tools/HomePage.h"
#include "app/tools/MissingTextures.h"
#include "app/tools/TextureCopyQuestion.h"
#include "app/window/WindowPlacement.h"
#include "data/TextureCopies.h"
#include "dialogs/EditMaterial.h"
#include "dialogs/TexturePicture.h"
#include "help/HTMLHelps.h"
#include "platform/files/FileCompare.h"
#include "platform/text/FileNames.h"
#include "platform/ui/Application.h"
#include "platform/ui/InstalledFiles.h"
#include "platform/ui/QtText.h"
#include "platform/ui/Questions.h"
#include "platform/ui/Settings.h"
#include "thumbnails/Thumbnail.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QSessionManager>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const char* const TableFileFilter = "景観設計材料ﾌｧｲﾙ (*.LTD)|*.LTD";
// FormCreate reads and FormDestroy writes under this section and key; both must use the same pair,
// or the folder is not found again at the next start.
const char* const SettingsSection = "File";
const char* const SettingsDataFolder = "DataTable";
// Choosing this name in the save dialog brings its own question, even when no such file exists
// yet; see SaveTable.
const char* const IdentificationFileName = "ZqLandscapeTextureTable.LTD";
// Ends with an open bracket that FileCaption and FormShow close. NewTableCaption spells the same
// text out in full, so a change here has to be repeated there.
const char* const FileCaptionPrefix = "Sorvane Ver.1.01.00　[";
const char* const TitleInputError = "入力エラー";
const char* const TitleIOError = "IOエラー";

// Plain stands for no frame at all; any other shadow is combined with the Panel shape.
QFrame* MakePanel(QWidget* parent, QFrame::Shadow bevel) {
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(bevel == QFrame::Plain ? QFrame::NoFrame : (QFrame::Panel | bevel));
    return panel;
}

// The geometry is relative to `parent` and stays as given only because the button panels have no
// layout of their own. In the caption, the letter after & becomes the Alt accelerator.
TBitBtn* MakeButton(QWidget* parent, const char* caption, int left, int top, int width,
                    int height) {
    auto* button = new TBitBtn(QString::fromUtf8(caption), parent);
    button->setGeometry(left, top, width, height);
    return button;
}

bool Ask(const char* question) {
    return AskYesNo(AnsiText(question));
}

void ShowError(const AnsiString& text, const char* title) {
    MessageBox(text, AnsiText(title), MB_OK | MB_ICONERROR);
}

// Only -2 and -3 have texts of their own; every other code reads as "not found". FormShow relies
// on this when it passes -1 for a name it cannot convert.
AnsiString LoadErrorText(int result) {
    switch (result) {
    case -2:
        return AnsiText("景観設計の材料データファイルではありません。");
    case -3:
        return AnsiText("景観設計の材料データファイルの読込みに失敗しました。");
    default:
        return AnsiText("景観設計の材料データファイルが見つかりませんでした。");
    }
}

// The file name of `path` when the file lies in `folder`, else "". Both table
// dialogs start in DataFolder, the folder of the table last loaded; the open
// dialog offers the name it was last given only where that file is.
AnsiString NameInFolder(const AnsiString& path, const AnsiString& folder) {
    // ExtractFilePath keeps the trailing delimiter, so the folder needs one before the two can be
    // equal; a folder that already ends in one, such as a root, does not get a second. An empty
    // folder stays empty and matches only a path without a folder part.
    const AnsiString withDelimiter =
        folder.empty() || folder.back() == PathDelimiter ? folder : folder + PathDelimiter;
    return ExtractFilePath(path) == withDelimiter ? ExtractFileName(path) : AnsiString();
}

// The field as the edit dialog names it.
const char* FieldCaption(TextureField field) {
    // There is no default label, so a compiler that checks enum switches can point out a field
    // added later. Notice, and any value not listed, ends at the caption after the switch.
    switch (field) {
    case TextureField::MethodName:
        return "工法名";
    case TextureField::TextureFile:
        return "テクスチャの設定";
    case TextureField::RealSize:
        return "サイズ";
    case TextureField::MakerName:
        return "メーカー名";
    case TextureField::TelephoneNo:
        return "問合せ先電話";
    case TextureField::URL:
        return "ホームページ";
    case TextureField::UnitPrice:
        return "単価";
    case TextureField::Notice:
        break;
    }
    return "備考";
}

// Asked before a save replaces the table's own file when another save changed it.
AnsiString ChangedTableQuestion(const AnsiString& name) {
    return AnsiText("以下のファイルは、開いた後に他の保存によって変更されています。\r") + name +
           AnsiText("\r上書きすると、その変更は失われます。上書きしてもよろしいですか？\r"
                    "別の名前で保存するには「いいえ」を選んでください。");
}

// The save failure; a record that could not be written is named with its field.
AnsiString SaveFailedText(const std::vector<const TTextureInfo*>& records,
                          const TextureWriteFault& fault) {
    // The message grows from the general to the particular: the failure, then its reason if one is
    // known, then the record and field if one is named.
    AnsiString text = AnsiText("景観設計の材料データファイルの保存に失敗しました。");
    // Appended piece by piece: GCC 12 at -O3 takes "\r" + string for an overlapping copy
    // (-Wrestrict).
    if (fault.Error != WriteError::None)
        text.append("\r").append(WriteErrorText(fault.Error));
    // Record is an index into `records`, so the caller must pass the rows in the order in which
    // they were saved. A negative index means no single record is named, and the last part is left
    // out.
    if (fault.Record >= 0 && static_cast<std::size_t>(fault.Record) < records.size())
        text.append(AnsiText("\r工法名："))
            .append(records[static_cast<std::size_t>(fault.Record)]->MethodName)
            .append(AnsiText("\r["))
            .append(AnsiText(FieldCaption(fault.Field)))
            .append(AnsiText("]の値を書き込めません。"));
    return text;
}

} // namespace

// The order of the calls counts: the handlers connect widgets that CreateControls made, the quick
// commands join the ListCommands made there, and FormCreate comes last because it puts the
// remembered placement over the default size and column widths.
TMainForm::TMainForm(std::vector<std::string> arguments, QWidget* parent)
    : QWidget(parent), CommandLine(std::move(arguments)) {
    setWindowIcon(ApplicationIcon());
    CreateControls();
    ConnectHandlers();
    CreateTableTools();
    CreateQuickCommands();
    FormCreate();
    // The user logging out of the desktop is asked as a close would ask.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, &TMainForm::CommitDataRequest);
}

// Runs while the child widgets still exist; QWidget's own destructor deletes them only afterwards,
// so the list can still be read for its column widths.
TMainForm::~TMainForm() {
    FormDestroy();
}

AnsiString TMainForm::NewTableCaption() {
    return AnsiText("Sorvane Ver.1.01.00　[新規]");
}

// Shows the name without its folder: any path ending in garden.LTD gives "[garden.LTD]" after the
// program name.
AnsiString TMainForm::FileCaption(const AnsiString& FileName) {
    return AnsiText(FileCaptionPrefix) + ExtractFileName(FileName) + "]";
}

void TMainForm::CreateControls() {
    // The size is in pixels, not points, to stay in step with the fixed pixel geometry of the
    // buttons. The second family serves where the first is not installed.
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("Noto Sans CJK JP")});
    font.setPixelSize(12);
    setFont(font);
    setWindowTitle(QStringLiteral("Sorvane"));

    // Bottom row: document commands, at the right of a raised panel.
    Panel1 = MakePanel(this, QFrame::Raised);
    Panel1->setFixedHeight(41);
    Panel4 = MakePanel(Panel1, QFrame::Plain);
    // Wide enough for buttons at fixed places: the last starts at 433 and is 80 wide, so it ends
    // at 513, 6 short of the edge. Panel2 keeps the same margin, 8 + 75 = 83 of 89. A further
    // button needs a wider panel.
    Panel4->setFixedWidth(519);
    BitBtnNew = MakeButton(Panel4, "新規(&N)", 8, 8, 75, 25);
    BitBtnNew->setIcon(NewFileGlyph());
    BitBtnNew->setIconSize(QSize(20, 20));
    BitBtnLoad = MakeButton(Panel4, "開く(&O)", 96, 8, 75, 25);
    BitBtnLoad->setIcon(OpenFileGlyph());
    BitBtnLoad->setIconSize(QSize(18, 18));
    BitBtnSave = MakeButton(Panel4, "保存(&S)", 184, 8, 75, 25);
    BitBtnSave->setIcon(SaveFileGlyph());
    BitBtnSave->setIconSize(QSize(16, 16));
    BitBtnDefault = MakeButton(Panel4, "初期値(&I)", 269, 8, 75, 25);
    OKBitBtn = MakeButton(Panel4, "閉じる(&C)", 352, 8, 75, 25);
    HelpBitBtn = MakeButton(Panel4, "ヘルプ(&H)", 433, 8, 80, 26);
    HelpBitBtn->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    auto* bottom = new QHBoxLayout(Panel1);
    bottom->setContentsMargins(0, 0, 0, 0);
    // The stretch takes up the spare width, so Panel4 stays at the right edge when the window
    // grows.
    bottom->addStretch();
    bottom->addWidget(Panel4);

    // Right column: row commands.
    Panel2 = MakePanel(this, QFrame::Plain);
    Panel2->setFixedWidth(89);
    ButtonAdd = MakeButton(Panel2, "追加(&A)", 8, 16, 75, 25);
    ButtonEdit = MakeButton(Panel2, "編集(&E)", 8, 48, 75, 25);
    ButtonDel = MakeButton(Panel2, "削除(&D)", 8, 80, 75, 25);
    ButtonCopy = MakeButton(Panel2, "コピー(&P)", 8, 120, 75, 25);
    // Without a row there is nothing to act on. Edit and Delete are switched later by
    // SetRowButtonsEnabled; Copy is switched by ListViewClick instead.
    ButtonEdit->setEnabled(false);
    ButtonDel->setEnabled(false);
    ButtonCopy->setEnabled(false);

    // The list fills the rest.
    Panel3 = MakePanel(this, QFrame::Plain);
    ListView = new TListView(Panel3);
    Document = new TTableDocument(this);
    // Points into the document, so it is valid only as long as Document lives.
    History = &Document->History();
    ListItems = new TMaterialListModel(ImageList, this);
    ListItems->Follow(*Document, ImageList);
    ListView->setModel(ListItems);
    // Shares ImageList with the model: the ImageIndex of a row names the very picture that the
    // cache fills in.
    Thumbnails = new TThumbnailCache(ImageList, this);
    // Must follow setModel, since the header has no columns to size before it has a model.
    // RestoreWindowPlacement may replace these widths later.
    for (int column = 0; column < TMaterialListModel::ColumnCount; ++column)
        ListView->setColumnWidth(column, TMaterialListModel::ColumnWidth(column));
    FindBar = new TFindBar(*ListItems, *ListView, Panel3);
    auto* listLayout = new QVBoxLayout(Panel3);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    listLayout->addWidget(ListView);
    listLayout->addWidget(FindBar);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    // The stretch of 1, here and on the outer layout, gives all spare room to the list; the right
    // column and the bottom row keep their fixed sizes.
    top->addWidget(Panel3, 1);
    top->addWidget(Panel2);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addLayout(top, 1);
    outer->addWidget(Panel1);

    // Panel1's buttons, then Panel2's, then the list.
    QWidget* order[] = {BitBtnNew, BitBtnLoad, BitBtnSave, BitBtnDefault, OKBitBtn, HelpBitBtn,
                        ButtonAdd, ButtonEdit, ButtonDel,  ButtonCopy,    ListView};
    // Each call links one neighbouring pair, so 11 widgets take 10 calls, the last one linking
    // ButtonCopy to ListView.
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    // Outer size 800 x 600 at 96 dpi, centred on the screen.
    resize(784, 561);
    // There may be no screen at all, and the window then stays where it is. The offset is half of
    // the outer size because move() places the frame: on a free area of 1920 x 1080 the centre is
    // (959, 539) and the window goes to (559, 239).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(400, 300));

    ListCommands = new TListCommands(*this, *History);
    RowCommands = new TRowCommands(*this, *Document, *ListView);
    // RowCommands opens the edit dialog through this window, so that rows it makes get the same
    // dialog and the same thumbnail handling as those of 追加.
    RowCommands->EditRecord = [this](TTextureInfo& record) {
        return EditRecord(record);
    };
    // Handed over as a function, not as a value, because the folder changes with the table's file.
    RowCommands->TableFolder = [this] {
        return TableFolder();
    };
    // Groups must be added before the context menu is first opened: ListContextMenu fills the menu
    // once and keeps it.
    ListCommands->AddMenuGroup(RowCommands->MenuGroup());
    // Makes the list emit customContextMenuRequested, which ListViewContextMenu answers.
    ListView->setContextMenuPolicy(Qt::CustomContextMenu);
    ShowCutCellToolTips(*ListView);

    // Both requests serve as templates: each use copies one and sets the folder and name on the
    // copy. OpenDialog also remembers the last name opened.
    OpenDialog.kind = FileDialogRequest::Kind::Open;
    OpenDialog.filter = AnsiText(TableFileFilter);
    SaveDialog.kind = FileDialogRequest::Kind::Save;
    SaveDialog.filter = AnsiText(TableFileFilter);
}

void TMainForm::ConnectHandlers() {
    connect(BitBtnNew, &QPushButton::clicked, this, &TMainForm::BitBtnNewClick);
    connect(BitBtnLoad, &QPushButton::clicked, this, &TMainForm::BitBtnLoadClick);
    connect(BitBtnSave, &QPushButton::clicked, this, &TMainForm::BitBtnSaveClick);
    connect(BitBtnDefault, &QPushButton::clicked, this, &TMainForm::BitBtnDefaultClick);
    connect(OKBitBtn, &QPushButton::clicked, this, &TMainForm::OKBitBtnClick);
    connect(HelpBitBtn, &QPushButton::clicked, this, &TMainForm::HelpBitBtnClick);
    connect(ButtonAdd, &QPushButton::clicked, this, &TMainForm::ButtonAddClick);
    connect(ButtonEdit, &QPushButton::clicked, this, &TMainForm::ButtonEditClick);
    connect(ButtonDel, &QPushButton::clicked, this, &TMainForm::ButtonDelClick);
    connect(ButtonCopy, &QPushButton::clicked, this, &TMainForm::ButtonCopyClick);
    connect(ListView, &TListView::Clicked, this, &TMainForm::ListViewClick);
    connect(ListView, &TListView::DoubleClicked, this, &TMainForm::ListViewDblClick);
    connect(Thumbnails, &TThumbnailCache::ImagesChanged, ListItems,
            &TMaterialListModel::ImagesChanged);
    connect(Thumbnails, &TThumbnailCache::Finished, this, &TMainForm::ReportUnreadableTextures);
    // Finished brings the files of a whole run, Unreadable a single one; wrapping it in a list
    // lets both use the same message.
    connect(Thumbnails, &TThumbnailCache::Unreadable, this,
            [this](const AnsiString& file) { ReportUnreadableTextures({file}); });
    // RequestThumbnail looks the row up in ListItems, so the model must have taken in the change
    // before this slot runs. Follow is called earlier, in CreateControls, and Qt runs direct
    // connections in the order they were made; keep that order.
    connect(Document, &TTableDocument::RowInserted, this, &TMainForm::RequestThumbnail);
    connect(Document, &TTableDocument::RowChanged, this, &TMainForm::RequestThumbnail);
    connect(Document, &TTableDocument::RowToShow, this, &TMainForm::ShowChangedRow);
    connect(Document, &TTableDocument::RowsInserted, this, [this](const std::vector<int>& rows) {
        for (const int row : rows)
            RequestThumbnail(row);
        SetRowButtonsEnabled(true);
    });
    connect(ListItems, &TMaterialListModel::RowsDropped, RowCommands, &TRowCommands::DropRows);
    // After the drop has ended: the edit dialog it opens must not run inside the drop.
    connect(ListItems, &TMaterialListModel::FilesDropped, RowCommands, &TRowCommands::DropFiles,
            Qt::QueuedConnection);
    connect(ListView->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &TMainForm::PrioritizeRowsInView);
    connect(ListView, &QWidget::customContextMenuRequested, this, &TMainForm::ListViewContextMenu);
    connect(ListCommands->Find, &QAction::triggered, FindBar, &TFindBar::Open);
    connect(ListCommands->FindNext, &QAction::triggered, FindBar, &TFindBar::FindNext);
    connect(ListCommands->FindPrevious, &QAction::triggered, FindBar, &TFindBar::FindPrevious);
    connect(ListCommands->MoveUp, &QAction::triggered, this, &TMainForm::MoveRowUp);
    connect(ListCommands->MoveDown, &QAction::triggered, this, &TMainForm::MoveRowDown);
    // The selection model belongs to the model set on the view. Another setModel call would bring
    // a new one, and this connection would have to be made again.
    connect(ListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TMainForm::UpdateMoveCommands);
    // Whether a row can move also depends on the rows around it: with the last row selected, a row
    // added below it makes moving down possible although the selection is the same.
    connect(ListItems, &QAbstractItemModel::rowsInserted, this, &TMainForm::UpdateMoveCommands);
    connect(ListItems, &QAbstractItemModel::rowsRemoved, this, &TMainForm::UpdateMoveCommands);
    connect(ListItems, &QAbstractItemModel::rowsMoved, this, &TMainForm::UpdateMoveCommands);
    connect(ListItems, &QAbstractItemModel::modelReset, this, &TMainForm::UpdateMoveCommands);
    // No signal has come yet, so the first state is set by hand.
    UpdateMoveCommands();
    connect(History, &TDocumentHistory::Changed, this, &TMainForm::ShowModified);
}

void TMainForm::SetCaption(const AnsiString& caption) {
    Caption.SetText(ToQString(caption));
    // The mark is worked out anew with each new text, since a load or a save changes both.
    ShowModified();
}

// An empty table without a file of its own (after 新規) holds nothing to save: no mark.
void TMainForm::ShowModified() {
    const bool nothingToSave = Document->RowCount() == 0 && !Document->HasOwnFile();
    Caption.ShowModified(IsModified() && !nothingToSave);
}

// ---- Creation and destruction ------------------------------------------------

void TMainForm::FormCreate() {
    CloseRequested = false;
    const TRegIniFile settings;
    // Without a stored folder, as at a first start, the dialogs begin in the program's data
    // folder.
    DataFolder =
        settings.ReadString(SettingsSection, SettingsDataFolder).value_or(ProgramDataFolder());
    SetCaption(NewTableCaption());
    SetApplicationHelpFile(HelpFilePath());
    // Comes after CreateControls has set the default size and column widths, so that remembered
    // values win.
    RestoreWindowPlacement(*this, *ListView, TMaterialListModel::ColumnCount);
}

void TMainForm::FormDestroy() {
    // The list's scroll bar still moves while the children are torn down; it
    // must no longer reach this half-destroyed window.
    ListView->verticalScrollBar()->disconnect(this);
    Thumbnails->Cancel();
    TRegIniFile settings;
    // DataFolder lives in memory during the run; only its last value is written.
    settings.WriteString(SettingsSection, SettingsDataFolder, DataFolder);
    SaveWindowPlacement(*this, *ListView, TMaterialListModel::ColumnCount);
}

// ---- Showing and closing -----------------------------------------------------

void TMainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt sends a show event each time the window appears again, for example after being minimised.
    // The flag lets the command line be handled only the first time.
    if (!Shown) {
        Shown = true;
        FormShow();
    }
}

void TMainForm::FormShow() {
    // Exactly one argument that is not empty is taken as a table to open; with none or several the
    // window stays on its new table.
    if (CommandLine.size() != 1 || CommandLine.front().empty())
        return;
    // An argument that loads nothing leaves a table never saved; a table loaded is as after 開く.
    Document->MarkUnsaved();
    const std::optional<AnsiString> argument = FromNativePath(CommandLine.front());
    if (!argument) {
        // A name code page 932 cannot hold is never mangled into another name:
        // it is reported as not found and shown as it is.
        const QFileInfo native(QString::fromStdString(CommandLine.front()));
        // The extension is tested on the Unicode name here, since no converted name exists. A file
        // of another kind is passed over without a message, as it is below.
        if (native.suffix().compare(QLatin1String("LTD"), Qt::CaseInsensitive) == 0) {
            ShowError(LoadErrorText(-1), TitleIOError);
            Caption.SetText(QString::fromUtf8(FileCaptionPrefix) + native.fileName() +
                            QLatin1Char(']'));
            ShowModified();
        }
        return;
    }
    if (!SameTextAscii(ExtractFileExt(*argument), ".LTD"))
        return;
    // Set before the load and whatever its result, so the open dialog can offer this name again if
    // the file lies in DataFolder.
    OpenDialog.fileName = *argument;
    LoadTable(*argument);
    // The caption names the argument even after a failed load, unlike 開く, which keeps the old
    // caption then.
    SetCaption(FileCaption(*argument));
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    // Runs only once the close is certain, because it closes the help windows and marks this
    // window for deletion; a refused close must do neither.
    FormClose();
    event->accept();
}

// Every request to close (close box, Alt+F4, window menu, 閉じる(&C)) asks
// before unsaved work is lost. 閉じる(&C) pressed through its accelerator from
// another control closes nothing and asks nothing.
bool TMainForm::FormCloseQuery() {
    const bool refused = CloseRequested && focusWidget() != OKBitBtn;
    // Cleared on every request, so that a later close by the close box is not taken for one by the
    // button.
    CloseRequested = false;
    // The order matters: a refused request ends here without the question about saving.
    return !refused && ConfirmSave();
}

void TMainForm::CommitDataRequest(QSessionManager& manager) {
    if (!IsModified())
        return;
    // The question must come before release(): a granted interaction gives this program the user's
    // attention until it is released. cancel() then stops the logout if the user backed out.
    const bool mayEnd = SessionMayEnd(manager.allowsInteraction());
    manager.release();
    if (!mayEnd)
        manager.cancel();
}

bool TMainForm::SessionMayEnd(bool interactionAllowed) {
    // Without leave to interact nothing can be asked or saved.
    return !interactionAllowed || ConfirmSave();
}

void TMainForm::FormClose() {
    HtmlHelp(ApplicationWindowHandle(), ApplicationHelpFile().c_str(), HH_CLOSE_ALL, 0);
    // Qt looks at this attribute after the close event is accepted, so the window is deleted by
    // the close that is under way. It must therefore have been created with new.
    setAttribute(Qt::WA_DeleteOnClose);
}

// True means the caller may go on: nothing was modified, the user gave up the changes, or the save
// succeeded.
bool TMainForm::ConfirmSave() {
    if (!IsModified())
        return true;
    if (!Ask("保存されていません。保存しますか？"))
        return true;
    BitBtnSaveClick();
    // The save command returns nothing, so the modified state tells how it went: a cancelled
    // dialog or a failed write leaves it set, and the close is called off.
    return !IsModified();
}

// ---- Document commands -------------------------------------------------------

bool TMainForm::ConfirmDiscard(const char* question) {
    // Asks whenever the table has rows, even if they are all saved; an empty table is replaced
    // without a word.
    return ListIsEmpty() || Ask(question);
}

void TMainForm::BitBtnNewClick() {
    if (!ConfirmDiscard("新規作成します。\r編集中のデータはクリアされます。\rよろしいですか？"))
        return;
    // The thumbnails still to come belong to rows that the next line removes.
    Thumbnails->Cancel();
    Document->New();
    SetCaption(NewTableCaption());
}

void TMainForm::BitBtnLoadClick() {
    if (!ConfirmDiscard("ファイルを開きます。\r編集中のデータはクリアされます。\rよろしいですか？"))
        return;
    // A copy, so that the folder and name set for this one dialog do not stay in the template.
    FileDialogRequest request = OpenDialog;
    request.initialDir = DataFolder;
    request.fileName = NameInFolder(OpenDialog.fileName, DataFolder);
    const std::optional<AnsiString> chosen = RunFileDialog(this, request);
    if (!chosen)
        return;
    // Kept even if the load below fails; NameInFolder decides next time whether it is still
    // offered.
    OpenDialog.fileName = *chosen;
    // A failed open changes nothing: rows, file name and caption stay.
    if (LoadTable(*chosen))
        SetCaption(FileCaption(*chosen));
}

void TMainForm::BitBtnDefaultClick() {
    if (!ConfirmDiscard("初期値を設定します。\r編集中のデータはクリアされます。\rよろしいですか？"))
        return;
    if (!LoadTable(SampleTablePath(), LoadAs::NeverSaved))
        Document->MarkUnsaved(); // whatever the result of the load
    // The caption text stays as it was and only the mark is renewed.
    ShowModified();
}

void TMainForm::BitBtnSaveClick() {
    if (!CheckListNotEmpty())
        return;
    FileDialogRequest request = SaveDialog;
    request.initialDir = DataFolder;
    // The table's own file is offered; the dialog then opens in its folder.
    request.fileName = Document->HasOwnFile() ? Document->FileName() : AnsiString();
    const std::optional<AnsiString> chosen = RunFileDialog(this, request);
    if (!chosen)
        return;
    // The extension is forced: "garden" and "garden.txt" both become "garden.LTD". SaveTable
    // therefore asks about overwriting under this final name, not the one typed.
    SaveTable(ChangeFileExt(*chosen, ".LTD"), false);
}

// Saves without a dialog when the table has its own file; otherwise it becomes the ordinary save
// with a choice of name.
void TMainForm::SaveInPlaceClick() {
    if (!Document->HasOwnFile()) {
        BitBtnSaveClick();
        return;
    }
    if (CheckListNotEmpty())
        SaveTable(Document->FileName(), true);
}

// At most one overwrite question is asked, from the first case that fits: the identification file
// name, then a target changed by another save, then a plain existing file. With `inPlace` only the
// second can come up, because the user has already meant this file. Answering no ends the save
// before anything has changed.
void TMainForm::SaveTable(const AnsiString& target, bool inPlace) {
    const AnsiString name = ExtractFileName(target);
    if (!inPlace && SameTextAscii(name, IdentificationFileName)) {
        const AnsiString note =
            AnsiText("\r※景観材料テーブルのオリジナルファイル（ZqLandscapeTextureTable.LTD）は"
                     "アンインストール時に削除します。");
        if (!AskToOverwrite(name, note))
            return;
    } else if (Document->FileChangedSinceRead(target)) {
        if (!AskYesNo(ChangedTableQuestion(name)))
            return;
    } else if (!inPlace && FileExists(target) && !AskToOverwrite(name)) {
        return;
    }
    // The rows that are to name copies beside the table change in a step of their own, so that
    // undo and redo never bring back a path the saved file no longer means.
    ChangeTexturePaths(
        [&target](const std::vector<TTextureInfo*>& records) {
            return OfferToCopyTexturesBesideTable(records, target);
        },
        "テクスチャのコピー");
    // The write comes after the path changes, so that the file holds the new paths.
    TextureWriteFault fault;
    // On failure the caption stays, and the fault's record index is resolved against the same
    // document rows.
    if (!Document->Save(target, &fault)) {
        ShowError(SaveFailedText(Document->Records(), fault), TitleIOError);
        return;
    }
    SetCaption(FileCaption(target));
}

void TMainForm::OKBitBtnClick() {
    // Must be set before close(), which runs closeEvent before it returns; FormCloseQuery reads
    // the flag there and clears it.
    CloseRequested = true;
    close();
}

void TMainForm::HelpBitBtnClick() {
    HtmlHelp(ApplicationWindowHandle(), ApplicationHelpFile().c_str(), HH_DISPLAY_TOPIC, 0);
}

// ---- Loading a table ---------------------------------------------------------

bool TMainForm::LoadTable(const AnsiString& FileName, LoadAs loadAs) {
    const int result =
        loadAs == LoadAs::NeverSaved ? Document->LoadUnsaved(FileName) : Document->Load(FileName);
    // Nothing in the window has been touched up to here, so a failed load keeps the selection,
    // DataFolder and thumbnails as they were.
    if (result != TableLoaded) {
        ShowError(LoadErrorText(result), TitleIOError);
        return false;
    }
    // The rows and their texts are there at once; their thumbnails follow from worker threads.
    if (!ListIsEmpty())
        ListView->SelectRow(0);
    ListView->viewport()->update();
    // Only a load that succeeded moves the dialogs to another folder.
    DataFolder = ExtractFileDir(FileName);
    SetRowButtonsEnabled(true);
    // Comes last because it reads the new rows and the range of rows now in view.
    StartThumbnails();
    return true;
}

// Hands over one slot for each row, in row order, together with the range in view, so that the
// cache knows which pictures are needed first.
void TMainForm::StartThumbnails() {
    std::vector<TThumbnailCache::Slot> slots;
    slots.reserve(static_cast<size_t>(ListItems->RowCount()));
    for (int i = 0; i < ListItems->RowCount(); ++i) {
        const TListItem& row = ListItems->Item(i);
        slots.push_back({row.ImageIndex, row.Data->TextureFile.view()});
    }
    // rowAt gives -1 where there is no row, as in an empty table; that counts as row 0.
    const int first = std::max(ListView->rowAt(0), 0);
    const int last = ListView->rowAt(ListView->viewport()->height() - 1);
    // When the rows end above the lower edge there is no last row to find, and 32 rows further is
    // taken instead: first 0 gives 32, which may lie past the end of a short table.
    Thumbnails->Start(slots, first, last < 0 ? first + 32 : last);
}

void TMainForm::PrioritizeRowsInView() {
    // Runs at every scroll step, so it leaves at once when no picture is outstanding.
    if (!Thumbnails->Pending())
        return;
    const int first = std::max(ListView->rowAt(0), 0);
    int last = ListView->rowAt(ListView->viewport()->height() - 1);
    // Rows that end above the lower edge are all in view down to the last one. An empty table
    // gives first 0 and last -1, and the loop gathers nothing.
    if (last < 0)
        last = ListItems->RowCount() - 1;
    std::vector<int> images;
    for (int i = first; i <= last && i < ListItems->RowCount(); ++i)
        images.push_back(ListItems->Item(i).ImageIndex);
    Thumbnails->Prioritize(images);
}

void TMainForm::RequestThumbnail(int row) {
    // `row` must be a valid row of the list; the model supplies the image slot and the texture
    // name together.
    const TListItem& item = ListItems->Item(row);
    Thumbnails->Request(item.ImageIndex, item.Data->TextureFile);
}

void TMainForm::ReportUnreadableTextures(const std::vector<AnsiString>& files) {
    // A run in which every picture could be read ends without a message.
    if (!files.empty())
        MessageBox(UnreadableTexturesMessage(files), UnreadableTexturesTitle(),
                   MB_OK | MB_ICONERROR);
}

void TMainForm::SetRowButtonsEnabled(bool enabled) {
    ButtonEdit->setEnabled(enabled);
    ButtonDel->setEnabled(enabled);
}

// ---- Row commands ------------------------------------------------------------

bool TMainForm::EditRecord(TTextureInfo& record) {
    // Callers pass a copy of a row or a new record. A cancelled dialog thus leaves the document as
    // it was, and the caller stores the copy only on true.
    auto* dialog = new TDlgEditMaterial(this);
    dialog->TableFolder = TableFolder();
    if (!dialog->Execute(record))
        return false;
    // A picture converted in the dialog may have replaced a BMP whose thumbnail is known.
    Thumbnails->ForgetFile(record.TextureFile);
    return true;
}

void TMainForm::AppendRow(const TTextureInfo& record, const QString& stepText) {
    // The row count as position means the end: with 5 rows the new one becomes row 5, which is
    // also the row scrolled to below, as the count is 6 by then.
    Document->InsertRow(Document->RowCount(), record, stepText);
    // In a long table the new row is brought into view; selection and focus stay.
    ListView->ScrollToRow(ListItems->RowCount() - 1);
    SetRowButtonsEnabled(true);
}

void TMainForm::ButtonAddClick() {
    TTextureInfo record;
    record.RealSize = 1.0;
    if (EditRecord(record))
        AppendRow(record, AddStepText(record));
}

void TMainForm::ButtonCopyClick() {
    const int selected = ListView->SelectedRow();
    if (selected < 0)
        return;
    // A copy by value, so the row it came from stays unchanged; the new row goes to the end of the
    // table, not next to its source.
    TTextureInfo record = *Document->Record(selected);
    if (EditRecord(record))
        AppendRow(record, CopyStepText(record));
}

void TMainForm::ButtonEditClick() {
    const int selected = ListView->SelectedRow();
    if (selected < 0)
        return;
    TTextureInfo record = *Document->Record(selected);
    if (EditRecord(record))
        Document->ChangeRow(selected, record);
    // Done after a cancelled dialog as well, so the keyboard carries on from the same row.
    ListView->SelectRow(selected);
    ListView->setFocus();
}

void TMainForm::ButtonDelClick() {
    // True means the deletion was dealt with as one of several rows, and the question for a single
    // row is skipped. The buttons still have to follow if the table is now empty.
    if (RowCommands->DeleteSeveral()) {
        if (ListIsEmpty())
            SetRowButtonsEnabled(false);
        return;
    }
    const int selected = ListView->SelectedRow();
    if (selected < 0)
        return;
    const AnsiString question = AnsiText("工法名：") + ListItems->Item(selected).Data->MethodName +
                                AnsiText("を削除します\rよろしいですか？");
    // The step takes the row out and selects the one in its place.
    if (AskYesNo(question))
        Document->DeleteRow(selected);
    // Checked whatever the answer was; the buttons go off only when the last row has gone.
    if (ListIsEmpty())
        SetRowButtonsEnabled(false);
}

void TMainForm::ListViewClick() {
    // SelectedRow is negative when nothing is selected, so a click that leaves no row selected
    // turns Copy off.
    ButtonCopy->setEnabled(ListView->SelectedRow() >= 0);
}

void TMainForm::ListViewDblClick() {
    ButtonEditClick();
}

// ---- History, find and row moves ---------------------------------------------

void TMainForm::ShowChangedRow(int row) {
    // A negative row says there is none to show, so the row buttons go off and the selection is
    // left alone.
    if (row < 0) {
        SetRowButtonsEnabled(false);
        return;
    }
    SetRowButtonsEnabled(true);
    ListView->SelectRow(row);
    ListView->scrollTo(ListItems->index(row, 0));
    ListView->setFocus();
}

void TMainForm::MoveSelectedRow(int step) {
    RowCommands->MoveSelected(step);
}

void TMainForm::MoveRowUp() {
    MoveSelectedRow(-1);
}

void TMainForm::MoveRowDown() {
    MoveSelectedRow(1);
}

void TMainForm::UpdateMoveCommands() {
    // Relies on the rows being in ascending order, so that front is the topmost and back the
    // lowest. With 5 rows and rows 2 and 4 selected, up is possible as 2 > 0, but down is not, as
    // 4 + 1 = 5.
    const std::vector<int> selected = ListView->SelectedRows();
    ListCommands->MoveUp->setEnabled(!selected.empty() && selected.front() > 0);
    ListCommands->MoveDown->setEnabled(!selected.empty() &&
                                       selected.back() + 1 < ListItems->RowCount());
}

void TMainForm::FillListContextMenu(QMenu& menu) {
    UpdateMoveCommands();
    ListCommands->FillMenu(menu);
    menu.addSeparator();
    // The table tools follow the groups of ListCommands; CreateTableTools must have run before the
    // menu is filled.
    AddTableToolActions(&menu, TableTools);
}

// ---- Commands of the list's context menu -------------------------------------

void TMainForm::CreateTableTools() {
    TableTools = CreateTableToolActions(this);
    connect(TableTools.FindMissingTextures, &QAction::triggered, this,
            &TMainForm::FindMissingTexturesClick);
    connect(TableTools.ExportCsv, &QAction::triggered, this, &TMainForm::ExportCsvClick);
    connect(TableTools.ExportPdf, &QAction::triggered, this, &TMainForm::ExportPdfClick);
    connect(TableTools.ExportXlsx, &QAction::triggered, this, &TMainForm::ExportXlsxClick);
}

void TMainForm::ListViewContextMenu(const QPoint& position) {
    // The menu is filled only once, so the state of its move commands is brought up to date before
    // each showing.
    UpdateMoveCommands();
    // For a scrolling view the position is relative to the viewport, not to the whole list with
    // its header. popup() returns at once, so the menu has to outlive this call.
    ListContextMenu()->popup(ListView->viewport()->mapToGlobal(position));
}

QMenu* TMainForm::ListContextMenu() {
    // Built at the first request and then kept. Its entries are the shared actions, so enabling or
    // renaming one shows in the menu, but a group added later would not.
    if (!ListMenu) {
        ListMenu = new QMenu(this);
        ListMenu->setObjectName(QStringLiteral("ListContextMenu"));
        ListMenu->setAccessibleName(QStringLiteral("材料一覧のメニュー"));
        FillListContextMenu(*ListMenu);
    }
    return ListMenu;
}

void TMainForm::CreateQuickCommands() {
    // The leading :: calls the free function; without it the name would mean this method.
    QuickCommands = ::CreateQuickCommands(this);
    connect(QuickCommands.SaveInPlace, &QAction::triggered, this, &TMainForm::SaveInPlaceClick);
    connect(QuickCommands.Help, &QAction::triggered, this, &TMainForm::HelpBitBtnClick);
    connect(QuickCommands.OpenHomePage, &QAction::triggered, this, &TMainForm::OpenHomePageClick);
    // Help is connected above but gets no entry in the context menu.
    ListCommands->AddMenuGroup({QuickCommands.SaveInPlace, QuickCommands.OpenHomePage});
}

void TMainForm::OpenHomePageClick() {
    const int selected = ListView->SelectedRow();
    if (selected >= 0)
        OpenHomePage(Document->Record(selected)->URL);
}

AnsiString TMainForm::TableFolder() const {
    return ExtractFileDir(Document->FileName());
}

// Guards the commands that need rows. The message has already been shown when this returns false,
// so callers just stop.
bool TMainForm::CheckListNotEmpty() {
    if (!ListIsEmpty())
        return true;
    ShowError(AnsiText("材料が未登録です。"), TitleInputError);
    return false;
}

// Lets `change` work on copies of all rows and stores only the rows whose path differs, together
// as one step. If it returns rows 0, 3 and 5 and row 3 kept its path, rows 0 and 5 are changed and
// row 3 only gets a new thumbnail.
void TMainForm::ChangeTexturePaths(const TexturePathChange& change, const char* stepText) {
    std::vector<TTextureInfo> records;
    records.reserve(static_cast<std::size_t>(Document->RowCount()));
    for (const TTextureInfo* record : Document->Records())
        records.push_back(*record);
    // The pointers are taken only after `records` is complete; a later push_back could move the
    // elements and leave them dangling.
    std::vector<TTextureInfo*> pointers;
    for (TTextureInfo& record : records)
        pointers.push_back(&record);
    std::vector<std::pair<int, TTextureInfo>> changes;
    std::vector<int> samePath;
    for (const std::size_t index : change(pointers)) {
        // The copies were made in row order, so an index from `change` is also the row number.
        const int row = static_cast<int>(index);
        const TTextureInfo& record = records[index];
        // The file written may be one already read (it was missing, or another picture).
        Thumbnails->ForgetFile(record.TextureFile);
        if (record.TextureFile == Document->Record(row)->TextureFile)
            samePath.push_back(row);
        else
            changes.emplace_back(row, record);
    }
    Document->ChangeRows(changes, QString::fromUtf8(stepText));
    // An unchanged path makes no change in the document that would request the picture, so it is
    // requested here, after ForgetFile has dropped what was known of the file.
    for (const int row : samePath)
        RequestThumbnail(row);
}

void TMainForm::FindMissingTexturesClick() {
    if (!CheckListNotEmpty())
        return;
    ChangeTexturePaths(
        [this](const std::vector<TTextureInfo*>& records) {
            // The two folders can differ: TableFolder follows the document's file name, while
            // DataFolder is that of the last table loaded.
            return SearchMissingTextures(this, records, TableFolder(), DataFolder);
        },
        "テクスチャの検索");
}

// Nothing comes back both for an empty table, which is reported here, and when no file was chosen;
// the export then ends quietly.
std::optional<AnsiString> TMainForm::AskExportTarget(const char* filter, const char* extension) {
    if (!CheckListNotEmpty())
        return std::nullopt;
    // The proposed name is that of the table without its extension: garden.LTD offers "garden".
    return AskExportFile(this, AnsiText(filter), extension, DataFolder,
                         ChangeFileExt(ExtractFileName(Document->FileName()), ""));
}

void TMainForm::ExportCsvClick() {
    const std::optional<AnsiString> target = AskExportTarget("CSVﾌｧｲﾙ (*.csv)|*.csv", ".csv");
    // The write runs while the arguments are evaluated, so ReportExportResult receives a finished
    // result. The other two exports work the same way.
    if (target)
        ReportExportResult(*target, WriteMaterialsCsv(*target, ExportRecords()),
                           "CSVファイルの書込みに失敗しました。\r");
}

void TMainForm::ExportXlsxClick() {
    const std::optional<AnsiString> target = AskExportTarget("Excel ﾌﾞｯｸ (*.xlsx)|*.xlsx", ".xlsx");
    if (target)
        ReportExportResult(
            *target, WriteMaterialsXlsx(*target, ExportEntries(), TableTitle(Document->FileName())),
            "Excel ブックの書込みに失敗しました。\r");
}

void TMainForm::ExportPdfClick() {
    const std::optional<AnsiString> target = AskExportTarget("PDFﾌｧｲﾙ (*.pdf)|*.pdf", ".pdf");
    if (target)
        ReportExportResult(
            *target,
            WritePriceListPdf(*target, ExportEntries(),
                              {TableTitle(Document->FileName()), QDate::currentDate()}),
            "価格表の書込みに失敗しました。\r");
}

std::vector<const TTextureInfo*> TMainForm::ExportRecords() const {
    std::vector<const TTextureInfo*> records;
    // The pointers belong to the document and hold only while its rows stay as they are, so the
    // list is meant to be used at once.
    for (const int row : RowCommands->ExportRows())
        records.push_back(Document->Record(row));
    return records;
}

std::vector<ExportEntry> TMainForm::ExportEntries() const {
    std::vector<ExportEntry> entries;
    for (const int row : RowCommands->ExportRows()) {
        const TListItem& item = ListItems->Item(row);
        // There is no picture while a thumbnail has not been loaded; the entry then carries a null
        // image and the row is exported all the same.
        const QPixmap* thumbnail = ImageList.Image(item.ImageIndex);
        entries.push_back({item.Data, thumbnail ? thumbnail->toImage() : QImage()});
    }
    return entries;
}

void TMainForm::ReportExportResult(const AnsiString& target, WriteError error,
                                   const char* failure) {
    // On failure the message joins three parts: `failure`, which ends in a line break, then the
    // target's path, then the reason on a line of its own.
    if (error == WriteError::None)
        ReportExport(target);
    else
        ShowError(AnsiText(failure) + target + "\r" + WriteErrorText(error), TitleIOError);
}
