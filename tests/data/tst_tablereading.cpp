// Table reading in runs on several threads, the rest of a file read in kept pieces, and the reuse
// of freed storage blocks.
#include "../text/FileFixtures.h"
#include "RecordFields.h"
#include "data/TableReading.h"
#include "data/TextureDataTable.h"
#include "platform/files/TextFile.h"
#include "platform/text/NumberText.h"
#include "platform/text/StorageBlocks.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <vector>

namespace {

// Record line `i`: doubled quotes, double-byte texts with a second byte 0x5C, blanks between
// values and paths from either platform, so that every way of splitting shows in its records.
QByteArray RecordLine(int i) {
    const QByteArray n = QByteArray::number(i);
    QByteArray name = "name " + n;
    if (i % 3 == 0)
        name += " \"\"quoted\"\"";
    if (i % 4 == 0)
        name += " \x95\x5C\x8E\xA6"; // 表示
    const QByteArray path = i % 2 ? "C:\\tex\\t" + n + ".bmp" : "/data/\x95\x5C/t" + n + ".bmp";
    const QByteArray separator = i % 5 == 0 ? " , " : ",";
    QByteArrayList values = {'"' + name + '"',
                             '"' + path + '"',
                             i % 2 ? "\"1\"" : "\"2\"",
                             '"' + QByteArray::number(i * 0.125, 'f', 3) + '"',
                             '"' + QByteArray::number(i % 50) + '"',
                             "\"maker\"",
                             "\"03-" + n + "\"",
                             "\"http://x/" + n + "\"",
                             '"' + QByteArray::number(i * 1.5, 'f', 3) + '"',
                             i % 7 == 0 ? "\"\"" : "\"note " + n + "\""};
    return values.join(separator);
}

// Record lines with CR LF ends, one with a lone CR inside a value; the last has no line break.
QByteArray RecordLines(int count) {
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        QByteArray line = RecordLine(i);
        if (i == count / 2)
            line.replace("maker", "ma\rker");
        bytes += line;
        if (i + 1 < count)
            bytes += "\r\n";
    }
    return bytes;
}

// `bytes` cut into pieces of whole lines of about `pieceSize` bytes.
std::vector<TextPiece> Pieces(QByteArray& bytes, int pieceSize) {
    std::vector<TextPiece> pieces;
    char* const end = bytes.data() + bytes.size();
    char* begin = bytes.data();
    while (begin < end) {
        char* cut = std::min(begin + pieceSize, end);
        while (cut < end && cut[-1] != '\n')
            ++cut;
        pieces.push_back({begin, cut});
        begin = cut;
    }
    return pieces;
}

// A table's worth of storage and the records read into it.
struct ReadTable {
    StorageBlocks storage;
    std::vector<std::unique_ptr<StorageBlocks>> moreStorage;
    RecordList records;
    bool whole = false;

    ReadTable(const std::vector<TextPiece>& pieces, std::size_t runs) {
        whole = ReadRecordLines(pieces, AnsiPath(QStringLiteral("/tables/t.LTD")), storage,
                                moreStorage, records, runs);
    }
    ~ReadTable() {
        for (TTextureInfo* record : records)
            record->~TTextureInfo();
    }
};

void CompareRecords(const RecordList& actual, const RecordList& expected) {
    QCOMPARE(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        QCOMPARE(Fields(*actual[i]), Fields(*expected[i]));
}

// The lines of `bytes` (which the records point into) in one run.
RecordList ReadLineByLine(QByteArray& bytes, StorageBlocks& storage) {
    std::vector<std::unique_ptr<StorageBlocks>> none;
    RecordList records;
    ReadRecordLines({{bytes.data(), bytes.data() + bytes.size()}},
                    AnsiPath(QStringLiteral("/tables/t.LTD")), storage, none, records, 1);
    return records;
}

} // namespace

class TestTableReading : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { SetDecimalSeparator('.'); }

    void runsGiveTheRecordsOfOneRun_data() {
        QTest::addColumn<int>("pieceSize");
        QTest::addColumn<int>("runs");
        QTest::newRow("one piece, two runs") << 0 << 2;
        QTest::newRow("one piece, seven runs") << 0 << 7;
        QTest::newRow("small pieces, three runs") << 1000 << 3;
        QTest::newRow("a piece a line, four runs") << 1 << 4;
        QTest::newRow("more runs than lines") << 0 << 500;
    }
    void runsGiveTheRecordsOfOneRun() {
        QFETCH(int, pieceSize);
        QFETCH(int, runs);
        QByteArray reference = RecordLines(300);
        StorageBlocks referenceStorage;
        const RecordList expected = ReadLineByLine(reference, referenceStorage);
        QCOMPARE(expected.size(), std::size_t(300));
        QCOMPARE(expected[150]->MakerName.str(), AnsiString("maker")); // the lone CR dropped
        QCOMPARE(expected[3]->MethodName.str(), AnsiString("name 3 \"quoted\""));
        QCOMPARE(expected[4]->TextureFile.str(), AnsiPath(QStringLiteral("/tables/t4.bmp")));

        QByteArray bytes = RecordLines(300);
        const int size = pieceSize == 0 ? static_cast<int>(bytes.size()) : pieceSize;
        const ReadTable table(Pieces(bytes, size), static_cast<std::size_t>(runs));
        QVERIFY(table.whole);
        CompareRecords(table.records, expected);
        for (TTextureInfo* record : expected)
            record->~TTextureInfo();
    }

    // A faulty line ends the table there, whichever run reads it: the records of the lines before
    // it stay, those after it go.
    void aFaultyLineKeepsTheRecordsBeforeIt_data() {
        QTest::addColumn<int>("faultyLine");
        QTest::newRow("in the first run") << 10;
        QTest::newRow("first line of a later run") << 100;
        QTest::newRow("in the last run") << 290;
        QTest::newRow("the last line") << 299;
    }
    void aFaultyLineKeepsTheRecordsBeforeIt() {
        QFETCH(int, faultyLine);
        QByteArray bytes = RecordLines(300);
        QByteArrayList lines = bytes.split('\n');
        lines[faultyLine] = "\"only\",\"three\",\"values\"\r";
        bytes = lines.join('\n');
        const ReadTable table(Pieces(bytes, static_cast<int>(bytes.size()) / 3), 3);
        QVERIFY(!table.whole);
        QCOMPARE(table.records.size(), std::size_t(faultyLine));
        for (int i = 0; i < faultyLine; ++i)
            QCOMPARE(table.records[std::size_t(i)]->SheetCount, i % 50);
    }

    // The rest of a file read whole into kept pieces: whole lines in file order, the same lines
    // as read one by one, still there after the reader is gone.
    void theRestOfAFileComesInPiecesOfWholeLines_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("endOfFileByte");
        QTest::newRow("small file") << 20 << false;
        QTest::newRow("several huge blocks") << 40000 << false;
        QTest::newRow("0x1A ends it part-way") << 40000 << true;
    }
    void theRestOfAFileComesInPiecesOfWholeLines() {
        QFETCH(int, lines);
        QFETCH(bool, endOfFileByte);
        QTemporaryDir folder;
        QByteArray bytes = "first line\r\n" + RecordLines(lines) + "\r\n";
        if (endOfFileByte)
            bytes.insert(bytes.size() * 2 / 3, '\x1A');
        const QString path = folder.filePath(QStringLiteral("t.LTD"));
        QVERIFY(WriteBytes(path, bytes));

        QStringList expected;
        TextLineReader lineByLine;
        QVERIFY(lineByLine.Open(AnsiPath(path)));
        AnsiString line;
        while (lineByLine.ReadLine(line))
            expected << QString::fromLatin1(Q(line));

        StorageBlocks kept;
        std::vector<TextPiece> pieces;
        {
            TextLineReader reader(&kept);
            QVERIFY(reader.Open(AnsiPath(path)));
            QVERIFY(reader.ReadLine(line));
            reader.ReadRest(pieces);
            QVERIFY(!reader.Failed());
        }
        if (bytes.size() > 3 * int(StorageBlocks::HugeBlockSize))
            QVERIFY(pieces.size() >= 3);
        QStringList actual = {QString::fromLatin1(Q(line))};
        for (const TextPiece& piece : pieces) {
            QVERIFY(piece.begin < piece.end);
            if (&piece != &pieces.back())
                QCOMPARE(piece.end[-1], '\n');
            char* pos = piece.begin;
            std::string_view text;
            while (TakeLine(pos, piece.end, text))
                actual << QString::fromLatin1(text.data(), qsizetype(text.size()));
        }
        QCOMPARE(actual, expected);
    }

    // A table file large enough to be read in runs on several threads reads as a small one does.
    void aLargeTableReadsAsLineByLine() {
        QTemporaryDir folder;
        QByteArray lines = RecordLines(90000);
        const QString path = folder.filePath(QStringLiteral("t.LTD"));
        QVERIFY(WriteBytes(path, "ZqLandscapeTextureTable.LTD\r\nheader\r\n" + lines + "\r\n"));
        QVERIFY(lines.size() > 8 * 1024 * 1024);
        TTextureDataTable table;
        QCOMPARE(table.LoadFromFile(AnsiPath(path)), 0);
        StorageBlocks referenceStorage;
        RecordList expected = ReadLineByLine(lines, referenceStorage);
        RecordList actual;
        for (int i = 0; i < table.Count(); ++i)
            actual.push_back(table.Items(i));
        const AnsiString folderPath = AnsiPath(folder.path() + QLatin1Char('/'));
        for (TTextureInfo* record : expected) // the reference was read as if in /tables
            record->TextureFile =
                folderPath + record->TextureFile.str().substr(AnsiString("/tables/").size());
        CompareRecords(actual, expected);
        for (TTextureInfo* record : expected)
            record->~TTextureInfo();
    }

    // Blocks of one huge page that a table gives back serve the next table.
    void aFreedHugeBlockServesTheNextTable() {
        const char* first = nullptr;
        {
            StorageBlocks storage;
            first = storage.Block(StorageBlocks::HugeBlockSize);
            std::memset(const_cast<char*>(first), 0x5A, StorageBlocks::HugeBlockSize);
        }
        StorageBlocks next;
        char* const again = next.Block(StorageBlocks::HugeBlockSize);
        QVERIFY(again == first);
        QCOMPARE(reinterpret_cast<std::uintptr_t>(again) % StorageBlocks::HugeBlockSize,
                 std::uintptr_t(0));
    }
};

QTEST_APPLESS_MAIN(TestTableReading)
#include "tst_tablereading.moc"
