// The program finds its own files beside the executable or in the installed
// layout under any prefix, and its windows carry the program's icon.
#include "app/window/MainForm.h"
#include "dialogs/EditMaterial.h"
#include "platform/text/FileNames.h"
#include "platform/ui/Application.h"
#include "platform/ui/InstalledFiles.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QTemporaryDir>
#include <QtTest>

// Checks where the program looks for its files and what its icon looks like. The search tests
// build small folder trees under a temporary prefix and ask FindProgramFile for a file by
// executable folder, kind and name. The others ask the path functions about the folder the test
// itself runs from, or look at the icon and at the windows that carry it. Paths are QStrings
// inside the tests and pass through AnsiPath on their way into the functions tested.
Q_DECLARE_METATYPE(ProgramFileKind)

namespace {

// A path that cannot be converted gives an empty string, the same value the search returns for a
// file it does not find.
AnsiString AnsiPath(const QString& path) {
    return FromNativePath(path.toStdString()).value_or(AnsiString());
}

// Makes the files (or, ending in '/', folders) named by `entries` below `root`.
void MakeLayout(const QString& root, const QStringList& entries) {
    for (const QString& entry : entries) {
        const QString path = root + QLatin1Char('/') + entry;
        if (entry.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir().mkpath(path));
            continue;
        }
        // Opening a file for writing does not create its folders, so the parents are made first;
        // mkpath also succeeds when they exist already.
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        // Opening creates an empty file, which is enough, as the search looks at places and not at
        // contents. A failing QVERIFY returns from this helper only; the test function that called
        // it goes on, marked as failed.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

} // namespace

class TestInstallation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Places in `layout` are relative to the prefix, with bin/ as the folder of the executable.
    // That folder is searched first for both kinds; after it a Shared file is looked for in
    // share/sorvane and a Plugin in lib/sorvane.
    void findsTheFileInTheFirstPlaceThatHasIt_data() {
        QTest::addColumn<QStringList>("layout");
        QTest::addColumn<ProgramFileKind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected"); // relative to the prefix; "" for none

        const auto shared = ProgramFileKind::Shared;
        const auto plugin = ProgramFileKind::Plugin;
        const QString help = QStringLiteral("RIVUZAVIZ.chm");
        const QString sample = QStringLiteral("SampleData/ZqLandscapeTableSample.LTD");
        const QString viewer = QStringLiteral("libhhctrl.so");

        QTest::newRow("build folder: help beside the executable")
            << QStringList{QStringLiteral("bin/RIVUZAVIZ.chm")} << shared << help
            << QStringLiteral("bin/RIVUZAVIZ.chm");
        QTest::newRow("installed: help in share/sorvane")
            << QStringList{QStringLiteral("share/sorvane/RIVUZAVIZ.chm")} << shared << help
            << QStringLiteral("share/sorvane/RIVUZAVIZ.chm");
        QTest::newRow("beside the executable comes first")
            << QStringList{QStringLiteral("bin/RIVUZAVIZ.chm"),
                           QStringLiteral("share/sorvane/RIVUZAVIZ.chm")}
            << shared << help << QStringLiteral("bin/RIVUZAVIZ.chm");
        QTest::newRow("installed: sample in share/sorvane/SampleData")
            << QStringList{QStringLiteral("share/sorvane/SampleData/ZqLandscapeTableSample.LTD")}
            << shared << sample
            << QStringLiteral("share/sorvane/SampleData/ZqLandscapeTableSample.LTD");
        QTest::newRow("build folder: sample beside the executable")
            << QStringList{QStringLiteral("bin/SampleData/ZqLandscapeTableSample.LTD")} << shared
            << sample << QStringLiteral("bin/SampleData/ZqLandscapeTableSample.LTD");
        QTest::newRow("installed: viewer in lib/sorvane")
            << QStringList{QStringLiteral("lib/sorvane/libhhctrl.so")} << plugin << viewer
            << QStringLiteral("lib/sorvane/libhhctrl.so");
        // Both places hold the library, and the one beside the executable wins, as it does for the
        // help file above.
        QTest::newRow("build folder: viewer beside the executable")
            << QStringList{QStringLiteral("bin/libhhctrl.so"),
                           QStringLiteral("lib/sorvane/libhhctrl.so")}
            << plugin << viewer << QStringLiteral("bin/libhhctrl.so");
        // The file exists, but in the installed folder of the other kind; the kind alone decides
        // which installed folder is searched.
        QTest::newRow("a viewer is no shared file")
            << QStringList{QStringLiteral("lib/sorvane/libhhctrl.so")} << shared << viewer
            << QString();
        QTest::newRow("the help file is no plug-in")
            << QStringList{QStringLiteral("share/sorvane/RIVUZAVIZ.chm")} << plugin << help
            << QString();
        QTest::newRow("another program's share folder is not ours")
            << QStringList{QStringLiteral("share/RIVUZAVIZ.chm"),
                           QStringLiteral("share/other/RIVUZAVIZ.chm")}
            << shared << help << QString();
        // The trailing '/' makes MakeLayout create folders with the file's name, so a test for
        // mere existence would find them and fail here.
        QTest::newRow("a folder of that name is no file")
            << QStringList{QStringLiteral("bin/RIVUZAVIZ.chm/"),
                           QStringLiteral("share/sorvane/RIVUZAVIZ.chm/")}
            << shared << help << QString();
        QTest::newRow("nothing there") << QStringList{} << shared << help << QString();
    }

    void findsTheFileInTheFirstPlaceThatHasIt() {
        QFETCH(QStringList, layout);
        QFETCH(ProgramFileKind, kind);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // A prefix whose name code page 932 holds but ASCII does not: the
        // package may be unpacked anywhere.
        QTemporaryDir temporary;
        QVERIFY(temporary.isValid());
        const QString prefix = temporary.path() + QStringLiteral("/景観 ソフト");
        // bin/ is added to each layout, so the executable's folder exists even in rows that put
        // nothing into it.
        MakeLayout(prefix, layout + QStringList{QStringLiteral("bin/")});

        const AnsiString found =
            FindProgramFile(AnsiPath(prefix + QStringLiteral("/bin/")), kind, AnsiPath(name));

        // An expected "" stays empty; joined to the prefix it would turn into the prefix folder
        // itself and never match a search that found nothing.
        const AnsiString wanted =
            expected.isEmpty() ? AnsiString() : AnsiPath(prefix + QLatin1Char('/') + expected);
        QCOMPARE(QString::fromStdString(found), QString::fromStdString(wanted));
    }

    void anExecutableAtTheRootLooksBesideItself() {
        // The prefix of /bin/ is /: the installed places are /share/sorvane/
        // and /lib/sorvane/, and nothing breaks on the way there.
        QCOMPARE(FindProgramFile("/", ProgramFileKind::Shared, "no-such-file.chm"), AnsiString());
        // An empty executable folder has no prefix to derive, and the search gives the empty
        // result instead of a path relative to the current folder.
        QCOMPARE(FindProgramFile("", ProgramFileKind::Shared, "RIVUZAVIZ.chm"), AnsiString());
    }

    void theBuildFolderHasEverythingBesideTheExecutable() {
        // The tests run from the build folder, where the files lie side by side.
        const AnsiString folder = ExecutableFolder();
        QCOMPARE(HelpFilePath(), folder + "RIVUZAVIZ.chm");
        QCOMPARE(SampleTablePath(), folder + "SampleData/ZqLandscapeTableSample.LTD");
        QVERIFY(FileExists(SampleTablePath()));
        QCOMPARE(ProgramDataFolder(), folder);
        // The viewer's path goes to the system's library loader and is given in native form, so
        // the folder is converted with NativePath before the comparison.
        QCOMPARE(HelpViewerLibraryPath("libhhctrl.so"),
                 *NativePath(folder) + std::string("libhhctrl.so"));
    }

    void aViewerFoundNowhereIsLeftToTheSystemLoader() {
        // A bare name comes back unchanged, which lets the loader search its own library folders.
        // A name that already has a folder, as in the second check, is not looked up beside the
        // executable either.
        QCOMPARE(HelpViewerLibraryPath("libno-such-viewer.so"),
                 std::string("libno-such-viewer.so"));
        QCOMPARE(HelpViewerLibraryPath("/opt/viewer/libhhctrl.so"),
                 std::string("/opt/viewer/libhhctrl.so"));
    }

    void theIconComesAtEverySizeItIsDrawnAt() {
        const QIcon icon = ApplicationIcon();
        QVERIFY(!icon.isNull());
        // Looks for each size in the icon itself, since QIcon would otherwise serve a missing size
        // by scaling a larger image down.
        for (int side : {16, 22, 24, 32, 48, 64, 128, 256})
            QVERIFY2(icon.availableSizes().contains(QSize(side, side)),
                     qPrintable(QString::number(side)));
        // Drawn, not blank: the header row is a dark blue.
        const QImage image = icon.pixmap(QSize(64, 64)).toImage();
        // QIcon::pixmap may return less than the size asked for, so the size is checked before a
        // pixel is read at fixed coordinates.
        QCOMPARE(image.size(), QSize(64, 64));
        const QColor header = image.pixelColor(32, 13);
        QVERIFY2(header.blue() > header.red() + 40, qPrintable(header.name()));
    }

    void theWindowsShowTheIconInTheirTitleBars() {
        TMainForm form;
        // Declared after its parent `form` and so destroyed before it; in the other order the form
        // would delete a dialog that lives on the stack.
        TDlgEditMaterial dialog(&form);
        for (const QWidget* window : {static_cast<QWidget*>(&form), static_cast<QWidget*>(&dialog)})
            QCOMPARE(window->windowIcon().availableSizes(), ApplicationIcon().availableSizes());
    }
};

QTEST_MAIN(TestInstallation)
#include "tst_installation.moc"
