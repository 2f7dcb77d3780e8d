// The table document on its own: the steps of the row commands, which row each shows, a failed load
// that changes nothing, the unsaved state, and a random walk of commands that undoes back to the
// file it loaded and saves those very bytes again.
#include "AnsiPath.h"
#include "app/document/TableDocument.h"
#include "platform/text/NumberText.h"

#include <QTemporaryDir>
#include <QtTest>
#include <fstream>
#include <random>

namespace {

// Binary mode keeps the \r\n line ends as they stand in the file, which the byte comparisons of
// saved tables rest on. A file that can't be opened gives an empty string, not an error.
AnsiString ReadBytes(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return AnsiString(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces what the file held before. Binary mode writes \r\n as given, so a test decides the
// exact bytes that Load will meet.
void WriteBytes(const QString& path, const AnsiString& bytes) {
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Sets just the name, the texture and a size of 1.0; the other fields stay as TTextureInfo makes
// them. Two calls with equal arguments therefore give records with equal fields, though they are
// separate objects.
TTextureInfo Material(const char* name, const AnsiString& texture = "t.bmp") {
    TTextureInfo record;
    record.MethodName = name;
    record.TextureFile = texture;
    record.RealSize = 1.0;
    return record;
}

// Puts the names in row order into one string such as A|B|C, so a single comparison checks both
// which rows there are and their order. No rows give an empty string.
QString Names(const TTableDocument& document) {
    QStringList names;
    for (int row = 0; row < document.RowCount(); ++row)
        names << QString::fromStdString(AnsiString(document.Record(row)->MethodName));
    return names.join(QLatin1Char('|'));
}

// The rows of `document` equal the records of the file it was loaded from or saved to.
bool RowsEqualFile(const TTableDocument& document, const QString& file) {
    // Reads the file afresh from disk, so the answer does not lean on what `document` remembers of
    // its last load or save. A file that fails to load counts as different, and the row counts are
    // compared first so that the loop stays within both tables.
    TTableDocument other;
    if (other.Load(AnsiPath(file)) != TableLoaded || other.RowCount() != document.RowCount())
        return false;
    for (int row = 0; row < document.RowCount(); ++row)
        if (!SameRecord(*document.Record(row), *other.Record(row)))
            return false;
    return true;
}

} // namespace

// A document of a few rows with no history, and the rows its steps showed.
class TRowsFixture : public QObject {
protected:
    TTableDocument document;
    // The row numbers from RowToShow in the order they came; -1 stands for no row to show.
    std::vector<int> shown;

    // Connected once for the whole class: the tests share one document object, and Fill empties it
    // with New instead of making another, so the connection holds from test to test.
    TRowsFixture() {
        connect(&document, &TTableDocument::RowToShow, this,
                [this](int row) { shown.push_back(row); });
    }
    // The rows go in through the ordinary insert command, which leaves steps behind. The history
    // is cleared after them, and `shown` last of all, so a test starts at zero steps and sees just
    // the rows its own commands show.
    void Fill(std::initializer_list<const char*> names) {
        document.New();
        // Inserting at RowCount() appends, which keeps the rows in the order of the list.
        for (const char* name : names)
            document.InsertRow(document.RowCount(), Material(name), QString());
        document.History().Clear();
        shown.clear();
    }
};

// The steps: which row each shows, and that undo and redo put back the very records.
class TestRowSteps : public TRowsFixture {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before each test function and each data row, so no test sees the rows or
    // steps of the one before.
    void init() { Fill({"A", "B", "C"}); }

    void deletingTheLastRowShowsTheNewLast() {
        // Row 2 is gone after the delete, so the selection falls back to row 1, the new last. Undo
        // shows row 2 again, where the record came back.
        document.DeleteRow(2);
        QCOMPARE(Names(document), QStringLiteral("A|B"));
        document.History().Undo();
        QCOMPARE(Names(document), QStringLiteral("A|B|C"));
        QCOMPARE(shown, (std::vector<int>{1, 2}));
    }

    void deletingEveryRowShowsNone() {
        for (int i = 0; i < 3; ++i)
            document.DeleteRow(0);
        // Compared before the undo loop, since undoing would add more rows to the list. With B|C
        // and then C left, row 0 is still there to show; after the third delete there is none,
        // hence -1.
        QCOMPARE(shown, (std::vector<int>{0, 0, -1}));
        while (document.History().CanUndo())
            document.History().Undo();
        QCOMPARE(Names(document), QStringLiteral("A|B|C"));
    }

    void insertingSelectsNothingUntilRedone() {
        document.InsertRow(1, Material("D"), QStringLiteral("add"));
        // The address is kept, not a copy, so that the check after Redo can tell the same record
        // from a new one with equal fields. It is not read while the insert is undone, just
        // compared later.
        const TTextureInfo* record = document.Record(1);
        QCOMPARE(Names(document), QStringLiteral("A|D|B|C"));
        QVERIFY(shown.empty());
        document.History().Undo();
        QCOMPARE(Names(document), QStringLiteral("A|B|C"));
        document.History().Redo();
        QCOMPARE(document.Record(1), record);
        // The first 1 comes from Undo, where B has moved back to row 1, and the second from Redo,
        // where D is at row 1 again. The insert itself added nothing.
        QCOMPARE(shown, (std::vector<int>{1, 1}));
    }

    void movingBothWays() {
        // A goes from row 0 to 1, giving B|A|C, and then from 1 to 2, giving B|C|A. The second
        // number is thus the row's place after the move. Undo shows where A returns to: first row
        // 1, then row 0.
        document.MoveRow(0, 1);
        document.MoveRow(1, 2);
        QCOMPARE(Names(document), QStringLiteral("B|C|A"));
        document.History().Undo();
        document.History().Undo();
        QCOMPARE(Names(document), QStringLiteral("A|B|C"));
        QCOMPARE(shown, (std::vector<int>{1, 2, 1, 0}));
    }

    void anEditKeepsTheRecordItReplaced() {
        // This pointer must stay readable after ChangeRow, because the undo step still needs the
        // old record. An edit puts another record in the row and leaves this one untouched.
        const TTextureInfo* before = document.Record(1);
        document.ChangeRow(1, Material("B2", "other.bmp"));
        QCOMPARE(Names(document), QStringLiteral("A|B2|C"));
        QCOMPARE(before->MethodName, "B"); // records are never changed where they are
        document.History().Undo();
        QCOMPARE(document.Record(1), before);
        document.ChangeRow(1, *before); // the same fields: no step
        // The edit before was undone, so nothing is left to undo unless the last ChangeRow added a
        // step of its own.
        QVERIFY(!document.History().CanUndo());
    }

    void severalRowsChangeInOneStep() {
        // Each pair is a row number and its new record. The names stay as they were and just the
        // textures differ, so the check after Undo looks at TextureFile, back at Material's
        // default t.bmp.
        document.ChangeRows({{0, Material("A", "a_2.bmp")}, {2, Material("C", "c_2.bmp")}},
                            QStringLiteral("copies"));
        QCOMPARE(document.History().Count(), 1);
        QCOMPARE(document.History().UndoText(), QStringLiteral("copies"));
        document.History().Undo();
        QCOMPARE(document.Record(0)->TextureFile, "t.bmp");
        QCOMPARE(document.Record(2)->TextureFile, "t.bmp");
    }
};

// Commands on several rows: each one step, undone to the very rows before it.
class TestRowSets : public TRowsFixture {
    Q_OBJECT

private:
    // Keeps the order, the repeats and the out-of-range numbers of the text: "4,1,1,9,-1" becomes
    // {4, 1, 1, 9, -1}. Sorting those out is left to the command under test. An empty text gives
    // an empty list.
    static std::vector<int> RowList(const QString& text) {
        std::vector<int> rows;
        for (const QString& row : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
            rows.push_back(row.toInt());
        return rows;
    }

private Q_SLOTS:
    void init() { Fill({"A", "B", "C", "D", "E", "F"}); }

    // command: "delete" rows, "up"/"down" rows, "before" rows to `before`. An empty result: no
    // step at all.
    void oneStepUndoneToTheRowsBefore_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("rows");
        // Read by the "before" command alone; the other commands carry a 0 that is not used.
        QTest::addColumn<int>("before");
        QTest::addColumn<QString>("result");
        QTest::newRow("delete scattered") << "delete"
                                          << "1,3,4" << 0 << "A|C|F";
        // Here the empty result means a table without rows, reached in one step, and not a command
        // that did nothing.
        QTest::newRow("delete every row") << "delete"
                                          << "5,0,1,2,3,4" << 0 << "";
        // Rows 9 and -1 don't exist and are passed over, and row 1 counts once, so B and E go.
        QTest::newRow("delete named twice, out of range") << "delete"
                                                          << "4,1,1,9,-1" << 0 << "A|C|D|F";
        QTest::newRow("delete one") << "delete"
                                    << "2" << 0 << "A|B|D|E|F";
        QTest::newRow("up together") << "up"
                                     << "2,3" << 0 << "A|C|D|B|E|F";
        // Each named row changes places with the one above it: B with A, D with C, F with E.
        QTest::newRow("up scattered") << "up"
                                      << "1,3,5" << 0 << "B|A|D|C|F|E";
        // Row 0 has nowhere to go, and that stops the whole command: row 2 stays as well, although
        // it could move.
        QTest::newRow("up from the top") << "up"
                                         << "0,2" << 0 << "";
        QTest::newRow("down scattered") << "down"
                                        << "1,3" << 0 << "A|C|B|E|D|F";
        QTest::newRow("down from the bottom") << "down"
                                              << "4,5" << 0 << "";
        // `before` is a position in the rows as they stand before the move. Rows 4 and 5 land
        // ahead of B, then row 1.
        QTest::newRow("drag up") << "before"
                                 << "4,5" << 1 << "A|E|F|B|C|D";
        // 6 is one past the last row and means the end. The moved rows keep their order among
        // themselves, A ahead of C.
        QTest::newRow("drag to the end") << "before"
                                         << "0,2" << 6 << "B|D|E|F|A|C";
        // B and C taken out and put back ahead of C's old place give the same order, so no step is
        // made.
        QTest::newRow("drag into itself") << "before"
                                          << "1,2" << 2 << "";
        // B lands ahead of E, which was row 4 before B was taken out. Counting after the removal
        // would put it behind E instead.
        QTest::newRow("drag one down") << "before"
                                       << "1" << 4 << "A|C|D|B|E|F";
    }
    void oneStepUndoneToTheRowsBefore() {
        QFETCH(QString, command);
        QFETCH(QString, rows);
        QFETCH(int, before);
        QFETCH(QString, result);
        // Holds the record addresses, so the check after Undo asks for the same objects and not
        // just for equal names.
        const std::vector<const TTextureInfo*> records = document.Records();
        if (command == QLatin1String("delete"))
            document.DeleteRows(RowList(rows));
        else if (command == QLatin1String("before"))
            document.MoveRowsBefore(RowList(rows), before);
        else
            document.MoveRows(RowList(rows), command == QLatin1String("up") ? -1 : 1);
        // Deleting is left out because its empty result is a real outcome: "delete every row" must
        // go on to the checks of step count, undo and redo.
        if (result.isEmpty() && command != QLatin1String("delete")) {
            QCOMPARE(document.History().Count(), 0);
            QCOMPARE(Names(document), QStringLiteral("A|B|C|D|E|F"));
            return;
        }
        QCOMPARE(Names(document), result);
        QCOMPARE(document.History().Count(), 1);
        document.History().Undo();
        QCOMPARE(document.Records(), records); // the very records, in their places
        document.History().Redo();
        QCOMPARE(Names(document), result);
    }

    void deletingSeveralShowsTheRowInPlaceOfTheFirst() {
        // B, C and E go, leaving A|D|F, and row 1, now D, is shown. Undo and Redo show row 1 too,
        // the first of the deleted rows.
        document.DeleteRows({1, 2, 4});
        QCOMPARE(document.History().UndoText(), QStringLiteral("削除（3件）"));
        document.History().Undo();
        document.History().Redo();
        QCOMPARE(shown, (std::vector<int>{1, 1, 1}));
        document.DeleteRows({0, 1, 2});
        QCOMPARE(shown.back(), -1); // nothing left to show
    }

    void severalRowsComeInTogether() {
        std::vector<std::vector<int>> ranges;
        // The lambda writes to a local vector while the document outlives this function, so the
        // connection has to be cut before the function returns.
        connect(&document, &TTableDocument::RowsInserted, this,
                [&ranges](const std::vector<int>& rows) { ranges.push_back(rows); });
        document.InsertRows(2, {Material("X"), Material("Y")}, QStringLiteral("pictures"));
        QCOMPARE(Names(document), QStringLiteral("A|B|X|Y|C|D|E|F"));
        // One signal names both new rows, 2 and 3, instead of one signal for each.
        QCOMPARE(ranges, (std::vector<std::vector<int>>{{2, 3}}));
        QCOMPARE(document.History().UndoText(), QStringLiteral("pictures"));
        document.History().Undo();
        QCOMPARE(Names(document), QStringLiteral("A|B|C|D|E|F"));
        document.InsertRows(99, {Material("Z")}, QString()); // clamped to the end
        QCOMPARE(Names(document), QStringLiteral("A|B|C|D|E|F|Z"));
        document.InsertRows(0, {}, QString()); // nothing: no step
        // The undone "pictures" step was dropped when Z went in; had it stayed, the count would be
        // 2. The empty insert adds nothing.
        QCOMPARE(document.History().Count(), 1);
        disconnect(&document, &TTableDocument::RowsInserted, this, nullptr);
        QCOMPARE(ranges.back(), std::vector<int>{6});
    }

    void anOrderMustNameEveryRowOnce_data() {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("result");
        QTest::newRow("reversed") << "5,4,3,2,1,0"
                                  << "F|E|D|C|B|A";
        QTest::newRow("too short") << "1,0"
                                   << "";
        // Six numbers, each in range, but row 0 comes twice and row 5 is missing. Taking this
        // order would lose a record and double another, so a check of length and range is not
        // enough.
        QTest::newRow("a row twice") << "0,0,1,2,3,4"
                                     << "";
        QTest::newRow("a row out of range") << "0,1,2,3,4,6"
                                            << "";
        // A valid order that changes nothing, so it leaves no step, just like the refused ones.
        QTest::newRow("every row in place") << "0,1,2,3,4,5"
                                            << "";
    }
    void anOrderMustNameEveryRowOnce() {
        QFETCH(QString, order);
        QFETCH(QString, result);
        document.ReorderRows(RowList(order), QStringLiteral("sort"));
        // An empty result stands both for an order that is refused and for one that changes
        // nothing. Either way the history stays empty and the rows stay as filled.
        QCOMPARE(document.History().Count(), result.isEmpty() ? 0 : 1);
        QCOMPARE(Names(document), result.isEmpty() ? QStringLiteral("A|B|C|D|E|F") : result);
    }
};

// Loading, saving and the unsaved state.
class TestTableDocument : public QObject {
    Q_OBJECT

private:
    // Made anew by init; replacing the old one removes its folder with the files in it, so a test
    // can't find a table left by another.
    std::unique_ptr<QTemporaryDir> dir;
    TTableDocument document;

    QString Path(const char* name) const { return dir->filePath(QString::fromUtf8(name)); }
    // The texture beside the tables, named as a table read from there names it.
    AnsiString Texture() const { return AnsiPath(Path("t.bmp")); }
    // A table of `count` materials saved by a document, loaded into `document`.
    QString SavedTable(const char* name, int count) {
        // A separate document does the writing, so the rows, steps and file name of the member
        // `document` stay as they are. The caller gets the path and does the loading.
        TTableDocument writer;
        for (int i = 0; i < count; ++i)
            writer.InsertRow(i, Material(std::to_string(i).c_str(), Texture()), QString());
        // QVERIFY leaves its function with a bare return, which a function returning a QString
        // can't contain, so it sits in a lambda. If the save fails the test is marked as failed,
        // but the path is still returned.
        [&] {
            QVERIFY(writer.Save(Path(name).toStdString()));
        }();
        return Path(name);
    }

private Q_SLOTS:
    void init() {
        // Set before a table is written or read, so that the tests in this class work with the
        // same separator.
        SetDecimalSeparator('.');
        dir = std::make_unique<QTemporaryDir>();
        // The document is shared by the tests of this class; New takes away the rows and the file
        // name left by the one before.
        document.New();
    }

    void aFailedLoadChangesNothing_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("result");
        // Empty bytes tell the test not to write the file at all, so Load meets a path with
        // nothing there.
        QTest::newRow("missing") << QByteArray() << int(TableFileMissing);
        QTest::newRow("not a table") << QByteArray("not a table\r\n") << int(TableNotATable);
        // The first line gets the file taken for a table, so this case passes the check that "not
        // a table" fails and breaks later, while its contents are read.
        QTest::newRow("damaged") << QByteArray(
                                        "ZqLandscapeTextureTable.LTD\r\nheader\r\n\"a\",\"b\"\r\n")
                                 << int(TableReadFailed);
    }
    void aFailedLoadChangesNothing() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, result);
        const QString table = SavedTable("good.LTD", 3);
        QCOMPARE(document.Load(AnsiPath(table)), int(TableLoaded));
        // Leaves one step and rows that differ from good.LTD, so that a failed load which cleared
        // the history, reloaded rows or reset the unsaved state would show up below.
        document.DeleteRow(0);
        if (!bytes.isEmpty())
            WriteBytes(Path("bad.LTD"), bytes.toStdString());
        // Created after the good load, so it counts resets from the failing one alone.
        QSignalSpy resets(&document, &TTableDocument::RowsReset);
        QCOMPARE(document.Load(AnsiPath(Path("bad.LTD"))), result);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(document.FileName(), AnsiPath(table));
        QCOMPARE(Names(document), QStringLiteral("1|2"));
        QCOMPARE(document.History().Count(), 1);
        QVERIFY(document.IsModified());
    }

    void unsavedExactlyWhileTheRowsDiffer() {
        const QString table = SavedTable("t.LTD", 3);
        QCOMPARE(document.Load(AnsiPath(table)), int(TableLoaded));
        QVERIFY(!document.IsModified());
        document.MoveRow(0, 1);
        QVERIFY(document.IsModified());
        document.MoveRow(1, 0); // back as in the file, by another step
        // Two steps now lie in the history, yet the document counts as saved: the state follows
        // from the rows and not from the place in the history.
        QVERIFY(!document.IsModified());
        document.ChangeRow(2, Material("x"));
        // The texture has to be the full path from Texture(), as the loaded record has it; the
        // default t.bmp would still differ from the file. The record is a new object, so the
        // comparison goes by fields.
        document.ChangeRow(2, Material("2", Texture())); // the file's fields again
        QVERIFY(!document.IsModified());
    }

    void newAndInitialValuesAreNeverSaved() {
        const QString table = SavedTable("t.LTD", 2);
        // Brings in the rows of the file but not its name: the document counts as unsaved although
        // nothing was edited. Saving under a path gives it that name and clears the unsaved state.
        QCOMPARE(document.LoadUnsaved(AnsiPath(table)), int(TableLoaded));
        QVERIFY(document.IsModified());
        QVERIFY(document.FileName().empty());
        QVERIFY(document.Save(AnsiPath(Path("saved.LTD"))));
        QVERIFY(!document.IsModified());
        QCOMPARE(document.FileName(), AnsiPath(Path("saved.LTD")));
        document.New();
        QVERIFY(document.IsModified());
        QVERIFY(document.FileName().empty());
    }

    void aFailedSaveKeepsFileAndState() {
        const QString table = SavedTable("t.LTD", 2);
        QCOMPARE(document.Load(AnsiPath(table)), int(TableLoaded));
        document.DeleteRow(0);
        // The folder doesn't exist, so the file can't be made. The document must keep the name of
        // the table it was loaded from and not take over the one that failed.
        QVERIFY(!document.Save(AnsiPath(Path("no folder/x.LTD"))));
        QCOMPARE(document.FileName(), AnsiPath(table));
        QVERIFY(document.IsModified());
    }

    void deletingSeveralRowsAndUndoingComparedWithTheFile() {
        const QString table = SavedTable("eight.LTD", 8);
        const AnsiString loaded = ReadBytes(table);
        QCOMPARE(document.Load(AnsiPath(table)), int(TableLoaded));
        // The rows are given out of order but refer to the table before the delete: of 0 to 7,
        // rows 1, 3, 4 and 6 go and 0|2|5|7 stay.
        document.DeleteRows({6, 1, 3, 4});
        QVERIFY(document.IsModified());
        QVERIFY(document.Save(AnsiPath(Path("four.LTD"))));
        TTableDocument reread;
        QCOMPARE(reread.Load(AnsiPath(Path("four.LTD"))), int(TableLoaded));
        QCOMPARE(Names(reread), QStringLiteral("0|2|5|7"));
        // The save moved the point of comparison to four.LTD, so undoing back to the eight rows
        // first loaded makes the document unsaved, even though those rows equal eight.LTD.
        document.History().Undo();
        QVERIFY(document.IsModified()); // no longer the rows of four.LTD
        QVERIFY(RowsEqualFile(document, table));
        QVERIFY(document.Save(AnsiPath(Path("again.LTD"))));
        QCOMPARE(ReadBytes(Path("again.LTD")), loaded);
    }

    // Random commands, then undo back to the clean point: the file saved again has the bytes
    // loaded, and at every step the unsaved state is false exactly when the rows equal the file's.
    void randomCommandsUndoneSaveTheBytesLoaded_data() {
        QTest::addColumn<unsigned>("seed");
        // Fixed seeds make a failing walk repeatable, and the seed is the name of its data row.
        for (unsigned seed : {1u, 7u, 42u, 1234u, 99991u})
            QTest::newRow(qPrintable(QString::number(seed))) << seed;
    }
    void randomCommandsUndoneSaveTheBytesLoaded() {
        QFETCH(unsigned, seed);
        const QString table = SavedTable("walk.LTD", 6);
        const AnsiString loaded = ReadBytes(table);
        QCOMPARE(document.Load(AnsiPath(table)), int(TableLoaded));
        std::mt19937 random(seed);
        // Gives a number from 0 to count - 1. With a count of 0 the max avoids a division by zero
        // and the result is 0, so on an empty table the commands below are handed a row 0 that
        // isn't there and have to cope with it.
        auto pick = [&random](int count) {
            return static_cast<int>(random() % static_cast<unsigned>(std::max(count, 1)));
        };
        for (int command = 0; command < 60; ++command) {
            const int rows = document.RowCount();
            switch (pick(10)) {
            case 0:
                // One more than the row count, so the new row can also go behind the last.
                document.InsertRow(pick(rows + 1), Material("new", "n.bmp"), QString());
                break;
            case 1:
                document.DeleteRow(pick(rows));
                break;
            case 2:
                // The guard is needed because Record is dereferenced here, which takes a row that
                // exists. The other cases pass mere row numbers.
                if (rows > 0) // sometimes the fields the row already has
                    document.ChangeRow(pick(rows),
                                       pick(2) ? Material("edited") : *document.Record(pick(rows)));
                break;
            case 3:
                document.MoveRow(pick(rows), pick(rows));
                break;
            case 4:
            case 5:
                // Two cases out of ten undo and one redoes, so new commands often follow an undo
                // and cut off the steps that could still be redone.
                document.History().Undo();
                break;
            case 6:
                // The three picks may repeat or come in any order, so this also tries lists with
                // duplicates.
                document.DeleteRows({pick(rows), pick(rows), pick(rows)});
                break;
            case 7:
                document.MoveRows({pick(rows), pick(rows)}, pick(2) ? 1 : -1);
                break;
            case 8:
                // The target runs from 0 up to and including the row count, which means the end.
                document.MoveRowsBefore({pick(rows), pick(rows), pick(rows)}, pick(rows + 1));
                break;
            default:
                document.History().Redo();
                break;
            }
            // walk.LTD isn't written during the walk, so it remains the file to compare with. The
            // expected value is worked out from disk after each command, apart from the document's
            // own bookkeeping.
            QCOMPARE(document.IsModified(), !RowsEqualFile(document, table));
        }
        while (document.History().CanUndo())
            document.History().Undo();
        QVERIFY(!document.IsModified());
        // Saved under another name, after the state is checked, since a save would itself clear
        // the unsaved state.
        QVERIFY(document.Save(AnsiPath(Path("again.LTD"))));
        QCOMPARE(ReadBytes(Path("again.LTD")), loaded);
    }
};

int main(int argc, char** argv) {
    // Needs to exist before the tests run. The core application is enough, as nothing here opens a
    // window.
    QCoreApplication app(argc, argv);
    TestRowSteps steps;
    TestRowSets sets;
    TestTableDocument document;
    // A single | runs all three classes even if one of them fails, where || would stop at the
    // first failure. qExec gives 0 when its tests pass, so the exit code is 0 just when all three
    // did; it is not a sum of failures, as 1 and 3 give 3.
    return QTest::qExec(&steps, argc, argv) | QTest::qExec(&sets, argc, argv) |
           QTest::qExec(&document, argc, argv);
}

#include "tst_document.moc"
