/*
 * Runs the main window of a material table editor: a list of records with thumbnails, document and
 * row buttons, and a context menu. LoadTable reads a file into a fresh table, shows its rows with
 * a neutral picture and lets Thumbnails fill in the real ones. Row changes are pushed to History
 * as commands working through RowTarget, and Modified is derived from UnsavedBase and the clean
 * state of History. Rows point at records owned by TextureTable or by the row itself, so history
 * and rows must go before the table does.
 */
#include "MainForm.h"

#include "MissingTextures.h"
#include "TableExport.h"
#include "TextureCopyQuestion.h"
#include "Thumbnail.h"
#include "dialogs/EditMaterial.h"
#include "dialogs/TexturePicture.h"
#include "export/ExportReport.h"
#include "export/XlsxExport.h"
#include "help/HTMLHelps.h"
#include "platform/text/FileNames.h"
#include "platform/ui/Application.h"
#include "platform/ui/InstalledFiles.h"
#include "platform/ui/QtText.h"
#include "platform/ui/Settings.h"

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
const char* const SettingsSection = "File";
const char* const SettingsDataFolder = "DataTable";
const char* const IdentificationFileName = "ZqLandscapeTextureTable.LTD";
const char* const FileCaptionPrefix = "Sorvane Ver.1.01.00　[";
const char* const TitleConfirm = "確認";
const char* const TitleInputError = "入力エラー";
const char* const TitleIOError = "IOエラー";

// QFrame::Plain means no frame at all here; another bevel is combined with the Panel shape.
QFrame* MakePanel(QWidget* parent, QFrame::Shadow bevel) {
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(bevel == QFrame::Plain ? QFrame::NoFrame : (QFrame::Panel | bevel));
    return panel;
}

TBitBtn* MakeButton(QWidget* parent, const char* caption, int left, int top, int width,
                    int height) {
    auto* button = new TBitBtn(QString::fromUtf8(caption), parent);
    button->setGeometry(left, top, width, height);
    return button;
}

bool Ask(const char* question) {
    return MessageBox(AnsiText(question), AnsiText(TitleConfirm), MB_YESNO | MB_ICONQUESTION) ==
           IDYES;
}

void ShowError(const AnsiString& text, const char* title) {
    MessageBox(text, AnsiText(title), MB_OK | MB_ICONERROR);
}

// Codes other than -2 and -3 get the "not found" text. Callers pass -1 themselves when there is no
// file to read.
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
    // ExtractFilePath keeps the delimiter at the end, so the folder needs one before the two are
    // compared. With "\" as delimiter, "D:\Tables" becomes "D:\Tables\", which matches
    // "D:\Tables\a.LTD" and gives "a.LTD". An empty folder stays empty, and testing that first
    // keeps back() off an empty string.
    const AnsiString withDelimiter =
        folder.empty() || folder.back() == PathDelimiter ? folder : folder + PathDelimiter;
    return ExtractFilePath(path) == withDelimiter ? ExtractFileName(path) : AnsiString();
}

// The field as the edit dialog names it.
const char* FieldCaption(TextureField field) {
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
    // Notice breaks out of the switch to reach this line, which also gives a caption to a value
    // outside the enumeration.
    return "備考";
}

// The save failure; a record that could not be written is named with its field.
AnsiString SaveFailedText(const std::vector<const TTextureInfo*>& records,
                          const TextureWriteFault& fault) {
    AnsiString text = AnsiText("景観設計の材料データファイルの保存に失敗しました。");
    // A Record outside the list means that no single record is to blame, and the general text
    // stands alone. With 3 records, 2 names the third one, while -1 and 3 add nothing. The sign is
    // tested before the cast, which would turn -1 into a huge index.
    if (fault.Record >= 0 && static_cast<std::size_t>(fault.Record) < records.size())
        text += AnsiText("\r工法名：") +
                records[static_cast<std::size_t>(fault.Record)]->MethodName + AnsiText("\r[") +
                AnsiText(FieldCaption(fault.Field)) + AnsiText("]の値を書き込めません。");
    return text;
}

} // namespace

TMainForm::TMainForm(std::vector<std::string> arguments, QWidget* parent)
    : QWidget(parent), CommandLine(std::move(arguments)) {
    // The order of the calls below matters: ConnectHandlers uses the widgets, the history and the
    // actions that CreateControls makes, and FormCreate then sets the starting state of the
    // document.
    setWindowIcon(ApplicationIcon());
    CreateControls();
    ConnectHandlers();
    CreateTableTools();
    FormCreate();
    // The user logging out of the desktop is asked as a close would ask.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, &TMainForm::CommitDataRequest);
}

TMainForm::~TMainForm() {
    FormDestroy();
}

AnsiString TMainForm::NewTableCaption() {
    return AnsiText("Sorvane Ver.1.01.00　[新規]");
}

AnsiString TMainForm::FileCaption(const AnsiString& FileName) {
    return AnsiText(FileCaptionPrefix) + ExtractFileName(FileName) + "]";
}

void TMainForm::CreateControls() {
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("Noto Sans CJK JP")});
    // The size is in pixels because the buttons below have fixed pixel sizes that their captions
    // must fit.
    font.setPixelSize(12);
    setFont(font);
    setWindowTitle(QStringLiteral("Sorvane"));

    // Bottom row: document commands, at the right of a raised panel.
    Panel1 = MakePanel(this, QFrame::Raised);
    Panel1->setFixedHeight(41);
    Panel4 = MakePanel(Panel1, QFrame::Plain);
    // The buttons have fixed places inside their panel and only the panels are laid out. The last
    // button here ends at 433 + 80 = 513, which leaves 6 pixels of margin; in Panel2 it is 8 + 75
    // = 83 of 89.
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
    bottom->addStretch();
    bottom->addWidget(Panel4);

    // Right column: row commands.
    Panel2 = MakePanel(this, QFrame::Plain);
    Panel2->setFixedWidth(89);
    ButtonAdd = MakeButton(Panel2, "追加(&A)", 8, 16, 75, 25);
    ButtonEdit = MakeButton(Panel2, "編集(&E)", 8, 48, 75, 25);
    ButtonDel = MakeButton(Panel2, "削除(&D)", 8, 80, 75, 25);
    ButtonCopy = MakeButton(Panel2, "コピー(&P)", 8, 120, 75, 25);
    // No row can be selected yet. SetRowButtonsEnabled later switches Edit and Delete, while Copy
    // follows ListViewClick.
    ButtonEdit->setEnabled(false);
    ButtonDel->setEnabled(false);
    ButtonCopy->setEnabled(false);

    // The list fills the rest.
    Panel3 = MakePanel(this, QFrame::Plain);
    ListView = new TListView(Panel3);
    ListItems = new TMaterialListModel(ImageList, this);
    // setModel gives the view a new selection model, and ConnectHandlers connects to that one.
    // Setting another model later would leave UpdateMoveCommands connected to the old selection.
    ListView->setModel(ListItems);
    Thumbnails = new TThumbnailFill(ImageList, this);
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
    // setTabOrder links two widgets at a time, so the 11 widgets need 10 calls and the loop stops
    // one short of the end.
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    // Outer size 800 x 600 at 96 dpi, centred on the screen.
    resize(784, 561);
    // There may be no screen, and then the window system chooses the place. The offset is half of
    // 800 x 600: an available area of 1920 x 1040 at the origin has its centre at (959, 519), so
    // the window goes to (559, 219).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(400, 300));

    // The history must exist before ListCommands, whose undo and redo actions are created from it.
    History = new QUndoStack(this);
    ListCommands = new TListCommands(*this, *History);
    // This is what the row commands work on: the rows, their images and a callback that shows the
    // row just changed. One target serves all commands pushed to History.
    RowTarget = std::make_unique<TRowCommandTarget>(
        TRowCommandTarget{*ListItems, ImageList, [this](int row) {
                              ShowChangedRow(row);
                          }});
    // With this policy a right click emits customContextMenuRequested, which ListViewContextMenu
    // answers.
    ListView->setContextMenuPolicy(Qt::CustomContextMenu);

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
    // Finished pictures go straight to the model. Files that could not be read are reported
    // together in one box at the end of the fill.
    connect(Thumbnails, &TThumbnailFill::ImagesChanged, ListItems,
            &TMaterialListModel::ImagesChanged);
    connect(Thumbnails, &TThumbnailFill::Finished, this, &TMainForm::ReportUnreadableTextures);
    connect(ListView->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &TMainForm::PrioritizeRowsInView);
    connect(ListView, &QWidget::customContextMenuRequested, this, &TMainForm::ListViewContextMenu);
    // cleanChanged comes only when the clean state flips, indexChanged with each step done or
    // undone. UpdateModified reads the state from the stack itself, so it does not matter which of
    // the two arrives first.
    connect(History, &QUndoStack::cleanChanged, this, &TMainForm::UpdateModified);
    connect(History, &QUndoStack::indexChanged, this, &TMainForm::UpdateModified);
    connect(ListCommands->Find, &QAction::triggered, FindBar, &TFindBar::Open);
    connect(ListCommands->FindNext, &QAction::triggered, FindBar, &TFindBar::FindNext);
    connect(ListCommands->FindPrevious, &QAction::triggered, FindBar, &TFindBar::FindPrevious);
    connect(ListCommands->MoveUp, &QAction::triggered, this, &TMainForm::MoveRowUp);
    connect(ListCommands->MoveDown, &QAction::triggered, this, &TMainForm::MoveRowDown);
    connect(ListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TMainForm::UpdateMoveCommands);
    // The move commands depend on the number of rows as well as on the selection. With the last
    // row selected, a row added below it makes "down" possible although the selection did not
    // change.
    connect(ListItems, &QAbstractItemModel::rowsInserted, this, &TMainForm::UpdateMoveCommands);
    connect(ListItems, &QAbstractItemModel::rowsRemoved, this, &TMainForm::UpdateMoveCommands);
    connect(ListItems, &QAbstractItemModel::rowsMoved, this, &TMainForm::UpdateMoveCommands);
    connect(ListItems, &QAbstractItemModel::modelReset, this, &TMainForm::UpdateMoveCommands);
    // None of these signals has come yet, so the first enabled state is set by hand.
    UpdateMoveCommands();
}

void TMainForm::SetCaption(const AnsiString& caption) {
    setWindowTitle(ToQString(caption));
}

// ---- Creation and destruction ------------------------------------------------

void TMainForm::FormCreate() {
    CloseRequested = false;
    // An empty table from the start lets BitBtnNewClick clear it without a null check.
    TextureTable = std::make_unique<TTextureDataTable>();
    Modified = false;
    UnsavedBase = false;
    const TRegIniFile settings;
    // Until a folder has been stored, the program's data folder is used.
    DataFolder =
        settings.ReadString(SettingsSection, SettingsDataFolder).value_or(ProgramDataFolder());
    SetCaption(NewTableCaption());
    SetApplicationHelpFile(HelpFilePath());
}

void TMainForm::FormDestroy() {
    // The list's scroll bar still moves while the children are torn down; it
    // must no longer reach this half-destroyed window.
    ListView->verticalScrollBar()->disconnect(this);
    // The fill is stopped before the rows and records it was started for disappear.
    Thumbnails->Cancel();
    // Rows, also those kept by the history, refer to the table's records: they go first.
    History->clear();
    ListItems->Clear();
    TextureTable.reset();
    TRegIniFile settings;
    // FormCreate reads this value at the next start, so the file dialogs open in the same folder
    // again.
    settings.WriteString(SettingsSection, SettingsDataFolder, DataFolder);
}

// ---- Showing and closing -----------------------------------------------------

void TMainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window can get several show events, for example after being hidden. The flag lets the
    // command line be handled at the first one only.
    if (!Shown) {
        Shown = true;
        FormShow();
    }
}

void TMainForm::FormShow() {
    // Only a single, non-empty argument is taken as a table to open.
    if (CommandLine.size() != 1 || CommandLine.front().empty())
        return;
    MarkUnsaved();
    const std::optional<AnsiString> argument = FromNativePath(CommandLine.front());
    if (!argument) {
        // A name code page 932 cannot hold is never mangled into another name:
        // it is reported as not found and shown as it is.
        const QFileInfo native(QString::fromStdString(CommandLine.front()));
        if (native.suffix().compare(QLatin1String("LTD"), Qt::CaseInsensitive) == 0) {
            ShowError(LoadErrorText(-1), TitleIOError);
            setWindowTitle(QString::fromUtf8(FileCaptionPrefix) + native.fileName() +
                           QLatin1Char(']'));
        }
        return;
    }
    // An argument with another extension is ignored without a message; the case of the letters
    // does not matter.
    if (!SameTextAscii(ExtractFileExt(*argument), ".LTD"))
        return;
    // The full path is remembered so that BitBtnLoadClick can offer this name again.
    OpenDialog.fileName = *argument;
    LoadTable(*argument);
    SetCaption(FileCaption(*argument));
    TableFile = *argument;
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // An ignored event keeps the window open. FormClose has effects that are not taken back, so it
    // runs only after the query has agreed.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

// Every request to close (close box, Alt+F4, window menu, 閉じる(&C)) asks
// before unsaved work is lost. 閉じる(&C) pressed through its accelerator from
// another control closes nothing and asks nothing.
bool TMainForm::FormCloseQuery() {
    const bool refused = CloseRequested && focusWidget() != OKBitBtn;
    // The flag counts for one request only. If it stayed set, a later click on the close box would
    // be judged as a press of the button and could be refused.
    CloseRequested = false;
    return !refused && ConfirmSave();
}

void TMainForm::CommitDataRequest(QSessionManager& manager) {
    if (!Modified)
        return;
    // The answer is needed before release(), because release() ends the phase in which the user
    // may be asked. cancel() then stops the logout if the user backed out of saving or the save
    // failed.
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
    // Qt looks at this attribute after the close event has been accepted, so the window is deleted
    // once this close is done. It must therefore have been created with new.
    setAttribute(Qt::WA_DeleteOnClose);
}

// True means that the caller may go on. The answer No also gives true, and the changes are
// dropped. After Yes, BitBtnSaveClick returns nothing, so Modified tells the outcome: a cancelled
// dialog or a failed write leaves it set, and the result is false.
bool TMainForm::ConfirmSave() {
    if (!Modified)
        return true;
    if (!Ask("保存されていません。保存しますか？"))
        return true;
    BitBtnSaveClick();
    return !Modified;
}

// ---- Document commands -------------------------------------------------------

bool TMainForm::ConfirmDiscard(const char* question) {
    // An empty list has nothing to lose, so no question is asked. Modified plays no part here: a
    // list with rows brings the question even right after a save.
    return ListIsEmpty() || Ask(question);
}

void TMainForm::BitBtnNewClick() {
    if (!ConfirmDiscard("新規作成します。\r編集中のデータはクリアされます。\rよろしいですか？"))
        return;
    Thumbnails->Cancel();
    // The steps of the history can hold rows that refer to records of the table, so it goes first,
    // then the rows, and the records last.
    StartHistory();
    ListItems->Clear();
    TextureTable->Clear();
    SetCaption(NewTableCaption());
    TableFile.clear();
    MarkUnsaved();
}

void TMainForm::BitBtnLoadClick() {
    if (!ConfirmDiscard("ファイルを開きます。\r編集中のデータはクリアされます。\rよろしいですか？"))
        return;
    // The request is a copy, so a name left out for this run does not erase the full path kept in
    // OpenDialog.
    FileDialogRequest request = OpenDialog;
    request.initialDir = DataFolder;
    request.fileName = NameInFolder(OpenDialog.fileName, DataFolder);
    const std::optional<AnsiString> chosen = RunFileDialog(this, request);
    if (!chosen)
        return;
    OpenDialog.fileName = *chosen;
    LoadTable(*chosen);
    SetCaption(FileCaption(*chosen));
    TableFile = *chosen;
}

void TMainForm::BitBtnDefaultClick() {
    if (!ConfirmDiscard("初期値を設定します。\r編集中のデータはクリアされます。\rよろしいですか？"))
        return;
    LoadTable(SampleTablePath());
    // Sample rows count as unsaved work, so closing the window asks about them.
    MarkUnsaved();
}

void TMainForm::BitBtnSaveClick() {
    if (ListIsEmpty()) {
        ShowError(AnsiText("材料が未登録です。"), TitleInputError);
        return;
    }
    SaveDialog.initialDir = DataFolder;
    const std::optional<AnsiString> chosen = RunFileDialog(this, SaveDialog);
    if (!chosen)
        return;
    // The extension is forced: "garden.txt" is saved as "garden.LTD". The dialog saw only the name
    // as chosen, so the overwrite questions below must use the changed one.
    const AnsiString target = ChangeFileExt(*chosen, ".LTD");
    const AnsiString name = ExtractFileName(target);
    // This name brings a question whether or not the file exists, as the text also warns that
    // uninstalling deletes it. Other names are asked about only when the file is there.
    if (SameTextAscii(name, IdentificationFileName)) {
        const AnsiString question =
            AnsiText("以下のファイルを上書きしてもよろしいですか？\r") + name +
            AnsiText("\r※景観材料テーブルのオリジナルファイル（ZqLandscapeTextureTable.LTD）は"
                     "アンインストール時に削除します。");
        if (MessageBox(question, AnsiText(TitleConfirm), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    } else if (FileExists(target)) {
        const AnsiString question =
            AnsiText("以下のファイルを上書きしてもよろしいですか？\r") + name;
        if (MessageBox(question, AnsiText(TitleConfirm), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    }
    // The old texture names are kept by row number, to find out afterwards which records were
    // changed. No row may be added, removed or moved before that comparison.
    std::vector<TTextureInfo*> rowRecords;
    std::vector<AnsiString> texturesBefore;
    for (int row = 0; row < ListItems->RowCount(); ++row) {
        rowRecords.push_back(ListItems->Item(row).Data);
        texturesBefore.push_back(rowRecords.back()->TextureFile);
    }
    // The copies are offered before the table is written, so that the file already names them. The
    // records are changed in place through these pointers.
    OfferToCopyTexturesBesideTable(rowRecords, target);
    // Rows that now name a copy show it (texts and find text).
    for (int row = 0; row < ListItems->RowCount(); ++row)
        if (ListItems->Item(row).Data->TextureFile != texturesBefore[static_cast<size_t>(row)])
            ListItems->RecordChanged(row);
    const std::vector<const TTextureInfo*> records = ListItems->Records();
    TextureWriteFault fault;
    // On failure the function leaves before MarkSaved, so Modified keeps its value and ConfirmSave
    // can tell that nothing was saved.
    if (!WriteTextureTable(target, records, &fault)) {
        ShowError(SaveFailedText(records, fault), TitleIOError);
        return;
    }
    SetCaption(FileCaption(target));
    TableFile = target;
    MarkSaved();
}

void TMainForm::OKBitBtnClick() {
    // FormCloseQuery, reached through close() and closeEvent, reads this flag to tell the button
    // from the other ways to close.
    CloseRequested = true;
    close();
}

void TMainForm::HelpBitBtnClick() {
    HtmlHelp(ApplicationWindowHandle(), ApplicationHelpFile().c_str(), HH_DISPLAY_TOPIC, 0);
}

// ---- Loading a table ---------------------------------------------------------

void TMainForm::LoadTable(const AnsiString& FileName) {
    if (!FileExists(FileName)) {
        ShowError(LoadErrorText(-1), TitleIOError);
        return;
    }
    // The file is read into a table of its own, so that a failed read leaves
    // the list and the records it shows as they were.
    auto table = std::make_unique<TTextureDataTable>();
    const int result = table->LoadFromFile(FileName);
    if (result != 0) {
        ShowError(LoadErrorText(result), TitleIOError);
        return;
    }
    // The rows and their texts are there at once; their thumbnails follow from worker threads.
    StartHistory(); // its rows and images belong to the table that goes now
    ImageList.Clear();
    ImageList.Reserve(table->Count());
    TListRows rows(static_cast<size_t>(table->Count()));
    for (int i = 0; i < table->Count(); ++i) {
        TListItem& row = rows[static_cast<size_t>(i)];
        // The row only points at the record and leaves Owned empty, because the table owns it.
        // Rows made by AppendRow own their record instead.
        row.Data = table->Items(i);
        // Each row gets an entry of its own, although all start with the same neutral picture. One
        // row's picture can then be replaced without touching the others.
        row.ImageIndex = ImageList.Add(ImageList.Neutral());
        row.SubItems = RowTexts(*row.Data);
    }
    ListItems->Reset(std::move(rows));
    TextureTable = std::move(table); // the old records go only now, with no row left on them
    if (!ListIsEmpty())
        ListView->SelectRow(0);
    ListView->viewport()->update();
    // Only a successful load gets here, so a failed one does not change where the dialogs start.
    DataFolder = ExtractFileDir(FileName);
    SetRowButtonsEnabled(true);
    // The fill comes last because it reads the new rows and the part of the list in view.
    StartThumbnails();
}

void TMainForm::StartThumbnails() {
    std::vector<TThumbnailFill::Slot> slots;
    slots.reserve(static_cast<size_t>(ListItems->RowCount()));
    for (int i = 0; i < ListItems->RowCount(); ++i) {
        const TListItem& row = ListItems->Item(i);
        // The slot receives a view of the record's file name and not the string itself, so the
        // name must stay unchanged for as long as the view is read.
        slots.push_back({row.ImageIndex, row.Data->TextureFile.view()});
    }
    // rowAt() gives -1 where there is no row, which becomes row 0 here.
    const int first = std::max(ListView->rowAt(0), 0);
    const int last = ListView->rowAt(ListView->viewport()->height() - 1);
    // The rows in view are passed along with the slots. When no row lies at the bottom edge, 32
    // rows beyond the first are assumed, so a first row of 0 gives the range 0 to 32.
    Thumbnails->Start(slots, first, last < 0 ? first + 32 : last);
}

void TMainForm::PrioritizeRowsInView() {
    // Scrolling calls this often; once no thumbnail is outstanding there is nothing to reorder.
    if (!Thumbnails->Pending())
        return;
    const int first = std::max(ListView->rowAt(0), 0);
    int last = ListView->rowAt(ListView->viewport()->height() - 1);
    // No row at the bottom edge means that the list ends above it, so the range runs to the last
    // row: 5 rows give 0 to 4. An empty list gives -1 and the loop below does not run.
    if (last < 0)
        last = ListItems->RowCount() - 1;
    std::vector<int> images;
    for (int i = first; i <= last && i < ListItems->RowCount(); ++i)
        images.push_back(ListItems->Item(i).ImageIndex);
    Thumbnails->Prioritize(images);
}

// Makes one picture at once, in the calling thread, for rows that were just added or changed. Any
// status other than Loaded shows the placeholder, but only unreadable files are added to the list
// for the caller to report.
QPixmap TMainForm::Thumbnail(const AnsiString& TextureFile, std::vector<AnsiString>& unreadable) {
    TextureStatus status = TextureStatus::Loaded;
    const QImage thumbnail = MakeThumbnail(TextureFile, &status);
    if (status == TextureStatus::Unreadable)
        unreadable.push_back(TextureFile);
    return status == TextureStatus::Loaded ? QPixmap::fromImage(thumbnail)
                                           : ImageList.Placeholder();
}

void TMainForm::ReportUnreadableTextures(const std::vector<AnsiString>& files) {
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
    auto* dialog = new TDlgEditMaterial(this);
    dialog->TableFolder = TableFolder();
    // Callers take true as "accepted" and touch the list and the history only then.
    return dialog->Execute(record);
}

void TMainForm::AppendRow(std::unique_ptr<TTextureInfo> record, const QString& stepText) {
    std::vector<AnsiString> unreadable;
    TListItem row;
    row.ImageIndex = ImageList.Add(Thumbnail(record->TextureFile, unreadable));
    row.SubItems = RowTexts(*record);
    // The pointer must be taken before the next line moves the record into the row, which leaves
    // `record` null. For the same reason the picture and the texts are made above.
    row.Data = record.get();
    row.Owned = std::move(record);
    // push() carries out the command at once and the history owns it from then on. With 4 rows the
    // new one goes in at index 4, and after the push RowCount() - 1 is that same 4.
    History->push(
        new TInsertRowCommand(*RowTarget, ListItems->RowCount(), std::move(row), stepText));
    // In a long table the new row is brought into view; selection and focus stay.
    ListView->ScrollToRow(ListItems->RowCount() - 1);
    SetRowButtonsEnabled(true);
    ReportUnreadableTextures(unreadable);
}

void TMainForm::ButtonAddClick() {
    auto record = std::make_unique<TTextureInfo>();
    record->RealSize = 1.0;
    if (EditRecord(*record)) {
        // The text is made in a statement of its own. Inside the call below, `record` could
        // already have been moved from, as the order in which arguments are evaluated is not
        // fixed.
        const QString stepText = AddStepText(*record);
        AppendRow(std::move(record), stepText);
    }
}

void TMainForm::ButtonCopyClick() {
    const int selected = ListView->SelectedRow();
    if (selected < 0)
        return;
    // The dialog works on a copy, so the selected record stays as it is. The new row goes to the
    // end of the list, not beside its source.
    auto record = std::make_unique<TTextureInfo>(*ListItems->Item(selected).Data);
    if (EditRecord(*record)) {
        const QString stepText = CopyStepText(*record);
        AppendRow(std::move(record), stepText);
    }
}

void TMainForm::ButtonEditClick() {
    const int selected = ListView->SelectedRow();
    if (selected < 0)
        return;
    const TListItem& row = ListItems->Item(selected);
    // The dialog writes into the live record, so the old values must be copied before it opens.
    // The undo step needs them.
    TTextureInfo before = *row.Data;
    if (EditRecord(*row.Data)) {
        const QPixmap* shown = ImageList.Image(row.ImageIndex);
        // The old picture is copied before Replace overwrites its entry; if the index has no
        // picture, an empty one is kept.
        const QPixmap beforeImage = shown ? *shown : QPixmap();
        std::vector<AnsiString> unreadable;
        // A thumbnail still on its way for the old file must not land on this row after the edit.
        Thumbnails->Forget(row.ImageIndex);
        ImageList.Replace(row.ImageIndex, Thumbnail(row.Data->TextureFile, unreadable));
        ListItems->ImageChanged(selected);
        ListItems->RecordChanged(selected);
        // The record and the picture are already the new ones at this point, so the step is handed
        // the old state to go back to.
        History->push(new TEditRowCommand(*RowTarget, selected, std::move(before), beforeImage));
        ReportUnreadableTextures(unreadable);
    }
    // Selection and focus return to the row after a cancelled dialog too.
    ListView->SelectRow(selected);
    ListView->setFocus();
}

void TMainForm::ButtonDelClick() {
    const int selected = ListView->SelectedRow();
    if (selected < 0)
        return;
    const AnsiString question = AnsiText("工法名：") + ListItems->Item(selected).Data->MethodName +
                                AnsiText("を削除します\rよろしいですか？");
    // The step takes the row out and selects the one in its place.
    if (MessageBox(question, AnsiText(TitleConfirm), MB_YESNO | MB_ICONQUESTION) == IDYES)
        History->push(new TDeleteRowCommand(*RowTarget, selected));
    if (ListIsEmpty())
        SetRowButtonsEnabled(false);
}

void TMainForm::ListViewClick() {
    // A click that leaves no row selected turns Copy off again.
    ButtonCopy->setEnabled(ListView->SelectedRow() >= 0);
}

void TMainForm::ListViewDblClick() {
    ButtonEditClick();
}

// ---- History, find and row moves ---------------------------------------------

void TMainForm::StartHistory() {
    // The state the new history starts from is clean exactly when the table was.
    UnsavedBase = Modified;
    // Clearing makes the stack clean, so Modified had to be read first. After one edit Modified is
    // true; the empty stack no longer shows that, but UnsavedBase still does.
    History->clear();
    UpdateModified();
}

// For changes that have no undo step. Undoing everything cannot make the table count as saved
// after this; it takes MarkSaved.
void TMainForm::MarkUnsaved() {
    UnsavedBase = true;
    UpdateModified();
}

void TMainForm::MarkSaved() {
    UnsavedBase = false;
    // The clean mark is put at the current step. After a save, one undo sets Modified again and
    // the matching redo clears it.
    History->setClean();
    UpdateModified();
}

void TMainForm::UpdateModified() {
    Modified = UnsavedBase || !History->isClean();
}

// The row commands call this through RowTarget with the row to show; a negative number means there
// is none, and Edit and Delete are turned off.
void TMainForm::ShowChangedRow(int row) {
    if (row < 0) {
        SetRowButtonsEnabled(false);
        return;
    }
    // Undoing a deletion can bring a row back into an empty list, so the buttons must be turned on
    // again here.
    SetRowButtonsEnabled(true);
    ListView->SelectRow(row);
    ListView->scrollTo(ListItems->index(row, 0));
    ListView->setFocus();
}

void TMainForm::MoveSelectedRow(int step) {
    const int selected = ListView->SelectedRow();
    const int target = selected + step;
    // The missing selection needs its own test: -1 with a step of 1 gives target 0, which would
    // pass the range check. At the other end, row 4 of 5 with a step of 1 gives 5 and is refused.
    if (selected < 0 || target < 0 || target >= ListItems->RowCount())
        return;
    History->push(new TMoveRowCommand(*RowTarget, selected, target));
}

void TMainForm::MoveRowUp() {
    MoveSelectedRow(-1);
}

void TMainForm::MoveRowDown() {
    MoveSelectedRow(1);
}

// With 3 rows, row 0 can only go down, row 2 only up and row 1 both ways. No selection gives -1
// and disables both commands.
void TMainForm::UpdateMoveCommands() {
    const int selected = ListView->SelectedRow();
    ListCommands->MoveUp->setEnabled(selected > 0);
    ListCommands->MoveDown->setEnabled(selected >= 0 && selected + 1 < ListItems->RowCount());
}

void TMainForm::FillListContextMenu(QMenu& menu) {
    // Refreshed just before the menu opens, so that its entries match the selection of this
    // moment.
    UpdateMoveCommands();
    ListCommands->FillMenu(menu);
    menu.addSeparator();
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
    auto* menu = new QMenu(this);
    // popup() returns at once, so the menu cannot be a local variable and deletes itself when
    // closed. The actions of ListCommands are not owned by the menu and survive it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    FillListContextMenu(*menu);
    // The position of the request is relative to the viewport, not to the whole list widget with
    // its header.
    menu->popup(ListView->viewport()->mapToGlobal(position));
}

AnsiString TMainForm::TableFolder() const {
    // A new table has no file name yet, and its folder is then empty.
    return ExtractFileDir(TableFile);
}

// The exports and the texture search pass through this check, so an empty list ends in the same
// message for all of them.
bool TMainForm::CheckListNotEmpty() {
    if (!ListIsEmpty())
        return true;
    ShowError(AnsiText("材料が未登録です。"), TitleInputError);
    return false;
}

// Takes valid row numbers whose records already name their new files. The pictures are made one
// after another before the call returns, and unreadable files are gathered into one message.
void TMainForm::RemakeThumbnails(const std::vector<int>& rows) {
    std::vector<AnsiString> unreadable;
    for (int row : rows) {
        const TListItem& item = ListItems->Item(row);
        // A thumbnail of the last load still to come must not replace the new one.
        Thumbnails->Forget(item.ImageIndex);
        ImageList.Replace(item.ImageIndex, Thumbnail(item.Data->TextureFile, unreadable));
        ListItems->ImageChanged(row);
        ListItems->RecordChanged(row);
    }
    ReportUnreadableTextures(unreadable);
}

void TMainForm::FindMissingTexturesClick() {
    if (!CheckListNotEmpty())
        return;
    // The records are collected in row order, so the indexes that the search returns are also row
    // numbers and can go straight to RemakeThumbnails.
    std::vector<TTextureInfo*> records;
    for (int row = 0; row < ListItems->RowCount(); ++row)
        records.push_back(ListItems->Item(row).Data);
    const std::vector<std::size_t> changed =
        SearchMissingTextures(this, records, TableFolder(), DataFolder);
    if (changed.empty())
        return;
    RemakeThumbnails(std::vector<int>(changed.begin(), changed.end()));
    // The paths the table writes changed; the search itself is not undone.
    MarkUnsaved();
}

std::optional<AnsiString> TMainForm::AskExportTarget(const char* filter, const char* extension) {
    if (!CheckListNotEmpty())
        return std::nullopt;
    // The table's name without its extension is proposed: "garden.LTD" gives "garden", to which
    // the export adds its own extension. No target comes back if the list is empty or the user
    // cancels.
    return AskExportFile(this, AnsiText(filter), extension, DataFolder,
                         ChangeFileExt(ExtractFileName(TableFile), ""));
}

void TMainForm::ExportCsvClick() {
    const std::optional<AnsiString> target = AskExportTarget("CSVﾌｧｲﾙ (*.csv)|*.csv", ".csv");
    if (target)
        ReportExportResult(*target, WriteMaterialsCsv(*target, ListItems->Records()),
                           "CSVファイルの書込みに失敗しました。\r");
}

void TMainForm::ExportXlsxClick() {
    const std::optional<AnsiString> target = AskExportTarget("Excel ﾌﾞｯｸ (*.xlsx)|*.xlsx", ".xlsx");
    if (target)
        ReportExportResult(*target,
                           WriteMaterialsXlsx(*target, ExportEntries(), TableTitle(TableFile)),
                           "Excel ブックの書込みに失敗しました。\r");
}

void TMainForm::ExportPdfClick() {
    const std::optional<AnsiString> target = AskExportTarget("PDFﾌｧｲﾙ (*.pdf)|*.pdf", ".pdf");
    if (target)
        ReportExportResult(*target,
                           WritePriceListPdf(*target, ExportEntries(),
                                             {TableTitle(TableFile), QDate::currentDate()}),
                           "価格表の書込みに失敗しました。\r");
}

// The entries follow the order of the list and point at the live records, so they must be used
// before the list changes. A row without a picture gets a null image.
std::vector<ExportEntry> TMainForm::ExportEntries() const {
    std::vector<ExportEntry> entries;
    for (int row = 0; row < ListItems->RowCount(); ++row) {
        const TListItem& item = ListItems->Item(row);
        const QPixmap* thumbnail = ImageList.Image(item.ImageIndex);
        entries.push_back({item.Data, thumbnail ? thumbnail->toImage() : QImage()});
    }
    return entries;
}

// The writing is already done when this is called, as its result is an argument. The failure texts
// end in a line break, which puts the file name on a line of its own.
void TMainForm::ReportExportResult(const AnsiString& target, bool written, const char* failure) {
    if (written)
        ReportExport(target);
    else
        ShowError(AnsiText(failure) + target, TitleIOError);
}
