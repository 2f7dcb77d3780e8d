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

AnsiString ReadBytes(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return AnsiString(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const QString& path, const AnsiString& bytes) {
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TTextureInfo Material(const char* name, const AnsiString& texture = "t.bmp") {
    TTextureInfo record;
    record.MethodName = name;
    record.TextureFile = texture;
    record.RealSize = 1.0;
    return record;
}

QString Names(const TTableDocument& document) {
    QStringList names;
    for (int row = 0; row < document.RowCount(); ++row)
        names << QString::fromStdString(AnsiString(document.Record(row)->MethodName));
    return names.join(QLatin1Char('|'));
}

// The rows of `document` equal the records of the file it was loaded from or saved to.
bool RowsEqualFile(const TTableDocument& document, const QString& file) {
    TTableDocument other;
    if (other.Load(AnsiPath(file)) != TableLoaded || other.RowCount() != document.RowCount())
        return false;
    for (int row = 0; row < document.RowCount(); ++row)
        if (!SameRecord(*document.Record(row), *other.Record(row)))
            return false;
    return true;
}

} // namespace

// The steps: which row each shows, and that undo and redo put back the very records.
class TestRowSteps : public QObject {
    Q_OBJECT

private:
    TTableDocument document;
    std::vector<int> shown;

private Q_SLOTS:
    void initTestCase() {
        connect(&document, &TTableDocument::RowToShow, this,
                [this](int row) { shown.push_back(row); });
    }
    void init() {
        document.New();
        for (const char* name : {"A", "B", "C"})
            document.InsertRow(document.RowCount(), Material(name), QString());
        document.History().Clear();
        shown.clear();
    }

    void deletingTheLastRowShowsTheNewLast() {
        document.DeleteRow(2);
        QCOMPARE(Names(document), QStringLiteral("A|B"));
        document.History().Undo();
        QCOMPARE(Names(document), QStringLiteral("A|B|C"));
        QCOMPARE(shown, (std::vector<int>{1, 2}));
    }

    void deletingEveryRowShowsNone() {
        for (int i = 0; i < 3; ++i)
            document.DeleteRow(0);
        QCOMPARE(shown, (std::vector<int>{0, 0, -1}));
        while (document.History().CanUndo())
            document.History().Undo();
        QCOMPARE(Names(document), QStringLiteral("A|B|C"));
    }

    void insertingSelectsNothingUntilRedone() {
        document.InsertRow(1, Material("D"), QStringLiteral("add"));
        const TTextureInfo* record = document.Record(1);
        QCOMPARE(Names(document), QStringLiteral("A|D|B|C"));
        QVERIFY(shown.empty());
        document.History().Undo();
        QCOMPARE(Names(document), QStringLiteral("A|B|C"));
        document.History().Redo();
        QCOMPARE(document.Record(1), record);
        QCOMPARE(shown, (std::vector<int>{1, 1}));
    }

    void movingBothWays() {
        document.MoveRow(0, 1);
        document.MoveRow(1, 2);
        QCOMPARE(Names(document), QStringLiteral("B|C|A"));
        document.History().Undo();
        document.History().Undo();
        QCOMPARE(Names(document), QStringLiteral("A|B|C"));
        QCOMPARE(shown, (std::vector<int>{1, 2, 1, 0}));
    }

    void anEditKeepsTheRecordItReplaced() {
        const TTextureInfo* before = document.Record(1);
        document.ChangeRow(1, Material("B2", "other.bmp"));
        QCOMPARE(Names(document), QStringLiteral("A|B2|C"));
        QCOMPARE(before->MethodName, "B"); // records are never changed where they are
        document.History().Undo();
        QCOMPARE(document.Record(1), before);
        document.ChangeRow(1, *before); // the same fields: no step
        QVERIFY(!document.History().CanUndo());
    }

    void severalRowsChangeInOneStep() {
        document.ChangeRows({{0, Material("A", "a_2.bmp")}, {2, Material("C", "c_2.bmp")}},
                            QStringLiteral("copies"));
        QCOMPARE(document.History().Count(), 1);
        QCOMPARE(document.History().UndoText(), QStringLiteral("copies"));
        document.History().Undo();
        QCOMPARE(document.Record(0)->TextureFile, "t.bmp");
        QCOMPARE(document.Record(2)->TextureFile, "t.bmp");
    }
};

// Loading, saving and the unsaved state.
class TestTableDocument : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> dir;
    TTableDocument document;

    QString Path(const char* name) const { return dir->filePath(QString::fromUtf8(name)); }
    // The texture beside the tables, named as a table read from there names it.
    AnsiString Texture() const { return AnsiPath(Path("t.bmp")); }
    // A table of `count` materials saved by a document, loaded into `document`.
    QString SavedTable(const char* name, int count) {
        TTableDocument writer;
        for (int i = 0; i < count; ++i)
            writer.InsertRow(i, Material(std::to_string(i).c_str(), Texture()), QString());
        [&] {
            QVERIFY(writer.Save(Path(name).toStdString()));
        }();
        return Path(name);
    }

private Q_SLOTS:
    void init() {
        SetDecimalSeparator('.');
        dir = std::make_unique<QTemporaryDir>();
        document.New();
    }

    void aFailedLoadChangesNothing_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("result");
        QTest::newRow("missing") << QByteArray() << int(TableFileMissing);
        QTest::newRow("not a table") << QByteArray("not a table\r\n") << int(TableNotATable);
        QTest::newRow("damaged") << QByteArray(
                                        "ZqLandscapeTextureTable.LTD\r\nheader\r\n\"a\",\"b\"\r\n")
                                 << int(TableReadFailed);
    }
    void aFailedLoadChangesNothing() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, result);
        const QString table = SavedTable("good.LTD", 3);
        QCOMPARE(document.Load(AnsiPath(table)), int(TableLoaded));
        document.DeleteRow(0);
        if (!bytes.isEmpty())
            WriteBytes(Path("bad.LTD"), bytes.toStdString());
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
        QVERIFY(!document.IsModified());
        document.ChangeRow(2, Material("x"));
        document.ChangeRow(2, Material("2", Texture())); // the file's fields again
        QVERIFY(!document.IsModified());
    }

    void newAndInitialValuesAreNeverSaved() {
        const QString table = SavedTable("t.LTD", 2);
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
        QVERIFY(!document.Save(AnsiPath(Path("no folder/x.LTD"))));
        QCOMPARE(document.FileName(), AnsiPath(table));
        QVERIFY(document.IsModified());
    }

    // Random commands, then undo back to the clean point: the file saved again has the bytes
    // loaded, and at every step the unsaved state is false exactly when the rows equal the file's.
    void randomCommandsUndoneSaveTheBytesLoaded_data() {
        QTest::addColumn<unsigned>("seed");
        for (unsigned seed : {1u, 7u, 42u, 1234u, 99991u})
            QTest::newRow(qPrintable(QString::number(seed))) << seed;
    }
    void randomCommandsUndoneSaveTheBytesLoaded() {
        QFETCH(unsigned, seed);
        const QString table = SavedTable("walk.LTD", 6);
        const AnsiString loaded = ReadBytes(table);
        QCOMPARE(document.Load(AnsiPath(table)), int(TableLoaded));
        std::mt19937 random(seed);
        auto pick = [&random](int count) {
            return static_cast<int>(random() % static_cast<unsigned>(std::max(count, 1)));
        };
        for (int command = 0; command < 60; ++command) {
            const int rows = document.RowCount();
            switch (pick(6)) {
            case 0:
                document.InsertRow(pick(rows + 1), Material("new", "n.bmp"), QString());
                break;
            case 1:
                document.DeleteRow(pick(rows));
                break;
            case 2:
                if (rows > 0) // sometimes the fields the row already has
                    document.ChangeRow(pick(rows),
                                       pick(2) ? Material("edited") : *document.Record(pick(rows)));
                break;
            case 3:
                document.MoveRow(pick(rows), pick(rows));
                break;
            case 4:
                document.History().Undo();
                break;
            default:
                document.History().Redo();
                break;
            }
            QCOMPARE(document.IsModified(), !RowsEqualFile(document, table));
        }
        while (document.History().CanUndo())
            document.History().Undo();
        QVERIFY(!document.IsModified());
        QVERIFY(document.Save(AnsiPath(Path("again.LTD"))));
        QCOMPARE(ReadBytes(Path("again.LTD")), loaded);
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TestRowSteps steps;
    TestTableDocument document;
    return QTest::qExec(&steps, argc, argv) | QTest::qExec(&document, argc, argv);
}

#include "tst_document.moc"
