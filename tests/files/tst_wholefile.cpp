// Whole-file reads, writes and copies: the target is replaced only by complete
// contents, and a failed write leaves it and its folder as they were.
#include "FileFixtures.h"

#include "platform/files/FileCompare.h"
#include "platform/files/SafeWriter.h"
#include "platform/files/WholeFile.h"

#include <QTemporaryDir>
#include <QTest>

// Runs the whole-file functions against real files in one temporary folder and checks the result
// through separate helpers, so that a fault in the writer cannot hide itself. Tests share only the
// folder, which init() empties before each one; that is why a test can compare the folder's full
// listing with a single name. Each test covers the returned WriteError, the bytes on disk, or
// both.
class TestWholeFile : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

private Q_SLOTS:
    void init() {
        // removeRecursively() deletes the folder itself as well, so it has to be made again before
        // a test writes into it.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
    }

    void writesNewFile() {
        QCOMPARE(WriteWholeFile(AnsiPath(Path("new.bin")), Bytes("a\0b\r\n")), WriteError::None);
        // The length 5 is given because a QByteArray built from the bare literal would end at the
        // NUL, after "a".
        QCOMPARE(ReadBytes(Path("new.bin")), QByteArray("a\0b\r\n", 5));
        QCOMPARE(FilesIn(dir.path()), QStringList{QStringLiteral("new.bin")});
    }

    void replacedFileKeepsItsMode() {
        QVERIFY(WriteBytes(Path("old.bmp"), "old"));
        // 0640 where files have modes; Windows shows only whether a file is read-only.
        QVERIFY(QFile::setPermissions(Path("old.bmp"), QFileDevice::ReadOwner |
                                                           QFileDevice::WriteOwner |
                                                           QFileDevice::ReadGroup));
        // Read back, not assumed, so the comparison holds where the system keeps only part of the
        // mode asked for.
        const QFileDevice::Permissions before = QFile::permissions(Path("old.bmp"));
        QCOMPARE(WriteWholeFile(AnsiPath(Path("old.bmp")), "new"), WriteError::None);
        QCOMPARE(ReadBytes(Path("old.bmp")), QByteArray("new"));
        QCOMPARE(QFile::permissions(Path("old.bmp")), before);
    }

    void fullDiskLeavesTargetAsItWas() {
        QVERIFY(WriteBytes(Path("keep.bmp"), "old contents"));
        {
            // The old contents are 12 bytes, so they are written before the limit of 4 applies;
            // the block ends the limit before the checks.
            FileSizeLimit full(4);
            if (!full.Active())
                QSKIP("no file size limit here");
            QCOMPARE(WriteWholeFile(AnsiPath(Path("keep.bmp")), std::string(100, 'x')),
                     WriteError::WriteFailed);
        }
        QCOMPARE(ReadBytes(Path("keep.bmp")), QByteArray("old contents"));
        QCOMPARE(FilesIn(dir.path()), QStringList{QStringLiteral("keep.bmp")}); // no temporary left
    }

    void missingFolderFails() {
        QCOMPARE(WriteWholeFile(AnsiPath(Path("gone")) + "/a.bmp", "x"), WriteError::FolderMissing);
    }

    void copiesAndCompares() {
        QVERIFY(WriteBytes(Path("src.bmp"), QByteArray("\0\1\2", 3)));
        QCOMPARE(CopyWholeFile(AnsiPath(Path("src.bmp")), AnsiPath(Path("dst.bmp"))),
                 WriteError::None);
        QCOMPARE(ReadBytes(Path("dst.bmp")), QByteArray("\0\1\2", 3));
        QVERIFY(SameFileBytes(AnsiPath(Path("src.bmp")), AnsiPath(Path("dst.bmp"))));
        // Same length, different last byte: comparing sizes or only the beginning would not tell
        // these files apart.
        QVERIFY(WriteBytes(Path("other.bmp"), QByteArray("\0\1\3", 3)));
        QVERIFY(!SameFileBytes(AnsiPath(Path("src.bmp")), AnsiPath(Path("other.bmp"))));
        QVERIFY(!SameFileBytes(AnsiPath(Path("src.bmp")), AnsiPath(Path("none.bmp"))));
        QVERIFY(CopyWholeFile(AnsiPath(Path("none.bmp")), AnsiPath(Path("x.bmp"))) !=
                WriteError::None);
        QVERIFY(!QFile::exists(Path("x.bmp")));
        QVERIFY(!ReadWholeFile(AnsiPath(dir.path())).has_value()); // a folder is no file
    }
};

QTEST_GUILESS_MAIN(TestWholeFile)
#include "tst_wholefile.moc"
