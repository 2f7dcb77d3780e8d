#include "EditMaterial.h"

#include "dialogs/FolderGlyph.h"
#include "dialogs/PictureImport.h"
#include "dialogs/TexturePicture.h"
#include "help/HTMLHelps.h"
#include "platform/text/FileNames.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/InstalledFiles.h"
#include "platform/ui/QtText.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <string>
#include <utility>

namespace {

constexpr Qt::WindowFlags FixedDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

constexpr int HelpContextEditMaterial = 1000;

// Bounds of a material's count; a new material mapped by count starts at the lower.
constexpr int SheetCountMin = 1;
constexpr int SheetCountMax = 9999;

// Code page 932 bytes of the hints the form stores for the numeric fields.
const char* const RealSizeHint = "0.000\x81\x60"
                                 "999.999|"; // "0.000～999.999|"
const char* const UnitPriceHint = "0.000\x81\x60"
                                  "9999.999|"; // "0.000～9999.999|"

QFont DialogFont() {
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("Noto Sans CJK JP")});
    font.setPixelSize(12);
    return font;
}

// A label keeps its place; it grows when the text does not fit its width in
// the font at hand, as a self-sizing label does.
QLabel* MakeLabel(QWidget* parent, const QString& text, const QRect& geometry) {
    auto* label = new QLabel(text, parent);
    QRect placed = geometry;
    placed.setWidth(std::max(geometry.width(), label->fontMetrics().horizontalAdvance(text)));
    label->setGeometry(placed);
    return label;
}

TAnsiEdit* MakeEdit(QWidget* parent, const QRect& geometry) {
    auto* edit = new TAnsiEdit(parent);
    edit->setGeometry(geometry);
    return edit;
}

// A real-number field placed at `geometry` and configured as its form resource
// would load it.
TREdit* MakeREdit(QWidget* parent, const QRect& geometry, const TREditProperties& properties) {
    auto* edit = new TREdit(parent);
    edit->setGeometry(geometry);
    LoadREditProperties(*edit, properties);
    return edit;
}

QPushButton* MakeBitBtn(QWidget* parent, const QString& caption, QStyle::StandardPixmap glyph,
                        const QRect& geometry) {
    auto* button = new QPushButton(caption, parent);
    button->setIcon(button->style()->standardIcon(glyph, nullptr, button));
    button->setGeometry(geometry);
    return button;
}

// Lines of the error box for a text over its limit of `limit` bytes.
std::string OverLimitLines(const char* field, int limit) {
    const std::string name = std::string("[") + field + "]";
    return name + "の文字数が上限を超えています。\r" + name + "は半角" + std::to_string(limit) +
           "文字までとしてください。\r";
}

} // namespace

// ---------------------------------------------------------------------------

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::SetPicture(const QImage& picture) {
    FPicture = picture;
    update();
}

void TImage::paintEvent(QPaintEvent*) {
    if (FPicture.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(rect(), FPicture);
}

TStatusPanelBar::TStatusPanelBar(QWidget* parent) : QStatusBar(parent), FPanel(new QLabel(this)) {
    setSizeGripEnabled(false);
    FPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    addWidget(FPanel, 1);
}

void TStatusPanelBar::SetPanelText(const QString& text) {
    FPanel->setText(text);
    repaint();
}

// ---------------------------------------------------------------------------

TDlgEditMaterial::TDlgEditMaterial(QWidget* parent) : QDialog(parent, FixedDialogFlags) {
    setObjectName(QStringLiteral("DlgEditMaterial"));
    setWindowTitle(QStringLiteral("景観設計材料の編集"));
    setWindowIcon(ApplicationIcon());
    setFont(DialogFont());
    setFixedSize(449, 437);
    CreateComponents();
    SetTabOrder();
    ConnectEvents();
    FormCreate(this);
}

void TDlgEditMaterial::CreateComponents() {
    // The buttons come first, so that OK starts the focus chain.
    CreateButtonPanel();
    CreateTextFields();
    CreateTextureControls();
    CreateMappingGroup();
    NameFieldsForAccessibility();
}

void TDlgEditMaterial::CreateButtonPanel() {
    Panel_Button = new QWidget(this);
    Panel_Button->setGeometry(0, 396, 449, 41);
    Inp_Status = new TStatusPanelBar(Panel_Button);
    Inp_Status->setGeometry(8, 8, 177, 25);
    Panel4 = new QWidget(Panel_Button);
    Panel4->setGeometry(194, 1, 254, 39);
    OKBitBtn =
        MakeBitBtn(Panel4, QStringLiteral("確定"), QStyle::SP_DialogOkButton, QRect(8, 8, 71, 26));
    OKBitBtn->setDefault(true);
    CancelBitBtn = MakeBitBtn(Panel4, QStringLiteral("取消"), QStyle::SP_DialogCancelButton,
                              QRect(88, 8, 71, 26));
    HelpBitBtn = MakeBitBtn(Panel4, QStringLiteral("ヘルプ"), QStyle::SP_DialogHelpButton,
                            QRect(168, 8, 73, 26));
}

void TDlgEditMaterial::CreateTextFields() {
    Label1 = MakeLabel(this, QStringLiteral("工法名"), QRect(8, 16, 36, 12));
    EditMethodName = MakeEdit(this, QRect(48, 8, 353, 20));
    Label2 = MakeLabel(this, QStringLiteral("メーカー名"), QRect(8, 248, 55, 12));
    EditMakerName = MakeEdit(this, QRect(88, 240, 353, 20));
    Label3 = MakeLabel(this, QStringLiteral("問合せ先電話"), QRect(8, 280, 72, 12));
    EditTelephoneNo = MakeEdit(this, QRect(88, 272, 353, 20));
    Label4 = MakeLabel(this, QStringLiteral("ホームページ"), QRect(8, 312, 69, 12));
    EditURL = MakeEdit(this, QRect(88, 304, 353, 20));
    Label9 = MakeLabel(this, QStringLiteral("単価"), QRect(8, 344, 24, 12));
    TREditProperties unitPrice;
    unitPrice.Hint = UnitPriceHint;
    unitPrice.dbMax = 9999.999;
    REditUnitPrice = MakeREdit(this, QRect(88, 336, 65, 20), unitPrice);
    Label10 = MakeLabel(this, QStringLiteral("万円"), QRect(160, 344, 24, 12));
    Label11 = MakeLabel(this, QStringLiteral("備考"), QRect(8, 376, 24, 12));
    EditNotice = MakeEdit(this, QRect(88, 368, 353, 20));
}

void TDlgEditMaterial::CreateTextureControls() {
    Label5 = MakeLabel(this, QStringLiteral("テクスチャの設定"), QRect(8, 48, 89, 12));
    SpeedButton = new QToolButton(this);
    SpeedButton->setFocusPolicy(Qt::NoFocus);
    SpeedButton->setIcon(OpenFolderGlyph());
    SpeedButton->setIconSize(QSize(16, 16));
    SpeedButton->setGeometry(104, 40, 23, 22);
    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setGeometry(8, 72, 153, 153);
    Image = new TImage(Panel1);
    Image->setGeometry(1, 1, 151, 151);

    OpenDialog.Filter = TexturePickerFilter();
    OpenDialog.DefaultExt = ".bmp";
}

void TDlgEditMaterial::CreateMappingGroup() {
    GroupBox1 = new QGroupBox(QStringLiteral("テクスチャの貼付形式"), this);
    GroupBox1->setGeometry(168, 144, 273, 81);
    Label8 = MakeLabel(GroupBox1, QStringLiteral("貼付形式"), QRect(8, 32, 48, 12));
    ComboBoxMappingStyle = new QComboBox(GroupBox1);
    ComboBoxMappingStyle->addItems({QStringLiteral("サイズで指定"), QStringLiteral("枚数で指定")});
    ComboBoxMappingStyle->setCurrentIndex(0);
    ComboBoxMappingStyle->setGeometry(64, 24, 105, 20);
    Label6 = MakeLabel(GroupBox1, QStringLiteral("サイズ"), QRect(8, 61, 34, 12));
    TREditProperties realSize;
    realSize.Hint = RealSizeHint;
    realSize.nCountTop = 3;
    realSize.dbMax = 999.999;
    realSize.dbValue = 999.999;
    REditRealSize = MakeREdit(GroupBox1, QRect(64, 53, 49, 20), realSize);
    Label7 = MakeLabel(GroupBox1, QStringLiteral("m"), QRect(120, 61, 9, 12));
    CreateSheetCountField();
}

// Whole numbers only: no digit after the point, four before it.
void TDlgEditMaterial::CreateSheetCountField() {
    TREditProperties count;
    count.nCountBtm = 0;
    count.dbMax = SheetCountMax;
    REditSheetCount = MakeREdit(GroupBox1, REditRealSize->geometry(), count);
    // The number first, so that the lower bound never corrects it (with a beep); the range
    // hint "1～9999" follows the bounds.
    REditSheetCount->SetIntValue(SheetCountMin);
    REditSheetCount->setdbMin(SheetCountMin);
    REditSheetCount->hide();
    // The unit label takes the wider of its two texts.
    Label7->resize(
        std::max(Label7->width(), Label7->fontMetrics().horizontalAdvance(QStringLiteral("枚"))),
        Label7->height());
}

void TDlgEditMaterial::NameFieldsForAccessibility() {
    const std::pair<QWidget*, const char*> names[] = {
        {EditMethodName, "工法名"},         {EditMakerName, "メーカー名"},
        {EditTelephoneNo, "問合せ先電話"},  {EditURL, "ホームページ"},
        {REditUnitPrice, "単価（万円）"},   {EditNotice, "備考"},
        {ComboBoxMappingStyle, "貼付形式"}, {REditRealSize, "サイズ（m）"},
        {REditSheetCount, "枚数"},          {SpeedButton, "テクスチャの設定"},
        {Image, "テクスチャのプレビュー"},
    };
    for (const auto& [widget, name] : names)
        widget->setAccessibleName(QString::fromUtf8(name));
}

void TDlgEditMaterial::SetTabOrder() {
    QWidget* const order[] = {OKBitBtn,      CancelBitBtn,         HelpBitBtn,    EditMethodName,
                              EditMakerName, EditTelephoneNo,      EditURL,       REditUnitPrice,
                              EditNotice,    ComboBoxMappingStyle, REditRealSize, REditSheetCount};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
}

void TDlgEditMaterial::ConnectEvents() {
    connect(OKBitBtn, &QPushButton::clicked, this, [this] {
        OKBitBtnClick(OKBitBtn);
        accept(); // the OK button's modal result
    });
    connect(CancelBitBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBitBtn, &QPushButton::clicked, this, [this] { HelpBitBtnClick(HelpBitBtn); });
    // F1 opens the same page as the ヘルプ button.
    auto* help = new QAction(this);
    help->setShortcut(QKeySequence(Qt::Key_F1));
    help->setShortcutContext(Qt::WindowShortcut);
    addAction(help);
    connect(help, &QAction::triggered, this, [this] { HelpBitBtnClick(HelpBitBtn); });
    connect(SpeedButton, &QToolButton::clicked, this, [this] { SpeedButtonClick(SpeedButton); });
    connect(ComboBoxMappingStyle, &QComboBox::currentIndexChanged, this,
            [this] { ComboBoxMappingStyleChange(ComboBoxMappingStyle); });

    for (TREdit* field : {REditRealSize, REditSheetCount, REditUnitPrice}) {
        connect(field, &TREdit::entered, this, [this, field] { REditEnter(field); });
        connect(field, &TREdit::exited, this, [this, field] { REditRealSizeExit(field); });
    }
    for (TAnsiEdit* field : {EditMethodName, EditMakerName, EditTelephoneNo, EditURL, EditNotice}) {
        if (field == EditTelephoneNo)
            connect(field, &TAnsiEdit::entered, this,
                    [this, field] { EditTelephoneNoEnter(field); });
        else
            connect(field, &TAnsiEdit::entered, this,
                    [this, field] { EditMethodNameEnter(field); });
        connect(field, &TAnsiEdit::exited, this, [this, field] { EditMethodNameExit(field); });
    }
}

// ---------------------------------------------------------------------------

bool TDlgEditMaterial::Execute(TTextureInfo& Info) {
    if (Info.MethodName.empty())
        LoadNew(Info);
    else
        LoadExisting(Info);
    ComboBoxMappingStyleChange(ComboBoxMappingStyle);

    const bool confirmed = exec() == QDialog::Accepted;
    if (confirmed)
        WriteBack(Info);
    // Released once the caller is back in the event loop, never while it reads.
    if (FCloseAction == caFree)
        deleteLater();
    return confirmed;
}

void TDlgEditMaterial::LoadExisting(const TTextureInfo& Info) {
    EditMethodName->SetAnsiValue(Info.MethodName);
    OpenDialog.InitialDir = ExtractFileDir(Info.TextureFile);
    OpenDialog.FileName = Info.TextureFile;
    // The result arrives queued, once the dialog is on the screen, so that the user sees which
    // form a message about an unreadable texture belongs to.
    ReadPreview(Info.TextureFile, PreviewUse::Shown);
    {
        const QSignalBlocker noChangeEvent(ComboBoxMappingStyle);
        ComboBoxMappingStyle->setCurrentIndex(Info.ByCount ? 1 : 0);
    }
    REditRealSize->setdbValue(Info.RealSize);
    // A count the field cannot hold (0, left by older versions) starts at 1 as a new one does.
    const bool countUsable = Info.SheetCount >= SheetCountMin && Info.SheetCount <= SheetCountMax;
    REditSheetCount->SetIntValue(countUsable ? Info.SheetCount : SheetCountMin);
    EditMakerName->SetAnsiValue(Info.MakerName);
    EditTelephoneNo->SetAnsiValue(Info.TelephoneNo);
    EditURL->SetAnsiValue(Info.URL);
    REditUnitPrice->setdbValue(Info.UnitPrice);
    EditNotice->SetAnsiValue(Info.Notice);
}

void TDlgEditMaterial::LoadNew(const TTextureInfo& Info) {
    OpenDialog.InitialDir = ProgramDataFolder();
    {
        const QSignalBlocker noChangeEvent(ComboBoxMappingStyle);
        ComboBoxMappingStyle->setCurrentIndex(0);
    }
    REditRealSize->setdbValue(Info.RealSize);
}

void TDlgEditMaterial::ReadPreview(const AnsiString& path, PreviewUse use) {
    if (!FPreviewReader) {
        FPreviewReader = new TThumbnailWorkers(
            this, PreviewMaker ? PreviewMaker : TexturePreviewMaker(Image->size()));
        connect(FPreviewReader, &TThumbnailWorkers::Made, this, &TDlgEditMaterial::PreviewRead,
                Qt::QueuedConnection);
    }
    FPreviewFile = path;
    FPreviewUse = use;
    FPreviewPending = true;
    FPreviewGeneration = FPreviewReader->Start({path});
}

void TDlgEditMaterial::RememberWhatAPickReplaces() {
    if (!(FPreviewPending && FPreviewUse == PreviewUse::Picked)) // else keep what came before it
        FPickedOver = {OpenDialog.FileName, Image->Picture(), PendingPicture};
}

void TDlgEditMaterial::DropPreviewRead() {
    if (FPreviewReader)
        FPreviewGeneration = FPreviewReader->Cancel();
    FPreviewPending = false;
    FConfirmWhenRead = false;
}

void TDlgEditMaterial::PreviewRead(quint64 generation, int, const QImage& picture, int status) {
    if (!FPreviewPending || generation != FPreviewGeneration)
        return; // a picture that is no longer the one chosen
    FPreviewPending = false;
    if (static_cast<TextureStatus>(status) == TextureStatus::Loaded) {
        Image->SetPicture(picture);
        ConfirmAfterRead(true);
        return;
    }
    if (FPreviewUse == PreviewUse::Picked) { // refused: the record and preview are as before
        OpenDialog.FileName = FPickedOver.File;
        PendingPicture = FPickedOver.Pending;
        Image->SetPicture(FPickedOver.Picture);
    }
    // A picked file that went missing since it was picked cannot be read either.
    const bool reported = static_cast<TextureStatus>(status) == TextureStatus::Unreadable ||
                          FPreviewUse == PreviewUse::Picked;
    if (reported)
        ReportUnreadableTexture(FPreviewFile);
    ConfirmAfterRead(!reported);
}

void TDlgEditMaterial::ReportUnreadableTexture(const AnsiString& path) {
    MessageBox(UnreadableTexturesMessage({path}), UnreadableTexturesTitle(), MB_OK | MB_ICONERROR);
}

void TDlgEditMaterial::WriteBack(TTextureInfo& Info) const {
    Info.MethodName = EditMethodName->AnsiValue();
    Info.TextureFile = OpenDialog.FileName;
    Info.ByCount = ComboBoxMappingStyle->currentIndex() != 0;
    if (Info.ByCount)
        Info.SheetCount = REditSheetCount->IntValue();
    else
        Info.RealSize = REditRealSize->dbValue();
    Info.MakerName = EditMakerName->AnsiValue();
    Info.TelephoneNo = EditTelephoneNo->AnsiValue();
    Info.URL = EditURL->AnsiValue();
    Info.UnitPrice = REditUnitPrice->dbValue();
    Info.Notice = EditNotice->AnsiValue();
}

bool TDlgEditMaterial::ValidateInput() {
    std::string message; // UTF-8 here, code page 932 when shown
    const auto fail = [&message](const std::string& lines) {
        message += lines + "\r";
    };

    const AnsiString methodName = EditMethodName->AnsiValue();
    if (methodName.empty())
        fail("[工法名]が未設定です。\r");
    if (ByteLength(methodName) > 50)
        fail(OverLimitLines("工法名", 50));
    if (!Image->HasPicture())
        fail("[テクスチャの設定]が未設定です。\r");
    if (ByteLength(EditMakerName->AnsiValue()) > 50)
        fail(OverLimitLines("メーカー名", 50));
    if (ByteLength(EditTelephoneNo->AnsiValue()) > 20)
        fail(OverLimitLines("問合せ先電話", 20));
    if (ByteLength(EditURL->AnsiValue()) > 50)
        fail(OverLimitLines("ホームページ", 50));
    if (ByteLength(EditNotice->AnsiValue()) > 50)
        fail(OverLimitLines("備考", 50));

    if (message.empty())
        return true;
    MessageBox(AnsiText(message.c_str()), AnsiText("入力エラー"), MB_OK | MB_ICONERROR);
    return false;
}

void TDlgEditMaterial::done(int result) {
    bool CanClose = true;
    FormCloseQuery(this, CanClose);
    if (!CanClose)
        return; // no modal result: the dialog stays open as it is
    CloseWith(result);
}

void TDlgEditMaterial::CloseWith(int result) {
    TCloseAction Action = caHide;
    FormClose(this, Action);
    FCloseAction = Action;
    DropPreviewRead(); // a preview that arrives after the close goes nowhere
    QDialog::done(result);
}

bool TDlgEditMaterial::Confirm() {
    if (FPreviewPending) {
        // The texture is still being read: the dialog is confirmed when its preview arrives.
        FConfirmWhenRead = true;
        ShowStatus(QStringLiteral("テクスチャを読み込んでいます..."));
        return false;
    }
    return ValidateInput() && WritePendingPicture();
}

void TDlgEditMaterial::ConfirmAfterRead(bool readable) {
    if (!std::exchange(FConfirmWhenRead, false))
        return;
    ShowStatus(QString());
    // A picked texture that cannot be read was just reported and given up: the user chooses again.
    if (readable && ValidateInput() && WritePendingPicture())
        CloseWith(QDialog::Accepted);
}

// ---------------------------------------------------------------------------
// Event handlers

void TDlgEditMaterial::FormCreate(QObject*) {
    OKRequested = false;
}

void TDlgEditMaterial::FormCloseQuery(QObject*, bool& CanClose) {
    if (!OKRequested)
        CanClose = true;
    else if (focusWidget() == OKBitBtn)
        CanClose = Confirm();
    else
        CanClose = false; // Enter in a field: neither validate nor close
    OKRequested = false;
}

void TDlgEditMaterial::OKBitBtnClick(QObject*) {
    OKRequested = true;
}

void TDlgEditMaterial::FormClose(QObject*, TCloseAction& Action) {
    Action = caFree;
}

// The size field with its label and unit, or in its place the count.
void TDlgEditMaterial::ComboBoxMappingStyleChange(QObject*) {
    const bool byCount = ComboBoxMappingStyle->currentIndex() != 0;
    Label6->setText(byCount ? QStringLiteral("枚数") : QStringLiteral("サイズ"));
    Label7->setText(byCount ? QStringLiteral("枚") : QStringLiteral("m"));
    REditRealSize->setVisible(!byCount);
    REditSheetCount->setVisible(byCount);
}

void TDlgEditMaterial::SpeedButtonClick(QObject*) {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.filter = OpenDialog.Filter;
    request.initialDir = OpenDialog.InitialDir;
    request.fileName = OpenDialog.FileName;
    request.defaultExt = OpenDialog.DefaultExt;
    const std::optional<AnsiString> chosen = RunFileDialog(this, request);
    if (chosen)
        PickTexture(*chosen);
}

// The record names the picture the preview shows: the ".bmp" form of the chosen
// name, as it is found on the disk. A picture of another format whose ".bmp"
// form does not exist is converted into one, after a question. Any other pick
// without such a picture is refused and changes neither the record nor the preview.
void TDlgEditMaterial::PickTexture(const AnsiString& chosen) {
    if (PickNeedsConversion(chosen)) {
        PickConvertedPicture(chosen);
        return;
    }
    const AnsiString bitmap = ChangeFileExt(chosen, ".bmp");
    const AnsiString found = ResolveFileIgnoringCase(bitmap);
    if (!FileExists(found)) {
        MessageBox(AnsiText("次のテクスチャ画像が見つかりませんでした。\r") + bitmap,
                   AnsiText("入力エラー"), MB_OK | MB_ICONERROR);
        return;
    }
    // Named at once; given up again (PreviewRead) when its picture turns out unreadable.
    RememberWhatAPickReplaces();
    OpenDialog.FileName = found;
    PendingPicture.reset();
    ReadPreview(found, PreviewUse::Picked);
}

void TDlgEditMaterial::PickConvertedPicture(const AnsiString& picture) {
    const std::optional<AnsiString> bitmap = AskToImportPicture(picture, TableFolder);
    if (!bitmap)
        return;
    // The preview shows the picture as the BMP will hold it, read off this thread; the BMP is
    // written on confirmation. Given up again when the picture turns out unreadable.
    RememberWhatAPickReplaces();
    OpenDialog.FileName = *bitmap;
    PendingPicture.emplace(picture, *bitmap);
    ReadPreview(picture, PreviewUse::Picked);
}

bool TDlgEditMaterial::WritePendingPicture() {
    if (!PendingPicture)
        return true;
    if (!WriteImportedPicture(PendingPicture->first, PendingPicture->second))
        return false;
    PendingPicture.reset();
    return true;
}

void TDlgEditMaterial::REditEnter(QObject* Sender) {
    const auto* field = qobject_cast<const TREdit*>(Sender);
    if (field)
        ShowStatus(QStringLiteral(" 範囲：") + ToQString(ShortHint(field->Hint())));
}

void TDlgEditMaterial::REditRealSizeExit(QObject*) {
    ShowStatus(QString());
}

void TDlgEditMaterial::EditMethodNameEnter(QObject*) {
    ShowStatus(QStringLiteral("範囲：半角50文字まで"));
}

void TDlgEditMaterial::EditTelephoneNoEnter(QObject*) {
    ShowStatus(QStringLiteral("範囲：半角20文字まで"));
}

void TDlgEditMaterial::EditMethodNameExit(QObject*) {
    ShowStatus(QString());
}

void TDlgEditMaterial::HelpBitBtnClick(QObject*) {
    HtmlHelp(ApplicationWindowHandle(), ApplicationHelpFile().c_str(), HH_HELP_CONTEXT,
             HelpContextEditMaterial);
}

void TDlgEditMaterial::ShowStatus(const QString& text) {
    Inp_Status->SetPanelText(text);
}
