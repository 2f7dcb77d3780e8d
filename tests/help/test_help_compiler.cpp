// The help compiler (help/tools/CompileHelp.pas): the help file it makes names
// its topics relative to itself, holds no path of the machine that built it,
// and is the same byte for byte from any folder.
#include "ChmFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Compiler = QStringLiteral(SORVANE_HELP_COMPILER);
const QString Stage = QStringLiteral(SORVANE_HELP_STAGE);
const QString BuiltHelpFile = QStringLiteral(SORVANE_BUILD_DIR "/bin/RIVUZAVIZ.chm");

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The help sources as the build stages them (Shift_JIS pages, the project,
// the contents, the picture), copied into `folder`; false when one is missing.
bool CopySources(const QString& folder) {
    if (!QDir().mkpath(folder))
        return false;
    const QStringList names = QDir(Stage).entryList(QDir::Files);
    if (!names.contains(QStringLiteral("RIVUZAVIZ.hhp")))
        return false;
    for (const QString& name : names)
        if (!name.endsWith(QLatin1String(".chm")) &&
            !QFile::copy(Stage + u'/' + name, folder + u'/' + name))
            return false;
    return true;
}

struct Run {
    int exitCode = -1;
    QByteArray errors;
};

// Runs the compiler in `folder` on its project; `epoch` is SOURCE_DATE_EPOCH,
// left out of the environment when null.
Run Compile(const QString& folder, const QString& output, const QString& epoch) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("SOURCE_DATE_EPOCH"));
    if (!epoch.isNull())
        environment.insert(QStringLiteral("SOURCE_DATE_EPOCH"), epoch);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(Compiler, {folder + QStringLiteral("/RIVUZAVIZ.hhp"), output});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardError()};
}

// The topic name #STRINGS holds for `context`, read straight from the map:
// #IVB is its length, then pairs of a context number and an offset into #STRINGS.
std::optional<std::string> MappedName(const ChmFile& chm, std::uint32_t context) {
    const std::optional<std::string> map = chm.Read("/#IVB");
    const std::optional<std::string> strings = chm.Read("/#STRINGS");
    if (!map || !strings)
        return std::nullopt;
    const auto dword = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>((*map)[at + std::size_t(i)]);
        return value;
    };
    for (std::size_t at = 4; at + 8 <= map->size(); at += 8)
        if (dword(at) == context && dword(at + 4) < strings->size())
            return std::string(strings->c_str() + dword(at + 4));
    return std::nullopt;
}

// The time stamp in the file header (big-endian) and in record 10 of #SYSTEM
// (little-endian), both milliseconds since midnight.
std::uint32_t HeaderStamp(const QByteArray& bytes) {
    std::uint32_t value = 0;
    for (int i = 0x10; i < 0x14; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

std::optional<std::uint32_t> SystemStamp(const ChmFile& chm) {
    const std::optional<std::string> system = chm.Read("/#SYSTEM");
    if (!system)
        return std::nullopt;
    const auto byte = [&](std::size_t at) {
        return std::uint32_t(std::uint8_t((*system)[at]));
    };
    for (std::size_t at = 4; at + 4 <= system->size();) {
        const std::uint32_t code = byte(at) | byte(at + 1) << 8;
        const std::size_t length = byte(at + 2) | byte(at + 3) << 8;
        if (code == 10 && length == 4 && at + 8 <= system->size())
            return byte(at + 4) | byte(at + 5) << 8 | byte(at + 6) << 16 | byte(at + 7) << 24;
        at += 4 + length;
    }
    return std::nullopt;
}

} // namespace

class TestHelpCompiler : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(QFile::exists(Compiler), qPrintable(Compiler));
        QVERIFY2(QFile::exists(BuiltHelpFile), qPrintable(BuiltHelpFile));
    }

    // The program's help file: context 1000 names the edit-dialog page relative
    // to the file, and the name is one that chmlib finds as it stands.
    void builtFileMapsContext1000ToTheEditDialogPage() {
        const std::unique_ptr<ChmFile> chm = ChmFile::Open(BuiltHelpFile.toStdString());
        QVERIFY(chm != nullptr);
        QCOMPARE(MappedName(*chm, 1000), std::optional<std::string>("editdialog.html"));
        QVERIFY(chm->Contains(ObjectPath(*MappedName(*chm, 1000))));
        QCOMPARE(chm->ContextTopic(1000), std::optional<std::string>("/editdialog.html"));
    }

    void builtFileHoldsNoPathOfTheBuild_data() {
        QTest::addColumn<QString>("folder");
        QTest::newRow("build folder") << QStringLiteral(SORVANE_BUILD_DIR);
        QTest::newRow("staged pages") << Stage;
        QTest::newRow("sources") << QStringLiteral(SORVANE_SOURCE_DIR);
    }

    void builtFileHoldsNoPathOfTheBuild() {
        QFETCH(QString, folder);
        const QByteArray bytes = FileBytes(BuiltHelpFile);
        QVERIFY(!bytes.isEmpty());
        QVERIFY2(!bytes.contains(QFile::encodeName(folder)), qPrintable(folder));
    }

    // Two builds in folders of different depth, at different times, give the
    // same bytes, and none of either folder's path.
    void compilingInTwoFoldersGivesTheSameBytes() {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString near = root.path() + QStringLiteral("/a");
        const QString far = root.path() + QStringLiteral("/a much/longer/path to/the sources");
        QVERIFY(CopySources(near));
        QVERIFY(CopySources(far));
        const QString epoch = QStringLiteral("1700000000");
        const Run first = Compile(near, near + QStringLiteral("/out.chm"), epoch);
        QVERIFY2(first.exitCode == 0, first.errors.constData());
        QTest::qWait(1100); // the clock moves on; the file does not
        const Run second = Compile(far, far + QStringLiteral("/out.chm"), epoch);
        QVERIFY2(second.exitCode == 0, second.errors.constData());

        const QByteArray nearBytes = FileBytes(near + QStringLiteral("/out.chm"));
        const QByteArray farBytes = FileBytes(far + QStringLiteral("/out.chm"));
        QVERIFY(nearBytes.size() > 1000);
        QCOMPARE(nearBytes.size(), farBytes.size());
        QVERIFY(nearBytes == farBytes);
        QVERIFY(!nearBytes.contains(QFile::encodeName(root.path())));

        const std::unique_ptr<ChmFile> chm =
            ChmFile::Open((far + QStringLiteral("/out.chm")).toStdString());
        QVERIFY(chm != nullptr);
        QCOMPARE(MappedName(*chm, 1000), std::optional<std::string>("editdialog.html"));
    }

    // The stamp is the given time's milliseconds since midnight (UTC), in both places.
    void timeStampComesFromSourceDateEpoch_data() {
        QTest::addColumn<QString>("epoch");
        QTest::addColumn<quint32>("stamp");
        QTest::newRow("midnight") << QStringLiteral("1699920000") << quint32(0);
        QTest::newRow("05:46:40") << QStringLiteral("1765000000") << quint32(20800000);
        QTest::newRow("last second of a day") << QStringLiteral("86399") << quint32(86399000);
    }

    void timeStampComesFromSourceDateEpoch() {
        QFETCH(QString, epoch);
        QFETCH(quint32, stamp);
        QTemporaryDir folder;
        QVERIFY(CopySources(folder.path()));
        const QString output = folder.path() + QStringLiteral("/out.chm");
        const Run run = Compile(folder.path(), output, epoch);
        QVERIFY2(run.exitCode == 0, run.errors.constData());
        QCOMPARE(HeaderStamp(FileBytes(output)), stamp);
        const std::unique_ptr<ChmFile> chm = ChmFile::Open(output.toStdString());
        QVERIFY(chm != nullptr);
        QCOMPARE(SystemStamp(*chm), std::optional<std::uint32_t>(stamp));
    }

    void refusesWithoutATimeOrAPage_data() {
        QTest::addColumn<QString>("epoch");
        QTest::addColumn<QString>("removedPage");
        QTest::newRow("no SOURCE_DATE_EPOCH") << QString() << QString();
        QTest::newRow("SOURCE_DATE_EPOCH not a number") << QStringLiteral("yesterday") << QString();
        QTest::newRow("a page missing")
            << QStringLiteral("1700000000") << QStringLiteral("editdialog.html");
    }

    void refusesWithoutATimeOrAPage() {
        QFETCH(QString, epoch);
        QFETCH(QString, removedPage);
        QTemporaryDir folder;
        QVERIFY(CopySources(folder.path()));
        if (!removedPage.isEmpty())
            QVERIFY(QFile::remove(folder.path() + u'/' + removedPage));
        const QString output = folder.path() + QStringLiteral("/out.chm");
        const Run run = Compile(folder.path(), output, epoch);
        QCOMPARE(run.exitCode, 1);
        QVERIFY(!run.errors.isEmpty());
        QVERIFY(!QFile::exists(output));
    }
};

QTEST_MAIN(TestHelpCompiler)
#include "test_help_compiler.moc"
