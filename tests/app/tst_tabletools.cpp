// Commands of the list's context menu: finding missing textures again, the CSV
// export read back by Python's csv module, and the PDF price list checked with
// poppler's tools.
#include "AppFixtures.h"
#include "FileSizeLimit.h"
#include "ScriptedUi.h"

#include "app/export/TableExport.h"
#include "app/export/TextLayerFonts.h"
#include "app/export/XlsxExport.h"
#include "app/tools/MissingTextures.h"
#include "app/window/MainForm.h"
#include "platform/text/Encoding.h"
#include "platform/text/FileNames.h"
#include "platform/ui/QtText.h"
#include "thumbnails/Thumbnail.h"

#include <QAction>
#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

namespace {

// Messages and record fields hold code page 932 bytes, so they are turned into Unicode here before
// a test compares them with its UTF-8 literals.
QString Text(const AnsiString& cp932) {
    return QString::fromStdString(Cp932ToUtf8Lossy(cp932));
}

// Text that pdftotext found, exactly as it found it.
QString PdfText(const QByteArray& utf8) {
    return QString::fromUtf8(utf8);
}

// A file that is missing or can't be read gives a null array. That compares equal to an empty one,
// so a test expecting some content fails without a separate check that the file exists.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Parent folders are made first, so a test can name a deep path directly. A failing QVERIFY
// returns only from this helper: the failure is recorded, but the calling test runs on. The file
// is flushed and closed when `file` goes out of scope, before the caller reads it.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A BMP of one colour, whose bytes differ from every other colour's.
QByteArray BmpOf(const QColor& color) {
    // The size and format are fixed, so two calls with one colour give the same bytes. Tests rely
    // on this when they compare a copied file with a fresh BmpOf() of the expected colour.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// The method name is given in UTF-8 and converted, but `texture` is stored byte for byte. The
// fixed values turn up again in the expected rows of the export tests, such as 0.500 for the size
// and 1.250 for the default price, so a change here must be made there too.
TTextureInfo Material(const char* methodName, const AnsiString& texture, double price = 1.25) {
    TTextureInfo record;
    record.MethodName = Sjis(methodName);
    record.TextureFile = texture;
    record.RealSize = 0.5;
    record.MakerName = Sjis("株式会社テラ");
    record.TelephoneNo = "03-5555-0101";
    record.UnitPrice = price;
    record.Notice = Sjis("備考");
    return record;
}

// The tools the export tests read files with; scripts/deps installs them.
bool HasTool(const QString& program) {
    // This also accepts the absolute path that Python() returns: findExecutable then checks that
    // file instead of searching PATH.
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// Debian's python3, which python3-openpyxl is installed for (another python3
// may come first in PATH).
QString Python() {
    const QString system =
        QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    return system.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("python3")) : system;
}

// Output of a tool, or a null array when it is missing or fails.
QByteArray Run(const QString& program, const QStringList& arguments) {
    // The empty name is tested first because Python() returns one when it finds no interpreter.
    if (program.isEmpty() || QStandardPaths::findExecutable(program).isEmpty())
        return QByteArray();
    QProcess process;
    process.start(program, arguments);
    // A run over 60 seconds, a crash and an exit code other than 0 all end in the same null
    // result. What the tool wrote to standard error is not passed on.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return QByteArray();
    QByteArray out = process.readAllStandardOutput();
    // A tool that succeeds without printing may leave a null array, which would look like a
    // failure. It is replaced by an empty array that is not null.
    return out.isNull() ? QByteArray("") : out;
}

} // namespace

// A test that reads an export with an outside tool fails, naming the Debian
// package to install, when the tool is missing.
// Records the files the desktop was asked to open.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    // Kept in the order of the requests, so comparing the whole list also shows a file opened
    // twice.
    QList<QUrl> urls;
public Q_SLOTS:
    // This has to be a slot: QDesktopServices::setUrlHandler is given the method's name as the
    // string "open" and finds it through the meta-object.
    void open(const QUrl& url) { urls << url; }
};

// QFAIL returns from the function it stands in, so the macro belongs directly in a test function
// and not in a helper that returns a value. The do-while makes it a single statement that takes a
// semicolon. `package` must be a string literal, because QStringLiteral is applied to it.
#define REQUIRE_TOOL(program, package)                                                             \
    do {                                                                                           \
        if (!HasTool(program))                                                                     \
            QFAIL(qPrintable(QStringLiteral("%1 is missing: install the Debian package %2 "        \
                                            "(scripts/deps installs it)")                          \
                                 .arg(program, QStringLiteral(package))));                         \
    } while (false)

// Qt Test runs the private slots in the order they are declared, with init() before and cleanup()
// after each test and each data row. A slot ending in _data supplies the rows for the test of the
// same name, so the two must be renamed together.
class TestTableTools : public QObject {
    Q_OBJECT

private:
    // The folder is new for each test and deleted with this object, so the tests can use the same
    // file names without meeting each other's files.
    std::unique_ptr<QTemporaryDir> FDir;
    // Answers are queued here before the code under test asks for them, and the messages and file
    // dialogs it showed can be read afterwards.
    std::unique_ptr<ScriptedUi> FUi;
    // Gives a path inside the test's own folder and creates nothing there.
    QString Path(const QString& name) const { return FDir->filePath(name); }
    static QJsonArray CsvRows(const QString& csv);
    // A main window showing the table `records` (UTF-8 lines) saved in `folder`.
    std::unique_ptr<TMainForm> OpenTable(const QString& folder,
                                         std::initializer_list<const char*> records);

private Q_SLOTS:
    void init();
    void cleanup();

    void commandsInContextMenu();

    void findFilesIgnoringCase();
    void missingTexturesFoundAndCopied();
    void differentFileBesideTheTableIsNeverTaken();
    void newTableNamesFilesWhereFound();
    void nothingMissing();
    void searchCancelled();

    void csvReadBackByPython();
    void csvKeepsBlanks_data();
    void csvKeepsBlanks();
    void csvExportThroughTheWindow();
    void csvOverwriteDeclined();
    void exportOverReadOnlyFileRefused();

    void textLayerFontNamesCharacter_data();
    void textLayerFontNamesCharacter();
    void textLayerFontsTakeTurns();
    void priceListOf200Materials();
    void priceListTextLayerOfEveryCharacter();
    void priceListThroughTheWindow();

    void workbookReadBackByOpenpyxl();
    void workbookCheckedAsXml();
    void workbookSheetName_data();
    void workbookSheetName();
    void workbookWriteFailureKeepsTheOldFile();

    void exportSaysWhereTheFileWent_data();
    void exportSaysWhereTheFileWent();
    void exportOfEmptyListRefused();
};

// A new ScriptedUi for each test means its lists of messages and dialogs start empty. The tests
// depend on that when they compare the total number of messages.
void TestTableTools::init() {
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
    FUi = std::make_unique<ScriptedUi>();
}

void TestTableTools::cleanup() {
    VERIFY_UI_CLEAN(*FUi);
    // An answer left in the queue means that an expected question was never asked, so the test
    // fails here even if its own comparisons passed. If either check returns early, the two
    // objects stay until the next init() replaces them.
    QVERIFY(FUi->AllAnswersUsed());
    FUi.reset();
    FDir.reset();
}

// Saves the records as tiles.LTD and loads that file through the window's own load button. The
// name matters later: the exports suggest names such as tiles.csv and the price list is headed
// "tiles". Texture files that should be found at loading must be in `folder` before the call.
std::unique_ptr<TMainForm> TestTableTools::OpenTable(const QString& folder,
                                                     std::initializer_list<const char*> records) {
    QDir().mkpath(folder);
    const QString table = folder + QStringLiteral("/tiles.LTD");
    WriteBytes(table, TableBytes(records));
    auto window = std::make_unique<TMainForm>();
    window->show();
    // Queued before the click, because BitBtnLoadClick() asks for the file while it runs.
    FUi->AnswerFileDialog(table.toStdString());
    window->BitBtnLoadClick();
    // A thumbnail still to come would look like a failed one; a timeout shows in the comparisons.
    WaitForThumbnails(*window);
    return window;
}

void TestTableTools::commandsInContextMenu() {
    // No table is loaded: the commands and their shortcuts must be there as soon as the window is
    // built.
    TMainForm window;
    QCOMPARE(window.TableTools.FindMissingTextures->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+T")));
    QCOMPARE(window.TableTools.ExportCsv->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
    QCOMPARE(window.TableTools.ExportPdf->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    QCOMPARE(window.TableTools.ExportXlsx->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+Shift+E")));
    // Collects the menu's own actions and those one level down, so a command may stand in the menu
    // itself or in a direct submenu. A command nested deeper would not be found.
    QList<QAction*> inMenu;
    QMenu menu;
    window.FillListContextMenu(menu);
    for (QAction* action : menu.actions()) {
        inMenu << action;
        if (action->menu())
            inMenu << action->menu()->actions();
    }
    for (QAction* action : {window.TableTools.FindMissingTextures, window.TableTools.ExportCsv,
                            window.TableTools.ExportPdf, window.TableTools.ExportXlsx}) {
        QVERIFY(inMenu.contains(action));
        QVERIFY(window.actions().contains(action)); // the shortcut works in the whole window
        QCOMPARE(action->shortcutContext(), Qt::WindowShortcut);
    }
    QVERIFY(window.TableTools.ExportCsv->text().startsWith(QStringLiteral("CSV")));
    QVERIFY(
        window.TableTools.ExportXlsx->text().startsWith(QStringLiteral("Excel ブック (.xlsx)")));
    QVERIFY(window.TableTools.ExportPdf->text().contains(QStringLiteral("価格表 (PDF)")));
    QCOMPARE(window.ListView->contextMenuPolicy(), Qt::CustomContextMenu);
}

void TestTableTools::findFilesIgnoringCase() {
    WriteFile(Path(QStringLiteral("tree/a/Brick.BMP")), BmpOf(Qt::red));
    WriteFile(Path(QStringLiteral("tree/b/c/LAWN.bmp")), BmpOf(Qt::green));
    WriteFile(Path(QStringLiteral("tree/lawn.Bmp")), BmpOf(Qt::blue)); // nearer: taken
    WriteFile(Path(QStringLiteral("tree/x/other.bmp")), BmpOf(Qt::gray));
    QDir().mkpath(Path(QStringLiteral("tree/gone.bmp"))); // a folder is no file
    // The result is keyed by the name as it was asked for, not as it is on disk. "lawn.bmp" and
    // "LAWN.BMP" are therefore two entries that lead to the same file, tree/lawn.Bmp.
    const std::map<AnsiString, AnsiString> found =
        FindFilesByName(Path(QStringLiteral("tree")).toStdString(),
                        {"brick.bmp", "lawn.bmp", "LAWN.BMP", "gone.bmp"});
    // Four names were asked for and three found: gone.bmp exists only as a folder, and a name
    // without a file gets no entry at all.
    QCOMPARE(found.size(), std::size_t(3));
    QCOMPARE(QString::fromStdString(found.at("brick.bmp")),
             Path(QStringLiteral("tree/a/Brick.BMP")));
    QCOMPARE(QString::fromStdString(found.at("lawn.bmp")), Path(QStringLiteral("tree/lawn.Bmp")));
    QCOMPARE(QString::fromStdString(found.at("LAWN.BMP")), Path(QStringLiteral("tree/lawn.Bmp")));
    // A root folder that doesn't exist gives an empty map rather than an error.
    QVERIFY(FindFilesByName(Path(QStringLiteral("nowhere")).toStdString(), {"brick.bmp"}).empty());
}

// Runs the whole command in a window. Of four rows, stone.bmp lies beside the table, brick.bmp and
// lawn.bmp can be found elsewhere under other spellings, and gravel.bmp is nowhere. That gives
// three missing files, of which two are found.
void TestTableTools::missingTexturesFoundAndCopied() {
    const QString folder = Path(QStringLiteral("table"));
    WriteFile(folder + QStringLiteral("/stone.bmp"), BmpOf(Qt::gray));
    const char* stone =
        "\"石張り\",\"stone.bmp\",\"1\",\"1.000\",\"0\",\"\",\"\",\"\",\"0.500\",\"\"";
    // This row names its file with a Windows folder, yet the messages are expected to show the
    // bare gravel.bmp, so the file name has to be split off at a backslash too.
    const char* gone =
        "\"砂利\",\"C:\\\\old\\\\gravel.bmp\",\"1\",\"1.000\",\"0\",\"\",\"\",\"\",\"0.100\",\"\"";
    auto window = OpenTable(folder, {BrickLine, stone, LawnLine, gone});
    QVERIFY(!window->IsModified());
    // Proves that the brick's file really is missing at first. Otherwise the red thumbnail checked
    // further down could have been there from the start.
    QCOMPARE(window->ImageList.Image(0)->toImage(), ThumbnailPlaceholder());
    WriteFile(Path(QStringLiteral("found/sub/BRICK.bmp")), BmpOf(Qt::red));
    WriteFile(Path(QStringLiteral("found/deep/er/Lawn.BMP")), BmpOf(Qt::green));

    // The three answers follow the order of the dialogs: yes to the list of missing files, the
    // folder to search, and OK to the summary.
    FUi->AnswerMessage(IDYES);
    FUi->AnswerFileDialog(Path(QStringLiteral("found")).toStdString());
    FUi->AnswerMessage(IDOK);
    window->TableTools.FindMissingTextures->trigger();

    QCOMPARE(FUi->Messages().size(), std::size_t(2));
    const QString listing = Text(FUi->Messages()[0].text);
    for (const char* expected :
         {"3件", "レンガ敷き", "brick.bmp", "芝生", "lawn.bmp", "砂利", "gravel.bmp"})
        QVERIFY2(listing.contains(QString::fromUtf8(expected)), qPrintable(listing));
    // The row whose file is present must not be listed as missing.
    QVERIFY(!listing.contains(QStringLiteral("石張り")));
    QCOMPARE(FUi->FileDialogs().back().kind, FileDialogRequest::Kind::Folder);
    const QString summary = Text(FUi->Messages()[1].text);
    QVERIFY2(summary.startsWith(QStringLiteral("2件")), qPrintable(summary));
    QVERIFY2(summary.contains(QStringLiteral("砂利")) &&
                 summary.contains(QStringLiteral("gravel.bmp")),
             qPrintable(summary));

    // The copies take the names the table uses, not those they were found under:
    // found/sub/BRICK.bmp becomes brick.bmp beside the table. The table can then stay as it is and
    // still find them.
    QCOMPARE(FileBytes(folder + QStringLiteral("/brick.bmp")), BmpOf(Qt::red));
    QCOMPARE(FileBytes(folder + QStringLiteral("/lawn.bmp")), BmpOf(Qt::green));
    // The new thumbnails come in after the command returns, so the pixels below can only be
    // compared once they have arrived.
    QVERIFY(WaitForThumbnails(*window));
    const TMaterialListModel& list = window->ListModel();
    QCOMPARE(QString::fromStdString(list.Item(0).Data->TextureFile),
             folder + QStringLiteral("/brick.bmp"));
    QCOMPARE(QString::fromStdString(list.Item(2).Data->TextureFile),
             folder + QStringLiteral("/lawn.bmp"));
    // The picture is looked up through the row's ImageIndex and not by its row number. The pixel
    // is taken well inside the picture, away from its edges.
    QCOMPARE(window->ImageList.Image(list.Item(0).ImageIndex)->toImage().pixelColor(30, 15),
             QColor(Qt::red));
    QCOMPARE(window->ImageList.Image(list.Item(2).ImageIndex)->toImage().pixelColor(30, 15),
             QColor(Qt::green));
    QCOMPARE(window->ImageList.Image(list.Item(3).ImageIndex)->toImage(), ThumbnailPlaceholder());
    QVERIFY(!window->IsModified()); // the rows name what the file names; only the files are new
}

void TestTableTools::differentFileBesideTheTableIsNeverTaken() {
    const QString table = Path(QStringLiteral("table"));
    WriteFile(table + QStringLiteral("/Brick.bmp"), BmpOf(Qt::blue));
    WriteFile(Path(QStringLiteral("found/brick.bmp")), BmpOf(Qt::red));
    // A record made in the dialog names a file elsewhere, which has gone.
    TTextureInfo record = Material("レンガ", Path(QStringLiteral("gone/brick.bmp")).toStdString());

    // The search is called without a window from here on in this group, so the test passes the
    // table's folder itself and reads the changes from the record.
    FUi->AnswerMessage(IDYES);
    FUi->AnswerFileDialog(Path(QStringLiteral("found")).toStdString());
    FUi->AnswerMessage(IDOK);
    const std::vector<std::size_t> changed =
        SearchMissingTextures(nullptr, {&record}, table.toStdString(), "");

    // Nothing is asked about the other file: the copy takes a free name, as a save's copies do.
    QCOMPARE(FUi->Messages().size(), std::size_t(2));
    // The result holds the positions of the changed records in the list that was passed in, here
    // the single record at 0.
    QCOMPARE(changed, std::vector<std::size_t>{0});
    // Brick.bmp and brick.bmp differ only in case. The name still counts as taken, even where the
    // file system would allow both, so the blue file stays and the red one is copied as
    // brick_2.bmp.
    QCOMPARE(FileBytes(table + QStringLiteral("/Brick.bmp")), BmpOf(Qt::blue));
    QCOMPARE(FileBytes(table + QStringLiteral("/brick_2.bmp")), BmpOf(Qt::red));
    QCOMPARE(QString::fromStdString(record.TextureFile), table + QStringLiteral("/brick_2.bmp"));
    QVERIFY(Text(FUi->Messages()[1].text).startsWith(QStringLiteral("1件")));
}

// With an empty table folder there is no place to copy to, so the records are pointed at the file
// where it was found. Both records ask for the same file in different spellings, one with a slash
// path and one with a Windows path, and one file serves both.
void TestTableTools::newTableNamesFilesWhereFound() {
    WriteFile(Path(QStringLiteral("found/x/TILE.BMP")), BmpOf(Qt::red));
    TTextureInfo first = Material("タイル", "/nowhere/tile.bmp");
    TTextureInfo second = Material("タイル２", "D:\\pics\\Tile.bmp");
    FUi->AnswerMessage(IDYES);
    FUi->AnswerFileDialog(Path(QStringLiteral("found")).toStdString());
    FUi->AnswerMessage(IDOK);
    const std::vector<std::size_t> changed =
        SearchMissingTextures(nullptr, {&first, &second}, "", "");
    QCOMPARE(changed, (std::vector<std::size_t>{0, 1}));
    QCOMPARE(QString::fromStdString(first.TextureFile), Path(QStringLiteral("found/x/TILE.BMP")));
    QCOMPARE(QString::fromStdString(second.TextureFile), Path(QStringLiteral("found/x/TILE.BMP")));
    // Still a single file in the folder: nothing was copied next to the one that was found.
    QCOMPARE(QDir(Path(QStringLiteral("found/x"))).entryList(QDir::Files).size(), 1);
}

void TestTableTools::nothingMissing() {
    WriteFile(Path(QStringLiteral("here.bmp")), BmpOf(Qt::red));
    // The record says HERE.BMP while the file is here.bmp. A difference in case alone doesn't make
    // a texture missing.
    TTextureInfo record = Material("あり", Path(QStringLiteral("HERE.BMP")).toStdString());
    FUi->AnswerMessage(IDOK);
    QVERIFY(SearchMissingTextures(nullptr, {&record}, "", "").empty());
    // A single information box ends the command. The user is not asked for a folder when there is
    // nothing to look for.
    QCOMPARE(FUi->Messages().size(), std::size_t(1));
    QCOMPARE(FUi->Messages()[0].flags, unsigned(MB_OK | MB_ICONINFORMATION));
    QVERIFY(FUi->FileDialogs().empty());
}

// Covers both ways out: closing the folder dialog, then answering no to the first question. Either
// way no record is reported as changed.
void TestTableTools::searchCancelled() {
    WriteFile(Path(QStringLiteral("found/brick.bmp")), BmpOf(Qt::red));
    TTextureInfo record = Material("なし", "/nowhere/brick.bmp");
    FUi->AnswerMessage(IDYES);
    // std::nullopt stands for a file dialog closed without a choice.
    FUi->AnswerFileDialog(std::nullopt);
    QVERIFY(
        SearchMissingTextures(nullptr, {&record}, Path(QStringLiteral("table")).toStdString(), "")
            .empty());
    QCOMPARE(record.TextureFile, AnsiString("/nowhere/brick.bmp"));
    // Only the opening question was shown. After a cancelled folder dialog no summary follows.
    QCOMPARE(FUi->Messages().size(), std::size_t(1));
    FUi->AnswerMessage(IDNO);
    QVERIFY(SearchMissingTextures(nullptr, {&record}, "", "").empty());
    // The count runs over both searches: the one dialog is from the first, so answering no in the
    // second opened none.
    QCOMPARE(FUi->FileDialogs().size(), std::size_t(1));
}

// ---- CSV ---------------------------------------------------------------------

// The rows of a CSV file as Python's csv module reads them.
QJsonArray TestTableTools::CsvRows(const QString& csv) {
    // The utf-8-sig codec drops the byte order mark, which would otherwise stick to the first
    // heading, and newline='' leaves the line ends to the csv module. json.dumps writes plain
    // ASCII with escapes, so the console's encoding can't spoil the text. If Python fails, the
    // array is empty and the caller's comparison of the size fails.
    const QByteArray json = Run(
        Python(), {QStringLiteral("-c"),
                   QStringLiteral("import csv, json, sys\n"
                                  "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                                  "    print(json.dumps(list(csv.reader(f, dialect='excel'))))\n"),
                   csv});
    return QJsonDocument::fromJson(json).array();
}

void TestTableTools::csvReadBackByPython() {
    REQUIRE_TOOL(Python(), "python3");
    // The method name holds a comma, a blank and quotes, so the field can only be read back if it
    // is quoted and its inner quotes are doubled.
    TTextureInfo brick = Material("レンガ敷き, \"特注\"", "C:\\tex\\brick.bmp", 1234.5);
    brick.URL = "http://www.example.com/brick";
    TTextureInfo lawn = Material("芝生", "/t/lawn.bmp");
    lawn.ByCount = true;
    lawn.SheetCount = 12;
    lawn.RealSize = 2.0625; // kept although the list shows the count
    lawn.Notice = Sjis("1行目");
    const QString csv = Path(QStringLiteral("list.csv"));
    QCOMPARE(WriteMaterialsCsv(csv.toStdString(), {&brick, &lawn}), WriteError::None);

    const QByteArray bytes = FileBytes(csv);
    // The file must start with the UTF-8 byte order mark.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // Equal counts mean that every line feed has a carriage return before it. The three line ends
    // are the header and two records, so the last line is ended too.
    QCOMPARE(bytes.count("\n"), bytes.count("\r\n"));
    QCOMPARE(bytes.count("\r\n"), 3);
    // レンガ敷き in UTF-8, and a quoted value with its quotes doubled
    QVERIFY(bytes.contains("\"\xE3\x83\xAC\xE3\x83\xB3\xE3\x82\xAC\xE6\x95\xB7\xE3\x81\x8D, "
                           "\"\"\xE7\x89\xB9\xE6\xB3\xA8\"\"\""));

    const QJsonArray rows = CsvRows(csv);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].toVariant().toStringList(),
             (QStringList{QStringLiteral("工法名"), QStringLiteral("貼付形式"),
                          QStringLiteral("サイズ"), QStringLiteral("枚数"),
                          QStringLiteral("メーカー名"), QStringLiteral("問合せ先電話"),
                          QStringLiteral("ホームページ"), QStringLiteral("標準価格（万円）"),
                          QStringLiteral("備考"), QStringLiteral("テクスチャファイル")}));
    // The brick is given by size, so its count column shows 0 and is not left blank. The
    // backslashes in the path come back single, since CSV has no escapes for them.
    QCOMPARE(
        rows[1].toVariant().toStringList(),
        (QStringList{QStringLiteral("レンガ敷き, \"特注\""), QStringLiteral("サイズで指定"),
                     QStringLiteral("0.500"), QStringLiteral("0"), QStringLiteral("株式会社テラ"),
                     QStringLiteral("03-5555-0101"), QStringLiteral("http://www.example.com/brick"),
                     QStringLiteral("1234.500"), QStringLiteral("備考"),
                     QStringLiteral("C:\\tex\\brick.bmp")}));
    // 2.0625 lies exactly halfway between 2.062 and 2.063, and binary holds it exactly. The
    // expected 2.063 therefore fixes that halves are rounded up here. The missing URL comes back
    // as an empty field, which keeps the later columns in place.
    QCOMPARE(
        rows[2].toVariant().toStringList(),
        (QStringList{QStringLiteral("芝生"), QStringLiteral("枚数で指定"), QStringLiteral("2.063"),
                     QStringLiteral("12"), QStringLiteral("株式会社テラ"),
                     QStringLiteral("03-5555-0101"), QString(), QStringLiteral("1.250"),
                     QStringLiteral("1行目"), QStringLiteral("/t/lawn.bmp")}));
}

void TestTableTools::csvKeepsBlanks_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("leading blank") << QStringLiteral(" 芝生");
    QTest::newRow("trailing blanks") << QStringLiteral("芝生  ");
    QTest::newRow("full-width blanks at both ends") << QStringLiteral("　芝生　");
    QTest::newRow("blanks only") << QStringLiteral(" 　 ");
    QTest::newRow("blank and a quote at the end") << QStringLiteral("\"芝生\" ");
    QTest::newRow("comma inside blanks") << QStringLiteral(" a, b ");
}

void TestTableTools::csvKeepsBlanks() {
    QFETCH(QString, text);
    REQUIRE_TOOL(Python(), "python3");
    // The result is dereferenced without a check, so a new row in the data must use only
    // characters that code page 932 has.
    const AnsiString bytes = *FromQString(text);
    TTextureInfo record = Material("", "");
    // All six text fields get the same value, so one record tests each text column for lost
    // blanks.
    for (RecordText* field : {&record.MethodName, &record.TextureFile, &record.MakerName,
                              &record.TelephoneNo, &record.URL, &record.Notice})
        *field = bytes;
    const QString csv = Path(QStringLiteral("blanks.csv"));
    QCOMPARE(WriteMaterialsCsv(csv.toStdString(), {&record}), WriteError::None);
    // Row 0 is the header, so the record is row 1.
    const QStringList values = CsvRows(csv)[1].toVariant().toStringList();
    QCOMPARE(values.size(), 10);
    // The six text columns: method name, maker, telephone, home page, notice and texture file. The
    // columns left out, 1, 2, 3 and 7, hold the format, size, count and price.
    for (int column : {0, 4, 5, 6, 8, 9})
        QCOMPARE(values[column], text);
}

void TestTableTools::csvExportThroughTheWindow() {
    auto window = OpenTable(Path(QStringLiteral("table")), {BrickLine, LawnLine});
    // The user types a name ending in .txt, but the file is written as estimate.csv: the extension
    // follows the format that was chosen.
    FUi->AnswerFileDialog(Path(QStringLiteral("out/estimate.txt")).toStdString());
    QDir().mkpath(Path(QStringLiteral("out")));
    // Answers the question whether to open the finished file, which the message checked below
    // belongs to.
    FUi->AnswerMessage(IDNO);
    window->TableTools.ExportCsv->trigger();
    const FileDialogRequest& request = FUi->FileDialogs().back();
    QCOMPARE(request.kind, FileDialogRequest::Kind::Save);
    // The suggested name is the loaded table's, tiles.LTD, with its extension changed.
    QCOMPARE(request.fileName, AnsiString("tiles.csv"));
    QCOMPARE(request.defaultExt, AnsiString(".csv"));
    const QByteArray bytes = FileBytes(Path(QStringLiteral("out/estimate.csv")));
    QCOMPARE(bytes.count("\r\n"), 3);
    QVERIFY(Text(FUi->Messages().back().text).contains(Path(QStringLiteral("out/estimate.csv"))));
    QVERIFY(bytes.contains(QStringLiteral("レンガ敷き").toUtf8()));
    QVERIFY(!window->IsModified());
}

void TestTableTools::csvOverwriteDeclined() {
    auto window = OpenTable(Path(QStringLiteral("table")), {BrickLine});
    WriteFile(Path(QStringLiteral("old.csv")), "keep");
    FUi->AnswerFileDialog(Path(QStringLiteral("old.csv")).toStdString());
    FUi->AnswerMessage(IDNO);
    window->TableTools.ExportCsv->trigger();
    // The last message is the overwrite question itself, so nothing was shown after the refusal.
    // It names the file without its folder.
    QCOMPARE(Text(FUi->Messages().back().text),
             QStringLiteral("以下のファイルを上書きしてもよろしいですか？\rold.csv"));
    QCOMPARE(FileBytes(Path(QStringLiteral("old.csv"))), QByteArray("keep"));
}

// A read-only export is not replaced; the message says why.
void TestTableTools::exportOverReadOnlyFileRefused() {
    auto window = OpenTable(Path(QStringLiteral("table")), {BrickLine});
    const QString csv = Path(QStringLiteral("old.csv"));
    WriteFile(csv, "keep");
    // Takes away the write permission, so the export is refused even though the user agrees to
    // overwrite.
    QVERIFY(QFile::setPermissions(csv, QFile::ReadOwner | QFile::ReadGroup));
    FUi->AnswerFileDialog(csv.toStdString());
    FUi->AnswerMessage(IDYES); // overwrite
    FUi->AnswerMessage(IDOK);
    window->TableTools.ExportCsv->trigger();
    // The failure message gives the full path, unlike the overwrite question, and ends with the
    // reason on a line of its own.
    QCOMPARE(Text(FUi->Messages().back().text),
             QStringLiteral("CSVファイルの書込みに失敗しました。\r") + csv +
                 QStringLiteral("\rファイルが読み取り専用のため、上書きできません。"));
    QCOMPARE(FileBytes(csv), QByteArray("keep"));
}

// ---- PDF ---------------------------------------------------------------------

// The root of the wrong text layer: Noto Sans CJK JP draws 工 and the Kangxi
// radical ⼯ (U+2F2F) with one glyph, which the PDF then names ⼯.
void TestTableTools::textLayerFontNamesCharacter_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("character");
    QTest::addColumn<bool>("namesItself");
    const QString noto = QStringLiteral("Noto Sans CJK JP");
    const QString ume = QStringLiteral("UmePlus P Gothic");
    // The rows come in pairs of behaviour: what Noto gets wrong, UmePlus must get right, since
    // textLayerFontsTakeTurns() relies on the second font to stand in for the first. 法 shows that
    // Noto is still usable for characters whose glyph is not shared.
    QTest::newRow("Noto: 工 shares the radical's glyph") << noto << QStringLiteral("工") << false;
    QTest::newRow("Noto: ・ shares U+2027's glyph") << noto << QStringLiteral("・") << false;
    QTest::newRow("Noto: ～ shares a glyph") << noto << QStringLiteral("～") << false;
    QTest::newRow("Noto: 法") << noto << QStringLiteral("法") << true;
    QTest::newRow("Ume: 工") << ume << QStringLiteral("工") << true;
    QTest::newRow("Ume: ・") << ume << QStringLiteral("・") << true;
    QTest::newRow("Ume: ～") << ume << QStringLiteral("～") << true;
    QTest::newRow("Ume: ―") << ume << QStringLiteral("―") << true;
}

void TestTableTools::textLayerFontNamesCharacter() {
    QFETCH(QString, family);
    QFETCH(QString, character);
    QFETCH(bool, namesItself);
    const TextLayerFonts fonts({family});
    // A font that isn't installed is left out of the list, so a count of 0 is reported as a
    // missing font before index 0 is used.
    QVERIFY2(fonts.Count() == 1, qPrintable(family + QStringLiteral(" is not installed")));
    // Only the first UTF-16 unit is passed on, so each character in the data must fit in one unit.
    QCOMPARE(fonts.NamesItself(0, character[0]), namesItself);
}

void TestTableTools::textLayerFontsTakeTurns() {
    const TextLayerFonts fonts({QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Missing Font"),
                                QStringLiteral("UmePlus P Gothic")});
    QCOMPARE(fonts.Count(), 2); // the missing one left out
    const std::vector<TextLayerFonts::Run> runs = fonts.Runs(QStringLiteral("自然石・工法"));
    // Each entry is start, length and font. 自 shares its glyph in Noto (font 0) and goes to font
    // 1, 然 returns to font 0, 石・工 are three such characters in a row and form one run, and 法 is
    // font 0 again. UmePlus is font 1 although it was asked for third, because the missing font
    // takes no index.
    const std::vector<std::array<qsizetype, 3>> expected = {
        {0, 1, 1}, {1, 1, 0}, {2, 3, 1}, {5, 1, 0}}; // 自 然 石・工 法
    // The sizes are compared first, because the loop uses the index of `runs` for `expected` as
    // well.
    QCOMPARE(runs.size(), expected.size());
    for (std::size_t i = 0; i < runs.size(); ++i)
        QCOMPARE((std::array<qsizetype, 3>{runs[i].start, runs[i].length, runs[i].font}),
                 expected[i]);
}

namespace {

// Method names whose kanji share glyphs with Kangxi radicals in common CJK
// fonts (工 ⼯, 石 ⽯, 自 ⾃, 水 ⽔, 土 ⼟, 生 ⽣), with ・, ～ and ￥, which share
// glyphs with other code points too.
const char* const MethodNames[] = {
    "透水性舗装", "自然石乱張り",     "工法・土系舗装",   "芝生～緑化ブロック",
    "木製デッキ", "金属グレーチング", "洗い出し（￥込）", "レンガ敷き（特注）",
};

// The number makes each name unique and its fixed width keeps one name from being part of another.
// Names 1 and 17 both use the text at index 1; without padding, the search for "…1" would also hit
// "…17". As 001 and 017 they stay apart. This holds up to 999.
QString MethodName(int i) {
    return QString::fromUtf8(MethodNames[i % 8]) +
           QString::number(i).rightJustified(3, QLatin1Char('0'));
}

} // namespace

void TestTableTools::priceListOf200Materials() {
    REQUIRE_TOOL(QStringLiteral("pdftotext"), "poppler-utils");
    REQUIRE_TOOL(QStringLiteral("pdfinfo"), "poppler-utils");
    std::vector<TTextureInfo> records;
    for (int i = 1; i <= 200; ++i) {
        // Quarters are exact in binary, so each price prints without rounding: number 3 costs
        // 0.750 and number 200 costs 50.000.
        records.push_back(Material("", "x.bmp", i / 4.0));
        records.back().MethodName = *FromQString(MethodName(i));
        records.back().ByCount = i % 2 == 0;
        // Every tenth record makes 20 of 200, the number the counts further down expect.
        if (i % 10 == 0) { // the longest texts the dialog lets through wrap within their cells
            records.back().MakerName = Sjis("株式会社ランドスケープ工業");
            records.back().Notice = Sjis("歩道・広場・駐車場向け、寒冷地対応");
            records.back().TelephoneNo = "0120-555-0101 ext.9";
        }
    }
    // The entries point into `records`, so they are made only once that vector is complete. Adding
    // a record later could move the others and leave the pointers dangling.
    std::vector<PriceListEntry> entries;
    QImage thumbnail(60, 30, QImage::Format_RGB32);
    thumbnail.fill(Qt::darkRed);
    for (const TTextureInfo& record : records)
        entries.push_back({&record, thumbnail});
    const QString pdf = Path(QStringLiteral("prices.pdf"));
    QCOMPARE(WritePriceListPdf(pdf.toStdString(), entries,
                               {QStringLiteral("tiles"), QDate(2026, 12, 16)}),
             WriteError::None);

    // Set this variable to a path to keep a copy of the PDF for viewing, since the test's folder
    // is deleted afterwards. QFile::copy doesn't replace a file that is already there.
    if (qEnvironmentVariableIsSet("SORVANE_KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("SORVANE_KEEP_PDF"));
    const int pages = PriceListPageCount(200);
    const int perPage = PriceListRowsPerPage();
    QVERIFY(perPage >= 10);
    // Rounds up, so that a last page that is only partly filled counts. With 12 rows to a page,
    // for example, (200 + 11) / 12 gives 17 pages.
    QCOMPARE(pages, (200 + perPage - 1) / perPage);
    const QString info = QString::fromUtf8(Run(QStringLiteral("pdfinfo"), {pdf}));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))),
             qPrintable(info));
    QVERIFY(info.contains(QStringLiteral("A4")));

    // The whole text layer: every method name exactly once, as written.
    const QString all = PdfText(Run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
    for (int i = 1; i <= 200; ++i)
        QVERIFY2(all.count(MethodName(i)) == 1, qPrintable(MethodName(i)));
    // A wrapped cell's lines come one after the other, each character as written.
    const QString joined = QString(all).remove(QLatin1Char('\n'));
    QCOMPARE(joined.count(QStringLiteral("歩道・広場・駐車場向け、寒冷地対応")), 20);
    QCOMPARE(joined.count(QStringLiteral("株式会社ランドスケープ工業")), 20);
    QCOMPARE(all.count(QStringLiteral("0120-555-0101\n")), 20); // never split

    for (int page = 1; page <= pages; ++page) {
        // The same number for the first and last page limits the output to one page. The -layout
        // option keeps the columns side by side, so a row's price stays near its name.
        const QString text = PdfText(
            Run(QStringLiteral("pdftotext"),
                {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                 QString::number(page), QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
        QVERIFY(text.contains(QStringLiteral("価格表")) && text.contains(QStringLiteral("tiles")));
        QVERIFY2(text.contains(QStringLiteral("2026年12月16日")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("標準価格（万円）")));
        // Blanks are removed first, because the layout mode may put some between the parts of the
        // page number.
        QVERIFY2(QString(text)
                     .remove(QLatin1Char(' '))
                     .contains(QStringLiteral("%1/%2").arg(page).arg(pages)),
                 qPrintable(text));
        // This page's materials, each once and in order, and no other.
        qsizetype at = 0;
        for (int i = 1; i <= 200; ++i) {
            const QString name = MethodName(i);
            // Materials count from 1 and so do pages, hence the two subtractions. With 12 rows to
            // a page, number 12 gives 11 / 12 = 0 and is on page 1, while number 13 gives 1 and is
            // on page 2.
            const bool here = (i - 1) / perPage == page - 1;
            QCOMPARE(text.count(name), here ? 1 : 0);
            if (here) {
                const qsizetype found = text.indexOf(name);
                QVERIFY(found > at);
                at = found;
                const QString price = QString::number(i / 4.0, 'f', 3);
                QVERIFY2(text.mid(found, 400).contains(price), qPrintable(price));
                if (i % 2 == 1) // by size: the size is in the text layer as well
                    QVERIFY2(text.mid(found - 200, 600).contains(QStringLiteral("0.500 m")),
                             qPrintable(text.mid(found - 200, 600)));
            }
        }
    }
}

// Every character code page 932 holds (but the user-defined area, which no
// font draws) comes back from the PDF's text layer as itself.
void TestTableTools::priceListTextLayerOfEveryCharacter() {
    REQUIRE_TOOL(QStringLiteral("pdftotext"), "poppler-utils");
    QString characters;
    // Printable ASCII from ! to ~. The blank is left out, since it can't be searched for reliably
    // in extracted text.
    for (int c = 0x21; c < 0x7F; ++c)
        characters += QChar(c);
    // The single-byte half-width katakana, 0xA1 to 0xDF.
    for (int c = 0xA1; c < 0xE0; ++c)
        characters += ToQString(AnsiString(1, static_cast<char>(c)));
    // Goes through the two-byte codes. Lead bytes from 0xA0 to 0xDF are skipped because they don't
    // begin a pair, and 0xF0 to 0xF9 because that is the user-defined area.
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if ((lead >= 0xA0 && lead < 0xE0) || (lead >= 0xF0 && lead <= 0xF9))
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const AnsiString bytes{static_cast<char>(lead), static_cast<char>(trail)};
            const QString c = ToQString(bytes);
            // Code page 932 holds some characters under more than one code. Only the code that the
            // conversion back yields is kept, so each character appears once, and codes that
            // decode to no character of their own drop out. 0x7F is never a second byte, and the
            // full-width blank is left out like the ASCII one.
            if (trail != 0x7F && c.size() == 1 && c != QStringLiteral("\u3000") &&
                FromQString(c) == bytes && !characters.contains(c))
                characters += c;
        }
    }
    // Guards against a test that passes because the loops above collected next to nothing.
    QVERIFY2(characters.size() > 7000, qPrintable(QString::number(characters.size())));
    std::vector<TTextureInfo> records;
    // Ten characters to a method name keep each piece short, since it is searched for below as one
    // unbroken text. The last record takes what is left over.
    for (qsizetype at = 0; at < characters.size(); at += 10) {
        records.push_back(Material("", ""));
        records.back().MethodName = *FromQString(characters.mid(at, 10));
    }
    std::vector<PriceListEntry> entries;
    // A null picture is passed on purpose: the list must also be written when a material has no
    // thumbnail.
    for (const TTextureInfo& record : records)
        entries.push_back({&record, QImage()});
    const QString pdf = Path(QStringLiteral("characters.pdf"));
    QCOMPARE(WritePriceListPdf(pdf.toStdString(), entries,
                               {QStringLiteral("文字"), QDate(2026, 12, 16)}),
             WriteError::None);
    const QString text = PdfText(Run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
    // Collects every name that was not found instead of stopping at the first, so a failure shows
    // all the affected characters at once.
    QStringList lost;
    for (const TTextureInfo& record : records) {
        const QString name = ToQString(record.MethodName);
        if (!text.contains(name))
            lost << name;
    }
    QVERIFY2(lost.isEmpty(), qPrintable(lost.join(QLatin1Char('\n'))));
}

void TestTableTools::priceListThroughTheWindow() {
    REQUIRE_TOOL(QStringLiteral("pdftotext"), "poppler-utils");
    auto window = OpenTable(Path(QStringLiteral("table")), {BrickLine, LawnLine});
    // The name is given without an extension, and the file is read back below as prices.pdf.
    FUi->AnswerFileDialog(Path(QStringLiteral("prices")).toStdString());
    FUi->AnswerMessage(IDNO);
    window->TableTools.ExportPdf->trigger();
    QCOMPARE(FUi->FileDialogs().back().defaultExt, AnsiString(".pdf"));
    const QString text = PdfText(
        Run(QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), Path(QStringLiteral("prices.pdf")), QStringLiteral("-")}));
    for (const char* expected :
         {"レンガ敷き", "株式会社テラ", "03-5555-0101", "1.250", "備考１", "芝生", "枚数で指定",
          "価格表", "tiles", "工法名", "貼付形式", "サイズ", "メーカー名", "問合せ先電話",
          "標準価格（万円）", "備考"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    // The heading shows the table's name without its extension.
    QVERIFY2(!text.contains(QStringLiteral("tiles.LTD")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("単価")));
    QVERIFY(QString(text).remove(QLatin1Char(' ')).contains(QStringLiteral("1/1")));
}

// ---- Excel workbook -------------------------------------------------------------

namespace {

// Texts that a spreadsheet would take for numbers or formulas if they were not
// written as text cells, and texts that need quoting in other formats.
struct WorkbookFixture {
    // `entries` points into this vector, so it must not grow or be copied away once the entries
    // are made. A copy of the fixture would still point at the records of the original; the tests
    // build one and use it in place.
    std::vector<TTextureInfo> records;
    std::vector<ExportEntry> entries;

    WorkbookFixture() {
        records.push_back(Material("レンガ敷き, \"特注\"", "C:\\tex\\brick.bmp", 1234.5));
        // The leading zero would be lost if the cell were stored as a number.
        records.back().TelephoneNo = "0312345678";
        // Has to arrive as the four characters =1+2 and not as a formula with the result 3.
        records.back().Notice = "=1+2";
        records.back().URL = "http://www.example.com/a,b";
        records.push_back(Material("芝生", "/t/lawn.bmp", 2.0625));
        records.back().ByCount = true;
        records.back().SheetCount = 12;
        records.back().TelephoneNo = "+81-3-1234-5678";
        // The blanks at both ends, one of them full-width, must survive in the workbook as they do
        // in the CSV file.
        records.back().MakerName = Sjis("　株式会社テラ ");
        records.back().Notice = "-5";
        records.push_back(Material("0123", "stone.bmp", 0));
        records.back().Notice = "";
        // One colour for each record, so a fourth record would need a fourth colour. The colours
        // differ so that there are three different pictures, which workbookCheckedAsXml() counts
        // as three media files.
        const QColor colors[] = {Qt::red, Qt::green, Qt::blue};
        for (std::size_t i = 0; i < records.size(); ++i) {
            QImage thumbnail(60, 30, QImage::Format_RGB32);
            thumbnail.fill(colors[i]);
            entries.push_back({&records[i], thumbnail});
        }
    }
};

// Reads a workbook with openpyxl: the sheet, its settings, every cell as
// [type, value, number format] and the anchor cell of every picture.
const char* const OpenpyxlReader = R"(
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
print(json.dumps({
    "sheets": book.sheetnames,
    "freeze": sheet.freeze_panes,
    "filter": sheet.auto_filter.ref,
    "orientation": sheet.page_setup.orientation,
    "paper": str(sheet.page_setup.paperSize),
    "titles": str(sheet.print_title_rows),
    "cells": [[[c.data_type, c.value, c.number_format] for c in row] for row in sheet.iter_rows()],
    "pictures": [[p.anchor._from.row, p.anchor._from.col, p.width, p.height]
                 for p in sheet._images],
}, ensure_ascii=False))
)";

// Reads the same workbook as plain zip and XML: each cell's type and text as
// stored in the sheet's XML, and the pictures the drawing places.
const char* const XmlReader = R"(
import json, sys, zipfile, xml.etree.ElementTree as ET
ns = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
      "xdr": "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing"}
z = zipfile.ZipFile(sys.argv[1])
shared = [''.join(t.text or '' for t in si.iter('{%s}t' % ns["m"]))
          for si in ET.fromstring(z.read("xl/sharedStrings.xml")).findall("m:si", ns)]
sheet = ET.fromstring(z.read("xl/worksheets/sheet1.xml"))
cells = {}
for c in sheet.iter('{%s}c' % ns["m"]):
    v = c.find("m:v", ns)
    t = c.get("t", "n")
    cells[c.get("r")] = [t, shared[int(v.text)] if t == "s" else (v.text if v is not None else None),
                         c.find("m:f", ns) is not None]
drawing = ET.fromstring(z.read("xl/drawings/drawing1.xml"))
pictures = [[int(a.find("xdr:from/xdr:row", ns).text), int(a.find("xdr:from/xdr:col", ns).text)]
            for a in drawing.findall("xdr:twoCellAnchor", ns)]
media = [n for n in z.namelist() if n.startswith("xl/media/")]
print(json.dumps({"cells": cells, "pictures": pictures, "media": len(media)}, ensure_ascii=False))
)";

// The script gets the path as sys.argv[1] and prints a single JSON object. If Python, the script
// or a module it imports fails, the result is an empty object, which both callers check for first.
QJsonObject ReadWith(const char* script, const QString& path) {
    return QJsonDocument::fromJson(
               Run(Python(), {QStringLiteral("-c"), QString::fromUtf8(script), path}))
        .object();
}

} // namespace

void TestTableTools::workbookReadBackByOpenpyxl() {
    REQUIRE_TOOL(Python(), "python3");
    const WorkbookFixture fixture;
    const QString path = Path(QStringLiteral("tiles.xlsx"));
    QCOMPARE(WriteMaterialsXlsx(path.toStdString(), fixture.entries, QStringLiteral("tiles")),
             WriteError::None);
    // Set this variable to a path to keep a copy of the workbook for viewing, as with the PDF
    // above.
    if (qEnvironmentVariableIsSet("SORVANE_KEEP_XLSX"))
        QFile::copy(path, qEnvironmentVariable("SORVANE_KEEP_XLSX"));
    const QJsonObject book = ReadWith(OpenpyxlReader, path);
    // REQUIRE_TOOL only looks for python3 itself. A missing openpyxl module shows up here, as an
    // empty object.
    QVERIFY2(!book.isEmpty(), "openpyxl could not read the workbook (Debian python3-openpyxl)");

    QCOMPARE(book[QStringLiteral("sheets")].toVariant().toStringList(),
             QStringList{QStringLiteral("tiles")});
    // Freezing at A2 keeps the header row in view while scrolling.
    QCOMPARE(book[QStringLiteral("freeze")].toString(), QStringLiteral("A2"));
    // Eleven columns reach to K, and the header plus three records make four rows.
    QCOMPARE(book[QStringLiteral("filter")].toString(), QStringLiteral("A1:K4"));
    QCOMPARE(book[QStringLiteral("orientation")].toString(), QStringLiteral("landscape"));
    QCOMPARE(book[QStringLiteral("paper")].toString(), QStringLiteral("9")); // A4
    QCOMPARE(book[QStringLiteral("titles")].toString(), QStringLiteral("$1:$1"));

    const QJsonArray cells = book[QStringLiteral("cells")].toArray();
    QCOMPARE(cells.size(), 4);
    const QStringList header = {QStringLiteral("テクスチャ"),
                                QStringLiteral("工法名"),
                                QStringLiteral("貼付形式"),
                                QStringLiteral("サイズ"),
                                QStringLiteral("枚数"),
                                QStringLiteral("メーカー名"),
                                QStringLiteral("問合せ先電話"),
                                QStringLiteral("ホームページ"),
                                QStringLiteral("標準価格（万円）"),
                                QStringLiteral("備考"),
                                QStringLiteral("テクスチャファイル")};
    for (int column = 0; column < header.size(); ++column)
        QCOMPARE(cells[0][column][1].toString(), header[column]);

    // The helpers build a cell as OpenpyxlReader prints it: type, value and number format. Texts
    // also carry the format "@", which marks the cell as text.
    const auto text = [](const QString& value) {
        return QJsonArray{QStringLiteral("s"), value, QStringLiteral("@")};
    };
    // Numbers keep their full value and are only shown with three decimals: the price 2.0625 stays
    // 2.0625 here, while the CSV file would round such a value to 2.063.
    const auto number = [](double value, const char* format) {
        return QJsonArray{QStringLiteral("n"), value, QString::fromUtf8(format)};
    };
    // Only the first two records are listed in full; the third is checked below by its method name
    // alone. The first column holds the picture over an empty cell.
    const QJsonArray expected[] = {
        {QJsonArray{QStringLiteral("n"), QJsonValue(), QStringLiteral("General")},
         text(QStringLiteral("レンガ敷き, \"特注\"")), text(QStringLiteral("サイズで指定")),
         number(0.5, "0.000"), number(0, "0"), text(QStringLiteral("株式会社テラ")),
         text(QStringLiteral("0312345678")), text(QStringLiteral("http://www.example.com/a,b")),
         number(1234.5, "0.000"), text(QStringLiteral("=1+2")),
         text(QStringLiteral("C:\\tex\\brick.bmp"))},
        {QJsonArray{QStringLiteral("n"), QJsonValue(), QStringLiteral("General")},
         text(QStringLiteral("芝生")), text(QStringLiteral("枚数で指定")), number(0.5, "0.000"),
         number(12, "0"), text(QStringLiteral("　株式会社テラ ")),
         text(QStringLiteral("+81-3-1234-5678")), text(QString()), number(2.0625, "0.000"),
         text(QStringLiteral("-5")), text(QStringLiteral("/t/lawn.bmp"))},
    };
    for (int row = 0; row < 2; ++row) {
        QJsonArray got = cells[row + 1].toArray();
        QCOMPARE(got.size(), expected[row].size());
        // Starts at 1 because the first column has no text or number to compare.
        for (int column = 1; column < got.size(); ++column) {
            QJsonArray want = expected[row][column].toArray();
            // An empty text, such as the lawn's missing URL, is written as an empty cell that
            // keeps the text format. openpyxl reports that as type n without a value, so the
            // expected cell is rewritten to match.
            if (want[1].toString().isEmpty() && want[0] == QStringLiteral("s"))
                want = QJsonArray{QStringLiteral("n"), QJsonValue(), QStringLiteral("@")};
            QVERIFY2(got[column].toArray() == want,
                     qPrintable(QStringLiteral("row %1 column %2: %3")
                                    .arg(row + 1)
                                    .arg(column)
                                    .arg(QString::fromUtf8(
                                        QJsonDocument(got[column].toArray()).toJson()))));
        }
    }
    QCOMPARE(cells[3][1].toArray(), text(QStringLiteral("0123")));

    const QJsonArray pictures = book[QStringLiteral("pictures")].toArray();
    QCOMPARE(pictures.size(), 3);
    // The anchors count from 0, so the first record's picture has row 1, which is row 2 of the
    // sheet, just below the header. The size must be that of the thumbnail, 60 by 30.
    for (int row = 0; row < 3; ++row)
        QCOMPARE(pictures[row].toArray(), (QJsonArray{row + 1, 0, 60, 30}));
}

// Looks at the stored XML directly, since openpyxl interprets what it reads. The same fixture is
// used, so the two tests describe the same workbook from both sides.
void TestTableTools::workbookCheckedAsXml() {
    REQUIRE_TOOL(Python(), "python3");
    const WorkbookFixture fixture;
    const QString path = Path(QStringLiteral("tiles.xlsx"));
    QCOMPARE(WriteMaterialsXlsx(path.toStdString(), fixture.entries, QStringLiteral("tiles")),
             WriteError::None);
    const QJsonObject book = ReadWith(XmlReader, path);
    QVERIFY(!book.isEmpty());
    const QJsonObject cells = book[QStringLiteral("cells")].toObject();
    // Type, text and whether the cell has a formula. Type s means that the text is in the shared
    // string table, and the last value must be false even for "=1+2".
    const auto shared = [](const QString& value) {
        return QJsonArray{QStringLiteral("s"), value, false};
    };
    QCOMPARE(cells[QStringLiteral("B2")].toArray(), shared(QStringLiteral("レンガ敷き, \"特注\"")));
    QCOMPARE(cells[QStringLiteral("G2")].toArray(), shared(QStringLiteral("0312345678")));
    QCOMPARE(cells[QStringLiteral("J2")].toArray(), shared(QStringLiteral("=1+2")));
    QCOMPARE(cells[QStringLiteral("G3")].toArray(), shared(QStringLiteral("+81-3-1234-5678")));
    QCOMPARE(cells[QStringLiteral("F3")].toArray(), shared(QStringLiteral("　株式会社テラ ")));
    QCOMPARE(cells[QStringLiteral("B4")].toArray(), shared(QStringLiteral("0123")));
    // The number is stored as plain text in the XML, here with all its decimals and a point as the
    // separator.
    QCOMPARE(cells[QStringLiteral("I3")].toArray(),
             (QJsonArray{QStringLiteral("n"), QStringLiteral("2.0625"), false}));
    QCOMPARE(cells[QStringLiteral("E3")].toArray(),
             (QJsonArray{QStringLiteral("n"), QStringLiteral("12"), false}));
    QCOMPARE(book[QStringLiteral("pictures")].toArray(),
             (QJsonArray{QJsonArray{1, 0}, QJsonArray{2, 0}, QJsonArray{3, 0}}));
    QCOMPARE(book[QStringLiteral("media")].toInt(), 3);
}

void TestTableTools::workbookSheetName_data() {
    QTest::addColumn<QString>("tableName");
    QTest::addColumn<QString>("sheetName");
    // The rows start from a name that needs no change and then break one rule each. Seven refused
    // signs each become an underscore, 40 characters are cut to 31, apostrophes go from both ends,
    // and an empty name gets a default, because a sheet can't be without one.
    QTest::newRow("as it is") << QStringLiteral("価格表2026") << QStringLiteral("価格表2026");
    QTest::newRow("signs Excel refuses")
        << QStringLiteral("a[b]c:d*e?f/g\\h") << QStringLiteral("a_b_c_d_e_f_g_h");
    QTest::newRow("at most 31 characters")
        << QString(40, QChar(0x77F3)) << QString(31, QChar(0x77F3));
    QTest::newRow("no apostrophe at the ends")
        << QStringLiteral("'tiles'") << QStringLiteral("tiles");
    QTest::newRow("empty") << QString() << QStringLiteral("材料");
}

void TestTableTools::workbookSheetName() {
    QFETCH(QString, tableName);
    QFETCH(QString, sheetName);
    QCOMPARE(XlsxSheetName(tableName), sheetName);
}

void TestTableTools::workbookWriteFailureKeepsTheOldFile() {
    const WorkbookFixture fixture;
    // The folder "gone" was never created. The writer reports that instead of making the folder.
    QCOMPARE(WriteMaterialsXlsx(Path(QStringLiteral("gone/tiles.xlsx")).toStdString(),
                                fixture.entries, QStringLiteral("tiles")),
             WriteError::FolderMissing);
    WriteFile(Path(QStringLiteral("old.xlsx")), "keep");
    WriteError written = WriteError::None;
    {
        // The limit ends with this block, before the checks below read files. `written` is
        // declared outside so that the result outlives it.
        FileSizeLimit full(2000); // less than the workbook
        QVERIFY(full.Active());
        written = WriteMaterialsXlsx(Path(QStringLiteral("old.xlsx")).toStdString(),
                                     fixture.entries, QStringLiteral("tiles"));
    }
    QCOMPARE(written, WriteError::WriteFailed);
    // A failed write must leave the earlier export whole, not cut short.
    QCOMPARE(FileBytes(Path(QStringLiteral("old.xlsx"))), QByteArray("keep"));
    // Hidden files are listed as well, so a temporary file left behind by the failed write would
    // be noticed.
    QCOMPARE(QDir(FDir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("old.xlsx")});
}

// ---- After an export ---------------------------------------------------------------

void TestTableTools::exportSaysWhereTheFileWent_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("answer");
    // Three formats with two answers each make six rows.
    for (const char* format : {"csv", "pdf", "xlsx"}) {
        QTest::addRow("%s, not opened", format) << QString::fromUtf8(format) << int(IDNO);
        QTest::addRow("%s, opened", format) << QString::fromUtf8(format) << int(IDYES);
    }
}

void TestTableTools::exportSaysWhereTheFileWent() {
    QFETCH(QString, format);
    QFETCH(int, answer);
    auto window = OpenTable(Path(QStringLiteral("table")), {BrickLine, LawnLine});
    QAction* action = format == QStringLiteral("csv")   ? window->TableTools.ExportCsv
                      : format == QStringLiteral("pdf") ? window->TableTools.ExportPdf
                                                        : window->TableTools.ExportXlsx;
    OpenedUrls opened;
    // Catches the request to open a file: links with the scheme "file" go to `opened` instead of
    // starting a program on the desktop.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
    // The chosen name has Japanese characters and no extension, so it is passed in code page 932.
    // The other tests use plain ASCII names, where the encoding makes no difference.
    FUi->AnswerFileDialog(Sjis(Path(QStringLiteral("out/見積")).toUtf8().constData()));
    FUi->AnswerMessage(answer);
    // The folder must exist before the export starts, since the writers don't create it.
    QDir().mkpath(Path(QStringLiteral("out")));
    action->trigger();
    // Unset before the first comparison. A failing one returns at once, and the handler would then
    // still point to `opened` after it is gone.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    QCOMPARE(FUi->FileDialogs().back().fileName, "tiles." + format.toStdString());
    const QString target = Path(QStringLiteral("out/見積.") + format);
    QVERIFY(QFileInfo(target).size() > 0);
    // The target is a new file, so no question about overwriting comes first. The one message both
    // reports the path and asks whether to open it.
    QCOMPARE(FUi->Messages().size(), std::size_t(1));
    const ShownMessage& message = FUi->Messages()[0];
    QCOMPARE(Text(message.text),
             QStringLiteral("書き出しました。\r") + target + QStringLiteral("\r\r開きますか？"));
    QCOMPARE(Text(message.title), QStringLiteral("書き出し"));
    QCOMPARE(message.flags, unsigned(MB_YESNO | MB_ICONQUESTION));
    // The finished file is opened only after a yes, and then exactly once.
    QCOMPARE(opened.urls,
             answer == IDYES ? QList<QUrl>{QUrl::fromLocalFile(target)} : QList<QUrl>());
}

// Without any materials each of the four commands stops at the same error message. No file dialog
// appears, so the check comes before the user is asked for a name or a folder.
void TestTableTools::exportOfEmptyListRefused() {
    TMainForm window;
    for (QAction* action : {window.TableTools.ExportCsv, window.TableTools.ExportPdf,
                            window.TableTools.ExportXlsx, window.TableTools.FindMissingTextures}) {
        FUi->AnswerMessage(IDOK);
        action->trigger();
    }
    QCOMPARE(FUi->Messages().size(), std::size_t(4));
    for (const ShownMessage& message : FUi->Messages()) {
        QCOMPARE(Text(message.text), QStringLiteral("材料が未登録です。"));
        QCOMPARE(Text(message.title), QStringLiteral("入力エラー"));
    }
    QVERIFY(FUi->FileDialogs().empty());
}

// Supplies main() with the application object that the windows need. The .moc file is included
// below because the classes with Q_OBJECT are declared in this source file and not in a header.
QTEST_MAIN(TestTableTools)
#include "tst_tabletools.moc"
