// Commands of the list's context menu: finding missing textures again, the CSV
// export read back by Python's csv module, and the PDF price list checked with
// poppler's tools.
#include "AppFixtures.h"
#include "ScriptedUi.h"

#include "app/export/TableExport.h"
#include "app/tools/MissingTextures.h"
#include "app/window/MainForm.h"
#include "platform/text/Encoding.h"
#include "platform/text/FileNames.h"
#include "thumbnails/Thumbnail.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

namespace {

QString Text(const AnsiString& cp932) {
    return QString::fromStdString(Cp932ToUtf8Lossy(cp932));
}

// Text that pdftotext found. Qt's PDF names some glyphs shared by a kanji and a
// Kangxi radical (月, 工, 生) by the radical; the compatibility form maps it back.
QString PdfText(const QByteArray& utf8) {
    return QString::fromUtf8(utf8).normalized(QString::NormalizationForm_KC);
}

QString Nfkc(const QString& text) {
    return text.normalized(QString::NormalizationForm_KC);
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A BMP of one colour, whose bytes differ from every other colour's.
QByteArray BmpOf(const QColor& color) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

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

// Output of a tool, or a null array when it is missing or fails.
QByteArray Run(const QString& program, const QStringList& arguments) {
    if (QStandardPaths::findExecutable(program).isEmpty())
        return QByteArray();
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return QByteArray();
    QByteArray out = process.readAllStandardOutput();
    return out.isNull() ? QByteArray("") : out;
}

} // namespace

class TestTableTools : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> FDir;
    std::unique_ptr<ScriptedUi> FUi;
    QString Path(const QString& name) const { return FDir->filePath(name); }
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
    void csvExportThroughTheWindow();
    void csvOverwriteDeclined();
    void exportOverReadOnlyFileRefused();

    void priceListOf200Materials();
    void priceListThroughTheWindow();
    void exportOfEmptyListRefused();
};

void TestTableTools::init() {
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
    FUi = std::make_unique<ScriptedUi>();
}

void TestTableTools::cleanup() {
    VERIFY_UI_CLEAN(*FUi);
    QVERIFY(FUi->AllAnswersUsed());
    FUi.reset();
    FDir.reset();
}

std::unique_ptr<TMainForm> TestTableTools::OpenTable(const QString& folder,
                                                     std::initializer_list<const char*> records) {
    QDir().mkpath(folder);
    const QString table = folder + QStringLiteral("/tiles.LTD");
    WriteBytes(table, TableBytes(records));
    auto window = std::make_unique<TMainForm>();
    window->show();
    FUi->AnswerFileDialog(table.toStdString());
    window->BitBtnLoadClick();
    // A thumbnail still to come would look like a failed one; a timeout shows in the comparisons.
    WaitForThumbnails(*window);
    return window;
}

void TestTableTools::commandsInContextMenu() {
    TMainForm window;
    QCOMPARE(window.TableTools.FindMissingTextures->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+T")));
    QCOMPARE(window.TableTools.ExportCsv->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
    QCOMPARE(window.TableTools.ExportPdf->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    QList<QAction*> inMenu;
    QMenu menu;
    window.FillListContextMenu(menu);
    for (QAction* action : menu.actions()) {
        inMenu << action;
        if (action->menu())
            inMenu << action->menu()->actions();
    }
    for (QAction* action : {window.TableTools.FindMissingTextures, window.TableTools.ExportCsv,
                            window.TableTools.ExportPdf}) {
        QVERIFY(inMenu.contains(action));
        QVERIFY(window.actions().contains(action)); // the shortcut works in the whole window
        QCOMPARE(action->shortcutContext(), Qt::WindowShortcut);
    }
    QVERIFY(window.TableTools.ExportCsv->text().contains(QStringLiteral("CSV (Excel)")));
    QVERIFY(window.TableTools.ExportPdf->text().contains(QStringLiteral("価格表 (PDF)")));
    QCOMPARE(window.ListView->contextMenuPolicy(), Qt::CustomContextMenu);
}

void TestTableTools::findFilesIgnoringCase() {
    WriteFile(Path(QStringLiteral("tree/a/Brick.BMP")), BmpOf(Qt::red));
    WriteFile(Path(QStringLiteral("tree/b/c/LAWN.bmp")), BmpOf(Qt::green));
    WriteFile(Path(QStringLiteral("tree/lawn.Bmp")), BmpOf(Qt::blue)); // nearer: taken
    WriteFile(Path(QStringLiteral("tree/x/other.bmp")), BmpOf(Qt::gray));
    QDir().mkpath(Path(QStringLiteral("tree/gone.bmp"))); // a folder is no file
    const std::map<AnsiString, AnsiString> found =
        FindFilesByName(Path(QStringLiteral("tree")).toStdString(),
                        {"brick.bmp", "lawn.bmp", "LAWN.BMP", "gone.bmp"});
    QCOMPARE(found.size(), std::size_t(3));
    QCOMPARE(QString::fromStdString(found.at("brick.bmp")),
             Path(QStringLiteral("tree/a/Brick.BMP")));
    QCOMPARE(QString::fromStdString(found.at("lawn.bmp")), Path(QStringLiteral("tree/lawn.Bmp")));
    QCOMPARE(QString::fromStdString(found.at("LAWN.BMP")), Path(QStringLiteral("tree/lawn.Bmp")));
    QVERIFY(FindFilesByName(Path(QStringLiteral("nowhere")).toStdString(), {"brick.bmp"}).empty());
}

void TestTableTools::missingTexturesFoundAndCopied() {
    const QString folder = Path(QStringLiteral("table"));
    WriteFile(folder + QStringLiteral("/stone.bmp"), BmpOf(Qt::gray));
    const char* stone =
        "\"石張り\",\"stone.bmp\",\"1\",\"1.000\",\"0\",\"\",\"\",\"\",\"0.500\",\"\"";
    const char* gone =
        "\"砂利\",\"C:\\\\old\\\\gravel.bmp\",\"1\",\"1.000\",\"0\",\"\",\"\",\"\",\"0.100\",\"\"";
    auto window = OpenTable(folder, {BrickLine, stone, LawnLine, gone});
    QVERIFY(!window->IsModified());
    QCOMPARE(window->ImageList.Image(0)->toImage(), ThumbnailPlaceholder());
    WriteFile(Path(QStringLiteral("found/sub/BRICK.bmp")), BmpOf(Qt::red));
    WriteFile(Path(QStringLiteral("found/deep/er/Lawn.BMP")), BmpOf(Qt::green));

    FUi->AnswerMessage(IDYES);
    FUi->AnswerFileDialog(Path(QStringLiteral("found")).toStdString());
    FUi->AnswerMessage(IDOK);
    window->TableTools.FindMissingTextures->trigger();

    QCOMPARE(FUi->Messages().size(), std::size_t(2));
    const QString listing = Text(FUi->Messages()[0].text);
    for (const char* expected :
         {"3件", "レンガ敷き", "brick.bmp", "芝生", "lawn.bmp", "砂利", "gravel.bmp"})
        QVERIFY2(listing.contains(QString::fromUtf8(expected)), qPrintable(listing));
    QVERIFY(!listing.contains(QStringLiteral("石張り")));
    QCOMPARE(FUi->FileDialogs().back().kind, FileDialogRequest::Kind::Folder);
    const QString summary = Text(FUi->Messages()[1].text);
    QVERIFY2(summary.startsWith(QStringLiteral("2件")), qPrintable(summary));
    QVERIFY2(summary.contains(QStringLiteral("砂利")) &&
                 summary.contains(QStringLiteral("gravel.bmp")),
             qPrintable(summary));

    QCOMPARE(FileBytes(folder + QStringLiteral("/brick.bmp")), BmpOf(Qt::red));
    QCOMPARE(FileBytes(folder + QStringLiteral("/lawn.bmp")), BmpOf(Qt::green));
    QVERIFY(WaitForThumbnails(*window));
    const TMaterialListModel& list = window->ListModel();
    QCOMPARE(QString::fromStdString(list.Item(0).Data->TextureFile),
             folder + QStringLiteral("/brick.bmp"));
    QCOMPARE(QString::fromStdString(list.Item(2).Data->TextureFile),
             folder + QStringLiteral("/lawn.bmp"));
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

    FUi->AnswerMessage(IDYES);
    FUi->AnswerFileDialog(Path(QStringLiteral("found")).toStdString());
    FUi->AnswerMessage(IDOK);
    const std::vector<std::size_t> changed =
        SearchMissingTextures(nullptr, {&record}, table.toStdString(), "");

    // Nothing is asked about the other file: the copy takes a free name, as a save's copies do.
    QCOMPARE(FUi->Messages().size(), std::size_t(2));
    QCOMPARE(changed, std::vector<std::size_t>{0});
    QCOMPARE(FileBytes(table + QStringLiteral("/Brick.bmp")), BmpOf(Qt::blue));
    QCOMPARE(FileBytes(table + QStringLiteral("/brick_2.bmp")), BmpOf(Qt::red));
    QCOMPARE(QString::fromStdString(record.TextureFile), table + QStringLiteral("/brick_2.bmp"));
    QVERIFY(Text(FUi->Messages()[1].text).startsWith(QStringLiteral("1件")));
}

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
    QCOMPARE(QDir(Path(QStringLiteral("found/x"))).entryList(QDir::Files).size(), 1);
}

void TestTableTools::nothingMissing() {
    WriteFile(Path(QStringLiteral("here.bmp")), BmpOf(Qt::red));
    TTextureInfo record = Material("あり", Path(QStringLiteral("HERE.BMP")).toStdString());
    FUi->AnswerMessage(IDOK);
    QVERIFY(SearchMissingTextures(nullptr, {&record}, "", "").empty());
    QCOMPARE(FUi->Messages().size(), std::size_t(1));
    QCOMPARE(FUi->Messages()[0].flags, unsigned(MB_OK | MB_ICONINFORMATION));
    QVERIFY(FUi->FileDialogs().empty());
}

void TestTableTools::searchCancelled() {
    WriteFile(Path(QStringLiteral("found/brick.bmp")), BmpOf(Qt::red));
    TTextureInfo record = Material("なし", "/nowhere/brick.bmp");
    FUi->AnswerMessage(IDYES);
    FUi->AnswerFileDialog(std::nullopt);
    QVERIFY(
        SearchMissingTextures(nullptr, {&record}, Path(QStringLiteral("table")).toStdString(), "")
            .empty());
    QCOMPARE(record.TextureFile, AnsiString("/nowhere/brick.bmp"));
    QCOMPARE(FUi->Messages().size(), std::size_t(1));
    FUi->AnswerMessage(IDNO);
    QVERIFY(SearchMissingTextures(nullptr, {&record}, "", "").empty());
    QCOMPARE(FUi->FileDialogs().size(), std::size_t(1));
}

// ---- CSV ---------------------------------------------------------------------

void TestTableTools::csvReadBackByPython() {
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        QSKIP("python3 is not installed");
    TTextureInfo brick = Material("レンガ敷き, \"特注\"", "C:\\tex\\brick.bmp", 1234.5);
    TTextureInfo lawn = Material("芝生", "/t/lawn.bmp");
    lawn.ByCount = true;
    lawn.Notice = Sjis("1行目");
    const QString csv = Path(QStringLiteral("list.csv"));
    QCOMPARE(WriteMaterialsCsv(csv.toStdString(), {&brick, &lawn}), WriteError::None);

    const QByteArray bytes = FileBytes(csv);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(bytes.count("\n"), bytes.count("\r\n"));
    QCOMPARE(bytes.count("\r\n"), 3);
    // レンガ敷き in UTF-8, and a quoted value with its quotes doubled
    QVERIFY(bytes.contains("\"\xE3\x83\xAC\xE3\x83\xB3\xE3\x82\xAC\xE6\x95\xB7\xE3\x81\x8D, "
                           "\"\"\xE7\x89\xB9\xE6\xB3\xA8\"\"\""));

    const QByteArray json =
        Run(QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import csv, json, sys\n"
                            "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                            "    print(json.dumps(list(csv.reader(f, dialect='excel'))))\n"),
             csv});
    QVERIFY(!json.isNull());
    const QJsonArray rows = QJsonDocument::fromJson(json).array();
    QCOMPARE(rows.size(), 3);
    const QStringList header = rows[0].toVariant().toStringList();
    QCOMPARE(header, (QStringList{QStringLiteral("工法名"), QStringLiteral("貼付形式"),
                                  QStringLiteral("サイズ"), QStringLiteral("メーカー名"),
                                  QStringLiteral("問合せ先電話"), QStringLiteral("ホームページ"),
                                  QStringLiteral("標準価格（万円）"),
                                  QStringLiteral("テクスチャファイル")}));
    QCOMPARE(rows[1].toVariant().toStringList(),
             (QStringList{QStringLiteral("レンガ敷き, \"特注\""), QStringLiteral("サイスで指定"),
                          QStringLiteral("0.500"), QStringLiteral("株式会社テラ"),
                          QStringLiteral("03-5555-0101"), QString(), QStringLiteral("1234.500"),
                          QStringLiteral("brick.bmp")}));
    QCOMPARE(
        rows[2].toVariant().toStringList(),
        (QStringList{QStringLiteral("芝生"), QStringLiteral("枚数で指定"), QStringLiteral("---"),
                     QStringLiteral("株式会社テラ"), QStringLiteral("03-5555-0101"), QString(),
                     QStringLiteral("1.250"), QStringLiteral("lawn.bmp")}));
}

void TestTableTools::csvExportThroughTheWindow() {
    auto window = OpenTable(Path(QStringLiteral("table")), {BrickLine, LawnLine});
    FUi->AnswerFileDialog(Path(QStringLiteral("out/estimate.txt")).toStdString());
    QDir().mkpath(Path(QStringLiteral("out")));
    window->TableTools.ExportCsv->trigger();
    const FileDialogRequest& request = FUi->FileDialogs().back();
    QCOMPARE(request.kind, FileDialogRequest::Kind::Save);
    QCOMPARE(request.fileName, AnsiString("tiles.csv"));
    QCOMPARE(request.defaultExt, AnsiString(".csv"));
    const QByteArray bytes = FileBytes(Path(QStringLiteral("out/estimate.csv")));
    QCOMPARE(bytes.count("\r\n"), 3);
    QVERIFY(bytes.contains(QStringLiteral("レンガ敷き").toUtf8()));
    QVERIFY(!window->IsModified());
}

void TestTableTools::csvOverwriteDeclined() {
    auto window = OpenTable(Path(QStringLiteral("table")), {BrickLine});
    WriteFile(Path(QStringLiteral("old.csv")), "keep");
    FUi->AnswerFileDialog(Path(QStringLiteral("old.csv")).toStdString());
    FUi->AnswerMessage(IDNO);
    window->TableTools.ExportCsv->trigger();
    QCOMPARE(Text(FUi->Messages().back().text),
             QStringLiteral("以下のファイルを上書きしてもよろしいですか？\rold.csv"));
    QCOMPARE(FileBytes(Path(QStringLiteral("old.csv"))), QByteArray("keep"));
}

// A read-only export is not replaced; the message says why.
void TestTableTools::exportOverReadOnlyFileRefused() {
    auto window = OpenTable(Path(QStringLiteral("table")), {BrickLine});
    const QString csv = Path(QStringLiteral("old.csv"));
    WriteFile(csv, "keep");
    QVERIFY(QFile::setPermissions(csv, QFile::ReadOwner | QFile::ReadGroup));
    FUi->AnswerFileDialog(csv.toStdString());
    FUi->AnswerMessage(IDYES); // overwrite
    FUi->AnswerMessage(IDOK);
    window->TableTools.ExportCsv->trigger();
    QCOMPARE(Text(FUi->Messages().back().text),
             QStringLiteral("CSVファイルの書込みに失敗しました。\r") + csv +
                 QStringLiteral("\rファイルが読み取り専用のため、上書きできません。"));
    QCOMPARE(FileBytes(csv), QByteArray("keep"));
}

// ---- PDF ---------------------------------------------------------------------

void TestTableTools::priceListOf200Materials() {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QSKIP("poppler-utils is not installed");
    std::vector<TTextureInfo> records;
    for (int i = 1; i <= 200; ++i) {
        const std::string name =
            "舗装材" + QString::number(i).rightJustified(3, QLatin1Char('0')).toStdString();
        records.push_back(Material(name.c_str(), "x.bmp", i / 4.0));
        records.back().ByCount = i % 2 == 0;
        if (i % 10 == 0) { // the longest texts the dialog lets through wrap within their cells
            records.back().MethodName =
                records.back().MethodName + Sjis("長い名前の透水性インターロッキングブロック");
            records.back().MakerName = Sjis("株式会社ランドスケープマテリアル研究所東日本");
            records.back().Notice = Sjis("歩道・広場・駐車場向け、厚さ80mm、寒冷地対応品");
            records.back().TelephoneNo = "0120-555-0101 ext.9";
        }
    }
    std::vector<PriceListEntry> entries;
    QImage thumbnail(60, 30, QImage::Format_RGB32);
    thumbnail.fill(Qt::darkRed);
    for (const TTextureInfo& record : records)
        entries.push_back({&record, thumbnail});
    const QString pdf = Path(QStringLiteral("prices.pdf"));
    QCOMPARE(WritePriceListPdf(pdf.toStdString(), entries,
                               {QStringLiteral("tiles.LTD"), QDate(2026, 12, 16)}),
             WriteError::None);

    if (qEnvironmentVariableIsSet("SORVANE_KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("SORVANE_KEEP_PDF"));
    const int pages = PriceListPageCount(200);
    const int perPage = PriceListRowsPerPage();
    QVERIFY(perPage >= 10);
    QCOMPARE(pages, (200 + perPage - 1) / perPage);
    const QString info = QString::fromUtf8(Run(QStringLiteral("pdfinfo"), {pdf}));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))),
             qPrintable(info));
    QVERIFY(info.contains(QStringLiteral("A4")));

    for (int page = 1; page <= pages; ++page) {
        const QString text = PdfText(
            Run(QStringLiteral("pdftotext"),
                {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                 QString::number(page), QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
        QVERIFY(text.contains(QStringLiteral("価格表")));
        QVERIFY(text.contains(QStringLiteral("tiles.LTD")));
        QVERIFY2(text.contains(QStringLiteral("2026年12月16日")), qPrintable(text));
        QVERIFY(text.contains(Nfkc(QStringLiteral("単価（万円）"))));
        QVERIFY2(QString(text)
                     .remove(QLatin1Char(' '))
                     .contains(QStringLiteral("%1/%2").arg(page).arg(pages)),
                 qPrintable(text));
        // This page's materials, each once and in order, and no other.
        qsizetype at = 0;
        for (int i = 1; i <= 200; ++i) {
            const QString name =
                QStringLiteral("舗装材") + QString::number(i).rightJustified(3, QLatin1Char('0'));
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

void TestTableTools::priceListThroughTheWindow() {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils is not installed");
    auto window = OpenTable(Path(QStringLiteral("table")), {BrickLine, LawnLine});
    FUi->AnswerFileDialog(Path(QStringLiteral("prices")).toStdString());
    window->TableTools.ExportPdf->trigger();
    QCOMPARE(FUi->FileDialogs().back().defaultExt, AnsiString(".pdf"));
    const QString text = PdfText(
        Run(QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), Path(QStringLiteral("prices.pdf")), QStringLiteral("-")}));
    for (const char* expected : {"レンガ敷き", "株式会社テラ", "03-5555-0101", "1.250", "備考１",
                                 "芝生", "枚数で指定", "tiles.LTD"})
        QVERIFY2(text.contains(Nfkc(QString::fromUtf8(expected))), qPrintable(text));
    QVERIFY(QString(text).remove(QLatin1Char(' ')).contains(QStringLiteral("1/1")));
}

void TestTableTools::exportOfEmptyListRefused() {
    TMainForm window;
    FUi->AnswerMessage(IDOK);
    FUi->AnswerMessage(IDOK);
    FUi->AnswerMessage(IDOK);
    window.TableTools.ExportCsv->trigger();
    window.TableTools.ExportPdf->trigger();
    window.TableTools.FindMissingTextures->trigger();
    QCOMPARE(FUi->Messages().size(), std::size_t(3));
    for (const ShownMessage& message : FUi->Messages()) {
        QCOMPARE(Text(message.text), QStringLiteral("材料が未登録です。"));
        QCOMPARE(Text(message.title), QStringLiteral("入力エラー"));
    }
    QVERIFY(FUi->FileDialogs().empty());
}

QTEST_MAIN(TestTableTools)
#include "tst_tabletools.moc"
