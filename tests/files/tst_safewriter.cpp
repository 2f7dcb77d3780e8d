// The one safe writer: its contract as one table of cases, run on every file system this test
// can mount (tmpfs, vfat, exFAT on Linux; the plain temporary folder always), and its finer
// points on the temporary folder. On Windows a file's attributes stand for its mode. Run again
// on Linux with tests/files/NoLinkShim.c preloaded, the same table shows the fallback where
// link() and O_TMPFILE are refused.
#include "FileFixtures.h"
#include "ScriptedUi.h"
#include "WriterPlatform.h"
#include "platform/files/SafeWriter.h"
#include "platform/files/SafeWriterParts.h"
#include "platform/text/Encoding.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <vector>

namespace {

// The cases of the writer's contract, each run on every file system.
enum class Contract {
    NewFile,
    ReplacesWhole,
    KeepsMode,
    WritesThroughLink,
    RefusesReadOnlyFile,
    DiscardLeavesTarget,
    NeverReplacesExisting,
    NeverReplacesOtherCase,
    NeverReplacesNameTakenMeanwhile,
    CopiesUnderNewName,
    OneTemporaryWhileWriting,
    CleanupRemovesOnlyOurStaleTemporaries,
};

// One entry for each Contract value, with the text for its row name. contract_data goes by this
// table and not by the enum, so a new case needs an entry here as well as a branch in contract().
const struct {
    Contract contract;
    const char* name;
} Contracts[] = {
    {Contract::NewFile, "new file"},
    {Contract::ReplacesWhole, "replaces the whole file"},
    {Contract::KeepsMode, "keeps the mode"},
    {Contract::WritesThroughLink, "writes through a symbolic link"},
    {Contract::RefusesReadOnlyFile, "refuses a read-only file"},
    {Contract::DiscardLeavesTarget, "discard leaves the target"},
    {Contract::NeverReplacesExisting, "never-replace leaves an existing file"},
    {Contract::NeverReplacesOtherCase, "never-replace: a name in other case is taken"},
    {Contract::NeverReplacesNameTakenMeanwhile, "never-replace: name taken while writing"},
    {Contract::CopiesUnderNewName, "copy under a new name"},
    {Contract::OneTemporaryWhileWriting, "at most one temporary, ours, while writing"},
    {Contract::CleanupRemovesOnlyOurStaleTemporaries, "cleanup removes only our stale temporaries"},
};

// Has the full form of the writer's temporaries: a dot, the target's name, ".sorvane-", sixteen
// lower-case hex digits and ".tmp".
const char OurStale[] = ".t.LTD.sorvane-0123456789abcdef.tmp";

// Bytes that depend on their position, so that a lost, doubled or swapped block shows in a
// comparison. i * 7 alone would repeat after 256 bytes; i / 251 shifts each round. With seed 'a'
// (97), byte 0 is 97, but byte 256 is 97 + 1792 + 1, which is 98 in eight bits.
QByteArray Content(char seed, int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(seed + i * 7 + i / 251);
    return bytes;
}

AnsiString A(const QString& path) {
    return AnsiPath(path);
}

// Goes by the writer's own name test, so the result leaves out targets and other files that a case
// put into the folder.
QStringList TemporariesIn(const QString& folder) {
    QStringList found;
    for (const QString& name : FilesIn(folder))
        if (IsSorvaneTemporaryName(name.toStdString()))
            found << name;
    return found;
}

// The shim run: link() and O_TMPFILE are refused, so a named temporary must show.
bool ExpectNamedTemporaries() {
    // Only the presence of the variable counts, not its value.
    return qEnvironmentVariableIsSet("SORVANE_EXPECT_NAMED_TEMPORARIES");
}

} // namespace

// The case methods are plain private members, not slots, so Qt Test does not run them by itself:
// contract() calls one for each row of contract_data. The writer tests below the table make a
// temporary folder of their own and do not use the members here.
class TestSafeWriter : public QObject {
    Q_OBJECT

    QTemporaryDir plain;
    // Must live as long as fileSystems is used, since the folders named there are unmounted when
    // this goes.
    std::unique_ptr<TestFileSystems> mounted;
    std::vector<std::pair<QString, QString>> fileSystems; // name, root folder
    // Counts on across file systems, so that no two rows get the same folder name.
    int rows = 0;

    void NewFile(const QString& folder);
    void ReplacesWhole(const QString& folder);
    void KeepsMode(const QString& folder);
    void WritesThroughLink(const QString& folder);
    void RefusesReadOnlyFile(const QString& folder);
    void DiscardLeavesTarget(const QString& folder);
    void NeverReplacesExisting(const QString& folder);
    void NeverReplacesOtherCase(const QString& folder);
    void NeverReplacesNameTakenMeanwhile(const QString& folder);
    void CopiesUnderNewName(const QString& folder);
    void OneTemporaryWhileWriting(const QString& folder);
    void CleanupRemovesOnlyOurStaleTemporaries(const QString& folder);

private Q_SLOTS:
    void initTestCase();
    void contract_data();
    void contract();
    void errorsHaveTexts();
    void writerWritesCrLfAndReplaces();
    void writerKeepsPermissions_data();
    void writerKeepsPermissions();
    void writerFollowsSymbolicLink();
    void writerDiscardLeavesTarget();
    void writerFailures();
    void writerRefusesReadOnlyFolder();
    void writerFullDisk();
    void saveTemporaryNames_data();
    void saveTemporaryNames();
};

void TestSafeWriter::initTestCase() {
    QVERIFY(plain.isValid());
    // The temporary folder is entered before any mount is tried, so the contract has rows even
    // where nothing can be mounted. Qt Test calls initTestCase before the first data function,
    // which reads this list.
    fileSystems.emplace_back(QStringLiteral("temporary folder"), plain.path());
    mounted = std::make_unique<TestFileSystems>();
    for (const auto& root : mounted->Roots())
        fileSystems.push_back(root);
    if (ExpectNamedTemporaries())
        qInfo("link() and O_TMPFILE refused by the preloaded shim");
}

void TestSafeWriter::contract_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("contract");
    // Every file system gets every case. With twelve cases the first file system has the folders
    // case1 to case12, and the next one begins at case13.
    for (const auto& [fs, root] : fileSystems)
        for (const auto& c : Contracts)
            QTest::addRow("%s: %s", qPrintable(fs), c.name)
                << root + QStringLiteral("/case") + QString::number(++rows)
                << static_cast<int>(c.contract);
}

void TestSafeWriter::contract() {
    QFETCH(QString, folder);
    QFETCH(int, contract);
    // Made here and not in contract_data, so a folder exists only once its row runs, and each case
    // starts with an empty one.
    QVERIFY(QDir().mkpath(folder));
    // QVERIFY, QCOMPARE and QSKIP return only from the method they stand in. Each branch therefore
    // ends with its case, and nothing runs after one that gave up.
    switch (static_cast<Contract>(contract)) {
    case Contract::NewFile:
        return NewFile(folder);
    case Contract::ReplacesWhole:
        return ReplacesWhole(folder);
    case Contract::KeepsMode:
        return KeepsMode(folder);
    case Contract::WritesThroughLink:
        return WritesThroughLink(folder);
    case Contract::RefusesReadOnlyFile:
        return RefusesReadOnlyFile(folder);
    case Contract::DiscardLeavesTarget:
        return DiscardLeavesTarget(folder);
    case Contract::NeverReplacesExisting:
        return NeverReplacesExisting(folder);
    case Contract::NeverReplacesOtherCase:
        return NeverReplacesOtherCase(folder);
    case Contract::NeverReplacesNameTakenMeanwhile:
        return NeverReplacesNameTakenMeanwhile(folder);
    case Contract::CopiesUnderNewName:
        return CopiesUnderNewName(folder);
    case Contract::OneTemporaryWhileWriting:
        return OneTemporaryWhileWriting(folder);
    case Contract::CleanupRemovesOnlyOurStaleTemporaries:
        return CleanupRemovesOnlyOurStaleTemporaries(folder);
    }
}

void TestSafeWriter::NewFile(const QString& folder) {
    const QString path = folder + QStringLiteral("/t.LTD");
    const QByteArray bytes = Content('a', 300000); // several blocks
    QCOMPARE(WriteWholeFile(A(path), A(bytes)), WriteError::None);
    QCOMPARE(ReadBytes(path), bytes);
    // QTRY_COMPARE lists the folder again until it matches or the time runs out. A temporary may
    // thus vanish a moment after the write, but one that stays fails the case.
    QTRY_COMPARE(FilesIn(folder), QStringList{QStringLiteral("t.LTD")});
}

void TestSafeWriter::ReplacesWhole(const QString& folder) {
    const QString path = folder + QStringLiteral("/t.LTD");
    // Far longer than the five bytes "new\r\n" that follow, so writing over the old file without
    // cutting it would leave a tail.
    QVERIFY(WriteBytes(path, Content('o', 100000)));
    SafeWriter writer;
    QVERIFY(writer.Open(A(path)));
    QVERIFY(writer.WriteLine("new"));
    QCOMPARE(ReadBytes(path), Content('o', 100000)); // untouched until Commit
    QVERIFY(writer.Commit());
    QCOMPARE(writer.Error(), WriteError::None);
    QCOMPARE(ReadBytes(path), QByteArray("new\r\n"));
    QTRY_COMPARE(FilesIn(folder), QStringList{QStringLiteral("t.LTD")});
}

void TestSafeWriter::KeepsMode(const QString& folder) {
    const QString path = folder + QStringLiteral("/t.LTD");
    QVERIFY(WriteBytes(path, "old"));
    // Mode 0640, or the hidden attribute; a file system without modes keeps its own.
    const FileMarks before = SetMarks(path, MarksToKeep().front().second);
    // Starts as an error and is checked after the block, so the strict mask covers the write
    // alone.
    WriteError written = WriteError::NotOpen;
    {
        // Under mask 077 a new file gets 0600 at most. A mode of 0640 therefore survives only if
        // the writer sets it on the new file itself; leaving it to the defaults would show as
        // 0600.
        NewFileMask strict(077);
        written = WriteWholeFile(A(path), "new");
    }
    QCOMPARE(written, WriteError::None);
    // Compared with what SetMarks read back and not with the marks asked for, so the case also
    // holds where the file system cannot store them.
    QCOMPARE(MarksOf(path), before);
}

void TestSafeWriter::WritesThroughLink(const QString& folder) {
    const QString file = folder + QStringLiteral("/real.LTD");
    const QString link = folder + QStringLiteral("/link.LTD");
    QVERIFY(WriteBytes(file, "old"));
    if (const char* why = WhyNoSymbolicLinks())
        QSKIP(why);
    if (!QFile::link(file, link))
        QSKIP("no symbolic links on this file system");
    QCOMPARE(WriteWholeFile(A(link), "new"), WriteError::None);
    // Renaming the new file over the link would turn the link into a plain file and leave "old" in
    // real.LTD. This line and the next catch the two halves of that.
    QCOMPARE(QFileInfo(link).symLinkTarget(), file);
    QCOMPARE(ReadBytes(file), QByteArray("new"));
}

void TestSafeWriter::RefusesReadOnlyFile(const QString& folder) {
    const QString path = folder + QStringLiteral("/t.LTD");
    QVERIFY(WriteBytes(path, "old"));
    // MakeReadOnly answers by what the file system kept, so the case is skipped where the mark
    // would have no effect.
    if (!MakeReadOnly(path))
        QSKIP("this file system keeps no read-only mark");
    SafeWriter writer;
    QVERIFY(!writer.Open(A(path)));
    QCOMPARE(writer.Error(), WriteError::ReadOnlyFile);
    // After a refused Open the writer has nothing to write to: later calls must fail too, and not
    // reach the target.
    QVERIFY(!writer.WriteLine("new"));
    QVERIFY(!writer.Commit());
    QCOMPARE(ReadBytes(path), QByteArray("old"));
    QTRY_COMPARE(FilesIn(folder), QStringList{QStringLiteral("t.LTD")});
    // Undone at the end, as on Windows a read-only file cannot be deleted when the temporary
    // folder is cleared.
    MakeWritable(path);
}

// Covers both ways to give up a write, the destructor and Discard(). The first writes 200000
// bytes, so that there is real data to throw away and not just an empty temporary.
void TestSafeWriter::DiscardLeavesTarget(const QString& folder) {
    const QString path = folder + QStringLiteral("/t.LTD");
    QVERIFY(WriteBytes(path, "old"));
    {
        SafeWriter writer;
        QVERIFY(writer.Open(A(path)));
        QVERIFY(writer.Write(A(Content('n', 200000))));
    } // destroyed without Commit
    SafeWriter writer;
    QVERIFY(writer.Open(A(path)));
    QVERIFY(writer.WriteLine("new"));
    writer.Discard();
    // Commit after Discard must report failure; a true here would tell the caller that its data
    // had been saved.
    QVERIFY(!writer.Commit());
    QCOMPARE(ReadBytes(path), QByteArray("old"));
    QTRY_COMPARE(FilesIn(folder), QStringList{QStringLiteral("t.LTD")});
}

void TestSafeWriter::NeverReplacesExisting(const QString& folder) {
    const QString path = folder + QStringLiteral("/brick.bmp");
    QVERIFY(WriteBytes(path, "theirs"));
    QCOMPARE(WriteWholeFile(A(path), "ours", WriteMode::NeverReplace), WriteError::NameTaken);
    QCOMPARE(ReadBytes(path), QByteArray("theirs"));
    // The listing also shows that the refused write left no temporary behind.
    QCOMPARE(FilesIn(folder), QStringList{QStringLiteral("brick.bmp")});
}

// Textures are found ignoring case: brick.bmp beside BRICK.BMP would show the wrong picture.
void TestSafeWriter::NeverReplacesOtherCase(const QString& folder) {
    QVERIFY(WriteBytes(folder + QStringLiteral("/BRICK.BMP"), "theirs"));
    // On vfat and exFAT both spellings name the same file. On a file system that tells case apart,
    // brick.bmp itself is free, and only a look through the folder's names can find BRICK.BMP.
    QCOMPARE(
        WriteWholeFile(A(folder + QStringLiteral("/brick.bmp")), "ours", WriteMode::NeverReplace),
        WriteError::NameTaken);
    QCOMPARE(FilesIn(folder), QStringList{QStringLiteral("BRICK.BMP")});
    QCOMPARE(ReadBytes(folder + QStringLiteral("/BRICK.BMP")), QByteArray("theirs"));
}

void TestSafeWriter::NeverReplacesNameTakenMeanwhile(const QString& folder) {
    const QString path = folder + QStringLiteral("/brick.bmp");
    SafeWriter writer;
    // Open succeeds because the name is still free. The clash comes later, so Commit has to look
    // again and cannot rely on what Open found.
    QVERIFY(writer.Open(A(path), WriteMode::NeverReplace));
    QVERIFY(writer.Write("ours"));
    // The name differs in case as well: where case counts, a rename or link that refuses to
    // replace would see brick.bmp as free and let both files stand.
    QVERIFY(WriteBytes(folder + QStringLiteral("/Brick.bmp"), "theirs")); // another program
    QVERIFY(!writer.Commit());
    QCOMPARE(writer.Error(), WriteError::NameTaken);
    QCOMPARE(FilesIn(folder), QStringList{QStringLiteral("Brick.bmp")});
    QCOMPARE(ReadBytes(folder + QStringLiteral("/Brick.bmp")), QByteArray("theirs"));
}

// Copies beside a table on a USB stick or a share: no link() there.
void TestSafeWriter::CopiesUnderNewName(const QString& folder) {
    // The source lies in a folder of its own, so the listing at the end shows only what the copies
    // left in the target folder.
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString source = elsewhere.filePath(QStringLiteral("brick.bmp"));
    QVERIFY(WriteBytes(source, Content('b', 150000)));
    const QString target = folder + QStringLiteral("/brick.bmp");
    QCOMPARE(CopyWholeFile(A(source), A(target), WriteMode::NeverReplace), WriteError::None);
    QCOMPARE(ReadBytes(target), Content('b', 150000));
    // The same copy again: the target now exists, from the first call, and must be refused like a
    // stranger's file.
    QCOMPARE(CopyWholeFile(A(source), A(target), WriteMode::NeverReplace), WriteError::NameTaken);
    // The source brick.bmpx does not exist. The failed copy must leave neither x.bmp nor a
    // temporary, which the listing below proves.
    QCOMPARE(CopyWholeFile(A(source + QStringLiteral("x")), A(folder + QStringLiteral("/x.bmp"))),
             WriteError::WriteFailed);
    QCOMPARE(FilesIn(folder), QStringList{QStringLiteral("brick.bmp")});
}

void TestSafeWriter::OneTemporaryWhileWriting(const QString& folder) {
    const QString path = folder + QStringLiteral("/t.LTD");
    QVERIFY(WriteBytes(path, "old"));
    SafeWriter writer;
    QVERIFY(writer.Open(A(path)));
    QVERIFY(writer.Write(A(Content('n', 200000))));
    // Taken between Write and Commit, the only time a temporary may show. An unnamed one gives an
    // empty list, a named one a single entry.
    const QStringList during = TemporariesIn(folder);
    QCOMPARE(FilesIn(folder).size(), 1 + during.size()); // nothing but the target and ours
    QVERIFY2(during.size() <= 1, qPrintable(during.join(QLatin1Char(' '))));
    // With O_TMPFILE refused, the writer has to use a named file. A count of 0 would mean that the
    // shim is not at work and that the fallback was not tested.
    if (ExpectNamedTemporaries())
        QCOMPARE(during.size(), 1);
    QVERIFY(writer.Commit());
    QTRY_COMPARE(FilesIn(folder), QStringList{QStringLiteral("t.LTD")});
    QCOMPARE(ReadBytes(path), Content('n', 200000));
}

// Temporaries left by killed writes go at the next write into the folder once they are older
// than ten minutes and belong to the user; a younger one may be a write in progress. Files
// that only look alike (a user's, an older program's) are never touched.
void TestSafeWriter::CleanupRemovesOnlyOurStaleTemporaries(const QString& folder) {
    const QStringList stale = {QString::fromLatin1(OurStale),
                               QStringLiteral(".brick.bmp.sorvane-00000000000000ff.tmp")};
    // Each of these fails one condition for removal. The first has the right name but is too
    // young; the others are old enough but lack the ".sorvane-" part.
    const QStringList kept = {QStringLiteral(".t.LTD.sorvane-1111111111111111.tmp"), // 9 minutes
                              QStringLiteral(".report.2024-01.tmp"),
                              QStringLiteral(".t.LTD.100-0.tmp"), QStringLiteral(".notes.tmp")};
    for (const QString& name : stale + kept) {
        QVERIFY(WriteBytes(folder + QLatin1Char('/') + name, "partial"));
        // The limit of ten minutes is 600 seconds: kept[0] gets 540, just below it, and all the
        // others get 660, just above.
        if (!AgeFile(folder + QLatin1Char('/') + name, name == kept[0] ? 9 * 60 : 11 * 60))
            QSKIP("cannot set modification times here");
    }
    QStringList expected = kept;
    // Right in name and age, so that only the owner can save it from removal.
    const QString others = QStringLiteral(".x.LTD.sorvane-2222222222222222.tmp");
    const QString othersPath = folder + QLatin1Char('/') + others;
    QVERIFY(WriteBytes(othersPath, "another user's"));
    QVERIFY(AgeFile(othersPath, 11 * 60));
    // Where the owner cannot be changed, the file still belongs to this user and would rightly be
    // cleaned up, so it is taken out before the write.
    if (GiveToAnotherUser(othersPath))
        expected << others;
    else
        QVERIFY(QFile::remove(othersPath)); // one owner for all files on this file system
    const QString sub = QString::fromLatin1(".folder.LTD.sorvane-3333333333333333.tmp");
    QVERIFY(QDir(folder).mkdir(sub));

    // This write sets off the cleanup. Its target is t.LTD, yet the stale temporary of brick.bmp
    // must go too: the whole folder is looked through, not just the target's own leftovers.
    QCOMPARE(WriteWholeFile(A(folder + QStringLiteral("/t.LTD")), "new"), WriteError::None);
    expected << QStringLiteral("t.LTD");
    // Lists are compared entry by entry in order, and the names were appended in another one.
    expected.sort();
    QCOMPARE(FilesIn(folder), expected);
    QVERIFY(QFileInfo(folder + QLatin1Char('/') + sub).isDir());
}

void TestSafeWriter::errorsHaveTexts() {
    for (WriteError error :
         {WriteError::InvalidName, WriteError::FolderMissing, WriteError::NotAFile,
          WriteError::ReadOnlyFile, WriteError::ReadOnlyFolder, WriteError::NameTaken,
          WriteError::WriteFailed, WriteError::NotOpen})
        QVERIFY(!WriteErrorText(error).empty());
    // The texts are CP932 bytes, so they are converted before the comparison. One text is checked
    // in full; for the other errors it is enough that there is one.
    QCOMPARE(QString::fromStdString(Cp932ToUtf8(WriteErrorText(WriteError::ReadOnlyFile)).value()),
             Utf8("ファイルが読み取り専用のため、上書きできません。"));
    // Success has no text, so an empty string can stand for "nothing to report".
    QCOMPARE(WriteErrorText(WriteError::None), AnsiString());
}

void TestSafeWriter::writerWritesCrLfAndReplaces() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(Utf8("表.LTD"));
    // Longer than the new content, so leftovers of the old file would show at the end.
    QVERIFY(WriteBytes(path, "old content that is longer than the new one\r\n"));

    SafeWriter writer;
    QVERIFY(writer.Open(AnsiPath(path)));
    QVERIFY(writer.WriteLine("first"));
    QVERIFY(writer.WriteLine(""));
    // The awkward bytes: 0x5C, the second byte of this character, is also the backslash, and a NUL
    // must not end the line early.
    QVERIFY(writer.WriteLine(Bytes("\x83\x5C\0")));
    QCOMPARE(ReadBytes(path), QByteArray("old content that is longer than the new one\r\n"));
    QVERIFY(writer.Commit());
    // The length is given because of the NUL, at which a plain C string would stop: 7 bytes for
    // "first\r\n", 2 for the empty line, 3 for the last text and 2 for its line end make 14.
    QCOMPARE(ReadBytes(path), QByteArray("first\r\n\r\n\x83\x5C\0\r\n", 14));
    QCOMPARE(FilesIn(dir.path()), QStringList{Utf8("表.LTD")});

    // Large output goes through several blocks.
    QByteArray expected;
    // The same writer is opened again after a Commit, so nothing of the first write may carry
    // over. The 20000 lines come to 228890 bytes.
    QVERIFY(writer.Open(AnsiPath(path)));
    for (int i = 0; i < 20000; ++i) {
        const AnsiString line = "line " + std::to_string(i);
        QVERIFY(writer.WriteLine(line));
        expected += Q(line) + "\r\n";
    }
    QVERIFY(writer.Commit());
    QCOMPARE(ReadBytes(path), expected);
}

void TestSafeWriter::writerKeepsPermissions_data() {
    QTest::addColumn<FileMarks>("marks");
    for (const auto& [name, marks] : MarksToKeep())
        QTest::newRow(name) << marks;
}

void TestSafeWriter::writerKeepsPermissions() {
    QFETCH(FileMarks, marks);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("t.LTD"));
    QVERIFY(WriteBytes(path, "old"));
    // With mask 022 a new file asked for as 0666 comes out as 0644. The row with 0666 thus passes
    // only if the writer sets the mode after the mask has done its work.
    NewFileMask usual(022);
    // Unlike in KeepsMode, the marks must take exactly: the temporary folder is expected to store
    // them.
    QCOMPARE(SetMarks(path, marks), marks);
    SafeWriter writer;
    QVERIFY(writer.Open(AnsiPath(path)));
    QVERIFY(writer.WriteLine("new"));
    QVERIFY(writer.Commit());
    QCOMPARE(MarksOf(path), marks);
}

void TestSafeWriter::writerFollowsSymbolicLink() {
    if (const char* why = WhyNoSymbolicLinks())
        QSKIP(why);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("real.LTD"));
    const QString link = dir.filePath(QStringLiteral("link.LTD"));
    QVERIFY(WriteBytes(file, "old"));
    // A link that cannot be made is a failure here, while the contract's case skips it, as mounts
    // such as vfat have no links.
    QVERIFY(QFile::link(file, link));
    SafeWriter writer;
    QVERIFY(writer.Open(AnsiPath(link)));
    QVERIFY(writer.WriteLine("new"));
    QVERIFY(writer.Commit());
    QCOMPARE(QFileInfo(link).symLinkTarget(), file);
    QCOMPARE(ReadBytes(file), QByteArray("new\r\n"));
}

void TestSafeWriter::writerDiscardLeavesTarget() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("t.LTD"));
    QVERIFY(WriteBytes(path, "old"));
    {
        SafeWriter writer;
        QVERIFY(writer.Open(AnsiPath(path)));
        QVERIFY(writer.WriteLine("new"));
        // An unnamed temporary shows in no listing; a named one sits beside the target.
        QCOMPARE(FilesIn(dir.path()).size(), FolderHasUnnamedFiles(dir.path()) ? 1 : 2);
    } // destroyed without Commit
    QCOMPARE(ReadBytes(path), QByteArray("old"));
    QCOMPARE(FilesIn(dir.path()), QStringList{QStringLiteral("t.LTD")});

    SafeWriter writer;
    QVERIFY(writer.Open(AnsiPath(path)));
    writer.Discard();
    // A write after Discard is refused at once, and not taken and lost.
    QVERIFY(!writer.WriteLine("late"));
    QVERIFY(!writer.Commit());
    QCOMPARE(FilesIn(dir.path()), QStringList{QStringLiteral("t.LTD")});
}

void TestSafeWriter::writerFailures() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const AnsiString folder = AnsiPath(dir.path());
    // One writer goes through all the failures in turn, so each Open must cope with the state that
    // the one before it left.
    SafeWriter writer;
    QVERIFY(!writer.Open(folder + "/missing/t.LTD"));
    QVERIFY(!writer.Open(folder));        // a folder is no file to replace
    QVERIFY(!writer.Open(folder + "/"));  // no file name
    QVERIFY(!writer.Open(Bytes("\x81"))); // not a native name
    // No Open has worked so far, so there is nothing to write to or to commit.
    QVERIFY(!writer.WriteLine("x"));
    QVERIFY(!writer.Commit());

    // The target becomes a folder while the file is written: rename fails.
    const QString target = dir.filePath(QStringLiteral("t.LTD"));
    // Works after four failed calls: a failed Open does not spoil the writer for the next one.
    QVERIFY(writer.Open(AnsiPath(target)));
    QVERIFY(writer.WriteLine("x"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("t.LTD")));
    QVERIFY(!writer.Commit());
    // The new folder does not count among the files, so the empty list shows that the failed
    // Commit took its temporary away.
    QCOMPARE(FilesIn(dir.path()), QStringList{});
}

void TestSafeWriter::writerRefusesReadOnlyFolder() {
    if (const char* why = WhyNoReadOnlyFolder())
        QSKIP(why);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("t.LTD"));
    QVERIFY(WriteBytes(path, "old"));
    // Read and execute without write: the names in the folder can still be reached, but no file
    // can be created beside the target.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    SafeWriter writer;
    // Only stored here and checked after the next line. A failing QVERIFY returns at once, and the
    // folder would stay read-only, so that QTemporaryDir could not empty it.
    const bool opened = writer.Open(AnsiPath(path));
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!opened);
    QCOMPARE(ReadBytes(path), QByteArray("old"));

    // A read-only file is not replaced either.
    QFile::setPermissions(path, QFile::ReadOwner);
    // The folder is writable again, and a rename needs no more than that. The refusal must
    // therefore come from a look at the file's own permissions.
    QVERIFY(!writer.Open(AnsiPath(path)));
}

void TestSafeWriter::saveTemporaryNames_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("temporary");
    QTest::newRow("table") << QByteArray(".t.LTD.sorvane-0123456789abcdef.tmp") << true;
    QTest::newRow("texture copy") << QByteArray(".brick.bmp.sorvane-fedcba9876543210.tmp") << true;
    QTest::newRow("name with dots and a dash")
        << QByteArray(".a-b.c.LTD.sorvane-00000000000000ff.tmp") << true;
    // Ties the function that makes names to the one that knows them. If the form changed in only
    // one of the two, cleanup would no longer find the writer's leftovers.
    QTest::newRow("made by the writer")
        << QByteArray::fromStdString(SorvaneTemporaryName("t.LTD")) << true;
    // From here on the names must not match, as a match could let cleanup delete a stranger's
    // file. The first ones each break a single part of the form: the dot, the name, the count or
    // case of the digits, the suffix. The last three have no ".sorvane-" at all.
    QTest::newRow("no leading dot") << QByteArray("t.LTD.sorvane-0123456789abcdef.tmp") << false;
    QTest::newRow("empty name") << QByteArray("..sorvane-0123456789abcdef.tmp") << false;
    QTest::newRow("15 digits") << QByteArray(".t.LTD.sorvane-0123456789abcde.tmp") << false;
    QTest::newRow("capital hex digits")
        << QByteArray(".t.LTD.sorvane-0123456789ABCDEF.tmp") << false;
    QTest::newRow("other suffix") << QByteArray(".t.LTD.sorvane-0123456789abcdef.bak") << false;
    QTest::newRow("an older writer's name") << QByteArray(".t.LTD.1234-0.tmp") << false;
    QTest::newRow("a user's dated file") << QByteArray(".report.2024-01.tmp") << false;
    QTest::newRow("editor's swap file") << QByteArray(".notes.tmp") << false;
}

void TestSafeWriter::saveTemporaryNames() {
    QFETCH(QByteArray, name);
    // QTEST compares the result with the "temporary" column of the current row.
    QTEST(IsSorvaneTemporaryName(name.toStdString()), "temporary");
}

void TestSafeWriter::writerFullDisk() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("t.LTD"));
    const QByteArray old = "old content\r\n";
    QVERIFY(WriteBytes(path, old));
    // Both start at the value that fails the checks below, so neither can pass without having been
    // set.
    bool opened = false;
    bool committed = true;
    {
        // Stands for a full disk: files may grow to 102400 bytes, while 1000 lines of 1002 bytes,
        // line end included, need 1002000. Declared before the writer, it is lifted only after the
        // writer has been destroyed.
        FileSizeLimit full(100 * 1024);
        if (!full.Active())
            QSKIP("cannot limit the file size");
        SafeWriter writer;
        opened = writer.Open(AnsiPath(path));
        // The results of WriteLine are ignored, as the writer may notice the failure only when it
        // passes a block on. What counts is that an error on the way makes Commit fail.
        const AnsiString line(1000, 'z');
        for (int i = 0; i < 1000 && opened; ++i)
            writer.WriteLine(line);
        committed = writer.Commit();
    }
    // Checked outside the block, so that the limit no longer holds for anything the test itself
    // writes, such as its messages.
    QVERIFY(opened);
    QVERIFY(!committed);
    // The old file must be whole, not cut or half replaced: a failed save may cost the new
    // content, never the saved one.
    QCOMPARE(ReadBytes(path), old);
    QCOMPARE(FilesIn(dir.path()), QStringList{QStringLiteral("t.LTD")});
}

QTEST_GUILESS_MAIN(TestSafeWriter)
#include "tst_safewriter.moc"
