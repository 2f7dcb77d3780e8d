// Pictures in other formats picked as textures: conversion into 24-bit BMPs
// that the thumbnail maker reads, the questions asked before, and the picker's
// use of the result.
#include "ScriptedUi.h"

#include "dialogs/EditMaterial.h"
#include "dialogs/PictureImport.h"
#include "platform/files/FileReads.h"
#include "platform/files/WholeFile.h"
#include "platform/text/Encoding.h"
#include "platform/text/FileNames.h"
#include "thumbnails/BmpThumbnail.h"
#include "thumbnails/Thumbnail.h"

#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// The two colours differ strongly in red and blue, so even the loosest tolerance of 24 per channel
// cannot take one for the other.
const QColor Left(200, 30, 40);
const QColor Right(20, 60, 210);

// Left half one colour, right half another: enough to see a picture survive.
QImage TwoColourPicture(int width, int height, QImage::Format format = QImage::Format_RGB32) {
    // The image starts with uninitialised pixels, so the two rectangles have to cover all of it.
    // With an odd width the right part gets the extra column: width 5 gives 2 and 3.
    QImage picture(width, height, format);
    QPainter painter(&picture);
    painter.fillRect(0, 0, width / 2, height, Left);
    painter.fillRect(width / 2, 0, width - width / 2, height, Right);
    return picture;
}

// A GIF file of `picture` in its four-colour palette form. Qt reads GIF but
// does not write it: the codes are written uncompressed, a clear code before
// every second pixel keeping them three bits wide.
QByteArray GifBytes(const QImage& picture) {
    // Four entries fill the two-bit palette declared in the header below; the last two are padding
    // that a two-colour picture never uses.
    const QList<QRgb> palette = {Left.rgb(), Right.rgb(), qRgb(0, 0, 0), qRgb(255, 255, 255)};
    const QImage indexed = picture.convertToFormat(QImage::Format_Indexed8, palette);
    QByteArray gif("GIF89a");
    // GIF stores its 16-bit numbers low byte first: 300 becomes 0x2c, 0x01.
    const auto put16 = [&gif](int v) {
        gif.append(static_cast<char>(v & 0xff));
        gif.append(static_cast<char>(v >> 8));
    };
    put16(picture.width());
    put16(picture.height());
    // 0x81 sets the flag for a global table and the size field 1, meaning 2^(1+1) = 4 entries. The
    // zeros are the background index and the aspect ratio; they are appended as single chars
    // because a string literal would stop at the null.
    gif.append('\x81').append('\0').append('\0'); // global 4-colour table
    for (QRgb c : palette)
        gif.append(static_cast<char>(qRed(c)))
            .append(static_cast<char>(qGreen(c)))
            .append(static_cast<char>(qBlue(c)));
    // The comma opens an image block placed at 0,0 with the full size of the picture.
    gif.append(',');
    put16(0);
    put16(0);
    put16(picture.width());
    put16(picture.height());
    // A minimum code size of 2 reserves code 4 for clear and 5 for end, with 0 to 3 left for the
    // palette entries, and makes the first codes three bits wide.
    gif.append('\0').append('\2'); // no local table; minimum code size 2
    QByteArray codes;
    quint32 bits = 0;
    int count = 0;
    // Packs three-bit codes from the low end of each byte and carries the remainder over. Codes 4,
    // 0, 0 make nine bits: one byte 0x04 goes out and one bit stays in `bits`.
    const auto code = [&](int value) {
        bits |= static_cast<quint32>(value) << count;
        for (count += 3; count >= 8; count -= 8, bits >>= 8)
            codes.append(static_cast<char>(bits & 0xff));
    };
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x, ++n) {
            // A decoder adds a table entry for each code after the first that follows a clear, and
            // widens its codes once the table is full at three bits. Clearing after two pixels
            // stops it at one new entry, so the fixed width in `code` stays right.
            if (n % 2 == 0)
                code(4);
            code(indexed.pixelIndex(x, y));
        }
    // After the end code, up to seven bits may still be waiting; they go out as a last byte padded
    // with zeros.
    code(5);
    if (count > 0)
        codes.append(static_cast<char>(bits & 0xff));
    // Image data travels in sub-blocks that start with a length byte, hence at most 255 bytes
    // each. The zero-length block appended after the loop ends the data, and the semicolon ends
    // the file.
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        gif.append(static_cast<char>(block.size())).append(block);
    }
    return gif.append('\0').append(';');
}

QString Save(const QImage& picture, const QString& path, const char* format) {
    if (QByteArray(format) == "gif") {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(GifBytes(picture)) < 0)
            return QString();
        return path;
    }
    QImageWriter writer(path, format);
    if (!writer.write(picture))
        return QString();
    return path;
}

// Compares channel by channel with the limit included; a tolerance of 0 demands the exact colour.
// Alpha is ignored.
bool Near(QRgb actual, const QColor& expected, int tolerance) {
    return std::abs(qRed(actual) - expected.red()) <= tolerance &&
           std::abs(qGreen(actual) - expected.green()) <= tolerance &&
           std::abs(qBlue(actual) - expected.blue()) <= tolerance;
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads a little-endian number: bytes 18 00 (hex) give 24. The casts to unsigned char keep bytes
// above 0x7f from being sign-extended into the high half. The caller must make sure that `at + 1`
// is inside the array.
quint16 Le16(const QByteArray& bytes, int at) {
    return static_cast<quint16>(static_cast<unsigned char>(bytes[at]) |
                                static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// A path as the program holds and shows it: with the platform's own delimiter.
QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The result holds UTF-8 bytes with native delimiters. Message texts are different: the tests pass
// them through Cp932ToUtf8Lossy before comparing.
AnsiString Ansi(const QString& path) {
    return Native(path).toStdString();
}

// Windows finds a file under any letter case, and the program takes the name it was given there.
#ifdef _WIN32
constexpr Qt::CaseSensitivity FileNameCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity FileNameCase = Qt::CaseSensitive;
#endif

// The thumbnail the BMP reader itself makes of `path` (no fallback to a full decode).
BmpThumbnailResult ReadWithBmpReader(const QString& path) {
    // The descriptor belongs to this helper: the reader only borrows it, and it is closed once the
    // result has been made.
    const int fd = OpenFileForReads(Ansi(path));
    BmpThumbnailResult result = ReadBmpThumbnail(fd);
    CloseFileForReads(fd);
    return result;
}

} // namespace

// Qt Test calls init and cleanup around every test function and again around every row of its
// _data function, so each row starts with an empty folder and a fresh script of answers. The usual
// pattern is to queue answers in FUi, call the dialog's button handler, then check the messages,
// the dialog and the files on disk.
class TestPictureImport : public QObject {
    Q_OBJECT

private:
    // Deleting this object removes the folder with everything the test wrote into it.
    std::unique_ptr<QTemporaryDir> FDir;
    std::unique_ptr<ScriptedUi> FUi;
    // Only builds the name and creates nothing, unlike Folder; failedWriteIsReported depends on
    // that to get a folder that does not exist.
    QString Path(const QString& name) const { return FDir->filePath(name); }
    QString Folder(const QString& name) const {
        QDir(FDir->path()).mkpath(name);
        return FDir->filePath(name);
    }

private Q_SLOTS:
    void init();
    void cleanup();

    void offeredFormats();
    void convertsEachFormat_data();
    void convertsEachFormat();
    void transparentPartsBecomeWhite();
    void largePictureIsReduced();
    void convertedBitmapPath_data();
    void convertedBitmapPath();

    void pickConvertsBesideTheTable_data();
    void pickConvertsBesideTheTable();
    void pickAsksBeforeReplacingABitmap_data();
    void pickAsksBeforeReplacingABitmap();
    void declinedConversionChangesNothing();
    void unreadablePictureIsReported();
    void failedWriteIsReported();
    void bitmapPickIsNotConverted();
    void pictureWithItsBitmapBesideIsNotConverted();
};

void TestPictureImport::init() {
    // Assigning replaces whatever is still held, which matters when a failed check made cleanup
    // return before its resets.
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
    FUi = std::make_unique<ScriptedUi>();
}

void TestPictureImport::cleanup() {
    VERIFY_UI_CLEAN(*FUi);
    // Answers left over fail the test, so queuing an answer also asserts that the question was
    // really asked.
    QVERIFY(FUi->AllAnswersUsed());
    FUi.reset();
    FDir.reset();
}

void TestPictureImport::offeredFormats() {
    const std::vector<std::string> extensions = ConvertiblePictureExtensions();
    for (const char* always : {"png", "jpg", "jpeg", "gif"})
        QVERIFY2(std::find(extensions.begin(), extensions.end(), always) != extensions.end(),
                 always);
    // Bitmaps are used as they are, so they must not count as convertible, though the picker's
    // filter still lists them first.
    QVERIFY(std::find(extensions.begin(), extensions.end(), "bmp") == extensions.end());
    const QString filter = QString::fromStdString(Cp932ToUtf8Lossy(TexturePickerFilter()));
    // The trailing semicolon in the expected text requires at least one more pattern after jpeg.
    QVERIFY2(filter.contains(QStringLiteral("|*.bmp;*.png;*.jpg;*.jpeg;")), qPrintable(filter));
    // The extension is matched in any letter case and with folders in front; a bare "png" without
    // a dot is a name, not an extension.
    QVERIFY(IsConvertiblePicture("/x/Photo.JPG"));
    QVERIFY(IsConvertiblePicture("a.png"));
    QVERIFY(!IsConvertiblePicture("a.bmp"));
    QVERIFY(!IsConvertiblePicture("a.txt"));
    QVERIFY(!IsConvertiblePicture("png"));
}

void TestPictureImport::convertsEachFormat_data() {
    QTest::addColumn<QString>("extension");
    // Kept apart from the extension because Qt's writer names differ from the usual suffixes, as
    // in "jpeg" and jpg or "tiff" and tif.
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<int>("tolerance"); // lossy formats come back near the colour only
    QTest::newRow("png") << "png" << QByteArray("png") << 0;
    QTest::newRow("jpeg") << "jpg" << QByteArray("jpeg") << 24;
    QTest::newRow("tiff") << "tif" << QByteArray("tiff") << 0;
    QTest::newRow("gif") << "gif" << QByteArray("gif") << 0;
    QTest::newRow("webp") << "webp" << QByteArray("webp") << 24;
}

void TestPictureImport::convertsEachFormat() {
    QFETCH(QString, extension);
    QFETCH(QByteArray, format);
    QFETCH(int, tolerance);
    // GIF is made by the test itself; the others need Qt's writer.
    if (!IsConvertiblePicture("x." + extension.toStdString()) ||
        (format != "gif" && !QImageWriter::supportedImageFormats().contains(format)))
        QSKIP("this format cannot be written or read here");
    // Rows that get past the skip must really produce a file; an empty path here is a failure, not
    // another reason to skip.
    const QString picture =
        Save(TwoColourPicture(120, 60), Path(QStringLiteral("tile.") + extension), format);
    QVERIFY(!picture.isEmpty());
    const QString target = Path(QStringLiteral("tile.bmp"));

    QCOMPARE(ConvertPictureToBmp(Ansi(picture), Ansi(target)), PictureConversion::Converted);

    const QByteArray bytes = FileBytes(target);
    QVERIFY(bytes.startsWith("BM"));
    // The bit count sits at offset 28: 14 bytes of file header, then 14 bytes into the info
    // header.
    QCOMPARE(Le16(bytes, 28), quint16(24)); // bits per pixel
    // Reading without the fallback proves that the converted file suits the BMP reader itself;
    // MakeThumbnail below then covers the ordinary route.
    const BmpThumbnailResult thumbnail = ReadWithBmpReader(target);
    QCOMPARE(thumbnail.outcome, BmpThumbnailOutcome::Made);
    // The two points lie far from the border between the colours, where scaling or lossy
    // compression may mix them.
    QVERIFY(Near(thumbnail.thumbnail.pixel(5, 15), Left, tolerance));
    QVERIFY(Near(thumbnail.thumbnail.pixel(55, 15), Right, tolerance));
    // Starts as Missing so that Loaded can only have come from the call.
    TextureStatus status = TextureStatus::Missing;
    MakeThumbnail(Ansi(target), &status);
    QCOMPARE(status, TextureStatus::Loaded);
}

void TestPictureImport::transparentPartsBecomeWhite() {
    QImage picture(40, 20, QImage::Format_ARGB32);
    // Transparent pixels here are black with alpha 0. Merely dropping the alpha channel would turn
    // them black, so the white checked below shows real blending onto a background.
    picture.fill(Qt::transparent);
    // The painter is a temporary that ends with this statement, so the picture is no longer being
    // painted on when it is saved.
    QPainter(&picture).fillRect(0, 0, 20, 20, Left);
    const QString source = Save(picture, Path(QStringLiteral("glass.png")), "png");
    const QString target = Path(QStringLiteral("glass.bmp"));
    QCOMPARE(ConvertPictureToBmp(Ansi(source), Ansi(target)), PictureConversion::Converted);
    const QImage back(target);
    QCOMPARE(back.pixelColor(5, 5), Left);
    QCOMPARE(back.pixelColor(35, 5), QColor(Qt::white));
}

void TestPictureImport::largePictureIsReduced() {
    const QString source =
        Save(TwoColourPicture(5000, 1000), Path(QStringLiteral("wide.png")), "png");
    const QString bitmap = Path(QStringLiteral("wide.bmp"));
    QCOMPARE(PictureSize(Ansi(source)), std::optional<QSize>(QSize(5000, 1000)));
    // The longer side is brought to 4096 and the other follows in proportion: 1000 * 4096 / 5000 =
    // 819.2, giving 819. For the tall picture 1000 * 4096 / 9000 = 455.1 gives 455, and a side of
    // exactly 4096 is left alone.
    QCOMPARE(ReducedPictureSize(QSize(5000, 1000)), QSize(4096, 819));
    QCOMPARE(ReducedPictureSize(QSize(1000, 9000)), QSize(455, 4096));
    QCOMPARE(ReducedPictureSize(QSize(4096, 4096)), QSize(4096, 4096));

    FUi->AnswerMessage(IDYES);
    // With an empty table folder the bitmap goes beside the source. This call writes the file at
    // once, whereas a pick in the dialog waits for WritePendingPicture.
    const std::optional<AnsiString> made = ImportPictureAsTexture(Ansi(source), "");
    QCOMPARE(made, std::optional<AnsiString>(Ansi(bitmap)));
    // Conversion and reduction are put in one question, so a single Yes covers both.
    QCOMPARE(FUi->Messages().size(), std::size_t(1));
    const QString question = QString::fromStdString(Cp932ToUtf8Lossy(FUi->Messages()[0].text));
    QVERIFY2(question.contains(QStringLiteral("4096ピクセル")), qPrintable(question));
    QVERIFY2(question.contains(QStringLiteral("5000 x 1000 -> 4096 x 819")), qPrintable(question));
    QCOMPARE(QImage(bitmap).size(), QSize(4096, 819));
    QCOMPARE(ReadWithBmpReader(bitmap).outcome, BmpThumbnailOutcome::Made);
}

void TestPictureImport::convertedBitmapPath_data() {
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("tableFolder");
    QTest::addColumn<QString>("expected");
    // The base name keeps its letter case and only the extension changes.
    QTest::newRow("beside the table") << "/photos/Tile.JPG"
                                      << "/tables"
                                      << "/tables/Tile.bmp";
    // A folder that already ends in a delimiter must not get a second one.
    QTest::newRow("table folder with its delimiter") << "/photos/a.png"
                                                     << "/"
                                                     << "/a.bmp";
    // Only the last extension is replaced, so "a.b.png" becomes "a.b.bmp"; an empty table folder
    // means the picture's own folder.
    QTest::newRow("no table folder yet") << "/photos/a.b.png"
                                         << ""
                                         << "/photos/a.b.bmp";
}

void TestPictureImport::convertedBitmapPath() {
    QFETCH(QString, picture);
    QFETCH(QString, tableFolder);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(ConvertedBitmapPath(Ansi(picture), Ansi(tableFolder))),
             Native(expected));
}

void TestPictureImport::pickConvertsBesideTheTable_data() {
    QTest::addColumn<bool>("tableHasFolder");
    QTest::newRow("table with a folder") << true;
    QTest::newRow("new table") << false;
}

void TestPictureImport::pickConvertsBesideTheTable() {
    QFETCH(bool, tableHasFolder);
    const QString photos = Folder(QStringLiteral("photos"));
    const QString table = Folder(QStringLiteral("table"));
    const QString source =
        Save(TwoColourPicture(64, 32), photos + QStringLiteral("/Kawara.jpeg"), "jpeg");
    const QString expected =
        Native((tableHasFolder ? table : photos) + QStringLiteral("/Kawara.bmp"));

    auto* dialog = new TDlgEditMaterial;
    dialog->TableFolder = tableHasFolder ? Ansi(table) : AnsiString();
    // Answers have to be queued before the click, because the handler asks its questions while it
    // runs.
    FUi->AnswerFileDialog(Ansi(source));
    FUi->AnswerMessage(IDYES);
    dialog->SpeedButtonClick(dialog->SpeedButton);

    // The dialog already names the future bitmap, although nothing exists at that path until
    // WritePendingPicture runs.
    QCOMPARE(QString::fromStdString(dialog->OpenDialog.FileName), expected);
    // Repeats the check while events are processed, until it holds or times out; the picture may
    // be inspected only after that.
    QTRY_VERIFY(!dialog->PreviewPending()); // read off the GUI thread
    QVERIFY(dialog->Image->HasPicture());
    QCOMPARE(dialog->Image->Picture().size(), QSize(64, 32));
    QVERIFY(!QFile::exists(expected)); // written only when the dialog is confirmed
    QVERIFY(dialog->WritePendingPicture());
    QCOMPARE(ReadWithBmpReader(expected).outcome, BmpThumbnailOutcome::Made);
    QCOMPARE(FUi->Messages().size(), std::size_t(1));
    const ShownMessage& question = FUi->Messages()[0];
    QCOMPARE(question.flags, unsigned(MB_YESNO | MB_ICONQUESTION));
    QVERIFY(QString::fromStdString(Cp932ToUtf8Lossy(question.text)).contains(expected));
    // 64 x 32 is below the limit, so the question must not mention reducing (縮小).
    QVERIFY(
        !QString::fromStdString(Cp932ToUtf8Lossy(question.text)).contains(QStringLiteral("縮小")));
    delete dialog;
}

void TestPictureImport::pickAsksBeforeReplacingABitmap_data() {
    QTest::addColumn<QString>("existingName");
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes replaces it") << "stone.bmp" << int(IDYES);
    QTest::newRow("No keeps it") << "stone.bmp" << int(IDNO);
    // The converted name would be stone.bmp; a file that differs only in letter case must still
    // count as the one to be replaced.
    QTest::newRow("other letter case, Yes") << "STONE.BMP" << int(IDYES);
    QTest::newRow("other letter case, No") << "STONE.BMP" << int(IDNO);
}

void TestPictureImport::pickAsksBeforeReplacingABitmap() {
    QFETCH(QString, existingName);
    QFETCH(int, answer);
    const QString table = Folder(QStringLiteral("table"));
    const QString existing = Native(table + QLatin1Char('/') + existingName);
    // Size and colour both differ from the new picture, so a replaced file is easy to tell from a
    // kept one.
    QImage old(10, 10, QImage::Format_RGB32);
    old.fill(Qt::green);
    QVERIFY(old.save(existing, "BMP"));
    const QByteArray oldBytes = FileBytes(existing);
    const QString source = Save(TwoColourPicture(64, 32), Path(QStringLiteral("stone.png")), "png");

    auto* dialog = new TDlgEditMaterial;
    dialog->TableFolder = Ansi(table);
    // A name set beforehand shows that answering No leaves the earlier choice in place, not an
    // empty one.
    dialog->OpenDialog.FileName = "/before/old.bmp";
    FUi->AnswerFileDialog(Ansi(source));
    FUi->AnswerMessage(IDYES);  // convert
    FUi->AnswerMessage(answer); // replace
    dialog->SpeedButtonClick(dialog->SpeedButton);
    // Must succeed for both answers: after No there is no accepted picture to write, and that is
    // not an error.
    QVERIFY(dialog->WritePendingPicture()); // confirmed

    QCOMPARE(FUi->Messages().size(), std::size_t(2));
    QVERIFY(QString::fromStdString(Cp932ToUtf8Lossy(FUi->Messages()[1].text))
                .contains(existing, FileNameCase));
    // Where names are case-sensitive, writing stone.bmp beside STONE.BMP would leave two files;
    // the count and the name check rule that out.
    const QStringList files = QDir(table).entryList(QDir::Files);
    QCOMPARE(files.size(), 1); // no second file
    QCOMPARE(files[0].compare(existingName, FileNameCase), 0);
    if (answer == IDYES) {
        QCOMPARE(
            QString::fromStdString(dialog->OpenDialog.FileName).compare(existing, FileNameCase), 0);
        QCOMPARE(QImage(existing).size(), QSize(64, 32));
        QTRY_VERIFY(!dialog->PreviewPending());
        QVERIFY(dialog->Image->HasPicture());
    } else {
        // Comparing bytes and not just the size shows that the old file was not rewritten at all.
        QCOMPARE(FileBytes(existing), oldBytes);
        QCOMPARE(dialog->OpenDialog.FileName, AnsiString("/before/old.bmp"));
        QVERIFY(!dialog->Image->HasPicture());
    }
    delete dialog;
}

void TestPictureImport::declinedConversionChangesNothing() {
    const QString source = Save(TwoColourPicture(64, 32), Path(QStringLiteral("a.gif")), "gif");
    QVERIFY(!source.isEmpty());
    auto* dialog = new TDlgEditMaterial;
    // TableFolder is left empty, so the bitmap would have been a.bmp beside the GIF, which is the
    // path checked below.
    FUi->AnswerFileDialog(Ansi(source));
    FUi->AnswerMessage(IDNO);
    dialog->SpeedButtonClick(dialog->SpeedButton);
    QVERIFY(dialog->OpenDialog.FileName.empty());
    QVERIFY(!dialog->Image->HasPicture());
    QVERIFY(!QFile::exists(Path(QStringLiteral("a.bmp"))));
    delete dialog;
}

void TestPictureImport::unreadablePictureIsReported() {
    const QString source = Path(QStringLiteral("broken.png"));
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The eight signature bytes are correct and the rest is not, so the file looks like a PNG by
    // name and by its start but cannot be decoded.
    file.write("\x89PNG\r\n\x1a\n not really");
    // Closing flushes the bytes to disk before the dialog reads the file.
    file.close();
    auto* dialog = new TDlgEditMaterial;
    FUi->AnswerFileDialog(Ansi(source));
    FUi->AnswerMessage(IDOK);
    dialog->SpeedButtonClick(dialog->SpeedButton);
    // The error replaces the conversion question: one message in all, and the file name stays
    // empty.
    QCOMPARE(FUi->Messages().size(), std::size_t(1));
    QCOMPARE(FUi->Messages()[0].flags, unsigned(MB_OK | MB_ICONERROR));
    QVERIFY(
        QString::fromStdString(Cp932ToUtf8Lossy(FUi->Messages()[0].text)).contains(Native(source)));
    QVERIFY(dialog->OpenDialog.FileName.empty());
    QVERIFY(!QFile::exists(Path(QStringLiteral("broken.bmp"))));
    delete dialog;
}

void TestPictureImport::failedWriteIsReported() {
    // The table's folder has gone away since the table was opened.
    const QString table = Path(QStringLiteral("gone"));
    const QString source = Save(TwoColourPicture(64, 32), Path(QStringLiteral("b.png")), "png");
    auto* dialog = new TDlgEditMaterial;
    // This folder was never created, yet picking still works, because the target is first touched
    // when the picture is written.
    dialog->TableFolder = Ansi(table);
    FUi->AnswerFileDialog(Ansi(source));
    FUi->AnswerMessage(IDYES);
    // Answers the error box that WritePendingPicture shows; the IDYES before it belongs to the
    // conversion question.
    FUi->AnswerMessage(IDOK);
    dialog->SpeedButtonClick(dialog->SpeedButton);
    QVERIFY(!dialog->WritePendingPicture()); // confirmed: the dialog stays open
    QCOMPARE(FUi->Messages().size(), std::size_t(2));
    QCOMPARE(Cp932ToUtf8Lossy(FUi->Messages()[1].title), std::string("IOエラー"));
    QVERIFY(QString::fromStdString(Cp932ToUtf8Lossy(FUi->Messages()[1].text))
                .contains(Native(table + QStringLiteral("/b.bmp"))));
    delete dialog;
}

void TestPictureImport::bitmapPickIsNotConverted() {
    const QString bitmap = Path(QStringLiteral("plain.bmp"));
    QVERIFY(TwoColourPicture(20, 10).save(bitmap, "BMP"));
    const QByteArray before = FileBytes(bitmap);
    auto* dialog = new TDlgEditMaterial;
    dialog->TableFolder = Ansi(Folder(QStringLiteral("table")));
    FUi->AnswerFileDialog(Ansi(bitmap));
    dialog->SpeedButtonClick(dialog->SpeedButton);
    QTRY_VERIFY(!dialog->PreviewPending()); // read off the GUI thread
    // A bitmap needs no question, and the checks below show that it is neither rewritten nor
    // copied into the table's folder.
    QVERIFY(FUi->Messages().empty());
    QVERIFY(dialog->Image->HasPicture());
    QCOMPARE(FileBytes(bitmap), before);
    QVERIFY(QDir(Path(QStringLiteral("table"))).isEmpty());
    delete dialog;
}

void TestPictureImport::pictureWithItsBitmapBesideIsNotConverted() {
    const QString picture =
        Save(TwoColourPicture(64, 32), Path(QStringLiteral("slate.png")), "png");
    // The different letter case is deliberate: the bitmap must be found for slate.png even where
    // file names are case-sensitive. Its size of 20 x 10 against 64 x 32 later tells which of the
    // two is shown.
    QVERIFY(TwoColourPicture(20, 10).save(Path(QStringLiteral("Slate.BMP")), "BMP"));
    QVERIFY(!PickNeedsConversion(Ansi(picture)));
    // The counterpart: a readable picture with no bitmap of its name does need converting.
    QVERIFY(PickNeedsConversion(
        Ansi(Save(TwoColourPicture(4, 4), Path(QStringLiteral("x.png")), "png"))));
    // A picture that does not exist is not reported as needing conversion.
    QVERIFY(!PickNeedsConversion(Ansi(Path(QStringLiteral("absent.png")))));
    auto* dialog = new TDlgEditMaterial;
    dialog->TableFolder = Ansi(Folder(QStringLiteral("table")));
    FUi->AnswerFileDialog(Ansi(picture));
    dialog->SpeedButtonClick(dialog->SpeedButton);
    QTRY_VERIFY(!dialog->PreviewPending());
    QVERIFY(FUi->Messages().empty()); // no question: the bitmap beside it is shown
    QCOMPARE(dialog->Image->Picture().size(), QSize(20, 10));
    QVERIFY(QDir(Path(QStringLiteral("table"))).isEmpty());
    delete dialog;
}

// Supplies main with an application object, which the dialogs and the event processing in
// QTRY_VERIFY need. The moc output is included after it because the Q_OBJECT class is declared in
// a source file, not in a header.
QTEST_MAIN(TestPictureImport)
#include "test_pictureimport.moc"
