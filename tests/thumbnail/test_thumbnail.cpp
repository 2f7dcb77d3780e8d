// Thumbnails: the stretch, the placeholder, missing and unreadable files, every BMP layout the
// fast reader takes (each against a full decode of the same file), and the sample table.
#include "BmpFile.h"
#include "data/TextureDataTable.h"
#include "platform/files/FileReads.h"
#include "platform/files/SafeWriter.h"
#include "platform/text/FileNames.h"
#include "thumbnails/BmpThumbnail.h"
#include "thumbnails/Thumbnail.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <climits>

// The test tables keep their column values as Qt meta-types, so a layout has to be registered
// before addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(BmpFile::Layout)

char* toString(TextureStatus status) {
    // QCOMPARE finds this overload through the enum's namespace and prints the name on failure.
    // The value is the index, so the names must stay in the enum's order.
    static const char* const names[] = {"Loaded", "Missing", "Unreadable"};
    // QTest frees the returned string with delete[], so it has to be a fresh copy and not the
    // literal itself.
    return qstrdup(names[static_cast<int>(status)]);
}

char* toString(BmpThumbnailOutcome outcome) {
    static const char* const names[] = {"Made", "NotHandled", "Truncated"};
    return qstrdup(names[static_cast<int>(outcome)]);
}

namespace {

// Turns a Qt path into the string type the code under test takes. The result is unwrapped without
// a check, so test paths must be convertible.
AnsiString Ansi(const QString& path) {
    return FromNativePath(QDir::toNativeSeparators(path).toStdString()).value();
}

// The stretch onto `size` written out independently of the code under test.
QImage ReferenceSample(const QImage& picture, QSize size) {
    // One common format, so that indexed and 16-bit pictures are compared by colour.
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    QImage expected(size, QImage::Format_RGB32);
    for (int j = 0; j < size.height(); ++j)
        for (int i = 0; i < size.width(); ++i) {
            // The centre of target pixel i lies at (i + 0.5) * width / target; doubling both sides
            // keeps it in integers, and the division rounds down. From 97 to 60 columns, i = 0
            // gives 97 / 120 = 0 and i = 59 gives 11543 / 120 = 96, the last column, so the result
            // stays inside the source. The 64-bit product leaves room for very wide pictures.
            const qint64 x = (2 * i + 1) * qint64{source.width()} / (2 * size.width());
            const qint64 y = (2 * j + 1) * qint64{source.height()} / (2 * size.height());
            expected.setPixel(i, j, source.pixel(static_cast<int>(x), static_cast<int>(y)));
        }
    return expected;
}

QImage ReferenceThumbnail(const QImage& picture) {
    return ReferenceSample(picture, QSize(60, 30));
}

// Empty when the images agree; otherwise the first difference, for the failure message.
QString FirstDifference(const QImage& actual, const QImage& expected) {
    // Sizes must agree before the loops, which read both images at the same coordinates. The
    // format is checked separately because pixel() returns the same kind of colour for any format
    // and would hide a difference.
    if (actual.size() != expected.size() || actual.format() != expected.format())
        return QStringLiteral("size or format differs");
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y))
                return QStringLiteral("pixel (%1,%2): %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(actual.pixel(x, y), 8, 16)
                    .arg(expected.pixel(x, y), 8, 16);
    return QString();
}

// The full decoder, starting from a black picture as the code under test does, so that a file
// that ends early decodes the same way each time.
QImage FullDecode(const QByteArray& bytes) {
    // Declared before the reader, which keeps a pointer to it, so it is destroyed after the
    // reader.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage picture;
    // Without a known size and format the picture stays null and the reader allocates it. For
    // indexed formats, fill(0) sets colour index 0, which need not be black.
    if (reader.size().isValid() && reader.imageFormat() != QImage::Format_Invalid) {
        picture = QImage(reader.size(), reader.imageFormat());
        picture.fill(0);
    }
    return reader.read(&picture) ? picture : QImage();
}

// Asks the fast reader alone, since the result of MakeThumbnail does not show which path made it.
// A file that cannot be opened gives NotHandled as well, so a test should first know that the file
// exists.
BmpThumbnailOutcome FastOutcome(const QString& path) {
    const int fd = OpenFileForReads(Ansi(path));
    if (fd < 0)
        return BmpThumbnailOutcome::NotHandled;
    const BmpThumbnailOutcome outcome = ReadBmpThumbnail(fd).outcome;
    CloseFileForReads(fd);
    return outcome;
}

// A pixel whose colour encodes its coordinates: red and green the low bytes of x and y, blue
// their next four bits each.
QRgb CoordinateColor(int x, int y) {
    // At (3999, 16), x is 0xf9f and y is 0x010, which gives red 0x9f, green 0x10 and blue 0xf0.
    // Colours are unique while both coordinates stay below 4096; beyond that a wrongly sampled
    // pixel could go unnoticed.
    return qRgb(x & 0xff, y & 0xff, (((x >> 8) & 0xf) << 4) | ((y >> 8) & 0xf));
}

QImage CoordinatePicture(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, CoordinateColor(x, y));
    return picture;
}

// A hash of the coordinates with no state, so the file under test and its reference get the same
// pixels in whatever order they ask. The arithmetic is unsigned, where overflow wraps and is well
// defined.
std::uint32_t Mix(int x, int y) {
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    return h * 2654435761u;
}

// Varied pixel values that use every bit of the pixel; palette indices run past a short palette.
BmpFile::PixelValue PatternFor(const BmpFile::Layout& bmp) {
    // The bit count is copied into the function, which may outlive the layout passed in by
    // reference.
    const int bits = bmp.bitsPerPixel;
    return [bits](int x, int y) -> std::uint32_t {
        // With 4 bits the indices run to 15 whatever the palette holds: x = 4, y = 0 gives 12,
        // which is past the end of a 10-colour palette.
        if (bits <= 8)
            return static_cast<std::uint32_t>(x * 3 + y * 5) % (1u << bits);
        const std::uint32_t value = Mix(x, y);
        // Shifting a 32-bit 1 by 32 is undefined, so 32-bit pixels skip the mask.
        return bits == 32 ? value : value & ((1u << bits) - 1);
    };
}

// Up to 256 entries all differ, because 37 is odd and i * 37 therefore does not repeat modulo 256.
// Entry 0 is (0, 13, 255), not black, so a picture left at index 0 can be told from one left
// black.
std::vector<QRgb> Palette(int count) {
    std::vector<QRgb> colors;
    for (int i = 0; i < count; ++i)
        colors.push_back(qRgb((i * 37) & 0xff, (i * 91 + 13) & 0xff, (255 - i * 53) & 0xff));
    return colors;
}

// The default 97x45 is larger than the 60x30 thumbnail on both sides, and its odd width makes rows
// of 1, 4, 8, 16 and 24 bits need padding: at 8 bits, 97 bytes become 100.
BmpFile::Layout Indexed(std::uint32_t header, int bits, int colors, int width = 97,
                        int height = 45) {
    BmpFile::Layout bmp;
    bmp.headerSize = header;
    bmp.bitsPerPixel = bits;
    bmp.width = width;
    bmp.height = height;
    bmp.palette = Palette(colors);
    return bmp;
}

// Compression stays BI_RGB and the masks stay zero, so in headers of 52 bytes and more the mask
// fields are present but empty.
BmpFile::Layout Direct(std::uint32_t header, int bits, int width = 97, int height = 45) {
    BmpFile::Layout bmp;
    bmp.headerSize = header;
    bmp.bitsPerPixel = bits;
    bmp.width = width;
    bmp.height = height;
    return bmp;
}

// The header size decides where the masks land: after a 40-byte header, inside one of 52 bytes or
// more, and nowhere for 64. Alpha is written from 56 bytes on and is dropped for smaller headers.
BmpFile::Layout Bitfields(std::uint32_t header, int bits, std::uint32_t red, std::uint32_t green,
                          std::uint32_t blue, std::uint32_t alpha = 0) {
    BmpFile::Layout bmp = Direct(header, bits);
    bmp.compression = BmpFile::BiBitfields;
    bmp.redMask = red;
    bmp.greenMask = green;
    bmp.blueMask = blue;
    bmp.alphaMask = alpha;
    return bmp;
}

// Expects a positive height. The pixel function still counts y from the top, so the picture stays
// the same and only its storage order changes.
BmpFile::Layout TopDown(BmpFile::Layout bmp) {
    bmp.height = -bmp.height;
    return bmp;
}

QByteArray PatternBmp(const BmpFile::Layout& bmp) {
    return BmpFile::Write(bmp, PatternFor(bmp));
}

// Overwrites four bytes in place, low byte first like Put32, and leaves the file size alone. All
// four must lie inside the array.
void Patch32(QByteArray& bytes, int offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// Works on its own copy, so one valid file can serve many rows and calls can be nested to change
// several fields.
QByteArray Patched32(QByteArray bytes, int offset, std::uint32_t value) {
    Patch32(bytes, offset, value);
    return bytes;
}

// A small PNG with a text chunk after the picture data whose length claims nearly 2 GB, as a
// damaged file may: the decoder would set that much aside before finding the file short.
QByteArray PngWithOverlongChunk() {
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // A PNG chunk is its length, its type, its data and a checksum, so the length stands 4 bytes
    // before the type name.
    const qsizetype end = bytes.lastIndexOf("IEND") - 4; // where the last chunk's length stands
    // The inserted 12 bytes are a big-endian length of 1,952,735,604, the type tEXt and four bytes
    // of text. They go in front of the closing chunk, so the picture data before them is intact.
    return bytes.left(end) + QByteArray("\x74\x64\x61\x74tEXtdate", 12) + bytes.mid(end);
}

// Byte offsets of header fields in a file with a 40-byte (or longer) info header.
constexpr int PixelOffsetField = 10;
// Each offset is the 14 bytes of the file header plus the field's place in the info header: the
// width stands at 14 + 4 = 18.
constexpr int WidthField = 18;
constexpr int HeightField = 22;
constexpr int CompressionField = 30;
constexpr int ColorsUsedField = 46;
// The first byte after a 40-byte header. It holds the red mask in a bitfields file; otherwise the
// palette or the pixels begin here.
constexpr int RedMaskField = 54;

QSet<QPoint> PlaceholderRedPixels() {
    QSet<QPoint> red;
    // Each column of a line gets the pixel nearest to it; where the line passes midway between
    // two pixels (odd x), the upper one.
    for (int x = 0; x < 60; ++x) // (0,0) to (60,30), its end excluded
        red.insert(QPoint(x, x / 2));
    // x = 1 gives row 29 and x = 59 row 0. At x = 30 both loops give row 15, which the set keeps
    // once, so 60 + 59 - 1 = 118 pixels remain.
    for (int x = 1; x < 60; ++x) // (60,0) to (0,30): x = 60 lies outside, (0,30) is the end
        red.insert(QPoint(x, (60 - x) / 2));
    return red;
}

} // namespace

// QTest runs the private slots as tests. A slot ending in _data fills the table for the test of
// the same name, which then runs once per row; initTestCase runs once at the start and init before
// every row. Each row therefore gets its own folder, and file names can repeat between tests.
class TestThumbnail : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void stretchSamplesPixelCentres_data();
    void stretchSamplesPixelCentres();
    void placeholderPixels();
    void missingFile_data();
    void missingFile();
    void unreadableFile_data();
    void unreadableFile();
    void bmpLayoutsMatchFullDecode_data();
    void bmpLayoutsMatchFullDecode();
    void oddHeadersAreLeftToFullDecode_data();
    void oddHeadersAreLeftToFullDecode();
    void shortCompressedFileGivesPlainRows();
    void damagedHeadersNeverCrash();
    void wideMasksKeepTheirTopBits();
    void veryWideRowsAreReadPixelByPixel();
    void sampledAtTheSizeAsked_data();
    void sampledAtTheSizeAsked();
    void veryWidePictureFromTheFullDecode();
    void nameFoundIgnoringCase_data();
    void nameFoundIgnoringCase();
    void leavesNoFileBehind();
    void fileBeingReadCanBeReplacedAndDeleted();
    void sampleTableReadsWithItsTextures();

private:
    QString WriteFile(const QString& name, const QByteArray& bytes);

    // Deletes the whole tree when the test object is destroyed.
    QTemporaryDir root;
    QString folder; // empty for each test
    // Counts up and is not reset, which keeps the folder names unique under root.
    int testNumber = 0;
};

// A failure here stops QTest from running the tests at all, which would otherwise have nowhere to
// write.
void TestThumbnail::initTestCase() {
    QVERIFY(root.isValid());
}

void TestThumbnail::init() {
    folder = root.filePath(QString::number(++testNumber));
    QVERIFY(QDir().mkpath(folder));
}

// Returns the full path of a file in the current row's folder, replacing one of the same name. A
// folder inside the name must already exist. The QFile closes on return, so the data is flushed
// before the caller reads it.
QString TestThumbnail::WriteFile(const QString& name, const QByteArray& bytes) {
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    // QVERIFY cannot be used here: it leaves the function with a plain return, which does not
    // compile where a QString is due.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the test file");
    return path;
}

void TestThumbnail::stretchSamplesPixelCentres_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("format"); // bmp: the fast reader; png: the full decode

    // Smaller, equal and larger than 60x30, one pixel to either side of it, and extreme
    // proportions. No side reaches 4096, where CoordinateColor would start to repeat.
    const QList<QSize> sizes = {{60, 30}, {120, 60},  {1, 1},   {7, 3},      {59, 29},
                                {61, 31}, {4000, 17}, {3, 500}, {1000, 1000}};
    for (const QString& format : {QStringLiteral("bmp"), QStringLiteral("png")})
        for (const QSize size : sizes)
            QTest::addRow("%s %dx%d", qPrintable(format), size.width(), size.height())
                << size << format;
}

void TestThumbnail::stretchSamplesPixelCentres() {
    QFETCH(QSize, size);
    QFETCH(QString, format);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(CoordinatePicture(size).save(&buffer, format.toLatin1().constData()));
    const QString path = WriteFile(QStringLiteral("picture.") + format, bytes);

    // Starts at a value other than the expected one, so the check below also fails if the call
    // leaves it untouched.
    TextureStatus status = TextureStatus::Missing;
    const QImage thumbnail = MakeThumbnail(Ansi(path), &status);

    QCOMPARE(status, TextureStatus::Loaded);
    QCOMPARE(thumbnail.size(), QSize(60, 30));
    QCOMPARE(thumbnail.format(), QImage::Format_RGB32);
    for (int j = 0; j < 30; ++j)
        for (int i = 0; i < 60; ++i) {
            // The divisors are twice the thumbnail's sides, 60 and 30. For a width of 7, i = 8
            // gives 119 / 120 = 0 and i = 9 gives 133 / 120 = 1, so the step between source
            // columns falls between them. The colour of a wrong pixel tells which source pixel was
            // taken instead.
            const int x = static_cast<int>((2 * i + 1) * qint64{size.width()} / 120);
            const int y = static_cast<int>((2 * j + 1) * qint64{size.height()} / 60);
            QCOMPARE(thumbnail.pixel(i, j), CoordinateColor(x, y));
        }
}

void TestThumbnail::placeholderPixels() {
    const QSet<QPoint> red = PlaceholderRedPixels();
    QCOMPARE(red.size(), 118); // the two lines share (30,15)
    QImage expected(60, 30, QImage::Format_RGB32);
    expected.fill(qRgb(192, 192, 192));
    for (const QPoint& p : red)
        expected.setPixel(p, qRgb(255, 0, 0));

    const QImage placeholder = ThumbnailPlaceholder();

    QCOMPARE(placeholder.format(), QImage::Format_RGB32);
    QCOMPARE(FirstDifference(placeholder, expected), QString());
}

void TestThumbnail::missingFile_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("no such file") << QStringLiteral("brick.bmp");
    QTest::newRow("empty name") << QString();
    // missingFile creates a folder of this name, so something does exist at the path, yet it must
    // count as missing and not as unreadable.
    QTest::newRow("a folder") << QStringLiteral("folder.bmp");
    QTest::newRow("inside a missing folder") << QStringLiteral("nowhere/brick.bmp");
}

void TestThumbnail::missingFile() {
    QFETCH(QString, name);
    QVERIFY(QDir(folder).mkdir(QStringLiteral("folder.bmp")));
    // An empty name has to reach MakeThumbnail as an empty string; joined to the folder it would
    // name the folder instead.
    const AnsiString path = name.isEmpty() ? AnsiString() : Ansi(folder + QLatin1Char('/') + name);

    TextureStatus status = TextureStatus::Loaded;
    const QImage thumbnail = MakeThumbnail(path, &status);

    QCOMPARE(status, TextureStatus::Missing);
    QCOMPARE(FirstDifference(thumbnail, ThumbnailPlaceholder()), QString());
}

// A 93-byte 1-bit file claiming 33,488,905 x 5 pixels, which the fast path leaves to the full
// decode (its pixels start inside the palette). Only the sampled pixels are converted, so the
// thumbnail costs no more than the decode itself (converting the whole picture took 670 MB).
void TestThumbnail::veryWidePictureFromTheFullDecode() {
    const QByteArray bytes =
        QByteArray::fromHex("424d3c000000000000003e000000280000000900ff0105000000010001000000"
                            "000000000000130b000028000000090000000514"
                            "5d7b0140620000000000010001"
                            "000000000000000000130b00466b6b90b5daff24496e00992c557ea7");
    const QString path = WriteFile(QStringLiteral("wide.bmp"), bytes);
    TextureStatus status = TextureStatus::Missing;
    const QImage thumbnail = MakeThumbnail(Ansi(path), &status);
    QCOMPARE(thumbnail.size(), QSize(60, 30));
    QCOMPARE(thumbnail.format(), QImage::Format_RGB32);
    // The file exists, so Missing is ruled out. Whether the decoder accepts it is left open, since
    // picture and placeholder have the same size and format.
    QVERIFY(status != TextureStatus::Missing);
}

void TestThumbnail::unreadableFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<BmpThumbnailOutcome>("fastOutcome");

    // Rows of 40 * 3 = 120 bytes need no padding, so the file has 54 + 4800 = 4854 bytes and the
    // cuts below are easy to place.
    const QByteArray valid = PatternBmp(Direct(40, 24, 40, 40));
    QTest::newRow("garbage named .bmp") << QByteArray("this is no picture at all\r\n").repeated(20)
                                        << BmpThumbnailOutcome::NotHandled;
    QTest::newRow("empty file") << QByteArray() << BmpThumbnailOutcome::NotHandled;
    // The file header takes 14 bytes, which leaves 6 of the info header's 40.
    QTest::newRow("cut inside the info header")
        << valid.left(20) << BmpThumbnailOutcome::NotHandled;
    // The lost 100 bytes belong to the row stored last, which is the top row of the picture. The
    // thumbnail samples that row, so the loss cannot go unnoticed.
    QTest::newRow("cut inside the pixels")
        << valid.left(valid.size() - 100) << BmpThumbnailOutcome::Truncated;
    QTest::newRow("only the first row") << valid.left(54 + 120) << BmpThumbnailOutcome::Truncated;
    // The header is consistent, but one row would take 3,000,000,000 bytes, more than a signed
    // 32-bit number holds. The size must be worked out in wider arithmetic to be found beyond the
    // file's end.
    QTest::newRow("huge dimensions")
        << Patched32(Patched32(valid, WidthField, 1000000000), HeightField, 1000000000)
        << BmpThumbnailOutcome::Truncated;
    // Patched in after writing, because this height cannot be negated as an int, neither by
    // AbsHeight nor by a reader that turns a top-down height positive.
    QTest::newRow("height of INT_MIN")
        << Patched32(valid, HeightField, 0x80000000u) << BmpThumbnailOutcome::Truncated;
    // Read as a signed 32-bit number this offset would be -16, a place before the file instead of
    // far behind it.
    QTest::newRow("pixel offset beyond the file")
        << Patched32(valid, PixelOffsetField, 0xfffffff0u) << BmpThumbnailOutcome::Truncated;
    QTest::newRow("zero width") << Patched32(valid, WidthField, 0)
                                << BmpThumbnailOutcome::NotHandled;
    // 0xffffffd8 is -40. A negative height means top-down rows, but a negative width has no
    // meaning.
    QTest::newRow("negative width")
        << Patched32(valid, WidthField, 0xffffffd8u) << BmpThumbnailOutcome::NotHandled;
    QTest::newRow("PNG chunk longer than the file")
        << PngWithOverlongChunk() << BmpThumbnailOutcome::NotHandled;
    // The file itself is a valid 8-bit one. A count taken at its word would ask for about 4
    // billion palette entries.
    QTest::newRow("colour count beyond 256")
        << Patched32(PatternBmp(Indexed(40, 8, 256, 40, 40)), ColorsUsedField, 0xffffffffu)
        << BmpThumbnailOutcome::NotHandled;
}

// The caller sees the same for each row: the placeholder and Unreadable, not Missing, because the
// file is there. The fast reader's outcome tells the rows apart: NotHandled where it does not take
// the header, Truncated where it does but the pixels run past the end of the file.
void TestThumbnail::unreadableFile() {
    QFETCH(QByteArray, bytes);
    QFETCH(BmpThumbnailOutcome, fastOutcome);
    const QString path = WriteFile(QStringLiteral("texture.bmp"), bytes);

    TextureStatus status = TextureStatus::Loaded;
    const QImage thumbnail = MakeThumbnail(Ansi(path), &status);

    QCOMPARE(status, TextureStatus::Unreadable);
    QCOMPARE(FirstDifference(thumbnail, ThumbnailPlaceholder()), QString());
    QCOMPARE(FastOutcome(path), fastOutcome);
}

void TestThumbnail::bmpLayoutsMatchFullDecode_data() {
    using BmpFile::BiRle8;
    QTest::addColumn<BmpFile::Layout>("bmp");
    QTest::addColumn<BmpThumbnailOutcome>("fastOutcome");
    // Header size of an equivalent file for the full decoder, which reads no 52- or 56-byte
    // headers; 0: the file itself.
    QTest::addColumn<int>("referenceHeader");
    const auto made = BmpThumbnailOutcome::Made;

    QTest::newRow("1-bit") << Indexed(40, 1, 2) << made << 0;
    QTest::newRow("4-bit") << Indexed(40, 4, 16) << made << 0;
    QTest::newRow("4-bit, 10 colours, indices beyond") << Indexed(40, 4, 10) << made << 0;
    QTest::newRow("8-bit") << Indexed(40, 8, 256) << made << 0;
    QTest::newRow("8-bit, 100 colours, indices beyond") << Indexed(40, 8, 100) << made << 0;
    QTest::newRow("8-bit, top-down") << TopDown(Indexed(40, 8, 256)) << made << 0;
    // The pixels start at 1078 + 37 = 1115, so a reader must follow the offset field and not the
    // end of the palette.
    BmpFile::Layout gap = Indexed(40, 8, 256);
    gap.gapBeforePixels = 37;
    QTest::newRow("8-bit, gap before the pixels") << gap << made << 0;
    QTest::newRow("16-bit 5-5-5") << Direct(40, 16) << made << 0;
    QTest::newRow("16-bit bitfields 5-6-5")
        << Bitfields(40, 16, 0xf800, 0x07e0, 0x001f) << made << 0;
    QTest::newRow("16-bit bitfields 4-4-4")
        << Bitfields(40, 16, 0x0f00, 0x00f0, 0x000f) << made << 0;
    QTest::newRow("24-bit bottom-up") << Direct(40, 24) << made << 0;
    QTest::newRow("24-bit top-down") << TopDown(Direct(40, 24)) << made << 0;
    QTest::newRow("24-bit, smaller than the thumbnail") << Direct(40, 24, 7, 3) << made << 0;
    QTest::newRow("24-bit, 1x1") << Direct(40, 24, 1, 1) << made << 0;
    QTest::newRow("32-bit") << Direct(40, 32) << made << 0;
    QTest::newRow("32-bit bitfields, red in the low byte")
        << Bitfields(40, 32, 0x000000ff, 0x0000ff00, 0x00ff0000) << made << 0;
    QTest::newRow("32-bit bitfields, top-down")
        << TopDown(Bitfields(40, 32, 0x00ff0000, 0x0000ff00, 0x000000ff)) << made << 0;
    QTest::newRow("core header 1-bit") << Indexed(12, 1, 2) << made << 0;
    QTest::newRow("core header 4-bit") << Indexed(12, 4, 16) << made << 0;
    QTest::newRow("core header 8-bit") << Indexed(12, 8, 256) << made << 0;
    QTest::newRow("core header 24-bit") << Direct(12, 24) << made << 0;
    // Reference header 40 moves the three masks behind the header, where the full decoder finds
    // them.
    QTest::newRow("V2 header 16-bit 5-6-5")
        << Bitfields(52, 16, 0xf800, 0x07e0, 0x001f) << made << 40;
    QTest::newRow("V2 header 24-bit") << Direct(52, 24) << made << 40;
    // The 40-byte reference has no alpha mask, so this row also requires that alpha leaves the
    // thumbnail's colours unchanged.
    QTest::newRow("V3 header 32-bit with alpha")
        << Bitfields(56, 32, 0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000) << made << 40;
    QTest::newRow("V3 header 8-bit") << Indexed(56, 8, 256) << made << 40;
    QTest::newRow("OS/2 2.x header 24-bit") << Direct(64, 24) << made << 0;
    QTest::newRow("OS/2 2.x header 8-bit") << Indexed(64, 8, 256) << made << 0;
    QTest::newRow("V4 header 32-bit with alpha")
        << Bitfields(108, 32, 0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000) << made << 0;
    QTest::newRow("V4 header 24-bit") << Direct(108, 24) << made << 0;
    QTest::newRow("V4 header 16-bit 5-5-5") << Direct(108, 16) << made << 0;
    QTest::newRow("V5 header 16-bit 5-6-5")
        << Bitfields(124, 16, 0xf800, 0x07e0, 0x001f) << made << 0;
    QTest::newRow("V5 header 4-bit") << Indexed(124, 4, 16) << made << 0;
    QTest::newRow("V5 header 32-bit") << Direct(124, 32) << made << 0;
    QTest::newRow("V5 header 24-bit top-down") << TopDown(Direct(124, 24)) << made << 0;

    // Run-length rows have no fixed length, so a row's place cannot be computed from its number.
    // The thumbnail must still match, through the full decode.
    BmpFile::Layout rle = Indexed(40, 8, 256);
    rle.compression = BiRle8;
    QTest::newRow("RLE8") << rle << BmpThumbnailOutcome::NotHandled << 0;
    // The pattern also uses index 1, which has no palette entry here.
    QTest::newRow("1-bit with one colour")
        << Indexed(40, 1, 1) << BmpThumbnailOutcome::NotHandled << 0;
}

// Writes the layout, decodes the same picture in full, samples that independently and requires the
// thumbnail to match pixel for pixel. The outcome check is needed as well: if the fast reader
// turned a layout down, the full decode would still give a matching picture and hide it.
void TestThumbnail::bmpLayoutsMatchFullDecode() {
    QFETCH(BmpFile::Layout, bmp);
    QFETCH(BmpThumbnailOutcome, fastOutcome);
    QFETCH(int, referenceHeader);
    const QString path = WriteFile(QStringLiteral("texture.bmp"), PatternBmp(bmp));
    BmpFile::Layout reference = bmp;
    if (referenceHeader != 0)
        reference.headerSize = static_cast<std::uint32_t>(referenceHeader);
    // The pattern depends on the bit count alone, so both files show the same picture even if
    // their headers differ.
    const QImage decoded = FullDecode(BmpFile::Write(reference, PatternFor(bmp)));
    // Without this, a reference that failed to decode would be sampled as if it were a picture.
    QVERIFY(!decoded.isNull());

    TextureStatus status = TextureStatus::Missing;
    const QImage thumbnail = MakeThumbnail(Ansi(path), &status);

    QCOMPARE(status, TextureStatus::Loaded);
    QCOMPARE(FirstDifference(thumbnail, ReferenceThumbnail(decoded)), QString());
    QCOMPARE(FastOutcome(path), fastOutcome);
}

void TestThumbnail::oddHeadersAreLeftToFullDecode_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray indexed = PatternBmp(Indexed(40, 8, 256, 40, 40));
    const QByteArray masked = PatternBmp(Bitfields(40, 16, 0xf800, 0x07e0, 0x001f));
    // The palette starts at 14 + 40 = 54 and the true pixel offset is 1078, so palette bytes would
    // be read as pixels.
    QTest::newRow("pixel offset inside the palette") << Patched32(indexed, PixelOffsetField, 54);
    QTest::newRow("pixel offset of zero") << Patched32(indexed, PixelOffsetField, 0);
    // 0xa800 has bits 15, 13 and 11 set with gaps between them, so shifting the masked value does
    // not give a plain number.
    QTest::newRow("masks with holes") << Patched32(masked, RedMaskField, 0xa800);
    // 0xf80000 covers bits 19 to 23, none of which exist in a 16-bit pixel.
    QTest::newRow("16-bit masks past 16 bits") << Patched32(masked, RedMaskField, 0xf80000);
    QTest::newRow("alpha bitfields compression") << Patched32(masked, CompressionField, 6);
    QTest::newRow("JPEG compression") << Patched32(indexed, CompressionField, 4);
    // PutInfoHeader puts no masks into a 64-byte header and Write adds none after it, so
    // compression 3 comes here without any.
    QTest::newRow("OS/2 2.x header with compression 3")
        << PatternBmp(Bitfields(64, 16, 0xf800, 0x07e0, 0x001f));
}

// Whatever the full decoder makes of such a file is the thumbnail: its picture sampled the same
// way, or the placeholder when it reads nothing.
void TestThumbnail::oddHeadersAreLeftToFullDecode() {
    QFETCH(QByteArray, bytes);
    const QString path = WriteFile(QStringLiteral("texture.bmp"), bytes);
    const QImage decoded = FullDecode(bytes);

    TextureStatus status = TextureStatus::Missing;
    const QImage thumbnail = MakeThumbnail(Ansi(path), &status);

    QCOMPARE(FastOutcome(path), BmpThumbnailOutcome::NotHandled);
    // What is expected comes from the decoder at run time, so the test holds whether or not it
    // accepts a given row.
    QCOMPARE(status, decoded.isNull() ? TextureStatus::Unreadable : TextureStatus::Loaded);
    const QImage expected = decoded.isNull() ? ThumbnailPlaceholder() : ReferenceThumbnail(decoded);
    QCOMPARE(FirstDifference(thumbnail, expected), QString());
}

// A run-length file that ends half-way is left to the full decoder, which stops there: the rows
// it never reached (the upper half, stored last) keep colour index 0, the same on every call.
void TestThumbnail::shortCompressedFileGivesPlainRows() {
    BmpFile::Layout bmp = Indexed(40, 8, 256, 40, 40);
    bmp.compression = BmpFile::BiRle8;
    const QByteArray whole = PatternBmp(bmp);
    // The headers and palette take 1078 bytes, each row 82 and the end mark 2, 4360 in all. Half
    // is 2180, which leaves 1102 bytes of pixels: 13 whole rows and part of the next, so the
    // decoder gets from y = 39 up to y = 26.
    const QByteArray bytes = whole.left(whole.size() / 2);
    const QString path = WriteFile(QStringLiteral("short.bmp"), bytes);

    TextureStatus status = TextureStatus::Missing;
    const QImage first = MakeThumbnail(Ansi(path), &status);
    const QImage second = MakeThumbnail(Ansi(path));

    QCOMPARE(FastOutcome(path), BmpThumbnailOutcome::NotHandled);
    QCOMPARE(status, TextureStatus::Loaded);
    // Two calls would differ if the rows that were not reached showed whatever the memory held
    // before.
    QCOMPARE(FirstDifference(second, first), QString());
    // Thumbnail row 14 samples y = 29 * 40 / 60 = 19, well above the rows that were decoded, so
    // the upper 15 rows must be plain.
    QImage upperHalf(60, 15, QImage::Format_RGB32);
    upperHalf.fill(bmp.palette[0]);
    QCOMPARE(FirstDifference(first.copy(0, 0, 60, 15), upperHalf), QString());
    QCOMPARE(FirstDifference(first, ReferenceThumbnail(FullDecode(bytes))), QString());
}

// Header bytes overwritten at random (a fixed seed) and files cut short at random: every call
// gives a 60x30 picture, and whatever the fast reader accepts agrees with the header it read.
// The sanitizer build runs this too.
void TestThumbnail::damagedHeadersNeverCrash() {
    const QList<QByteArray> originals = {
        PatternBmp(Indexed(40, 8, 256, 33, 21)), PatternBmp(Indexed(12, 4, 16, 33, 21)),
        PatternBmp(Bitfields(40, 16, 0xf800, 0x07e0, 0x001f)), PatternBmp(Direct(124, 24, 33, 21)),
        PatternBmp(TopDown(Direct(40, 32, 33, 21)))};
    // The seed is fixed, so a failing round comes back with the same bytes on the next run.
    std::uint64_t state = 20240611;
    auto next = [&state](std::uint64_t below) {
        // A linear congruential generator that wraps at 64 bits. Its low bits repeat after short
        // periods, so the result is taken from the high ones. The bound must not be zero.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<qsizetype>((state >> 33) % below);
    };
    for (int round = 0; round < 400; ++round) {
        // Writing to the copy detaches it from the shared data, so the originals stay whole for
        // later rounds.
        QByteArray bytes = originals[round % originals.size()];
        // 14 + 124 + 12 + 64 = 214 bytes: the file header, the longest info header, the masks and
        // some of what follows. Changes further on would mostly touch pixels, which test little.
        const qsizetype headerEnd = std::min<qsizetype>(bytes.size(), 14 + 124 + 12 + 64);
        // One to four changes a round. In C++17 the right side of the assignment is evaluated
        // first, so the new byte is drawn before its position and the sequence is the same
        // everywhere.
        for (int change = 0, changes = 1 + static_cast<int>(next(4)); change < changes; ++change)
            bytes[next(static_cast<std::uint64_t>(headerEnd))] = static_cast<char>(next(256));
        // About one round in four is cut. The added 1 makes every length from 0 to the full size
        // possible.
        if (next(4) == 0)
            bytes.truncate(next(static_cast<std::uint64_t>(bytes.size()) + 1));
        const QString path = WriteFile(QStringLiteral("damaged.bmp"), bytes);

        TextureStatus status = TextureStatus::Missing;
        const QImage thumbnail = MakeThumbnail(Ansi(path), &status);

        QCOMPARE(thumbnail.size(), QSize(60, 30));
        QCOMPARE(thumbnail.format(), QImage::Format_RGB32);
        QVERIFY(status != TextureStatus::Missing);
        // This holds in one direction only: a file that the fast reader declines may still load
        // through the full decode.
        if (FastOutcome(path) == BmpThumbnailOutcome::Made)
            QCOMPARE(status, TextureStatus::Loaded);
    }
}

// 10-bit fields: the top 8 bits of each give the colour.
void TestThumbnail::wideMasksKeepTheirTopBits() {
    BmpFile::Layout bmp = Bitfields(40, 32, 0x3ff00000, 0x000ffc00, 0x000003ff);
    bmp.width = 3;
    bmp.height = 2;
    // Red is 1023, green 512 and blue 255. Dropping the two low bits gives 255, 128 and 63, while
    // keeping the low eight would give 255, 0 and 255, so the two cannot be confused.
    const std::uint32_t pixel = (0x3ffu << 20) | (0x200u << 10) | 0x0ffu;
    const QString path = WriteFile(QStringLiteral("deep.bmp"),
                                   BmpFile::Write(bmp, [pixel](int, int) { return pixel; }));

    TextureStatus status = TextureStatus::Missing;
    const QImage thumbnail = MakeThumbnail(Ansi(path), &status);

    QCOMPARE(status, TextureStatus::Loaded);
    QCOMPARE(FastOutcome(path), BmpThumbnailOutcome::Made);
    QImage expected(60, 30, QImage::Format_RGB32);
    expected.fill(qRgb(255, 128, 63));
    QCOMPARE(FirstDifference(thumbnail, expected), QString());
}

void TestThumbnail::veryWideRowsAreReadPixelByPixel() {
    // The 60 samples of a row lie 500 pixels apart, starting at x = 250, so 180 bytes of each
    // 90,000 are needed.
    const BmpFile::Layout bmp = Direct(40, 24, 30000, 3); // rows of 90,000 bytes
    const QByteArray bytes = PatternBmp(bmp);
    const QString path = WriteFile(QStringLiteral("wide.bmp"), bytes);

    TextureStatus status = TextureStatus::Missing;
    const QImage thumbnail = MakeThumbnail(Ansi(path), &status);

    QCOMPARE(status, TextureStatus::Loaded);
    QCOMPARE(FastOutcome(path), BmpThumbnailOutcome::Made);
    QCOMPARE(FirstDifference(thumbnail, ReferenceThumbnail(FullDecode(bytes))), QString());
}

void TestThumbnail::sampledAtTheSizeAsked_data() {
    QTest::addColumn<QSize>("target");
    QTest::addColumn<bool>("atMost");
    // Chooses between SampledSize::AtMost and SampledSize::Exactly.
    QTest::addColumn<QSize>("expected"); // invalid: not handled
    QTest::newRow("stretched up") << QSize(151, 151) << false << QSize(151, 151);
    QTest::newRow("at most: the picture as it is") << QSize(151, 151) << true << QSize(97, 45);
    // Each side is limited on its own: the width drops from 97 to 40, while the height stays 45
    // because 100 is more than the picture has. Proportions are not kept.
    QTest::newRow("at most: narrower, full height") << QSize(40, 100) << true << QSize(40, 45);
    QTest::newRow("at most: both sides smaller") << QSize(33, 7) << true << QSize(33, 7);
    QTest::newRow("empty target") << QSize(0, 10) << true << QSize();
    // One past the limit on a single side is enough to be turned down.
    QTest::newRow("target too large") << QSize(MaxSampledSide + 1, 10) << false << QSize();
}

void TestThumbnail::sampledAtTheSizeAsked() {
    QFETCH(QSize, target);
    QFETCH(bool, atMost);
    QFETCH(QSize, expected);
    const QByteArray bytes = PatternBmp(Direct(40, 24, 97, 45));
    const QString path = WriteFile(QStringLiteral("sampled.bmp"), bytes);

    const int fd = OpenFileForReads(Ansi(path));
    QVERIFY(fd >= 0);
    const BmpThumbnailResult result =
        ReadBmpSampled(fd, target, atMost ? SampledSize::AtMost : SampledSize::Exactly);
    // Closed before the checks, because a failing QCOMPARE returns at once and would leave the
    // file open.
    CloseFileForReads(fd);

    if (!expected.isValid()) {
        QCOMPARE(result.outcome, BmpThumbnailOutcome::NotHandled);
        return;
    }
    QCOMPARE(result.outcome, BmpThumbnailOutcome::Made);
    QCOMPARE(FirstDifference(result.thumbnail, ReferenceSample(FullDecode(bytes), expected)),
             QString());
}

void TestThumbnail::nameFoundIgnoringCase_data() {
    QTest::addColumn<QString>("onDisk");
    QTest::addColumn<QString>("asNamed");
    QTest::newRow("capitalised on disk")
        << QStringLiteral("Brick.BMP") << QStringLiteral("brick.bmp");
    QTest::newRow("capitals in the table")
        << QStringLiteral("brick.bmp") << QStringLiteral("BRICK.BMP");
    QTest::newRow("mixed") << QStringLiteral("bRiCk.Bmp") << QStringLiteral("BrIcK.bMP");
}

// The folder keeps its exact spelling and the file name alone changes case. On a file system that
// ignores case itself this passes without any lookup, so it proves most on one that does not.
void TestThumbnail::nameFoundIgnoringCase() {
    QFETCH(QString, onDisk);
    QFETCH(QString, asNamed);
    const QByteArray bytes = PatternBmp(Direct(40, 24, 80, 40));
    WriteFile(onDisk, bytes);

    TextureStatus status = TextureStatus::Missing;
    const QImage thumbnail = MakeThumbnail(Ansi(folder + QLatin1Char('/') + asNamed), &status);

    QCOMPARE(status, TextureStatus::Loaded);
    QCOMPARE(FirstDifference(thumbnail, ReferenceThumbnail(FullDecode(bytes))), QString());
}

// Thumbnails are made in memory: no file appears beside the textures or the executable.
void TestThumbnail::leavesNoFileBehind() {
    const QString bmp = WriteFile(QStringLiteral("a.bmp"), PatternBmp(Direct(40, 24, 64, 64)));
    QByteArray png;
    QBuffer buffer(&png);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(CoordinatePicture(QSize(64, 64)).save(&buffer, "PNG"));
    const QString pngPath = WriteFile(QStringLiteral("b.png"), png);
    const QDir textures(folder);
    const QDir executableFolder(QCoreApplication::applicationDirPath());
    // Listed after the textures are written, so that a file added by MakeThumbnail is the only
    // difference that can show up.
    const QStringList texturesBefore = textures.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const QStringList executableBefore =
        executableFolder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    // Covers the three ways to a thumbnail: the fast reader, the full decode of a PNG and the
    // placeholder for a missing file.
    for (const QString& path : {bmp, pngPath, folder + QStringLiteral("/missing.bmp")})
        MakeThumbnail(Ansi(path));

    QCOMPARE(textures.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), texturesBefore);
    QCOMPARE(executableFolder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), executableBefore);
}

// A texture whose thumbnail is being read can still be replaced (a converted picture written over
// it) and deleted (by the user, elsewhere): the reader never locks it.
void TestThumbnail::fileBeingReadCanBeReplacedAndDeleted() {
    const QString path = WriteFile(QStringLiteral("open.bmp"), PatternBmp(Direct(40, 24, 64, 64)));
    // Smaller than the original, 3126 bytes against 12342, so bytes left over from the old file
    // would show up in the comparison below.
    const QByteArray replacement = PatternBmp(Direct(40, 24, 32, 32));
    const int fd = OpenFileForReads(Ansi(path));
    QVERIFY(fd >= 0);
    // The first reader is still open here, which is the point: on Windows an open file blocks
    // others unless it was opened for sharing.
    QCOMPARE(WriteWholeFile(Ansi(path), replacement.toStdString()), WriteError::None);
    QFile replaced(path);
    QVERIFY(replaced.open(QIODevice::ReadOnly));
    QCOMPARE(replaced.readAll(), replacement);
    // Leaves fd as the test's own remaining handle, so the removal is tested against the thumbnail
    // reader and not against this QFile.
    replaced.close();
    QVERIFY(QFile::remove(path));
    // Closed before the last check, since on Windows a deleted file's name can stay until its last
    // handle is gone.
    CloseFileForReads(fd);
    QVERIFY(!QFile::exists(path));
}

void TestThumbnail::sampleTableReadsWithItsTextures() {
    // SORVANE_SAMPLE_DATA has to be defined by the build as a string literal that holds the sample
    // folder's path.
    const QString sampleFolder = QStringLiteral(SORVANE_SAMPLE_DATA);
    const AnsiString tablePath = Ansi(sampleFolder + QStringLiteral("/ZqLandscapeTableSample.LTD"));
    TTextureDataTable table;

    QCOMPARE(table.LoadFromFile(tablePath), 0);
    QVERIFY2(table.Count() >= 12 && table.Count() <= 20,
             qPrintable(QString::number(table.Count())));

    QFile file(sampleFolder + QStringLiteral("/ZqLandscapeTableSample.LTD"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Two heading lines, one line per record and the empty piece after the final line break: 12
    // records give 15 pieces. The check also keeps lines[i + 2] in range in the loop below.
    QCOMPARE(lines.size(), table.Count() + 3); // the last line break ends the file
    QCOMPARE(lines.last(), QByteArray());
    QCOMPARE(lines[0], QByteArray("ZqLandscapeTextureTable.LTD\r"));
    // Splitting at the line feed leaves the carriage return on each line, so the expected text
    // carries it too.
    QCOMPARE(lines[1], QByteArray::fromStdString(TextureTableHeaderLine() + "\r"));
    for (int i = 0; i < table.Count(); ++i) {
        // A copy, because the file name is replaced further down and the table's own record should
        // stay as loaded.
        TTextureInfo record = *table.Items(i);
        QVERIFY(record.MethodName.size() <= 50 && record.MakerName.size() <= 50);
        QVERIFY(record.TelephoneNo.size() <= 20 && record.Notice.size() <= 50);
        QVERIFY(record.URL.size() <= 50 &&
                record.URL.view().starts_with("http://www.example.com/"));
        QVERIFY(record.RealSize >= 0 && record.RealSize <= 999.999);
        QVERIFY(record.UnitPrice >= 0 && record.UnitPrice <= 9999.999);

        TextureStatus status = TextureStatus::Missing;
        MakeThumbnail(record.TextureFile, &status);
        QCOMPARE(status, TextureStatus::Loaded);
        // Runs after the Loaded check, so the texture is known to exist. The name on disk may
        // differ in case from the one in the table, and FastOutcome needs a path that opens.
        const QString texture =
            QString::fromStdString(*NativePath(ResolveFileIgnoringCase(record.TextureFile)));
        QCOMPARE(FastOutcome(texture), BmpThumbnailOutcome::Made);
        QFile bitmap(texture);
        QVERIFY(bitmap.open(QIODevice::ReadOnly));
        // Thirty bytes reach to the end of the bit count. The twelve from offset 18 are the width,
        // the height, the plane count and the bits per pixel.
        const QByteArray header = bitmap.read(30);
        QCOMPARE(header.mid(18, 12),
                 QByteArray::fromHex("000100000001000001001800")); // 256x256, 24 bits

        // The file holds the texture's bare name and is written as this program writes a table.
        record.TextureFile = ExtractForeignFileName(record.TextureFile);
        // Writing the loaded record again must give the file's own line, which shows that neither
        // loading nor writing loses anything. The first two lines are headings, hence i + 2.
        QCOMPARE(lines[i + 2], QByteArray::fromStdString(TextureRecordLine(record) + "\r"));
    }
}

// Creates a QCoreApplication and no window system connection, so the tests also run without a
// display; applicationDirPath needs that application object.
QTEST_GUILESS_MAIN(TestThumbnail)
#include "test_thumbnail.moc"
