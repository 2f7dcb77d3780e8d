// The stamp of a table file: a save here can tell that another save changed the file since it
// was loaded or last saved here.
#include "FileFixtures.h"
#include "platform/files/FileStamp.h"
#include "platform/files/SafeWriter.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// What another program does to the file after it was stamped.
enum class Change { None, SameBytesAgain, OneByte, Longer, Shorter, OnlyTime, Removed, Folder };

} // namespace

Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(StampCheck)

class TestFileStamp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void changes_data();
    void changes();
    void stampOfWhatCannotBeRead();
};

void TestFileStamp::changes_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<StampCheck>("expected");
    QTest::newRow("untouched") << Change::None << StampCheck::Unchanged;
    // A save of the same bytes still changes the time: asked, as the file is not ours any more.
    QTest::newRow("same bytes saved again") << Change::SameBytesAgain << StampCheck::Changed;
    QTest::newRow("one byte, same size and time") << Change::OneByte << StampCheck::Changed;
    QTest::newRow("longer") << Change::Longer << StampCheck::Changed;
    QTest::newRow("shorter") << Change::Shorter << StampCheck::Changed;
    QTest::newRow("only the time") << Change::OnlyTime << StampCheck::Changed;
    QTest::newRow("removed") << Change::Removed << StampCheck::Gone;
    QTest::newRow("a folder now") << Change::Folder << StampCheck::Changed;
}

void TestFileStamp::changes() {
    QFETCH(Change, change);
    QFETCH(StampCheck, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("t.LTD"));
    const QByteArray bytes = "LTD\r\nheader\r\nrow\r\n";
    QVERIFY(WriteBytes(path, bytes));
    QVERIFY(AgeFile(path, 60)); // a time that a write now cannot have
    const std::optional<FileStamp> stamp = TakeFileStamp(AnsiPath(path));
    QVERIFY(stamp.has_value());
    QCOMPARE(stamp->size, static_cast<std::uint64_t>(bytes.size()));

    const QDateTime time = QFileInfo(path).lastModified();
    QFile file(path);
    switch (change) {
    case Change::None:
        break;
    case Change::SameBytesAgain:
        QVERIFY(WriteBytes(path, bytes));
        break;
    case Change::OneByte: { // another save within the file system's time resolution
        QByteArray other = bytes;
        other[8] = 'X';
        QVERIFY(WriteBytes(path, other));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
        break;
    }
    case Change::Longer:
        QVERIFY(WriteBytes(path, bytes + "row\r\n"));
        break;
    case Change::Shorter:
        QVERIFY(WriteBytes(path, "LTD\r\n"));
        break;
    case Change::OnlyTime:
        QVERIFY(AgeFile(path, 30));
        break;
    case Change::Removed:
        QVERIFY(QFile::remove(path));
        break;
    case Change::Folder:
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("t.LTD")));
        break;
    }
    file.close();
    QCOMPARE(CheckFileStamp(AnsiPath(path), stamp), expected);
}

void TestFileStamp::stampOfWhatCannotBeRead() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(TakeFileStamp(AnsiPath(dir.path())), std::nullopt);
    QCOMPARE(TakeFileStamp(AnsiPath(dir.filePath(QStringLiteral("none.LTD")))), std::nullopt);
    QCOMPARE(TakeFileStamp(Bytes("\x81")), std::nullopt);
    // Without a stamp (never loaded here), an existing file counts as changed.
    const QString path = dir.filePath(QStringLiteral("t.LTD"));
    QVERIFY(WriteBytes(path, "x"));
    QCOMPARE(CheckFileStamp(AnsiPath(path), std::nullopt), StampCheck::Changed);
    // The writer's own save, stamped after, is unchanged.
    QCOMPARE(WriteWholeFile(AnsiPath(path), "saved here"), WriteError::None);
    const std::optional<FileStamp> stamp = TakeFileStamp(AnsiPath(path));
    QCOMPARE(CheckFileStamp(AnsiPath(path), stamp), StampCheck::Unchanged);
}

QTEST_GUILESS_MAIN(TestFileStamp)
#include "tst_filestamp.moc"
