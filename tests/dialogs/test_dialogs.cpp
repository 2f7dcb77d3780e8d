// The material edit dialog driven as a user would: the modal dialog runs in
// Execute and a script acts on it from the event loop; message boxes and the
// file dialog are answered by ScriptedUi.
#include "FakeViewer.h"
#include "ScriptedUi.h"

#include "dialogs/AnsiEdit.h"
#include "dialogs/EditMaterial.h"
#include "dialogs/TexturePicture.h"
#include "help/HTMLHelps.h"
#include "platform/text/Encoding.h"
#include "platform/text/FileNames.h"
#include "platform/ui/Application.h"
#include "platform/ui/Library.h"
#include "platform/ui/QtText.h"

#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Script = std::function<void(TDlgEditMaterial&)>;

// Copies the bytes as they are, without decoding them, so comparisons made through it are byte for
// byte whatever the encoding, and a failing QCOMPARE can print them.
QByteArray Bytes(const AnsiString& text) {
    return QByteArray::fromStdString(text);
}

// All ten fields, byte strings in hex, so that a failing comparison shows them.
QStringList Describe(const TTextureInfo& info) {
    // toHex(' ') puts a blank between the bytes: the Shift_JIS bytes of 表 come out as "95 5c".
    // Texts that look alike on screen but differ in their bytes therefore compare as different.
    const auto hex = [](const AnsiString& s) {
        return QString::fromLatin1(Bytes(s).toHex(' '));
    };
    // The order is fixed, so two lists can be compared entry by entry. Seventeen significant
    // digits tell any two different doubles apart, so a price or size changed by rounding shows up
    // as well.
    return {hex(info.MethodName),
            hex(info.TextureFile),
            info.ByCount ? QStringLiteral("by count") : QStringLiteral("by size"),
            QString::number(info.RealSize, 'g', 17),
            QString::number(info.SheetCount),
            hex(info.MakerName),
            hex(info.TelephoneNo),
            hex(info.URL),
            QString::number(info.UnitPrice, 'g', 17),
            hex(info.Notice)};
}

// One key press and release per character, with the character as its text, so
// that any character can be typed (also those no key of the keyboard has).
void TypeText(QWidget* widget, const QString& text) {
    // Walks code points and not UTF-16 units, so an emoji made of two surrogates goes out as one
    // key press. The expected count of one beep for "a😀b" depends on this.
    for (char32_t codePoint : text.toUcs4()) {
        const QString character = QString::fromUcs4(&codePoint, 1);
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, character, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, character, Qt::NoModifier);
    }
}

// A real click, so the field gets the focus the way a user gives it. The point lies near the top
// left corner, which leaves the caret near the start of the text; a test that wants to append has
// to move the caret itself.
void ClickInto(QWidget* field) {
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(4, 4));
}

// Clicks into the field, selects its text and types over it.
void ReplaceText(QLineEdit* field, const QString& text) {
    // With an empty `text` no key is sent and the selected text stays in the field, so this can't
    // be used to clear a field. validateInput passes empty strings, but there the fields of the
    // new record are empty to begin with.
    ClickInto(field);
    field->selectAll();
    TypeText(field, text);
}

// The key goes to the widget that has the focus at the time of the call. After a Tab the next call
// reaches the next widget, which is how the tab order is walked. Some widget has to have the focus
// beforehand.
void PressKey(Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget(), key);
}

// A mouse click and not click(), because the press first moves the focus to the button. The field
// that had the focus is left and can check its entry before OK is handled;
// refusedNumberKeepsDialogOpen depends on this order.
void ClickOK(TDlgEditMaterial& d) {
    QTest::mouseClick(d.OKBitBtn, Qt::LeftButton);
}

// A QImage made from a size holds undefined pixels until it is filled. With one colour all over, a
// single pixel of a preview tells which file it came from.
QImage SolidImage(const QColor& color) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// One pixel is enough because the test textures have a single colour. Without a picture the
// position is outside the image and an invalid colour comes back, which equals none of the
// expected ones.
QColor PreviewColor(const TDlgEditMaterial& d) {
    return d.Image->Picture().pixelColor(1, 1);
}

QString Repeat(const QString& piece, int count) {
    return piece.repeated(count);
}

// A 24-bit bottom-up BMP of `width` x `height` as a sparse file: the headers and the size, and real
// pixels only in the rows of `rows` (row from the top, its left half and right half colours).
struct PaintedRow {
    int row;
    QRgb left;
    QRgb right;
};

// Writes the low `size` bytes of `value`, lowest byte first, into an array that must already reach
// that far. The width 4960 is 0x1360, so at offset 18 it becomes the bytes 60 13 00 00.
void PutLe(QByteArray& bytes, int at, quint32 value, int size) {
    for (int i = 0; i < size; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

bool WriteSparseBitmap(const QString& path, int width, int height,
                       const std::vector<PaintedRow>& rows) {
    // The pixels follow the 14 bytes of the file header and the 40 bytes of the info header.
    constexpr int PixelOffset = 54;
    // Rows of a BMP are padded to a multiple of 4 bytes. A width of 5 needs 15 bytes and takes 16;
    // 4960 needs 14880, already a multiple. The 64-bit type keeps the products with the height
    // below from overflowing an int.
    const qint64 stride = (qint64{width} * 3 + 3) / 4 * 4;
    // Filled with zeros, so the header fields not set below are 0, among them the compression,
    // where 0 means plain uncompressed pixels.
    QByteArray header(PixelOffset, '\0');
    header[0] = 'B';
    header[1] = 'M';
    // For 4960 x 7016 this is 54 + 14880 * 7016 = 104398134 bytes, which fits the 32-bit size
    // field.
    PutLe(header, 2, static_cast<quint32>(PixelOffset + stride * height), 4);
    PutLe(header, 10, PixelOffset, 4);
    PutLe(header, 14, 40, 4);
    PutLe(header, 18, static_cast<quint32>(width), 4);
    // A positive height means that the rows are stored from the bottom up; the seek further down
    // counts on it.
    PutLe(header, 22, static_cast<quint32>(height), 4);
    // One colour plane, then 24 bits for each pixel.
    PutLe(header, 26, 1, 2);
    PutLe(header, 28, 24, 2);
    QFile file(path);
    // The header goes in first, then resize extends the file to its full length without writing
    // the pixels. Bytes added that way read as zero, so every row not painted below is black.
    if (!file.open(QIODevice::WriteOnly) || file.write(header) != PixelOffset ||
        !file.resize(PixelOffset + stride * height))
        return false;
    for (const PaintedRow& painted : rows) {
        // A whole row with its padding, zeroed first, so the padding bytes stay 0 when the stride
        // is more than three times the width.
        QByteArray line(static_cast<int>(stride), '\0');
        for (int x = 0; x < width; ++x) {
            const QRgb colour = x < width / 2 ? painted.left : painted.right;
            // A 24-bit BMP stores each pixel as blue, green, red.
            line[3 * x] = static_cast<char>(qBlue(colour));
            line[3 * x + 1] = static_cast<char>(qGreen(colour));
            line[3 * x + 2] = static_cast<char>(qRed(colour));
        }
        // The top row is the last one in the file. With height 7016, row 0 starts at 54 + 14880 *
        // 7015 and row 7015 directly after the header.
        if (!file.seek(PixelOffset + stride * (height - 1 - painted.row)) ||
            file.write(line) != line.size())
            return false;
    }
    return true;
}

// Waits for the preview read off the GUI thread to arrive; false when it did not.
bool PreviewArrived(const TDlgEditMaterial& d) {
    // qWaitFor keeps the event loop running while it polls, which lets a result posted to the GUI
    // thread be delivered. With no read pending it returns at once; otherwise it gives up after 5
    // seconds.
    return QTest::qWaitFor([&d] { return !d.PreviewPending(); }, 5000);
}

// Preview reads of files named "held*" wait until the test releases them, as a read from a slow
// network share does; other files are read as the dialog reads them.
class HeldReads {
public:
    // The function returned holds its own copies of the shared future and of the real preview
    // maker, so it doesn't refer back to this object and can be called on another thread. Copies
    // of a shared future wait for the same release.
    TPictureMaker Maker(QSize bound) const {
        return [released = released, read = TexturePreviewMaker(bound)](const AnsiString& file,
                                                                        TextureStatus* status) {
            // rfind with start 0 looks at the beginning of the name alone, so this is a test for
            // the prefix. "held_brick.bmp" waits, "brick.bmp" doesn't, and neither would a file
            // with "held" further inside its name.
            if (ExtractFileName(file).rfind("held", 0) == 0)
                released.wait();
            return read(file, status);
        };
    }
    // May be called once for each object, since a promise accepts one value and throws on a
    // second. From then on reads of held files go straight through, those started later included.
    void Release() { gate.set_value(); }

private:
    // Has to be declared before `released`, whose initializer takes the future from it; members
    // are initialised in the order of their declaration. If the test ends early without a release,
    // the promise's destructor makes the future ready, so a waiting read isn't blocked forever.
    std::promise<void> gate;
    std::shared_future<void> released = gate.get_future().share();
};

// The source row (or column) a nearest-neighbour stretch of `count` onto `target` takes for
// target index `index`: the one under the target pixel's centre.
int SampledAt(int index, int target, int count) {
    // The centre of target pixel `index` lies at (index + 0.5) * count / target; doubling both
    // sides keeps this in whole numbers. For 7016 rows on 151, index 0 gives 23, index 75 gives
    // 3508 and index 150 gives 6992. The 64-bit product can't overflow for such sizes.
    return static_cast<int>((2 * qint64{index} + 1) * count / (2 * target));
}

} // namespace

// Qt Test calls the private slots in the order declared, feeding a test from its `_data` slot,
// with init and cleanup around every data row. A typical test makes a record, queues the answers
// for the boxes it expects, passes a script to Run and then checks the record and the messages. A
// check that fails inside a script leaves just the script, so the statements after Run are still
// executed.
class TestDialogs : public QObject {
    Q_OBJECT

private:
    // Shared by all tests and removed together with this object. Files a test adds stay for the
    // later ones, so a new test has to pick names that don't disturb the others, such as the
    // "missing.bmp" that must not exist.
    QTemporaryDir FTextures;
    // A widget as a member needs the application object to exist before this class is constructed.
    // QTEST_MAIN creates them in that order.
    QWidget FMainWindow;
    // Made anew for each data row, so the queued answers, the recorded messages and the count of
    // beeps start from nothing.
    std::unique_ptr<ScriptedUi> FUi;

    // Joins folder and name without looking at the disk, so it serves for files that are missing
    // on purpose too.
    AnsiString TexturePath(const char* name) const {
        return FTextures.path().toStdString() + "/" + name;
    }
    TTextureInfo ExistingRecord() const;
    TTextureInfo NewRecord() const;
    bool Run(TTextureInfo& info, const Script& script,
             QPointer<TDlgEditMaterial>* dialog = nullptr);
    // Whether a script waits for the preview read as the dialog opens.
    enum class Preview { Arrived, Pending };
    // `d` has to come from new: after Execute it is deleted from the event loop, so the caller
    // must not delete it.
    bool RunOn(TDlgEditMaterial* d, TTextureInfo& info, const Script& script,
               Preview preview = Preview::Arrived);
    void PickTexture(TDlgEditMaterial& d, const AnsiString& path);
    // A dialog for `info` whose texture is a copy of `texture` that `held` holds back.
    TDlgEditMaterial* HeldDialog(HeldReads& held, const char* texture, TTextureInfo& info);

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void formProperties();
    void numericFieldsAsLoaded();
    void centredOnMainWindow();
    void focusStartsOnOkAndFollowsTabOrder();

    void loadsExistingRecord();
    void previewOfHugeBitmapIsSampled();
    void previewArrivingAfterCloseIsDropped();
    void previewOfAPictureNoLongerChosenIsDropped();
    void okWhileThePreviewIsReadWaitsForIt_data();
    void okWhileThePreviewIsReadWaitsForIt();
    void loadsNewRecord();
    void recordWithEmptyMethodNameLoadsAsNew();
    void writesEveryFieldBackInOrder();
    void unchangedFieldsKeepTheirBytes();
    void editedFieldKeepsInvalidBytes();

    void validateInput_data();
    void validateInput();
    void invalidThenValidEntries();

    void closing_data();
    void closing();
    void refusedNumberKeepsDialogOpen();

    void mappingStyle_data();
    void mappingStyle();
    void mappingStyleSetByExecuteRaisesNoChangeEvent();

    void fileDialogRequest();
    void pickingTexture_data();
    void pickingTexture();
    void refusedPickOfANewMaterialLeavesItWithoutTexture();
    void cancelledPickChangesNothing();
    void pickedUnreadableTexture();
    void unreadableTextureOnOpening();

    void rangeTexts_data();
    void rangeTexts();
    void comboBoxLeavesStatusEmpty();
    void rangeTextIsTheShortHint_data();
    void rangeTextIsTheShortHint();

    void textFieldsRefuseCharactersOutsideCodePage932_data();
    void textFieldsRefuseCharactersOutsideCodePage932();
    void pastedLineBreaksAreDropped_data();
    void pastedLineBreaksAreDropped();
    void textFieldsHaveNoLengthLimitWhileTyping();
    void editTextRoundTrip_data();
    void editTextRoundTrip();
    void escapedBytesAreNoCodePage932Characters();

    void helpOpensTheDialogTopicAndKeepsDialogOpen_data();
    void helpOpensTheDialogTopicAndKeepsDialogOpen();
    void everyFieldHasAnAccessibleName();
    void dialogIsDeletedAfterExecute_data();
    void dialogIsDeletedAfterExecute();

    void unreadableTexturesMessage_data();
    void unreadableTexturesMessage();
    void loadTexturePicture();

    void screenshots();
};

void TestDialogs::initTestCase() {
    // A failed check in initTestCase makes Qt Test skip all tests of the class, so none of them
    // runs without its textures.
    QVERIFY(FTextures.isValid());
    const QString dir = FTextures.path() + QLatin1Char('/');
    // Each readable texture has its own colour, red for brick, blue for stone and green for Moss.
    // PreviewColor can therefore tell which file the dialog shows.
    QVERIFY(SolidImage(Qt::red).save(dir + QStringLiteral("brick.bmp"), "BMP"));
    QVERIFY(SolidImage(Qt::blue).save(dir + QStringLiteral("stone.bmp"), "BMP"));
    // The mixed case of the name is intended: tests ask for "moss.bmp" and "MOSS.bmp" and expect
    // this file to be found.
    QVERIFY(SolidImage(Qt::green).save(dir + QStringLiteral("Moss.BMP"), "BMP"));
    QFile bad(dir + QStringLiteral("bad.bmp"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    // The file exists but holds plain text, so it gives the unreadable case as distinct from the
    // missing one.
    bad.write("this is no bitmap");
    bad.close();

    // The dialogs are children of this window and are centred on it, so it must be on screen with
    // a known place before the first of them opens.
    FMainWindow.setGeometry(100, 80, 700, 560);
    FMainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&FMainWindow));
}

void TestDialogs::init() {
    FUi = std::make_unique<ScriptedUi>();
}

void TestDialogs::cleanup() {
    // The list is fetched before the object goes away, and the object goes away before QFAIL,
    // which returns from this method. That way a failed row leaves nothing behind for the next
    // one.
    const QStringList problems = FUi->Problems();
    FUi.reset();
    if (!problems.isEmpty())
        QFAIL(qPrintable(problems.join(QLatin1Char('\n'))));
}

TTextureInfo TestDialogs::ExistingRecord() const {
    // No field keeps an empty value, and the method name is set because the dialog treats a record
    // without one as new. Tests that change a single field compare all the others against these
    // values.
    TTextureInfo info;
    info.MethodName = Sjis("インターロッキング舗装");
    info.TextureFile = TexturePath("brick.bmp");
    info.ByCount = false;
    info.RealSize = 2.5;
    info.SheetCount = 7;
    info.MakerName = Sjis("景観ブロック株式会社");
    info.TelephoneNo = "03-1234-5678";
    info.URL = "http://example.jp/";
    info.UnitPrice = 12.345;
    info.Notice = Sjis("透水性");
    return info;
}

TTextureInfo TestDialogs::NewRecord() const {
    // The method name stays empty, which makes the dialog load this as a new material.
    TTextureInfo info; // as the add command makes it
    info.RealSize = 1.0;
    return info;
}

// Runs Execute on a fresh dialog over the test's main window.
bool TestDialogs::Run(TTextureInfo& info, const Script& script,
                      QPointer<TDlgEditMaterial>* dialog) {
    // There is no matching delete; the dialog goes away by itself once the event loop runs after
    // Execute.
    auto* d = new TDlgEditMaterial(&FMainWindow);
    // Handed out before Execute starts, so the caller's pointer already follows the dialog and
    // turns null when it is deleted.
    if (dialog)
        *dialog = d;
    return RunOn(d, info, script);
}

// Runs Execute on `d`. The script runs once the dialog is active and, unless
// `preview` says otherwise, its preview has been read; a dialog the script
// leaves open is cancelled.
bool TestDialogs::RunOn(TDlgEditMaterial* d, TTextureInfo& info, const Script& script,
                        Preview preview) {
    // The timer's function holds this pointer and not `d`, since a script may run event loops of
    // its own; a dialog deleted meanwhile is then seen as null.
    QPointer<TDlgEditMaterial> guard(d);
    // Execute blocks, so the script has to be scheduled before it; the zero timer fires in the
    // dialog's own event loop. Capturing `script` by reference holds because Execute can't return
    // while the timer's function is still running. With `d` as context the call is dropped if the
    // dialog is destroyed first.
    QTimer::singleShot(0, d, [&script, guard, preview] {
        // The preview is waited for after the window is active and is skipped for Pending, where
        // the read is being held back and the wait would run out. The failure below also covers a
        // preview that does not arrive within the 5 seconds.
        if (QTest::qWaitForWindowActive(guard.data()) &&
            (preview == Preview::Pending || PreviewArrived(*guard)))
            script(*guard);
        else
            QTest::qFail("the dialog did not become active", __FILE__, __LINE__);
        // Checked again after the script, which may have closed the dialog. Cancelling one that is
        // still open lets Execute return even if a failed check ended the script early, so a
        // failing test doesn't hang.
        if (guard && guard->isVisible())
            guard->CancelBitBtn->click();
    });
    // True when the dialog was confirmed, false when it was cancelled or closed, including by the
    // cancel above.
    return d->Execute(info);
}

TDlgEditMaterial* TestDialogs::HeldDialog(HeldReads& held, const char* texture,
                                          TTextureInfo& info) {
    // The prefix is what HeldReads looks for. It is put on a copy, so the plain file can still be
    // read without waiting in the same test.
    const QString copy = QStringLiteral("held_") + QString::fromLatin1(texture);
    // QFile::copy doesn't overwrite. When an earlier test has already made the copy, the call
    // fails and that copy, which has the same content, is used.
    QFile::copy(FTextures.filePath(QString::fromLatin1(texture)), FTextures.filePath(copy));
    info.TextureFile = TexturePath(copy.toLatin1().constData());
    auto* dialog = new TDlgEditMaterial(&FMainWindow);
    // Set before Execute loads the record, so the very first preview read goes through the gate.
    // The bound is the size of the preview, as the pictures are fitted to it.
    dialog->PreviewMaker = held.Maker(dialog->Image->size());
    return dialog;
}

void TestDialogs::PickTexture(TDlgEditMaterial& d, const AnsiString& path) {
    // The answer must be queued before the click, which opens the modal file dialog and returns
    // when that has been answered.
    FUi->AnswerFileDialog(path);
    QTest::mouseClick(d.SpeedButton, Qt::LeftButton);
    // A refused or cancelled pick has no read to wait for and passes at once. If this check fails
    // it returns from here and not from the script that called.
    QVERIFY(PreviewArrived(d));
}

// ---------------------------------------------------------------------------
// Layout

void TestDialogs::layout_data() {
    // Each row gives a component, the parent it must sit in and its rectangle as x, y, width and
    // height in that parent's coordinates. The component's name doubles as the name of the row.
    QTest::addColumn<QString>("component");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");

    const auto row = [](const char* component, const char* parent, QRect geometry) {
        QTest::newRow(component) << QString::fromLatin1(component) << QString::fromLatin1(parent)
                                 << geometry;
    };
    row("EditMethodName", "form", {48, 8, 353, 20});
    row("SpeedButton", "form", {104, 40, 23, 22});
    row("Panel1", "form", {8, 72, 153, 153});
    row("Image", "Panel1", {1, 1, 151, 151});
    row("GroupBox1", "form", {168, 144, 273, 81});
    row("ComboBoxMappingStyle", "GroupBox1", {64, 24, 105, 20});
    row("REditRealSize", "GroupBox1", {64, 53, 49, 20});
    row("REditSheetCount", "GroupBox1", {64, 53, 49, 20}); // in the size field's place
    row("EditMakerName", "form", {88, 240, 353, 20});
    row("EditTelephoneNo", "form", {88, 272, 353, 20});
    row("EditURL", "form", {88, 304, 353, 20});
    row("REditUnitPrice", "form", {88, 336, 65, 20});
    row("EditNotice", "form", {88, 368, 353, 20});
    row("Panel_Button", "form", {0, 396, 449, 41});
    row("Inp_Status", "Panel_Button", {8, 8, 177, 25});
    row("Panel4", "Panel_Button", {194, 1, 254, 39});
    row("OKBitBtn", "Panel4", {8, 8, 71, 26});
    row("CancelBitBtn", "Panel4", {88, 8, 71, 26});
    row("HelpBitBtn", "Panel4", {168, 8, 73, 26});
    // Labels: position and height as placed; they may only grow in width.
    row("Label1", "form", {8, 16, 36, 12});
    row("Label5", "form", {8, 48, 89, 12});
    row("Label6", "GroupBox1", {8, 61, 34, 12});
    row("Label7", "GroupBox1", {120, 61, 9, 12});
    row("Label8", "GroupBox1", {8, 32, 48, 12});
    row("Label2", "form", {8, 248, 55, 12});
    row("Label3", "form", {8, 280, 72, 12});
    row("Label4", "form", {8, 312, 69, 12});
    row("Label9", "form", {8, 344, 24, 12});
    row("Label10", "form", {160, 344, 24, 12});
    row("Label11", "form", {8, 376, 24, 12});
}

void TestDialogs::layout() {
    QFETCH(QString, component);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);

    // Built but not executed, so these are the positions the constructor gives, before any record
    // is loaded. Such a dialog isn't deleted by the event loop and can live on the stack.
    TDlgEditMaterial d;
    // Ties the names in the data rows to the widgets. Lookups use at(), which throws for an
    // unknown name, so a row with a misspelt component can't pass unnoticed.
    const std::map<QString, QWidget*> components = {
        {QStringLiteral("form"), &d},
        {QStringLiteral("EditMethodName"), d.EditMethodName},
        {QStringLiteral("SpeedButton"), d.SpeedButton},
        {QStringLiteral("Panel1"), d.Panel1},
        {QStringLiteral("Image"), d.Image},
        {QStringLiteral("GroupBox1"), d.GroupBox1},
        {QStringLiteral("ComboBoxMappingStyle"), d.ComboBoxMappingStyle},
        {QStringLiteral("REditRealSize"), d.REditRealSize},
        {QStringLiteral("REditSheetCount"), d.REditSheetCount},
        {QStringLiteral("EditMakerName"), d.EditMakerName},
        {QStringLiteral("EditTelephoneNo"), d.EditTelephoneNo},
        {QStringLiteral("EditURL"), d.EditURL},
        {QStringLiteral("REditUnitPrice"), d.REditUnitPrice},
        {QStringLiteral("EditNotice"), d.EditNotice},
        {QStringLiteral("Panel_Button"), d.Panel_Button},
        {QStringLiteral("Inp_Status"), d.Inp_Status},
        {QStringLiteral("Panel4"), d.Panel4},
        {QStringLiteral("OKBitBtn"), d.OKBitBtn},
        {QStringLiteral("CancelBitBtn"), d.CancelBitBtn},
        {QStringLiteral("HelpBitBtn"), d.HelpBitBtn},
        {QStringLiteral("Label1"), d.Label1},
        {QStringLiteral("Label2"), d.Label2},
        {QStringLiteral("Label3"), d.Label3},
        {QStringLiteral("Label4"), d.Label4},
        {QStringLiteral("Label5"), d.Label5},
        {QStringLiteral("Label6"), d.Label6},
        {QStringLiteral("Label7"), d.Label7},
        {QStringLiteral("Label8"), d.Label8},
        {QStringLiteral("Label9"), d.Label9},
        {QStringLiteral("Label10"), d.Label10},
        {QStringLiteral("Label11"), d.Label11},
    };
    QWidget* widget = components.at(component);
    // Geometry is relative to the parent, so the rectangle means something only once the parent is
    // known to be the right one.
    QCOMPARE(widget->parentWidget(), components.at(parent));
    // A label may be wider than given here, since its caption depends on the font in use. Its
    // corner and height must match exactly.
    if (qobject_cast<QLabel*>(widget)) {
        QCOMPARE(widget->pos(), geometry.topLeft());
        QCOMPARE(widget->height(), geometry.height());
        QVERIFY2(widget->width() >= geometry.width(), qPrintable(component));
        // The whole caption fits.
        auto* label = qobject_cast<QLabel*>(widget);
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
    } else {
        // Everything that isn't a label has to match in all four values.
        QCOMPARE(widget->geometry(), geometry);
    }
}

void TestDialogs::formProperties() {
    TDlgEditMaterial d;
    QCOMPARE(d.windowTitle(), Utf8("景観設計材料の編集"));
    // Size, minimum and maximum are the same, which is what makes the window impossible to resize.
    QCOMPARE(d.size(), QSize(449, 437));
    QCOMPARE(d.minimumSize(), QSize(449, 437));
    QCOMPARE(d.maximumSize(), QSize(449, 437));
    const Qt::WindowFlags flags = d.windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
    QCOMPARE(d.font().pixelSize(), 12);
    QCOMPARE(d.font().families(), QStringList({Utf8("ＭＳ Ｐゴシック"), Utf8("Noto Sans CJK JP")}));
    QCOMPARE(d.EditNotice->font().pixelSize(), 12);

    QCOMPARE(d.Label1->text(), Utf8("工法名"));
    QCOMPARE(d.Label5->text(), Utf8("テクスチャの設定"));
    QCOMPARE(d.GroupBox1->title(), Utf8("テクスチャの貼付形式"));
    QCOMPARE(d.Label8->text(), Utf8("貼付形式"));
    QCOMPARE(d.Label6->text(), Utf8("サイズ"));
    QCOMPARE(d.Label7->text(), Utf8("m"));
    QCOMPARE(d.Label2->text(), Utf8("メーカー名"));
    QCOMPARE(d.Label3->text(), Utf8("問合せ先電話"));
    QCOMPARE(d.Label4->text(), Utf8("ホームページ"));
    QCOMPARE(d.Label9->text(), Utf8("単価"));
    QCOMPARE(d.Label10->text(), Utf8("万円"));
    QCOMPARE(d.Label11->text(), Utf8("備考"));
    QCOMPARE(d.OKBitBtn->text(), Utf8("確定"));
    QCOMPARE(d.CancelBitBtn->text(), Utf8("取消"));
    QCOMPARE(d.HelpBitBtn->text(), Utf8("ヘルプ"));
    QVERIFY(d.OKBitBtn->isDefault());
    QVERIFY(!d.OKBitBtn->icon().isNull());
    QVERIFY(!d.CancelBitBtn->icon().isNull());
    QVERIFY(!d.HelpBitBtn->icon().isNull());

    QCOMPARE(d.ComboBoxMappingStyle->count(), 2);
    QCOMPARE(d.ComboBoxMappingStyle->itemText(0), Utf8("サイズで指定"));
    QCOMPARE(d.ComboBoxMappingStyle->itemText(1), Utf8("枚数で指定"));
    QCOMPARE(d.ComboBoxMappingStyle->currentIndex(), 0);
    QVERIFY(!d.ComboBoxMappingStyle->isEditable());

    // Without a focus policy the texture button is left out of the tab order, and a click on it
    // leaves the focus where it was. The expected order in focusStartsOnOkAndFollowsTabOrder has
    // no entry for it.
    QCOMPARE(d.SpeedButton->focusPolicy(), Qt::NoFocus);
    QCOMPARE(d.SpeedButton->iconSize(), QSize(16, 16));
    QVERIFY(!d.SpeedButton->icon().pixmap(16, 16, QIcon::Normal).isNull());
    QVERIFY(!d.SpeedButton->icon().pixmap(16, 16, QIcon::Disabled).isNull());

    // Nothing has been loaded yet: no picture, no status text, no confirmation and empty text
    // fields.
    QVERIFY(!d.Image->HasPicture());
    QCOMPARE(d.Inp_Status->PanelText(), QString());
    // Bitmaps come first; the pictures converted to bitmaps follow.
    QVERIFY(Bytes(d.OpenDialog.Filter).startsWith(Bytes(Sjis("ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙ(*.bmp)|*.bmp|"))));
    QCOMPARE(Bytes(d.OpenDialog.DefaultExt), QByteArray(".bmp"));
    QVERIFY(!d.OKRequested);
    for (QLineEdit* text :
         {static_cast<QLineEdit*>(d.EditMethodName), static_cast<QLineEdit*>(d.EditMakerName),
          static_cast<QLineEdit*>(d.EditTelephoneNo), static_cast<QLineEdit*>(d.EditURL),
          static_cast<QLineEdit*>(d.EditNotice)})
        QVERIFY(text->text().isEmpty());
}

void TestDialogs::numericFieldsAsLoaded() {
    // These are the limits and starting values from the constructor; the numbers a record brings
    // are tested elsewhere.
    TDlgEditMaterial d;
    QCOMPARE(d.REditRealSize->nCountTop(), 3);
    QCOMPARE(d.REditRealSize->nCountBtm(), 3);
    // Digits before the point, digits after it and one more character: 3 + 3 + 1 = 7, enough for
    // "999.999". The unit price follows the same sum with 4 + 3 + 1 = 8 and the count with 4 + 0 +
    // 1 = 5.
    QCOMPARE(d.REditRealSize->maxLength(), 7);
    QCOMPARE(d.REditRealSize->dbMin(), 0.0);
    QCOMPARE(d.REditRealSize->dbMax(), 999.999);
    // The size field starts at its upper limit, unlike the unit price, which starts at 0; loading
    // a record replaces both.
    QCOMPARE(d.REditRealSize->dbValue(), 999.999);
    QCOMPARE(d.REditRealSize->text(), QStringLiteral("999.999"));
    // 0x81 0x60 is the wave dash in code page 932. The literal is split after it because a hex
    // escape takes in every hex digit that follows, and the 9s would become part of the 0x60. The
    // bar at the end closes the short hint.
    QCOMPARE(Bytes(d.REditRealSize->Hint()), QByteArray("0.000\x81\x60"
                                                        "999.999|"));

    QCOMPARE(d.REditUnitPrice->nCountTop(), 4);
    QCOMPARE(d.REditUnitPrice->nCountBtm(), 3);
    QCOMPARE(d.REditUnitPrice->maxLength(), 8);
    QCOMPARE(d.REditUnitPrice->dbMin(), 0.0);
    QCOMPARE(d.REditUnitPrice->dbMax(), 9999.999);
    QCOMPARE(d.REditUnitPrice->dbValue(), 0.0);
    QCOMPARE(d.REditUnitPrice->text(), QStringLiteral("0.000"));
    QCOMPARE(Bytes(d.REditUnitPrice->Hint()), QByteArray("0.000\x81\x60"
                                                         "9999.999|"));

    // The count: whole numbers 1 to 9999, hidden until 枚数で指定 is chosen.
    QCOMPARE(d.REditSheetCount->nCountTop(), 4);
    QCOMPARE(d.REditSheetCount->nCountBtm(), 0);
    QCOMPARE(d.REditSheetCount->maxLength(), 5);
    QCOMPARE(d.REditSheetCount->dbMin(), 1.0);
    QCOMPARE(d.REditSheetCount->dbMax(), 9999.0);
    QCOMPARE(d.REditSheetCount->IntValue(), 1);
    QCOMPARE(d.REditSheetCount->text(), QStringLiteral("1"));
    QCOMPARE(Bytes(d.REditSheetCount->Hint()), QByteArray("1\x81\x60"
                                                          "9999|"));
    // isHidden and not isVisible, since in a dialog that isn't on screen isVisible is false for
    // every widget and would prove nothing.
    QVERIFY(d.REditSheetCount->isHidden());
}

void TestDialogs::centredOnMainWindow() {
    TTextureInfo info = NewRecord();
    QPoint centre;
    // Read inside the script, while the dialog is on screen and has its final place.
    Run(info, [&](TDlgEditMaterial& d) { centre = d.frameGeometry().center(); });
    const QPoint expected = FMainWindow.frameGeometry().center();
    // Where no window manager reports the frame, Qt allows for a guessed one of
    // up to 10 x 40 pixels; offscreen the centres meet exactly.
    const QPoint offset = centre - expected;
    QVERIFY2(std::abs(offset.x()) <= 10 && std::abs(offset.y()) <= 40,
             qPrintable(QStringLiteral("centre %1,%2 expected %3,%4")
                            .arg(centre.x())
                            .arg(centre.y())
                            .arg(expected.x())
                            .arg(expected.y())));
}

void TestDialogs::focusStartsOnOkAndFollowsTabOrder() {
    TTextureInfo info = ExistingRecord();
    QList<QWidget*> visited;
    QList<QWidget*> expected;
    // The expected list is filled in here because the widgets exist only once the dialog does.
    Run(info, [&](TDlgEditMaterial& d) {
        // OK comes first and last: twelve entries and eleven Tabs, the last of which wraps round.
        // The count field is missing because this record is mapped by size, which hides it.
        expected = {d.OKBitBtn,      d.CancelBitBtn,         d.HelpBitBtn,    d.EditMethodName,
                    d.EditMakerName, d.EditTelephoneNo,      d.EditURL,       d.REditUnitPrice,
                    d.EditNotice,    d.ComboBoxMappingStyle, d.REditRealSize, d.OKBitBtn};
        visited << QApplication::focusWidget();
        for (qsizetype i = 1; i < expected.size(); ++i) {
            PressKey(Qt::Key_Tab);
            visited << QApplication::focusWidget();
        }
    });
    QCOMPARE(visited, expected);
}

// ---------------------------------------------------------------------------
// Loading and writing back

void TestDialogs::loadsExistingRecord() {
    TTextureInfo info = ExistingRecord();
    // Set to by count so that the combo box has to leave its first entry. The size is loaded as
    // well, although its field is hidden then.
    info.ByCount = true;
    Run(info, [&](TDlgEditMaterial& d) {
        QCOMPARE(d.EditMethodName->text(), Utf8("インターロッキング舗装"));
        QCOMPARE(Bytes(d.OpenDialog.InitialDir), Bytes(ExtractFileDir(info.TextureFile)));
        QCOMPARE(Bytes(d.OpenDialog.FileName), Bytes(info.TextureFile));
        // The script starts after the preview has been read, so the picture can be checked without
        // waiting.
        QVERIFY(d.Image->HasPicture());
        QCOMPARE(PreviewColor(d), QColor(Qt::red));
        QCOMPARE(d.ComboBoxMappingStyle->currentIndex(), 1);
        QCOMPARE(d.REditRealSize->dbValue(), 2.5);
        QCOMPARE(d.REditSheetCount->IntValue(), 7);
        QCOMPARE(d.REditSheetCount->text(), QStringLiteral("7"));
        QCOMPARE(d.EditMakerName->text(), Utf8("景観ブロック株式会社"));
        QCOMPARE(d.EditTelephoneNo->text(), QStringLiteral("03-1234-5678"));
        QCOMPARE(d.EditURL->text(), QStringLiteral("http://example.jp/"));
        QCOMPARE(d.REditUnitPrice->dbValue(), 12.345);
        QCOMPARE(d.REditUnitPrice->text(), QStringLiteral("12.345"));
        QCOMPARE(d.EditNotice->text(), Utf8("透水性"));
    });
}

// An A4 scan at 600 dpi (4960 x 7016, 24-bit, 104 MB) is past what a picture may take in memory;
// its preview is sampled at the preview's size, reading only the rows it shows.
void TestDialogs::previewOfHugeBitmapIsSampled() {
    constexpr int Width = 4960, Height = 7016;
    const QSize preview(151, 151);
    // The first, the middle and the last row of the preview, so a picture that is upside down or
    // shifted by a row doesn't match.
    const std::vector<int> shown = {0, 75, 150}; // preview rows given real pixels
    const std::vector<std::pair<QRgb, QRgb>> colours = {{qRgb(255, 0, 0), qRgb(0, 0, 255)},
                                                        {qRgb(0, 200, 0), qRgb(250, 250, 0)},
                                                        {qRgb(10, 20, 30), qRgb(200, 100, 50)}};
    std::vector<PaintedRow> rows;
    // Paints exactly the file rows the preview has to sample: 23, 3508 and 6992. A preview that
    // averaged rows or picked neighbours would mix in the black around them.
    for (std::size_t k = 0; k < shown.size(); ++k)
        rows.push_back(
            {SampledAt(shown[k], preview.height(), Height), colours[k].first, colours[k].second});
    QVERIFY(
        WriteSparseBitmap(QString::fromStdString(TexturePath("scan.bmp")), Width, Height, rows));

    TTextureInfo info = ExistingRecord();
    info.TextureFile = TexturePath("scan.bmp");
    Run(info, [&](TDlgEditMaterial& d) {
        QCOMPARE(d.Image->size(), preview);
        const QImage& picture = d.Image->Picture();
        QCOMPARE(picture.size(), preview);
        // Columns are sampled by the same rule as rows. Preview column 74 gives 149 * 4960 / 302 =
        // 2447, still left of the colour change at 2480; column 75 gives exactly 2480, the first
        // column on the right. The two middle checks therefore pin down the sampling to one pixel.
        for (std::size_t k = 0; k < shown.size(); ++k) {
            QCOMPARE(picture.pixel(0, shown[k]), colours[k].first);
            QCOMPARE(picture.pixel(74, shown[k]), colours[k].first);  // column 2447
            QCOMPARE(picture.pixel(75, shown[k]), colours[k].second); // column 2480
            QCOMPARE(picture.pixel(150, shown[k]), colours[k].second);
        }
        // Preview row 1 comes from file row 3 * 7016 / 302 = 69, which was not painted.
        QCOMPARE(picture.pixel(10, 1), qRgb(0, 0, 0)); // a row of the file left as zeros
    });
    // The size of the file must not raise a message either; the picture counts as readable.
    QVERIFY(FUi->Messages().empty());
}

// The dialog is closed while its preview is still being read (a slow share): the read's late
// result, an unreadable picture, neither reports nor shows anything.
void TestDialogs::previewArrivingAfterCloseIsDropped() {
    HeldReads held;
    // The unreadable file is chosen because its result would raise a message box if the closed
    // dialog still acted on it.
    TTextureInfo info = ExistingRecord();
    RunOn(
        HeldDialog(held, "bad.bmp", info), info,
        [&](TDlgEditMaterial& d) {
            QVERIFY(d.PreviewPending());
            // Closes the dialog, but Execute can't return before this script does. The object is
            // still there when the late result comes in, which is the case under test.
            d.CancelBitBtn->click();
            held.Release();
            QTest::qWait(300); // the result is posted while the closed dialog still exists
            QVERIFY(!d.Image->HasPicture());
        },
        Preview::Pending);
    // Checked after Execute has returned, so a report made during the wait or on the way out would
    // be seen.
    QVERIFY(FUi->Messages().empty());
}

// OK clicked while the record's texture is still being read (a slow share): the dialog stays open
// until the preview arrives, then is confirmed with it; a texture that proves unreadable is
// reported and the dialog stays open for another choice.
void TestDialogs::okWhileThePreviewIsReadWaitsForIt_data() {
    QTest::addColumn<QString>("texture");
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("readable") << QStringLiteral("brick.bmp") << true;
    // The dialog stays open in this row and is cancelled by RunOn after the script, which is why
    // the result is false.
    QTest::newRow("unreadable") << QStringLiteral("bad.bmp") << false;
}

void TestDialogs::okWhileThePreviewIsReadWaitsForIt() {
    QFETCH(QString, texture);
    QFETCH(bool, confirmed);
    if (!confirmed)
        FUi->AnswerMessage(IDOK); // the unreadable texture
    HeldReads held;
    TTextureInfo info = ExistingRecord();
    // Kept in a variable because HeldDialog takes a plain pointer into these bytes.
    const QByteArray name = texture.toLatin1();
    const bool result = RunOn(
        HeldDialog(held, name.constData(), info), info,
        [&](TDlgEditMaterial& d) {
            QVERIFY(d.PreviewPending());
            ClickOK(d);
            QVERIFY(d.isVisible()); // waiting for the preview
            held.Release();
            QVERIFY(PreviewArrived(d));
            // Waits, since the delayed confirmation may be handled a little after the preview
            // itself. An accepted texture closes the dialog without a second click on OK; an
            // unreadable one leaves it open.
            QTRY_COMPARE(d.isVisible(), !confirmed);
        },
        Preview::Pending);
    QCOMPARE(result, confirmed);
    // The unreadable texture is reported once. The OK that was waiting must not add a second
    // message about a missing texture.
    QCOMPARE(FUi->Messages().size(), confirmed ? std::size_t{0} : std::size_t{1});
}

// A texture picked while the record's own is still being read: the record's late preview is
// dropped, the picked one stays.
void TestDialogs::previewOfAPictureNoLongerChosenIsDropped() {
    HeldReads held;
    TTextureInfo info = ExistingRecord();
    RunOn(
        HeldDialog(held, "brick.bmp", info), info,
        [&](TDlgEditMaterial& d) {
            // PickTexture waits until no preview is pending, and the record's own read is still
            // held back at this point. Pending therefore has to refer to the latest request alone,
            // or this step would run into the timeout.
            PickTexture(d, TexturePath("stone.bmp"));
            QCOMPARE(PreviewColor(d), QColor(Qt::blue));
            held.Release();
            // Gives the released read time to deliver its red picture, which must not replace the
            // blue one.
            QTest::qWait(300);
            QCOMPARE(PreviewColor(d), QColor(Qt::blue));
            QCOMPARE(Bytes(d.OpenDialog.FileName), Bytes(TexturePath("stone.bmp")));
        },
        Preview::Pending);
    QVERIFY(FUi->Messages().empty());
}

void TestDialogs::loadsNewRecord() {
    TTextureInfo info = NewRecord();
    Run(info, [&](TDlgEditMaterial& d) {
        QVERIFY(d.EditMethodName->text().isEmpty());
        QCOMPARE(Bytes(d.OpenDialog.InitialDir), Bytes(ExecutableFolder()));
        // No texture is chosen yet, so the file dialog gets a start folder but no file name.
        QVERIFY(d.OpenDialog.FileName.empty());
        QVERIFY(!d.Image->HasPicture());
        QCOMPARE(d.ComboBoxMappingStyle->currentIndex(), 0);
        QCOMPARE(d.REditRealSize->dbValue(), 1.0);
        QCOMPARE(d.REditRealSize->text(), QStringLiteral("1.000"));
        QCOMPARE(d.REditUnitPrice->dbValue(), 0.0);
        QVERIFY(d.Label6->isEnabled());
        QVERIFY(d.REditRealSize->isEnabled());
    });
}

void TestDialogs::recordWithEmptyMethodNameLoadsAsNew() {
    TTextureInfo info = ExistingRecord();
    // The name alone decides between new and existing. The record's other values are left in place
    // to show which of them the dialog then ignores.
    info.MethodName.clear();
    info.ByCount = true;
    const bool confirmed = Run(info, [&](TDlgEditMaterial& d) {
        QVERIFY(d.EditMakerName->text().isEmpty());
        QVERIFY(d.EditNotice->text().isEmpty());
        QVERIFY(d.OpenDialog.FileName.empty());
        QVERIFY(!d.Image->HasPicture());
        QCOMPARE(d.ComboBoxMappingStyle->currentIndex(), 0);
        // The size is taken from the record even when it loads as new; maker, remark, texture,
        // mapping style and unit price are not.
        QCOMPARE(d.REditRealSize->dbValue(), 2.5);
        QCOMPARE(d.REditUnitPrice->dbValue(), 0.0);
        ReplaceText(d.EditMethodName, QStringLiteral("A"));
        PickTexture(d, TexturePath("stone.bmp"));
        ClickOK(d);
    });
    QVERIFY(confirmed);
    // The confirmed record has empty maker, telephone, address and remark and a price of 0,
    // because the blank fields are written back over the old values. Size and count keep 2.5 and
    // 7.
    TTextureInfo expected = NewRecord();
    expected.MethodName = "A";
    expected.TextureFile = TexturePath("stone.bmp");
    expected.RealSize = 2.5;
    expected.SheetCount = 7;
    QCOMPARE(Describe(info), Describe(expected));
}

void TestDialogs::writesEveryFieldBackInOrder() {
    TTextureInfo info = ExistingRecord();
    const bool confirmed = Run(info, [&](TDlgEditMaterial& d) {
        ReplaceText(d.EditMethodName, Utf8("石張り"));
        PickTexture(d, TexturePath("stone.bmp"));
        // The style is changed with the keyboard: with the focus on the combo box, Down moves from
        // by size to by count.
        d.ComboBoxMappingStyle->setFocus(Qt::TabFocusReason);
        PressKey(Qt::Key_Down);
        ReplaceText(d.EditMakerName, Utf8("石材店"));
        ReplaceText(d.EditTelephoneNo, QStringLiteral("06-9999-0000"));
        ReplaceText(d.EditURL, QStringLiteral("https://stone.example/"));
        // Typed without trailing zeros; the field has to take it as the number 3.5.
        ReplaceText(d.REditUnitPrice, QStringLiteral("3.5"));
        ReplaceText(d.EditNotice, Utf8("屋外用"));
        ClickOK(d);
    });
    QVERIFY(confirmed);
    // Starts from an empty record with all ten fields filled in below, so a value written to the
    // wrong field or left out shows in the comparison.
    TTextureInfo expected;
    expected.MethodName = Sjis("石張り");
    expected.TextureFile = TexturePath("stone.bmp");
    expected.ByCount = true;
    expected.RealSize = 2.5; // kept, although mapped by count now
    expected.SheetCount = 7; // the count field showed the record's count
    expected.MakerName = Sjis("石材店");
    expected.TelephoneNo = "06-9999-0000";
    expected.URL = "https://stone.example/";
    expected.UnitPrice = 3.5;
    expected.Notice = Sjis("屋外用");
    QCOMPARE(Describe(info), Describe(expected));
}

void TestDialogs::unchangedFieldsKeepTheirBytes() {
    TTextureInfo info = ExistingRecord();
    // The literal is split because A is a hex digit and would otherwise be read as part of the
    // escape before it.
    info.MethodName = "\x87\x90"
                      "A";       // NEC "≒", which code page 932 writes back as 0x81 0xE0
    info.MakerName = "\xFA\x5C"; // IBM extension, also reached from 0xED 0x40
    info.URL = "a\x81\x20z\xFF"; // not valid code page 932
    info.Notice = "\x82";        // a lead byte without its second byte
    const TTextureInfo before = info;
    // OK without touching a field. Decoding the texts and encoding them again would change some of
    // these bytes, so a field the user left alone has to give back what was loaded.
    const bool confirmed = Run(info, [&](TDlgEditMaterial& d) { ClickOK(d); });
    QVERIFY(confirmed);
    QCOMPARE(Describe(info), Describe(before));
}

void TestDialogs::editedFieldKeepsInvalidBytes() {
    TTextureInfo info = ExistingRecord();
    info.URL = "a\x81\x20z\xFF";
    const bool confirmed = Run(info, [&](TDlgEditMaterial& d) {
        ClickInto(d.EditURL);
        // The click left the caret near the start. This moves it behind the last character without
        // selecting anything, so the Q is appended and replaces nothing.
        d.EditURL->end(false);
        TypeText(d.EditURL, QStringLiteral("Q"));
        ClickOK(d);
    });
    QVERIFY(confirmed);
    // The bytes that form no character are carried through the edit field as private characters,
    // U+F7FF for the 0xFF, and turn back into the same bytes when the text is written.
    QCOMPARE(Bytes(info.URL), QByteArray("a\x81\x20z\xFFQ"));
}

// ---------------------------------------------------------------------------
// Validation

void TestDialogs::validateInput_data() {
    QTest::addColumn<QString>("methodName");
    QTest::addColumn<bool>("texture");
    QTest::addColumn<QString>("maker");
    QTest::addColumn<QString>("telephone");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QByteArray>("message"); // UTF-8; empty when all pass

    // The limits count bytes in code page 932, not characters. Each limit is tried at its last
    // allowed value and one step beyond.
    const QString a50 = Repeat(QStringLiteral("a"), 50);
    const QString a51 = Repeat(QStringLiteral("a"), 51);
    const QString t20 = Repeat(QStringLiteral("1"), 20);
    const QString t21 = Repeat(QStringLiteral("1"), 21);
    // 25 characters of two bytes make exactly 50 bytes; one more makes 52.
    const QString wide25 = Repeat(Utf8("舗"), 25);
    const QString wide26 = Repeat(Utf8("舗"), 26);
    const QString kana50 = Repeat(Utf8("ｱ"), 50); // half-width: one byte each
    const QString kana51 = Repeat(Utf8("ｱ"), 51);
    // 25 * 2 + 1 = 51 bytes in only 26 characters, so a check that counted characters would let it
    // through.
    const QString mixed51 = Repeat(Utf8("舗"), 25) + QStringLiteral("a");

    QTest::newRow("every limit reached") << a50 << true << a50 << t20 << a50 << a50 << QByteArray();
    QTest::newRow("25 double-byte")
        << wide25 << true << wide25 << QString() << wide25 << wide25 << QByteArray();
    QTest::newRow("50 half-width kana")
        << kana50 << true << kana50 << QString() << QString() << kana50 << QByteArray();
    QTest::newRow("name 51") << a51 << true << QString() << QString() << QString() << QString()
                             << QByteArray("[工法名]の文字数が上限を超えています。\r"
                                           "[工法名]は半角50文字までとしてください。\r\r");
    QTest::newRow("name 26 double-byte")
        << wide26 << true << QString() << QString() << QString() << QString()
        << QByteArray("[工法名]の文字数が上限を超えています。\r"
                      "[工法名]は半角50文字までとしてください。\r\r");
    QTest::newRow("name 51 kana") << kana51 << true << QString() << QString() << QString()
                                  << QString()
                                  << QByteArray("[工法名]の文字数が上限を超えています。\r"
                                                "[工法名]は半角50文字までとしてください。\r\r");
    QTest::newRow("name empty") << QString() << true << QString() << QString() << QString()
                                << QString() << QByteArray("[工法名]が未設定です。\r\r");
    QTest::newRow("no texture") << QStringLiteral("x") << false << QString() << QString()
                                << QString() << QString()
                                << QByteArray("[テクスチャの設定]が未設定です。\r\r");
    // Each complaint ends with two carriage returns, and the complaints follow one another in a
    // single text.
    QTest::newRow("name empty, no texture")
        << QString() << false << QString() << QString() << QString() << QString()
        << QByteArray("[工法名]が未設定です。\r\r[テクスチャの設定]が未設定です。\r\r");
    QTest::newRow("maker 51 bytes")
        << QStringLiteral("x") << true << mixed51 << QString() << QString() << QString()
        << QByteArray("[メーカー名]の文字数が上限を超えています。\r"
                      "[メーカー名]は半角50文字までとしてください。\r\r");
    QTest::newRow("telephone 21") << QStringLiteral("x") << true << QString() << t21 << QString()
                                  << QString()
                                  << QByteArray(
                                         "[問合せ先電話]の文字数が上限を超えています。\r"
                                         "[問合せ先電話]は半角20文字までとしてください。\r\r");
    // 11 * 2 = 22 bytes, over the limit of 20 although there are just 11 characters.
    QTest::newRow("telephone 11 double-byte")
        << QStringLiteral("x") << true << QString() << Repeat(Utf8("０"), 11) << QString()
        << QString()
        << QByteArray("[問合せ先電話]の文字数が上限を超えています。\r"
                      "[問合せ先電話]は半角20文字までとしてください。\r\r");
    QTest::newRow("url 51") << QStringLiteral("x") << true << QString() << QString() << a51
                            << QString()
                            << QByteArray("[ホームページ]の文字数が上限を超えています。\r"
                                          "[ホームページ]は半角50文字までとしてください。\r\r");
    QTest::newRow("notice 51") << QStringLiteral("x") << true << QString() << QString() << QString()
                               << a51
                               << QByteArray("[備考]の文字数が上限を超えています。\r"
                                             "[備考]は半角50文字までとしてください。\r\r");
    // All six complaints appear in one box, in the order of the fields, so the user sees
    // everything wrong at once.
    QTest::newRow("everything wrong")
        << QString() << false << a51 << t21 << a51 << a51
        << QByteArray("[工法名]が未設定です。\r\r"
                      "[テクスチャの設定]が未設定です。\r\r"
                      "[メーカー名]の文字数が上限を超えています。\r"
                      "[メーカー名]は半角50文字までとしてください。\r\r"
                      "[問合せ先電話]の文字数が上限を超えています。\r"
                      "[問合せ先電話]は半角20文字までとしてください。\r\r"
                      "[ホームページ]の文字数が上限を超えています。\r"
                      "[ホームページ]は半角50文字までとしてください。\r\r"
                      "[備考]の文字数が上限を超えています。\r"
                      "[備考]は半角50文字までとしてください。\r\r");
}

void TestDialogs::validateInput() {
    QFETCH(QString, methodName);
    QFETCH(bool, texture);
    QFETCH(QString, maker);
    QFETCH(QString, telephone);
    QFETCH(QString, url);
    QFETCH(QString, notice);
    QFETCH(QByteArray, message);

    const bool passes = message.isEmpty();
    // An answer is queued only for the rows that expect a message box.
    if (!passes)
        FUi->AnswerMessage(IDOK);
    TTextureInfo info = NewRecord();
    // Recorded inside the script, because RunOn cancels a dialog that is still open and its state
    // would be lost.
    bool openAfterOK = false;
    const bool confirmed = Run(info, [&](TDlgEditMaterial& d) {
        ReplaceText(d.EditMethodName, methodName);
        if (texture)
            PickTexture(d, TexturePath("brick.bmp"));
        ReplaceText(d.EditMakerName, maker);
        ReplaceText(d.EditTelephoneNo, telephone);
        ReplaceText(d.EditURL, url);
        ReplaceText(d.EditNotice, notice);
        ClickOK(d);
        openAfterOK = d.isVisible();
    });

    QCOMPARE(confirmed, passes);
    QCOMPARE(openAfterOK, !passes);
    if (passes) {
        QVERIFY(FUi->Messages().empty());
        // Dereferencing is fine here, since the rows that pass contain only characters that code
        // page 932 has.
        QCOMPARE(Bytes(info.MethodName), Bytes(*FromQString(methodName)));
        QCOMPARE(Bytes(info.TelephoneNo), Bytes(*FromQString(telephone)));
        return;
    }
    QCOMPARE(FUi->Messages().size(), std::size_t(1));
    const ShownMessage& shown = FUi->Messages().front();
    QCOMPARE(Bytes(shown.title), Bytes(Sjis("入力エラー")));
    QCOMPARE(Bytes(shown.text), Bytes(Sjis(message.constData())));
    QCOMPARE(shown.flags, unsigned(MB_OK | MB_ICONERROR));
    // A refused OK followed by the cancel must leave the record exactly as it was passed in,
    // although the fields held other texts.
    QCOMPARE(Describe(info), Describe(NewRecord()));
}

void TestDialogs::invalidThenValidEntries() {
    FUi->AnswerMessage(IDOK);
    TTextureInfo info = NewRecord();
    const bool confirmed = Run(info, [&](TDlgEditMaterial& d) {
        ClickOK(d);
        QVERIFY(d.isVisible());
        QCOMPARE(FUi->Messages().size(), std::size_t(1));
        QCOMPARE(Bytes(FUi->Messages().front().text),
                 Bytes(Sjis("[工法名]が未設定です。\r\r[テクスチャの設定]が未設定です。\r\r")));
        // The refused attempt has to take the request back. The flag says that OK was accepted,
        // and the dialog is still open.
        QVERIFY(!d.OKRequested);
        ReplaceText(d.EditMethodName, Utf8("芝生"));
        PickTexture(d, TexturePath("brick.bmp"));
        ClickOK(d);
    });
    QVERIFY(confirmed);
    // Still the one message from the first attempt; the second OK raised none.
    QCOMPARE(FUi->Messages().size(), std::size_t(1));
    QCOMPARE(Bytes(info.MethodName), Bytes(Sjis("芝生")));
    QCOMPARE(Bytes(info.TextureFile), Bytes(TexturePath("brick.bmp")));
}

// ---------------------------------------------------------------------------
// Closing

void TestDialogs::closing_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("confirmed");

    QTest::newRow("click on OK") << QStringLiteral("click ok") << true << true;
    QTest::newRow("Enter on OK") << QStringLiteral("enter on ok") << true << true;
    QTest::newRow("Space on OK") << QStringLiteral("space on ok") << true << true;
    // OK is the default button, yet Enter pressed in a field must not trigger it. This row and the
    // next two make sure of that.
    QTest::newRow("Enter in the method name") << QStringLiteral("enter in name") << false << false;
    QTest::newRow("Enter in the unit price") << QStringLiteral("enter in price") << false << false;
    QTest::newRow("Enter in the mapping style")
        << QStringLiteral("enter in combo") << false << false;
    QTest::newRow("click on Cancel") << QStringLiteral("click cancel") << true << false;
    QTest::newRow("Enter on Cancel") << QStringLiteral("enter on cancel") << true << false;
    QTest::newRow("Esc") << QStringLiteral("esc") << true << false;
    QTest::newRow("Esc in a field") << QStringLiteral("esc in field") << true << false;
    QTest::newRow("close box") << QStringLiteral("close box") << true << false;
    QTest::newRow("click on Help") << QStringLiteral("click help") << false << false;
}

void TestDialogs::closing() {
    QFETCH(QString, action);
    QFETCH(bool, closes);
    QFETCH(bool, confirmed);

    TTextureInfo info = ExistingRecord();
    const TTextureInfo before = info;
    bool openAfterAction = false;
    const bool result = Run(info, [&](TDlgEditMaterial& d) {
        // The changed name shows in the record whether the closing counted as a confirmation. It
        // also leaves the focus in the maker name field, where the "esc in field" action sends its
        // key.
        ReplaceText(d.EditMakerName, QStringLiteral("changed"));
        // All actions are built for every row, but just the one named by the row is called.
        const std::map<QString, std::function<void()>> actions = {
            {QStringLiteral("click ok"),
             [&] {
                 ClickOK(d);
             }},
            {QStringLiteral("enter on ok"),
             [&] {
                 d.OKBitBtn->setFocus(Qt::TabFocusReason);
                 PressKey(Qt::Key_Return);
             }},
            {QStringLiteral("space on ok"),
             [&] {
                 d.OKBitBtn->setFocus(Qt::TabFocusReason);
                 PressKey(Qt::Key_Space);
             }},
            {QStringLiteral("enter in name"),
             [&] {
                 ClickInto(d.EditMethodName);
                 PressKey(Qt::Key_Return);
             }},
            {QStringLiteral("enter in price"),
             [&] {
                 ClickInto(d.REditUnitPrice);
                 // Key_Enter is the key of the numeric pad and Key_Return the main one; both have
                 // to leave the dialog open.
                 PressKey(Qt::Key_Enter);
             }},
            {QStringLiteral("enter in combo"),
             [&] {
                 d.ComboBoxMappingStyle->setFocus(Qt::TabFocusReason);
                 PressKey(Qt::Key_Return);
             }},
            {QStringLiteral("click cancel"),
             [&] {
                 QTest::mouseClick(d.CancelBitBtn, Qt::LeftButton);
             }},
            {QStringLiteral("enter on cancel"),
             [&] {
                 d.CancelBitBtn->setFocus(Qt::TabFocusReason);
                 PressKey(Qt::Key_Return);
             }},
            {QStringLiteral("esc"),
             [&] {
                 d.OKBitBtn->setFocus(Qt::TabFocusReason);
                 PressKey(Qt::Key_Escape);
             }},
            {QStringLiteral("esc in field"),
             [&] {
                 // No field is clicked first: the focus is still in the maker name field after the
                 // text typed above.
                 PressKey(Qt::Key_Escape);
             }},
            {QStringLiteral("close box"),
             [&] {
                 d.close();
             }},
            {QStringLiteral("click help"),
             [&] {
                 QTest::mouseClick(d.HelpBitBtn, Qt::LeftButton);
             }},
        };
        // Where the focus stays when the dialog stays open.
        const std::map<QString, QWidget*> keepsFocus = {
            {QStringLiteral("enter in name"), d.EditMethodName},
            {QStringLiteral("enter in price"), d.REditUnitPrice},
            {QStringLiteral("enter in combo"), d.ComboBoxMappingStyle},
            {QStringLiteral("click help"), d.HelpBitBtn},
        };
        actions.at(action)();
        openAfterAction = d.isVisible();
        if (openAfterAction) {
            // The map has entries for the four rows that expect the dialog to stay open, and each
            // names the widget that had the focus for the action.
            QCOMPARE(QApplication::focusWidget(), keepsFocus.at(action));
            QVERIFY(!d.OKRequested);
            QCOMPARE(d.EditMakerName->text(), QStringLiteral("changed"));
        }
    });

    QCOMPARE(!openAfterAction, closes);
    QCOMPARE(result, confirmed);
    // Cancelling with a changed field doesn't ask for confirmation.
    QVERIFY(FUi->Messages().empty());
    TTextureInfo expected = before;
    if (confirmed)
        expected.MakerName = "changed";
    QCOMPARE(Describe(info), Describe(expected));
}

void TestDialogs::refusedNumberKeepsDialogOpen() {
    // A number the size field refuses keeps the focus there: the OK click then
    // finds another control active and neither validates nor closes.
    TTextureInfo info = ExistingRecord();
    const TTextureInfo before = info;
    const bool confirmed = Run(info, [&](TDlgEditMaterial& d) {
        // The text is typed without complaint. It is judged when the focus leaves the field, which
        // the following click on OK brings about.
        ReplaceText(d.REditRealSize, QStringLiteral("abc"));
        ClickOK(d);
        QVERIFY(d.isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d.REditRealSize));
        // The field has gone back to the number it had before, shown with its three decimals.
        QCOMPARE(d.REditRealSize->text(), QStringLiteral("2.500"));
        // The entry is valid again, so the same click now goes through and confirms the dialog.
        ClickOK(d);
    });
    QVERIFY(confirmed);
    QVERIFY(FUi->Messages().empty());
    QCOMPARE(Describe(info), Describe(before));
}

// ---------------------------------------------------------------------------
// Mapping style

void TestDialogs::mappingStyle_data() {
    QTest::addColumn<bool>("byCount");
    // A negative number stands for presses of Up.
    QTest::addColumn<int>("keysDown"); // presses of Down on the combo box
    QTest::addColumn<int>("storedCount");
    QTest::addColumn<QString>("typedCount"); // "" types nothing
    QTest::addColumn<bool>("countShown");
    // Compared only when the count is shown at the end; otherwise the record has to keep its
    // stored count.
    QTest::addColumn<int>("writtenCount");

    QTest::newRow("by size, untouched") << false << 0 << 7 << QString() << false << 7;
    QTest::newRow("by count, untouched") << true << 0 << 7 << QString() << true << 7;
    QTest::newRow("by size, changed to by count") << false << 1 << 7 << QString() << true << 7;
    QTest::newRow("by count, changed to by size") << true << -1 << 7 << QString() << false << 7;
    QTest::newRow("count typed") << true << 0 << 7 << QStringLiteral("16") << true << 16;
    QTest::newRow("count typed, then by size: the file's count stays")
        << true << -1 << 7 << QStringLiteral("16") << false << 7;
    // A count of 0 left by older versions cannot be drawn with: it starts at 1.
    QTest::newRow("count 0 of an old file") << true << 0 << 0 << QString() << true << 1;
    // A stored count over 9999 is treated like 0: the field starts at 1 and that is what OK
    // writes.
    QTest::newRow("count above the range") << true << 0 << 12000 << QString() << true << 1;
    QTest::newRow("largest") << true << 0 << 7 << QStringLiteral("9999") << true << 9999;
    // Outside 1 to 9999 the field refuses the entry as the size field does: the count it had
    // stays.
    QTest::newRow("0 typed is refused") << true << 0 << 7 << QStringLiteral("0") << true << 7;
    // Five characters fit the field's maximum length of 5, so it is the range and not the length
    // that refuses this entry.
    QTest::newRow("10000 typed is refused")
        << true << 0 << 7 << QStringLiteral("10000") << true << 7;
    QTest::newRow("a fraction is refused") << true << 0 << 7 << QStringLiteral("2.5") << true << 7;
}

void TestDialogs::mappingStyle() {
    QFETCH(bool, byCount);
    QFETCH(int, keysDown);
    QFETCH(int, storedCount);
    QFETCH(QString, typedCount);
    QFETCH(bool, countShown);
    QFETCH(int, writtenCount);

    TTextureInfo info = ExistingRecord();
    info.ByCount = byCount;
    info.SheetCount = storedCount;
    const bool confirmed = Run(info, [&](TDlgEditMaterial& d) {
        QCOMPARE(d.ComboBoxMappingStyle->currentIndex(), byCount ? 1 : 0);
        // Checked before anything is pressed, so it proves that loading the record already shows
        // the right field.
        QCOMPARE(d.REditSheetCount->isVisible(), byCount);
        // The rows that type a count all start by count, where the field is visible and can be
        // clicked.
        if (!typedCount.isEmpty())
            ReplaceText(d.REditSheetCount, typedCount);
        // Moving the focus away makes the count field judge what was typed. A refused entry is
        // back at its old count before OK is clicked, so one click is enough to confirm, unlike in
        // refusedNumberKeepsDialogOpen.
        d.ComboBoxMappingStyle->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < std::abs(keysDown); ++i)
            PressKey(keysDown > 0 ? Qt::Key_Down : Qt::Key_Up);
        // The size field, its label and its unit become the count's, in the same place.
        QCOMPARE(d.REditSheetCount->isVisible(), countShown);
        QCOMPARE(d.REditRealSize->isVisible(), !countShown);
        QCOMPARE(d.Label6->text(), countShown ? Utf8("枚数") : Utf8("サイズ"));
        QCOMPARE(d.Label7->text(), countShown ? Utf8("枚") : Utf8("m"));
        QVERIFY(d.Label6->isEnabled());
        QVERIFY(d.Label8->isEnabled());
        // The hidden size keeps its value while the style is switched, so switching back loses
        // nothing.
        QCOMPARE(d.REditRealSize->dbValue(), 2.5);
        ClickOK(d);
    });
    QVERIFY(confirmed);
    QCOMPARE(info.ByCount, countShown);
    QCOMPARE(info.RealSize, 2.5);
    // When the dialog ends by size, the count typed before is dropped: the row with 16 typed still
    // writes 7.
    QCOMPARE(info.SheetCount, countShown ? writtenCount : storedCount);
}

void TestDialogs::mappingStyleSetByExecuteRaisesNoChangeEvent() {
    TTextureInfo info = ExistingRecord();
    info.ByCount = true;
    // Built here and not by Run, because the spy has to be attached before Execute sets the combo
    // box.
    auto* d = new TDlgEditMaterial(&FMainWindow);
    QSignalSpy changes(d->ComboBoxMappingStyle, &QComboBox::currentIndexChanged);
    RunOn(d, info, [&](TDlgEditMaterial& shown) {
        QCOMPARE(shown.ComboBoxMappingStyle->currentIndex(), 1);
        // The index went from 0 to 1 without a signal. The count field is visible all the same, so
        // loading has to arrange the fields itself and can't count on the change event to do it.
        QCOMPARE(changes.count(), 0);
        QVERIFY(shown.REditSheetCount->isVisible());
    });
}

// ---------------------------------------------------------------------------
// Texture picking

void TestDialogs::fileDialogRequest() {
    TTextureInfo fresh = NewRecord();
    // std::nullopt stands for a file dialog the user cancels. One answer is queued for each of the
    // two dialogs.
    FUi->AnswerFileDialog(std::nullopt);
    Run(fresh, [&](TDlgEditMaterial& d) { QTest::mouseClick(d.SpeedButton, Qt::LeftButton); });
    TTextureInfo existing = ExistingRecord();
    FUi->AnswerFileDialog(std::nullopt);
    Run(existing, [&](TDlgEditMaterial& d) { QTest::mouseClick(d.SpeedButton, Qt::LeftButton); });

    QCOMPARE(FUi->FileDialogs().size(), std::size_t(2));
    const FileDialogRequest& forNew = FUi->FileDialogs()[0];
    QCOMPARE(forNew.kind, FileDialogRequest::Kind::Open);
    QVERIFY(Bytes(forNew.filter).startsWith(Bytes(Sjis("ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙ(*.bmp)|*.bmp|"))));
    QCOMPARE(Bytes(forNew.defaultExt), QByteArray(".bmp"));
    // The start folder of a new material ends with a path delimiter, while the one taken from an
    // existing texture further down has none.
    QCOMPARE(Bytes(forNew.initialDir), Bytes(ExecutableFolder()));
    QVERIFY(forNew.initialDir.ends_with(PathDelimiter));
    QVERIFY(forNew.fileName.empty());
    const FileDialogRequest& forExisting = FUi->FileDialogs()[1];
    QCOMPARE(Bytes(forExisting.initialDir), FTextures.path().toUtf8());
    QCOMPARE(Bytes(forExisting.fileName), Bytes(TexturePath("brick.bmp")));
}

void TestDialogs::pickingTexture_data() {
    QTest::addColumn<QByteArray>("picked");   // file name in the texture folder
    QTest::addColumn<QByteArray>("stored");   // the record's texture file name after OK
    QTest::addColumn<QColor>("previewColor"); // red: the record's own texture stayed
    QTest::addColumn<QByteArray>("missing");  // the bitmap a refusal names, "" for none

    QTest::newRow("bitmap") << QByteArray("stone.bmp") << QByteArray("stone.bmp")
                            << QColor(Qt::blue) << QByteArray();
    // There is no stone.png in the folder. The extension is replaced by .bmp and the bitmap with
    // that name is looked for and stored.
    QTest::newRow("other extension: its bitmap stored")
        << QByteArray("stone.png") << QByteArray("stone.bmp") << QColor(Qt::blue) << QByteArray();
    QTest::newRow("text file: its bitmap stored")
        << QByteArray("stone.txt") << QByteArray("stone.bmp") << QColor(Qt::blue) << QByteArray();
    // A name without an extension gets .bmp appended in the same way.
    QTest::newRow("no extension") << QByteArray("stone") << QByteArray("stone.bmp")
                                  << QColor(Qt::blue) << QByteArray();
#ifdef _WIN32
    // Windows finds the file under either case itself; the name picked is kept.
    QTest::newRow("name in other case: the name picked stored")
        << QByteArray("moss.bmp") << QByteArray("moss.bmp") << QColor(Qt::green) << QByteArray();
#else
    QTest::newRow("name in other case: the file found stored")
        << QByteArray("moss.bmp") << QByteArray("Moss.BMP") << QColor(Qt::green) << QByteArray();
#endif
    QTest::newRow("missing: refused") << QByteArray("missing.bmp") << QByteArray("brick.bmp")
                                      << QColor(Qt::red) << QByteArray("missing.bmp");
    // The refusal names brick2.bmp, the file that was looked for, and not the brick2.jpg that was
    // picked.
    QTest::newRow("missing bitmap form: refused")
        << QByteArray("brick2.jpg") << QByteArray("brick.bmp") << QColor(Qt::red)
        << QByteArray("brick2.bmp");
}

void TestDialogs::pickingTexture() {
    QFETCH(QByteArray, picked);
    QFETCH(QByteArray, stored);
    QFETCH(QColor, previewColor);
    QFETCH(QByteArray, missing);

    if (!missing.isEmpty())
        FUi->AnswerMessage(IDOK);
    TTextureInfo info = ExistingRecord();
    const bool confirmed = Run(info, [&](TDlgEditMaterial& d) {
        PickTexture(d, TexturePath(picked.constData()));
        QCOMPARE(Bytes(d.OpenDialog.FileName), Bytes(TexturePath(stored.constData())));
        QVERIFY(d.Image->HasPicture());
        QCOMPARE(PreviewColor(d), previewColor);
        // OK succeeds after a refused pick too, because the record's own texture is still chosen
        // and shown.
        ClickOK(d);
    });
    QVERIFY(confirmed);
    QCOMPARE(Bytes(info.TextureFile), Bytes(TexturePath(stored.constData())));
    if (missing.isEmpty()) {
        QCOMPARE(FUi->Messages().size(), std::size_t(0));
        return;
    }
    QCOMPARE(FUi->Messages().size(), std::size_t(1));
    const ShownMessage& shown = FUi->Messages().front();
    QCOMPARE(Bytes(shown.title), Bytes(Sjis("入力エラー")));
    // The message carries the full path of the missing bitmap on a line of its own after a
    // carriage return.
    QCOMPARE(Bytes(shown.text), Bytes(Sjis("次のテクスチャ画像が見つかりませんでした。\r") +
                                      TexturePath(missing.constData())));
    QCOMPARE(shown.flags, unsigned(MB_OK | MB_ICONERROR));
}

// A new material keeps no texture after a refused pick: OK still asks for one.
void TestDialogs::refusedPickOfANewMaterialLeavesItWithoutTexture() {
    FUi->AnswerMessage(IDOK); // the missing bitmap
    FUi->AnswerMessage(IDOK); // OK without a picture
    TTextureInfo info = NewRecord();
    const bool confirmed = Run(info, [&](TDlgEditMaterial& d) {
        // Looked for as notes.bmp, which doesn't exist. There is no earlier texture to fall back
        // on, so picture and file name both stay empty.
        PickTexture(d, TexturePath("notes.txt"));
        QVERIFY(!d.Image->HasPicture());
        QVERIFY(d.OpenDialog.FileName.empty());
        ReplaceText(d.EditMethodName, QStringLiteral("x"));
        ClickOK(d);
        QVERIFY(d.isVisible());
    });
    // The second message left the dialog open, and RunOn cancelled it after the script.
    QVERIFY(!confirmed);
    QCOMPARE(FUi->Messages().size(), std::size_t(2));
    QCOMPARE(Bytes(FUi->Messages()[1].text), Bytes(Sjis("[テクスチャの設定]が未設定です。\r\r")));
}

void TestDialogs::cancelledPickChangesNothing() {
    TTextureInfo info = ExistingRecord();
    const bool confirmed = Run(info, [&](TDlgEditMaterial& d) {
        // First a cancelled file dialog, which must leave name and preview alone, then a
        // successful pick that is thrown away by cancelling the dialog as a whole.
        FUi->AnswerFileDialog(std::nullopt);
        QTest::mouseClick(d.SpeedButton, Qt::LeftButton);
        QCOMPARE(Bytes(d.OpenDialog.FileName), Bytes(TexturePath("brick.bmp")));
        QCOMPARE(PreviewColor(d), QColor(Qt::red));
        // A texture picked and then cancelled with the dialog changes nothing.
        PickTexture(d, TexturePath("stone.bmp"));
        QTest::mouseClick(d.CancelBitBtn, Qt::LeftButton);
    });
    QVERIFY(!confirmed);
    QCOMPARE(Bytes(info.TextureFile), Bytes(TexturePath("brick.bmp")));
}

void TestDialogs::pickedUnreadableTexture() {
    FUi->AnswerMessage(IDOK);
    TTextureInfo info = ExistingRecord();
    const bool confirmed = Run(info, [&](TDlgEditMaterial& d) {
        PickTexture(d, TexturePath("bad.bmp"));
        QVERIFY(d.isVisible());
        // The preview goes on showing the old texture after the failed read; the path of the
        // unreadable file isn't taken over.
        QCOMPARE(PreviewColor(d), QColor(Qt::red));
        ClickOK(d);
    });
    QVERIFY(confirmed);
    QCOMPARE(FUi->Messages().size(), std::size_t(1));
    const ShownMessage& shown = FUi->Messages().front();
    QCOMPARE(Bytes(shown.title), Bytes(Sjis("IOエラー")));
    QCOMPARE(Bytes(shown.text),
             Bytes(Sjis("次のテクスチャ画像を読み込めませんでした。\r") + TexturePath("bad.bmp")));
    QCOMPARE(shown.flags, unsigned(MB_OK | MB_ICONERROR));
    // The record keeps the picture its preview shows.
    QCOMPARE(Bytes(info.TextureFile), Bytes(TexturePath("brick.bmp")));
}

void TestDialogs::unreadableTextureOnOpening() {
    FUi->AnswerMessage(IDOK); // the unreadable texture
    FUi->AnswerMessage(IDOK); // OK without a picture
    TTextureInfo info = ExistingRecord();
    info.TextureFile = TexturePath("bad.bmp");
    const bool confirmed = Run(info, [&](TDlgEditMaterial& d) {
        // The report may come up a moment after the read has finished, so the count is waited for.
        QTRY_COMPARE(FUi->Messages().size(), std::size_t(1));
        QVERIFY(d.isVisible());
        QVERIFY(!d.Image->HasPicture());
        // The file name stays although there is no picture. OK below still says that the texture
        // is not set, so the check goes by the picture shown and not by the name.
        QCOMPARE(Bytes(d.OpenDialog.FileName), Bytes(TexturePath("bad.bmp")));
        ClickOK(d);
        QVERIFY(d.isVisible());
        // A readable pick clears the way, and the next OK confirms without another message.
        PickTexture(d, TexturePath("stone.bmp"));
        ClickOK(d);
    });
    QVERIFY(confirmed);
    QCOMPARE(FUi->Messages().size(), std::size_t(2));
    QCOMPARE(Bytes(FUi->Messages()[0].title), Bytes(Sjis("IOエラー")));
    QCOMPARE(Bytes(FUi->Messages()[0].text),
             Bytes(Sjis("次のテクスチャ画像を読み込めませんでした。\r") + TexturePath("bad.bmp")));
    QCOMPARE(FUi->Messages()[0].flags, unsigned(MB_OK | MB_ICONERROR));
    QCOMPARE(Bytes(FUi->Messages()[1].text), Bytes(Sjis("[テクスチャの設定]が未設定です。\r\r")));
    QCOMPARE(Bytes(info.TextureFile), Bytes(TexturePath("stone.bmp")));
}

// ---------------------------------------------------------------------------
// Range texts in the status bar

void TestDialogs::rangeTexts_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("status");

    // The texts for the length limits start without a blank, while those for the numeric ranges
    // below have one in front. The comparison is exact, so the difference matters.
    const QString fifty = Utf8("範囲：半角50文字まで");
    QTest::newRow("method name") << QStringLiteral("EditMethodName") << fifty;
    QTest::newRow("maker name") << QStringLiteral("EditMakerName") << fifty;
    QTest::newRow("telephone") << QStringLiteral("EditTelephoneNo") << Utf8("範囲：半角20文字まで");
    QTest::newRow("home page") << QStringLiteral("EditURL") << fifty;
    QTest::newRow("remark") << QStringLiteral("EditNotice") << fifty;
    QTest::newRow("size") << QStringLiteral("REditRealSize") << Utf8(" 範囲：0.000～999.999");
    QTest::newRow("count") << QStringLiteral("REditSheetCount") << Utf8(" 範囲：1～9999");
    QTest::newRow("unit price") << QStringLiteral("REditUnitPrice")
                                << Utf8(" 範囲：0.000～9999.999");
}

void TestDialogs::rangeTexts() {
    QFETCH(QString, field);
    QFETCH(QString, status);

    TTextureInfo info = ExistingRecord();
    // The count field is on screen only when the record is mapped by count; for the other rows the
    // size field has to be there.
    info.ByCount = field == QLatin1String("REditSheetCount");
    Run(info, [&](TDlgEditMaterial& d) {
        const std::map<QString, QWidget*> fields = {
            {QStringLiteral("EditMethodName"), d.EditMethodName},
            {QStringLiteral("EditMakerName"), d.EditMakerName},
            {QStringLiteral("EditTelephoneNo"), d.EditTelephoneNo},
            {QStringLiteral("EditURL"), d.EditURL},
            {QStringLiteral("EditNotice"), d.EditNotice},
            {QStringLiteral("REditRealSize"), d.REditRealSize},
            {QStringLiteral("REditSheetCount"), d.REditSheetCount},
            {QStringLiteral("REditUnitPrice"), d.REditUnitPrice},
        };
        // Empty on opening, since the focus starts on OK, which has no range to show.
        QCOMPARE(d.Inp_Status->PanelText(), QString());
        ClickInto(fields.at(field));
        QCOMPARE(d.Inp_Status->PanelText(), status);
        // Leaving by Tab empties the panel.
        PressKey(Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != fields.at(field));
        // The next field in the tab order may put its own range into the panel. It can be expected
        // to be empty only where Tab leads to the combo box or to OK, as it does from the remark
        // and from the size or count.
        if (QApplication::focusWidget() == d.ComboBoxMappingStyle ||
            QApplication::focusWidget() == d.OKBitBtn)
            QCOMPARE(d.Inp_Status->PanelText(), QString());
        // Leaving by a click on a button empties it too.
        ClickInto(fields.at(field));
        QCOMPARE(d.Inp_Status->PanelText(), status);
        // The click moves the focus to the help button, which has no range text.
        QTest::mouseClick(d.HelpBitBtn, Qt::LeftButton);
        QCOMPARE(d.Inp_Status->PanelText(), QString());
    });
}

void TestDialogs::comboBoxLeavesStatusEmpty() {
    TTextureInfo info = ExistingRecord();
    Run(info, [&](TDlgEditMaterial& d) {
        ClickInto(d.EditNotice);
        QCOMPARE(d.Inp_Status->PanelText(), Utf8("範囲：半角50文字まで"));
        // Goes from a field with a text through the combo box without one to a field with another.
        // This shows both the clearing and the new text.
        PressKey(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d.ComboBoxMappingStyle));
        QCOMPARE(d.Inp_Status->PanelText(), QString());
        PressKey(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d.REditRealSize));
        QCOMPARE(d.Inp_Status->PanelText(), Utf8(" 範囲：0.000～999.999"));
    });
}

void TestDialogs::rangeTextIsTheShortHint_data() {
    QTest::addColumn<QByteArray>("hint"); // code page 932 bytes
    QTest::addColumn<QString>("status");

    QTest::newRow("no bar: the whole hint")
        << QByteArray("1.0-2.0") << QStringLiteral(" 範囲：1.0-2.0");
    QTest::newRow("first bar ends it") << QByteArray("a|b|c") << QStringLiteral(" 範囲：a");
    QTest::newRow("bar at the start") << QByteArray("|long") << QStringLiteral(" 範囲：");
    // 0x83 0x7C is "ポ": its second byte is no bar.
    QTest::newRow("double-byte character with 0x7C")
        << QByteArray("\x83\x7C|x") << QStringLiteral(" 範囲：ポ");
}

void TestDialogs::rangeTextIsTheShortHint() {
    QFETCH(QByteArray, hint);
    QFETCH(QString, status);

    TTextureInfo info = ExistingRecord();
    Run(info, [&](TDlgEditMaterial& d) {
        // The hint is replaced before the field is entered, because the status text is made from
        // it at that moment.
        d.REditUnitPrice->setHint(hint.toStdString());
        ClickInto(d.REditUnitPrice);
        QCOMPARE(d.Inp_Status->PanelText(), status);
    });
}

// ---------------------------------------------------------------------------
// Text fields and code page 932

void TestDialogs::textFieldsRefuseCharactersOutsideCodePage932_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("beeps"); // one for each refused character

    QTest::newRow("ascii") << QStringLiteral("abc") << QStringLiteral("abc") << 0;
    QTest::newRow("kanji and kana") << Utf8("景観ｱｲ") << Utf8("景観ｱｲ") << 0;
    QTest::newRow("wave dash as code page 932 has it") << Utf8("～") << Utf8("～") << 0;
    // The emoji is two UTF-16 units but one character and one key press, so a single beep is
    // expected.
    QTest::newRow("emoji") << Utf8("a😀b") << QStringLiteral("ab") << 1;
    QTest::newRow("accented latin") << Utf8("café") << QStringLiteral("caf") << 1;
    QTest::newRow("hangul") << Utf8("x한y한") << QStringLiteral("xy") << 2;
}

void TestDialogs::textFieldsRefuseCharactersOutsideCodePage932() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, beeps);

    // The edit field is tried by itself, outside the dialog, and needs to be shown and focused
    // before it takes keys.
    TAnsiEdit edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    edit.setFocus();
    TypeText(&edit, typed);
    QCOMPARE(edit.text(), shown);
    // The bytes have to match the text that is left, so a refused character doesn't linger in the
    // value either.
    QCOMPARE(Bytes(edit.AnsiValue()), Bytes(*FromQString(shown)));
    // A refused character beeps, so the user knows why nothing appeared.
    QCOMPARE(FUi->Beeps(), beeps);

    // A paste holding such a character is refused as a whole, with one beep.
    edit.clear();
    QGuiApplication::clipboard()->setText(typed);
    edit.paste();
    // Equal `typed` and `shown` mean that the row has no character to refuse. Otherwise nothing at
    // all is pasted, not even the allowed part.
    QCOMPARE(edit.text(), typed == shown ? shown : QString());
    // The count goes on from the typing above, so the expected value is a sum: two for the hangul
    // row typed and one more for the paste makes three.
    QCOMPARE(FUi->Beeps(), beeps + (typed == shown ? 0 : 1));
}

void TestDialogs::pastedLineBreaksAreDropped_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");
    QTest::newRow("line with its ending") << QStringLiteral("one\n") << QStringLiteral("one");
    QTest::newRow("two lines") << QStringLiteral("a\r\nb") << QStringLiteral("ab");
    QTest::newRow("lone CR") << QStringLiteral("a\rb") << QStringLiteral("ab");
    // U+F70A is the private character that stands for the byte 0x0A. It is no line break on screen
    // but would become one when the text is written as bytes, so it has to be dropped too.
    QTest::newRow("escaped line feed byte")
        << QStringLiteral("a") + QChar(0xF70A) + QStringLiteral("b") << QStringLiteral("ab");
    QTest::newRow("japanese") << Utf8("御影石\n") << Utf8("御影石");
    QTest::newRow("end-of-file byte") << QStringLiteral("a\x1A") << QStringLiteral("a");
}

// A line break in a value would split its record line in the table file.
void TestDialogs::pastedLineBreaksAreDropped() {
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    TAnsiEdit edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    edit.setFocus();
    QGuiApplication::clipboard()->setText(pasted);
    // Pasted with Ctrl+V and not by calling paste(), so the way a user's key takes is covered.
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.text(), kept);
    const AnsiString bytes = edit.AnsiValue();
    // The text on screen isn't proof enough, since an escaped byte looks different there; what
    // counts is that the bytes to be stored contain none of the three.
    QVERIFY(bytes.find_first_of("\r\n\x1A") == AnsiString::npos);
}

void TestDialogs::textFieldsHaveNoLengthLimitWhileTyping() {
    TTextureInfo info = NewRecord();
    Run(info, [&](TDlgEditMaterial& d) {
        for (TAnsiEdit* field :
             {d.EditMethodName, d.EditMakerName, d.EditTelephoneNo, d.EditURL, d.EditNotice}) {
            // 80 characters exceed both the limit of 50 and the telephone's 20. The lengths are
            // checked on OK, and here the dialog is cancelled, so no message is expected.
            ReplaceText(field, Repeat(QStringLiteral("x"), 80));
            QCOMPARE(field->text().size(), 80);
        }
    });
}

void TestDialogs::editTextRoundTrip_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("ascii") << QByteArray("abc") << QStringLiteral("abc");
    QTest::newRow("kanji with 0x5C second byte") << QByteArray("\x95\x5C") << Utf8("表");
    // 0x20 can't be a second byte, so 0x81 and 0x20 are escaped one by one. Each becomes the
    // character U+F700 plus its value, here U+F781 and U+F720.
    QTest::newRow("invalid second byte")
        << QByteArray("a\x81\x20z")
        << QStringLiteral("a") + QChar(0xF781) + QChar(0xF720) + QStringLiteral("z");
    QTest::newRow("byte 0xFF") << QByteArray("\xFF") << QString(QChar(0xF7FF));
    // The valid pair before it is decoded as usual, and only the leftover lead byte is escaped.
    QTest::newRow("lead byte at the end")
        << QByteArray("\x95\x5C\x82") << Utf8("表") + QChar(0xF782);
}

void TestDialogs::editTextRoundTrip() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    QCOMPARE(AnsiToEditText(bytes.toStdString()), text);
    // The result is optional because a text may hold a character without a code page 932 form.
    // None of these rows does, so each has to give back its bytes unchanged.
    const std::optional<AnsiString> back = EditTextToAnsi(text);
    QVERIFY(back.has_value());
    QCOMPARE(Bytes(*back), bytes);
}

void TestDialogs::escapedBytesAreNoCodePage932Characters() {
    // The escapes must never be mistaken for a character code page 932 holds.
    for (char16_t c = 0xF700; c <= 0xF7FF; ++c)
        QVERIFY2(!FromQString(QString(QChar(c))).has_value(), qPrintable(QString::number(c, 16)));
    // A character that is neither in the code page nor an escape gives no bytes at all, not a
    // replacement character.
    QVERIFY(!EditTextToAnsi(Utf8("😀")).has_value());
}

// ---------------------------------------------------------------------------

void TestDialogs::helpOpensTheDialogTopicAndKeepsDialogOpen_data() {
    QTest::addColumn<bool>("byKey");
    QTest::newRow("ヘルプ button") << false;
    QTest::newRow("F1 in a field") << true;
}

void TestDialogs::helpOpensTheDialogTopicAndKeepsDialogOpen() {
    QFETCH(bool, byKey);
    // The recording stand-in viewer built for the help binding's tests.
    const std::string fakeViewer = "libhhctrl_fake.so";
    // The name is set before InitHtmlHelp so that the help binding works with the fake viewer.
    SetHtmlHelpLibraryName(fakeViewer);
    InitHtmlHelp();
    // The test opens the same library itself to get at the function that reports the last recorded
    // call.
    RuntimeLibrary viewer;
    QVERIFY(viewer.Load(fakeViewer));
    const auto lastCall =
        reinterpret_cast<FakeViewerLastCallFunction>(viewer.Resolve("FakeViewerLastCall"));
    QVERIFY(lastCall);
    // The viewer counts on from one row to the next, so the test compares with the count before
    // the action and expects exactly one more.
    const int callsBefore = lastCall()->count;
    const AnsiString helpFile = TexturePath("RIVUZAVIZ.chm");
    SetApplicationHelpFile(helpFile);

    TTextureInfo info = ExistingRecord();
    const bool confirmed = Run(info, [&](TDlgEditMaterial& d) {
        // Text not yet confirmed must survive the help call. It also leaves the focus in the
        // remark field, which is where F1 is sent.
        ReplaceText(d.EditNotice, QStringLiteral("kept"));
        if (byKey)
            PressKey(Qt::Key_F1);
        else
            QTest::mouseClick(d.HelpBitBtn, Qt::LeftButton);
        QVERIFY(d.isVisible());
        QCOMPARE(d.EditNotice->text(), QStringLiteral("kept"));
        QCOMPARE(d.EditMethodName->text(), Utf8("インターロッキング舗装"));
        ClickOK(d);
    });
    // Copied before the help binding is shut down, so nothing that happens later can change what
    // is compared below.
    const FakeViewerCall call = *lastCall();
    // Shut down ahead of the checks: a failing check returns from the test and would leave the
    // binding set up for the tests that follow.
    FinalizeHtmlHelp();
    SetHtmlHelpLibraryName("");

    QVERIFY(confirmed);
    QVERIFY(FUi->Messages().empty());
    QCOMPARE(Bytes(info.Notice), QByteArray("kept"));
    QCOMPARE(call.count, callsBefore + 1);
    QCOMPARE(call.window, ApplicationWindowHandle());
    QCOMPARE(QByteArray(call.file), Bytes(helpFile));
    QCOMPARE(call.command, HH_HELP_CONTEXT);
    // With HH_HELP_CONTEXT the data argument is the number of the help topic to open.
    QCOMPARE(call.data, std::uintptr_t(1000));
}

// A screen reader names every field of the dialog, the count too.
void TestDialogs::everyFieldHasAnAccessibleName() {
    TDlgEditMaterial d;
    const QList<QWidget*> fields = {d.EditMethodName, d.SpeedButton,     d.Image,
                                    d.EditMakerName,  d.EditTelephoneNo, d.EditURL,
                                    d.REditUnitPrice, d.EditNotice,      d.ComboBoxMappingStyle,
                                    d.REditRealSize,  d.REditSheetCount};
    QStringList names;
    for (QWidget* field : fields) {
        QVERIFY2(!field->accessibleName().isEmpty(), field->metaObject()->className());
        names << field->accessibleName();
    }
    // removeDuplicates returns how many entries it took out, so 0 means that no two fields share a
    // name.
    QCOMPARE(names.removeDuplicates(), 0);
    QCOMPARE(d.REditSheetCount->accessibleName(), Utf8("枚数"));
}

void TestDialogs::dialogIsDeletedAfterExecute_data() {
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
}

void TestDialogs::dialogIsDeletedAfterExecute() {
    QFETCH(bool, confirm);
    TTextureInfo info = ExistingRecord();
    // A QPointer turns null when its object is deleted, so it can be asked about the dialog after
    // its end without touching freed memory.
    QPointer<TDlgEditMaterial> dialog;
    const bool confirmed = Run(
        info,
        [&](TDlgEditMaterial& d) {
            // In the other row the script does nothing and RunOn cancels the dialog.
            if (confirm)
                ClickOK(d);
        },
        &dialog);
    QCOMPARE(confirmed, confirm);
    // Still there when Execute returns, so that the caller could read it...
    QVERIFY(!dialog.isNull());
    QVERIFY(!dialog->isVisible());
    // ...and gone once the event loop runs.
    QTRY_VERIFY(dialog.isNull());
}

// ---------------------------------------------------------------------------
// Texture pictures

// `count` paths /t/0.bmp, /t/1.bmp, ... each `times` times in a row, then
// the path in Shift_JIS.
static std::vector<AnsiString> TexturePaths(int count, int times) {
    std::vector<AnsiString> paths;
    // Repeats stand next to each other: with count 2 and times 3 the list is /t/0.bmp three times,
    // then /t/1.bmp three times.
    for (int i = 0; i < count; ++i)
        for (int t = 0; t < times; ++t)
            paths.push_back("/t/" + std::to_string(i) + ".bmp");
    return paths;
}

// `to` is not included, and every path has a carriage return in front: from 0 to 2 gives
// "\r/t/0.bmp\r/t/1.bmp". An equal start and end give an empty text.
static AnsiString ListedPaths(int from, int to) {
    AnsiString lines;
    for (int i = from; i < to; ++i)
        lines += "\r/t/" + std::to_string(i) + ".bmp";
    return lines;
}

void TestDialogs::unreadableTexturesMessage_data() {
    QTest::addColumn<std::vector<AnsiString>>("files");
    QTest::addColumn<AnsiString>("lines"); // after the first line
    // Without files the message is its first line alone.
    QTest::newRow("none") << std::vector<AnsiString>{} << AnsiString();
    QTest::newRow("two, one in Shift_JIS") << std::vector<AnsiString>{"/a/b.bmp", Sjis("/表/c.bmp")}
                                           << AnsiString("\r/a/b.bmp\r" + Sjis("/表/c.bmp"));
    QTest::newRow("120 rows of one broken bitmap") << TexturePaths(1, 120) << ListedPaths(0, 1);
    QTest::newRow("repeats keep the first order")
        << std::vector<AnsiString>{"/b.bmp", "/a.bmp", "/b.bmp", "/c.bmp", "/a.bmp"}
        << AnsiString("\r/b.bmp\r/a.bmp\r/c.bmp");
    // 40 entries but 20 different files. The limit applies after the repeats are removed, so there
    // is no line for further files.
    QTest::newRow("20 files, all listed") << TexturePaths(20, 2) << ListedPaths(0, 20);
    QTest::newRow("21 files") << TexturePaths(21, 1) << ListedPaths(0, 20) + Sjis("\rほか 1 件");
    // 360 entries of 120 different files: 20 are listed and the last line counts the other 100. It
    // counts files and not entries, which would give 340.
    QTest::newRow("120 files, each three times")
        << TexturePaths(120, 3) << ListedPaths(0, 20) + Sjis("\rほか 100 件");
}

void TestDialogs::unreadableTexturesMessage() {
    QFETCH(std::vector<AnsiString>, files);
    QFETCH(AnsiString, lines);
    QCOMPARE(Bytes(UnreadableTexturesTitle()), Bytes(Sjis("IOエラー")));
    QCOMPARE(Bytes(UnreadableTexturesMessage(files)),
             Bytes(Sjis("次のテクスチャ画像を読み込めませんでした。") + lines));
}

void TestDialogs::loadTexturePicture() {
    bool exists = false;
    std::optional<QImage> picture = LoadTexturePicture(TexturePath("brick.bmp"), &exists);
    QVERIFY(picture.has_value());
    QVERIFY(exists);
    QCOMPARE(picture->pixelColor(0, 0), QColor(Qt::red));

    // Neither the stem nor the extension has the case of the file on disk, Moss.BMP, and it is
    // found nevertheless.
    picture = LoadTexturePicture(TexturePath("MOSS.bmp"), &exists);
    QVERIFY(picture.has_value());
    QCOMPARE(picture->pixelColor(0, 0), QColor(Qt::green));

    picture = LoadTexturePicture(TexturePath("bad.bmp"), &exists);
    QVERIFY(!picture.has_value());
    // `exists` separates a file that can't be read from one that isn't there; both return no
    // picture, but the user is told something different.
    QVERIFY(exists);

    picture = LoadTexturePicture(TexturePath("none.bmp"), &exists);
    QVERIFY(!picture.has_value());
    QVERIFY(!exists);

    // A folder is no picture file.
    picture = LoadTexturePicture(FTextures.path().toStdString(), &exists);
    QVERIFY(!picture.has_value());
    QVERIFY(!exists);

    // A picture of another format larger than the preview is read scaled down to it.
    QImage wide(300, 40, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    QVERIFY(wide.save(QString::fromStdString(TexturePath("wide.png")), "PNG"));
    // Width and height are each cut to the bound by themselves: 300 becomes 151, while 40 is
    // already below and stays. The proportions are not kept, which would have given a height of
    // about 20.
    picture = LoadTexturePicture(TexturePath("wide.png"), &exists, QSize(151, 151));
    QVERIFY(picture.has_value());
    QCOMPARE(picture->size(), QSize(151, 40));
    // The last pixel of the scaled picture, so the blue has to reach into its far corner.
    QCOMPARE(picture->pixelColor(150, 39), QColor(Qt::blue));
}

// ---------------------------------------------------------------------------

// Pictures of the dialog for a new and for an existing material, for a person
// to look at; only when SORVANE_SHOT_DIR names a folder.
void TestDialogs::screenshots() {
    const QString folder = qEnvironmentVariable("SORVANE_SHOT_DIR");
    // A variable that is unset and one that is empty both end here, and the test is reported as
    // skipped, not as passed.
    if (folder.isEmpty())
        QSKIP("SORVANE_SHOT_DIR not set");

    QImage bricks(64, 64, QImage::Format_RGB32);
    bricks.fill(QColor(170, 70, 50));
    {
        // The inner block ends the painter before the image is saved below.
        QPainter painter(&bricks);
        painter.setPen(QPen(QColor(220, 210, 200), 2));
        // Four courses of 16 pixels. The start of the upright joints alternates between 0 and 16
        // with a distance of 32, so the joints of one course lie over the middle of the bricks in
        // the next.
        for (int y = 0; y < 64; y += 16) {
            painter.drawLine(0, y, 64, y);
            for (int x = (y / 16) % 2 * 16; x < 64; x += 32)
                painter.drawLine(x, y, x, y + 16);
        }
    }
    QVERIFY(bricks.save(FTextures.path() + QStringLiteral("/bricks.bmp"), "BMP"));

    TTextureInfo fresh = NewRecord();
    Run(fresh, [&](TDlgEditMaterial& d) {
        // Lets pending paint events run before the dialog is grabbed.
        QTest::qWait(200);
        QVERIFY(d.grab().save(folder + QStringLiteral("/dialog-new.png")));
    });
    TTextureInfo existing = ExistingRecord();
    existing.TextureFile = TexturePath("bricks.bmp");
    Run(existing, [&](TDlgEditMaterial& d) {
        // With the focus in this field the picture also shows a range text in the status panel.
        ClickInto(d.REditRealSize);
        QTest::qWait(200);
        QVERIFY(d.grab().save(folder + QStringLiteral("/dialog-existing.png")));
    });
    TTextureInfo byCount = ExistingRecord();
    byCount.TextureFile = TexturePath("bricks.bmp");
    // Shows the count field in the size field's place; the pictures before it show the layout by
    // size.
    byCount.ByCount = true;
    Run(byCount, [&](TDlgEditMaterial& d) {
        ClickInto(d.EditTelephoneNo);
        QTest::qWait(200);
        QVERIFY(d.grab().save(folder + QStringLiteral("/dialog-bycount.png")));
    });
}

// Creates the application object, then the test object, and runs it. The moc output is included
// below because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
