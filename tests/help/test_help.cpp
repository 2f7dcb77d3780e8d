// The help binding with and without the viewer, the viewer's answers to the
// three calls the program makes, and the compiled help file RIVUZAVIZ.chm.
#include "ChmFile.h"
#include "ContentsFile.h"
#include "FakeViewer.h"
#include "HelpViewer.h"
#include "ScriptedUi.h"
#include "help/HTMLHelps.h"
#include "platform/text/Encoding.h"
#include "platform/text/FileNames.h"
#include "platform/ui/Application.h"
#include "platform/ui/Library.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Checks help from three sides: the binding with a library that is missing, lacks the entry or
// records its arguments; the viewer behind the binding, whose windows are examined as Qt widgets;
// and the compiled file and contents parser, called directly. A test using the binding first sets
// the library name and then runs InitHtmlHelp, after which HtmlHelp reaches that library. The test
// loads the same library itself to reach its test entries. cleanup() then releases everything in a
// fixed order, so the next test starts unbound and without windows.
const std::string ViewerLibrary = "libhhctrl.so";
// Bound instead of the viewer where only the forwarding matters. It offers HtmlHelpA like the
// viewer, and FakeViewerLastCall to read what arrived.
const std::string FakeLibrary = "libhhctrl_fake.so";

// The help file is expected beside the test executable. The name is joined on with no separator
// added, so the folder text has to end in one.
AnsiString HelpFile() {
    return ExecutableFolder() + "RIVUZAVIZ.chm";
}

// A second help file: a copy of the program's in `folder`; "" when it could not be made.
QString CopyOfHelpFile(const QTemporaryDir& folder) {
    const QString copy = folder.path() + QStringLiteral("/copy.chm");
    // QFile::copy reports failure by returning false and does not overwrite, so callers check for
    // an empty result. The copy is deleted together with `folder`, which must therefore outlive
    // its use.
    return QFile::copy(QString::fromStdString(HelpFile()), copy) ? copy : QString();
}

// Goes through all top-level widgets, hidden ones too, so a window that was closed but not
// destroyed is still listed. An empty list means that the windows are gone, not merely out of
// sight.
QList<QWidget*> HelpWindows() {
    QList<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("HtmlHelpWindow"))
            windows.append(widget);
    return windows;
}

// Null for no window and also for several, so a null check on the result asserts that there is
// exactly one.
QWidget* OnlyHelpWindow() {
    const QList<QWidget*> windows = HelpWindows();
    return windows.size() == 1 ? windows.front() : nullptr;
}

// Accepts null so that it can be chained onto OnlyHelpWindow(); the result is null as well when
// the window has no such browser.
QTextBrowser* BrowserOf(QWidget* window) {
    return window ? window->findChild<QTextBrowser*>(QStringLiteral("HtmlHelpBrowser")) : nullptr;
}

// Where the link to `href` is drawn, in the browser's viewport, after
// scrolling it into view; (-1, -1) when the page has no such link.
QPoint LinkPosition(QTextBrowser* browser, const QString& href) {
    QTextDocument* document = browser->document();
    // A link has no object of its own in a QTextDocument: it is a run of text whose character
    // format is an anchor. So each block is searched fragment by fragment.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isAnchor() || fragment.charFormat().anchorHref() != href)
                continue;
            QTextCursor cursor(document);
            // The middle of the link is used so that the click lands inside its text and not on an
            // edge: a fragment at position 120 with length 8 gives 124.
            cursor.setPosition(fragment.position() + fragment.length() / 2);
            browser->setTextCursor(cursor);
            // Scrolling comes before cursorRect(), whose result is in viewport coordinates and
            // would be out of date after a scroll.
            browser->ensureCursorVisible();
            return browser->cursorRect(cursor).center();
        }
    }
    return {-1, -1};
}

// Pages are stored as code page 932 and converted here, so they can be compared with the UTF-8
// literals of the tests. A page that is not in the file gives an empty text, which makes a
// contains() check fail.
QString PageText(const ChmFile& chm, const std::string& page) {
    const std::optional<std::string> bytes = chm.Read(page);
    return bytes ? QString::fromStdString(Cp932ToUtf8Lossy(*bytes)) : QString();
}

} // namespace

// A slot whose name ends in _data fills the rows for the test of the same name, which runs once
// for each row and fetches the columns by their names. Init and cleanup therefore surround each
// row, not each test as a whole.
class TestHelp : public QObject {
    Q_OBJECT

private:
    // The test entries of the viewer and of the recording stand-in, loaded beside
    // the binding. Two RuntimeLibrary objects on one file share one load under
    // Qt 6.4 (the first Unload unloads it for both), so these are released only
    // after FinalizeHtmlHelp.
    RuntimeLibrary viewer;
    RuntimeLibrary fake;
    // This pointer and the next lead into the viewer library. They are set by BindViewer() and
    // hold only while the library is loaded, so they are cleared before it is released.
    HhViewerWindowCountFunction windowCount = nullptr;
    HhViewerCurrentTopicFunction currentTopic = nullptr;

    // Binds the program's side first, then loads the viewer once more to reach entries that the
    // binding does not offer. Tests that use windowCount or Topic() must call this first, since
    // both pointers are null until then.
    void BindViewer() {
        SetHtmlHelpLibraryName("");
        InitHtmlHelp();
        QVERIFY(viewer.Load(ViewerLibrary));
        windowCount =
            reinterpret_cast<HhViewerWindowCountFunction>(viewer.Resolve("HhViewerWindowCount"));
        currentTopic =
            reinterpret_cast<HhViewerCurrentTopicFunction>(viewer.Resolve("HhViewerCurrentTopic"));
        QVERIFY(windowCount != nullptr);
        QVERIFY(currentTopic != nullptr);
    }

    // Calls through the pointer unchecked, so it needs a BindViewer() in the same test. The result
    // is the caller's own string and does not depend on the library staying loaded.
    std::string Topic() const { return currentTopic(); }

    // Binds the recording library and returns the function that reads its record. The result is
    // null when the library does not load, so callers check it before calling through it.
    FakeViewerLastCallFunction BindFake() {
        SetHtmlHelpLibraryName(FakeLibrary);
        InitHtmlHelp();
        if (!fake.Load(FakeLibrary))
            return nullptr;
        return reinterpret_cast<FakeViewerLastCallFunction>(fake.Resolve("FakeViewerLastCall"));
    }

private Q_SLOTS:
    // Runs once before all tests. When it fails, Qt Test runs none of them, which gives one clear
    // message with the path instead of many failures.
    void initTestCase() { QVERIFY2(FileExists(HelpFile()), HelpFile().c_str()); }

    // Runs after failed tests too. The windows are closed while the binding can still reach the
    // viewer, then the pointers are dropped, the binding is finalized, and only then are the
    // test's own loads released. Where nothing is bound, the closing call simply returns null.
    void cleanup() {
        HtmlHelp(nullptr, nullptr, HH_CLOSE_ALL, 0);
        windowCount = nullptr;
        currentTopic = nullptr;
        FinalizeHtmlHelp();
        viewer.Unload();
        fake.Unload();
        SetHtmlHelpLibraryName("");
        // A window left over here would be found by name in the next test and make
        // OnlyHelpWindow() return the wrong one, or null.
        QCOMPARE(HelpWindows().size(), 0);
    }

    // ---- the binding --------------------------------------------------------

    void withoutViewerEveryCallDoesNothing_data() {
        QTest::addColumn<QString>("library");
        QTest::newRow("library missing") << QStringLiteral("libnosuchviewer.so");
        // Here loading succeeds and the lookup of HtmlHelpA fails, while in the row above the load
        // itself fails. Both must leave the binding without a target.
        QTest::newRow("entry missing") << QStringLiteral("libhhctrl_noentry.so");
    }

    void withoutViewerEveryCallDoesNothing() {
        QFETCH(QString, library);
        SetHtmlHelpLibraryName(library.toStdString());
        InitHtmlHelp();
        void* window = ApplicationWindowHandle();
        QCOMPARE(HtmlHelp(window, HelpFile().c_str(), HH_DISPLAY_TOPIC, 0), nullptr);
        QCOMPARE(HtmlHelp(window, HelpFile().c_str(), HH_HELP_CONTEXT, 1000), nullptr);
        QCOMPARE(HtmlHelp(window, HelpFile().c_str(), HH_CLOSE_ALL, 0), nullptr);
        // Lets queued events run first, so a window that was only about to appear would be found
        // by the check below.
        QCoreApplication::processEvents();
        QCOMPARE(HelpWindows().size(), 0);
    }

    void beforeInitAndAfterFinalizeCallsDoNothing() {
        // Nothing is bound yet: this test has not called InitHtmlHelp, and cleanup() finalized
        // what the test before it had bound.
        QCOMPARE(HtmlHelp(nullptr, "x.chm", HH_DISPLAY_TOPIC, 0), nullptr);
        const FakeViewerLastCallFunction lastCall = BindFake();
        QVERIFY(lastCall != nullptr);
        // Compared with its value before the call, not with zero: the record lives in the library
        // and may already hold calls if the library stayed loaded.
        const int before = lastCall()->count;
        QVERIFY(HtmlHelp(nullptr, "x.chm", HH_DISPLAY_TOPIC, 0) != nullptr);
        QCOMPARE(lastCall()->count, before + 1);
        // Finalizing unloads the stand-in: a call that still reached it would
        // run code that is gone.
        FinalizeHtmlHelp();
        QCOMPARE(HtmlHelp(nullptr, "x.chm", HH_DISPLAY_TOPIC, 0), nullptr);
    }

    void forwardsTheFourArgumentsUnchanged_data() {
        QTest::addColumn<quintptr>("window");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("nullFile");
        QTest::addColumn<unsigned>("command");
        QTest::addColumn<quintptr>("data");
        // In Shift_JIS the second byte of ソ is 0x5C, the code of a backslash. A binding that
        // changed separators or converted the name would alter these bytes.
        const QByteArray sjisFile = QByteArray::fromStdString(Sjis("/opt/ソフト/RIVUZAVIZ.chm"));
        QTest::newRow("main window help")
            << quintptr(0x1234) << sjisFile << false << HH_DISPLAY_TOPIC << quintptr(0);
        QTest::newRow("dialog help")
            << quintptr(0x1234) << sjisFile << false << HH_HELP_CONTEXT << quintptr(1000);
        QTest::newRow("close all")
            << quintptr(0x1234) << sjisFile << false << HH_CLOSE_ALL << quintptr(0);
        // All 32 low bits are set, so widening the value as a signed number would turn 4294967295
        // into -1 and fail the comparison.
        QTest::newRow("largest data") << quintptr(0) << QByteArray("a.chm") << false
                                      << HH_HELP_CONTEXT << quintptr(0xFFFFFFFFu);
        // Needs its own flag, because constData() of an empty QByteArray points to an empty text
        // and is not null. The two cases must stay distinct on the way through.
        QTest::newRow("null file")
            << quintptr(0) << QByteArray() << true << HH_CLOSE_ALL << quintptr(0);
    }

    void forwardsTheFourArgumentsUnchanged() {
        QFETCH(quintptr, window);
        QFETCH(QByteArray, file);
        QFETCH(bool, nullFile);
        QFETCH(unsigned, command);
        QFETCH(quintptr, data);
        const FakeViewerLastCallFunction lastCall = BindFake();
        QVERIFY(lastCall != nullptr);

        void* result = HtmlHelp(reinterpret_cast<void*>(window),
                                nullFile ? nullptr : file.constData(), command, data);

        const FakeViewerCall* call = lastCall();
        QCOMPARE(result, static_cast<const void*>(call)); // the viewer's result, unchanged
        QCOMPARE(call->window, reinterpret_cast<void*>(window));
        QCOMPARE(call->fileWasNull, nullFile);
        // The record keeps at most 255 bytes and a closing NUL, so a longer file name in a row
        // would not compare equal.
        QCOMPARE(QByteArray(call->file), nullFile ? QByteArray() : file);
        QCOMPARE(call->command, command);
        QCOMPARE(quintptr(call->data), data);
    }

    // ---- the viewer through the binding ----------------------------------------

    void displayTopicOpensTheDefaultTopic() {
        BindViewer();
        void* handle = HtmlHelp(ApplicationWindowHandle(), HelpFile().c_str(), HH_DISPLAY_TOPIC, 0);
        QVERIFY(handle != nullptr);
        QCOMPARE(windowCount(), 1);
        // The call names no page, so the viewer falls back on the default topic stored in the help
        // file, the one compiledFileSettings() reads.
        QCOMPARE(Topic(), std::string("/index.html"));
        QWidget* window = OnlyHelpWindow();
        QVERIFY(window != nullptr);
        QVERIFY(window->isVisible());
        // The returned handle is the native id of the Qt window, which ties the result of the call
        // to the widget found by name.
        QCOMPARE(handle, reinterpret_cast<void*>(window->winId()));
        QCOMPARE(window->windowTitle(), QString::fromUtf8("Sorvane ヘルプ"));
        const QString text = BrowserOf(window)->toPlainText();
        // Finding Japanese text shows that the page was decoded correctly as well as loaded. On
        // failure the first 200 characters are printed.
        QVERIFY2(text.contains(QString::fromUtf8("Sorvane の概要")), qPrintable(text.left(200)));
        QVERIFY(text.contains(QString::fromUtf8("景観設計で使う材料")));
    }

    void helpContextOpensTheEditDialogPage() {
        BindViewer();
        QVERIFY(HtmlHelp(ApplicationWindowHandle(), HelpFile().c_str(), HH_HELP_CONTEXT, 1000));
        QCOMPARE(windowCount(), 1);
        QCOMPARE(Topic(), std::string("/editdialog.html"));
        const QString text = BrowserOf(OnlyHelpWindow())->toPlainText();
        QVERIFY(text.contains(QString::fromUtf8("景観設計材料の編集")));
        // The limits and the wording are matched literally, so a change to these ranges in the
        // help page needs the same change here.
        QVERIFY(text.contains(QString::fromUtf8("0.000～999.999 m")));
        QVERIFY(text.contains(QString::fromUtf8("0.000～9999.999 万円")));
        QVERIFY(text.contains(QString::fromUtf8("半角20文字まで")));
    }

    void unmappedContextOpensNothing_data() {
        QTest::addColumn<quintptr>("context");
        QTest::newRow("0") << quintptr(0);
        QTest::newRow("999") << quintptr(999);
        QTest::newRow("1001") << quintptr(1001);
        // The sum is 4294968296, whose low 32 bits are 1000 again. A viewer that cut the number
        // down to 32 bits would wrongly open the edit dialog page.
        QTest::newRow("beyond 32 bits") << quintptr(1000) + (quintptr(1) << 32);
    }

    void unmappedContextOpensNothing() {
        QFETCH(quintptr, context);
        BindViewer();
        QCOMPARE(HtmlHelp(ApplicationWindowHandle(), HelpFile().c_str(), HH_HELP_CONTEXT, context),
                 nullptr);
        // Both counts are needed: windowCount() leaves out a closed window, while HelpWindows()
        // still lists it. Together they show that not even a hidden window was made.
        QCOMPARE(windowCount(), 0);
        QCOMPARE(HelpWindows().size(), 0);
    }

    void unreadableHelpFileOpensNothing_data() {
        QTest::addColumn<int>("command");
        QTest::newRow("display topic") << int(HH_DISPLAY_TOPIC);
        QTest::newRow("help context") << int(HH_HELP_CONTEXT);
    }

    void unreadableHelpFileOpensNothing() {
        QFETCH(int, command);
        BindViewer();
        QTemporaryDir folder;
        const AnsiString missing = folder.path().toStdString() + "/RIVUZAVIZ.chm";
        // 1000 is a mapped context, so in the help context row it can only be the file that makes
        // the call fail.
        QCOMPARE(HtmlHelp(nullptr, missing.c_str(), unsigned(command), 1000), nullptr);
        const AnsiString notHelp = folder.path().toStdString() + "/plain.chm";
        QFile plain(QString::fromStdString(notHelp));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("not a compiled help file");
        // Closing writes out the buffered text, so the viewer meets a file with wrong contents and
        // not an empty one.
        plain.close();
        QCOMPARE(HtmlHelp(nullptr, notHelp.c_str(), unsigned(command), 1000), nullptr);
        QCOMPARE(HtmlHelp(nullptr, nullptr, unsigned(command), 1000), nullptr);
        QCOMPARE(windowCount(), 0);
    }

    void oneWindowPerHelpFileShowsTheNewTopic() {
        BindViewer();
        void* first = HtmlHelp(ApplicationWindowHandle(), HelpFile().c_str(), HH_DISPLAY_TOPIC, 0);
        void* second =
            HtmlHelp(ApplicationWindowHandle(), HelpFile().c_str(), HH_HELP_CONTEXT, 1000);
        // An equal handle means that the open window was reused and only its page changed.
        QCOMPARE(second, first);
        QCOMPARE(windowCount(), 1);
        QCOMPARE(HelpWindows().size(), 1);
        QCOMPARE(Topic(), std::string("/editdialog.html"));
        // Display topic also has an effect on an open window: it leaves the edit dialog page and
        // goes back to the default one.
        QVERIFY(HtmlHelp(ApplicationWindowHandle(), HelpFile().c_str(), HH_DISPLAY_TOPIC, 0));
        QCOMPARE(Topic(), std::string("/index.html"));
    }

    void aSecondHelpFileGetsItsOwnWindow() {
        BindViewer();
        QTemporaryDir folder;
        // The copy has the same contents and title but another path, so a second window shows that
        // windows are told apart by their file.
        const QString copy = CopyOfHelpFile(folder);
        QVERIFY(!copy.isEmpty());
        QVERIFY(HtmlHelp(nullptr, HelpFile().c_str(), HH_DISPLAY_TOPIC, 0));
        QVERIFY(HtmlHelp(nullptr, copy.toStdString().c_str(), HH_HELP_CONTEXT, 1000));
        QCOMPARE(windowCount(), 2);
        QCOMPARE(HelpWindows().size(), 2);
    }

    void closeAllClosesEveryHelpWindow() {
        BindViewer();
        QTemporaryDir folder;
        const QString copy = CopyOfHelpFile(folder);
        QVERIFY(!copy.isEmpty());
        QVERIFY(HtmlHelp(nullptr, HelpFile().c_str(), HH_DISPLAY_TOPIC, 0));
        QVERIFY(HtmlHelp(nullptr, copy.toStdString().c_str(), HH_DISPLAY_TOPIC, 0));
        QCOMPARE(HelpWindows().size(), 2);

        // One file is named, yet the windows of both files must close. The result is null on
        // success too, so it says nothing about whether anything was closed.
        QCOMPARE(HtmlHelp(ApplicationWindowHandle(), HelpFile().c_str(), HH_CLOSE_ALL, 0), nullptr);

        QCOMPARE(windowCount(), 0);
        QCOMPARE(HelpWindows().size(), 0); // destroyed at once, not later
        // With no window open the topic is empty, not the last page shown.
        QCOMPARE(Topic(), std::string());
        // Help can be opened again afterwards.
        QVERIFY(HtmlHelp(nullptr, HelpFile().c_str(), HH_HELP_CONTEXT, 1000));
        QCOMPARE(windowCount(), 1);
    }

    void aWindowTheUserClosedIsShownAgain() {
        BindViewer();
        QVERIFY(HtmlHelp(nullptr, HelpFile().c_str(), HH_DISPLAY_TOPIC, 0));
        QWidget* window = OnlyHelpWindow();
        // Closing only hides the window. The widget lives on, which is why `window` can still be
        // used below and is expected back from the next call.
        QVERIFY(window->close());
        QCoreApplication::processEvents();
        QCOMPARE(windowCount(), 0);
        QVERIFY(!window->isVisible());
        QVERIFY(HtmlHelp(nullptr, HelpFile().c_str(), HH_HELP_CONTEXT, 1000));
        QCOMPARE(windowCount(), 1);
        QCOMPARE(OnlyHelpWindow(), window);
        QVERIFY(window->isVisible());
        QCOMPARE(Topic(), std::string("/editdialog.html"));
    }

    // The help window lies whole on the screen, frame included: when it first opens, and when
    // it is opened again after the user left it across the screen's edge.
    void helpWindowOpensFullyOnTheScreen_data() {
        QTest::addColumn<QPoint>("leftAt"); // where the user left it; (0, 0): never opened
        QTest::newRow("first opened") << QPoint(0, 0);
        QTest::newRow("left past the right edge") << QPoint(5000, 100);
        QTest::newRow("left above the top") << QPoint(100, -400);
    }
    void helpWindowOpensFullyOnTheScreen() {
        QFETCH(QPoint, leftAt);
        BindViewer();
        // The available geometry leaves out areas such as panels and task bars, so a window hidden
        // behind one would not pass.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(HtmlHelp(nullptr, HelpFile().c_str(), HH_DISPLAY_TOPIC, 0));
        QWidget* window = OnlyHelpWindow();
        QVERIFY(window);
        if (!leftAt.isNull()) {
            // Moved first and then closed, so the window is hidden while it remembers a place off
            // the screen. The next call has to bring it back inside.
            window->move(leftAt);
            QVERIFY(window->close());
            QVERIFY(HtmlHelp(nullptr, HelpFile().c_str(), HH_HELP_CONTEXT, 1000));
            QCOMPARE(OnlyHelpWindow(), window);
        }
        QVERIFY(window->isVisible());
        // frameGeometry() includes the title bar and borders, which geometry() leaves out; a title
        // bar above the top edge would otherwise go unnoticed. The message gives position and
        // size.
        QVERIFY2(screen.contains(window->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(window->frameGeometry().x())
                                .arg(window->frameGeometry().y())
                                .arg(window->frameGeometry().width())
                                .arg(window->frameGeometry().height())));
        QVERIFY(window->width() >= 400); // still a window to read in
    }

    // Releasing the viewer while help windows are open is safe: either the
    // library stays mapped with its windows, or unloading it destroys them.
    void finalizeWithHelpWindowsOpen() {
        BindViewer();
        QTemporaryDir folder;
        const QString copy = CopyOfHelpFile(folder);
        QVERIFY(!copy.isEmpty());
        QVERIFY(HtmlHelp(nullptr, HelpFile().c_str(), HH_DISPLAY_TOPIC, 0));
        QVERIFY(HtmlHelp(nullptr, copy.toStdString().c_str(), HH_HELP_CONTEXT, 1000));
        // One window is closed and the other stays open, so the release below meets both a hidden
        // and a visible window.
        HelpWindows().front()->close();
        // Cleared by hand, as in cleanup(), because the library they point into is released in the
        // middle of this test.
        windowCount = nullptr;
        currentTopic = nullptr;
        FinalizeHtmlHelp();
        viewer.Unload();
        QCOMPARE(HtmlHelp(nullptr, HelpFile().c_str(), HH_DISPLAY_TOPIC, 0), nullptr);
        // Painting at once runs the window's own code, which fails if the library has gone while
        // its window remains. If unloading destroyed the windows, the loop has nothing to do.
        for (QWidget* window : HelpWindows())
            window->repaint();
        QCoreApplication::processEvents();

        // A new binding must be able to close whatever windows survived the old one, so this check
        // holds for either outcome.
        BindViewer();
        HtmlHelp(nullptr, nullptr, HH_CLOSE_ALL, 0);
        QCOMPARE(HelpWindows().size(), 0);
    }

    void topicNamedInTheFileArgument_data() {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("topic");
        QTest::newRow("page") << QStringLiteral("::/tablefile.html")
                              << QStringLiteral("/tablefile.html");
        // The viewer adds the missing slash, so both spellings lead to the same page.
        QTest::newRow("page without slash")
            << QStringLiteral("::list.html") << QStringLiteral("/list.html");
        // The part from ">" on names a window and is no part of the topic: "::/list.html>main"
        // gives "/list.html".
        QTest::newRow("window name")
            << QStringLiteral("::/list.html>main") << QStringLiteral("/list.html");
        // Without "::" there is no topic in the argument, so the default page is shown although a
        // window name follows.
        QTest::newRow("window name only")
            << QStringLiteral(">main") << QStringLiteral("/index.html");
    }

    void topicNamedInTheFileArgument() {
        QFETCH(QString, suffix);
        QFETCH(QString, topic);
        BindViewer();
        const AnsiString file = HelpFile() + suffix.toStdString();
        QVERIFY(HtmlHelp(nullptr, file.c_str(), HH_DISPLAY_TOPIC, 0));
        QCOMPARE(QString::fromStdString(Topic()), topic);
    }

    void missingTopicInTheFileArgumentOpensNothing() {
        BindViewer();
        const AnsiString file = HelpFile() + "::/nosuchpage.html";
        // The file itself is good, so this shows that a missing page neither opens an empty window
        // nor falls back on the default topic.
        QCOMPARE(HtmlHelp(nullptr, file.c_str(), HH_DISPLAY_TOPIC, 0), nullptr);
        QCOMPARE(windowCount(), 0);
    }

    // The file name is code page 932 text, as the program holds it.
    void helpFileInAFolderWithAJapaneseName() {
        BindViewer();
        QTemporaryDir folder;
        // 表 ends in the byte 0x5C in Shift_JIS, directly before the separator. A viewer that took
        // bytes for characters would split the path there.
        const QString japanese = folder.path() + QString::fromUtf8("/景観ヘルプ表");
        QVERIFY(QDir().mkpath(japanese));
        QVERIFY(QFile::copy(QString::fromStdString(HelpFile()),
                            japanese + QStringLiteral("/RIVUZAVIZ.chm")));
        // The folder was made through Qt under its Unicode name, while the call gets the same path
        // in Shift_JIS. The viewer has to convert it back to find the file.
        const AnsiString file =
            Sjis((folder.path().toStdString() + "/景観ヘルプ表/RIVUZAVIZ.chm").c_str());
        QVERIFY(HtmlHelp(nullptr, file.c_str(), HH_HELP_CONTEXT, 1000));
        QCOMPARE(Topic(), std::string("/editdialog.html"));
    }

    void linksInsideTheHelpWindowLoad() {
        BindViewer();
        QVERIFY(HtmlHelp(nullptr, HelpFile().c_str(), HH_DISPLAY_TOPIC, 0));
        QTextBrowser* browser = BrowserOf(OnlyHelpWindow());
        QVERIFY(browser != nullptr);
        // The link's position is only asked for once the window is on screen, since showing it can
        // still change the layout.
        QVERIFY(QTest::qWaitForWindowExposed(OnlyHelpWindow()));

        const QPoint link = LinkPosition(browser, QStringLiteral("list.html"));
        QVERIFY(link.x() >= 0);
        QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, link);

        // Tries again for a while, so the page may also load a little after the click.
        QTRY_COMPARE(Topic(), std::string("/list.html"));
        QVERIFY(browser->toPlainText().contains(QString::fromUtf8("テクスチャが見つからないとき")));
        // The picture on that page comes from the help file too.
        const QVariant picture = browser->document()->resource(
            QTextDocument::ImageResource, QUrl(QStringLiteral("placeholder.png")));
        // A text document may hold a picture as a QImage, a QPixmap or the raw bytes, depending on
        // what its browser supplied, so each form is turned into a QImage.
        QImage image;
        if (picture.userType() == QMetaType::QImage)
            image = picture.value<QImage>();
        else if (picture.userType() == QMetaType::QPixmap)
            image = picture.value<QPixmap>().toImage();
        else
            image.loadFromData(picture.toByteArray());
        // A picture that failed to load would have the size 0x0, so this also proves that the
        // decoding worked.
        QCOMPARE(image.size(), QSize(60, 30));
        QCOMPARE(QColor(image.pixel(30, 3)), QColor(192, 192, 192));

        // Back returns to the page the link was on.
        browser->backward();
        QCOMPARE(Topic(), std::string("/index.html"));
    }

    // Help asked for from a modal dialog can be read while the dialog is open.
    void helpWindowWorksWhileAModalDialogIsOpen() {
        BindViewer();
        QDialog dialog;
        // A failed QVERIFY inside the lambda leaves only the lambda. The flag then stays false,
        // and the check after exec() makes the test fail.
        bool linkLoaded = false;
        // exec() blocks until the dialog closes, so the steps are queued beforehand and run in the
        // dialog's own event loop. With the dialog as context, they are dropped if it is destroyed
        // first.
        QTimer::singleShot(0, &dialog, [&] {
            QVERIFY(HtmlHelp(nullptr, HelpFile().c_str(), HH_HELP_CONTEXT, 1000));
            QWidget* window = OnlyHelpWindow();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QTextBrowser* browser = BrowserOf(window);
            const QPoint link = LinkPosition(browser, QStringLiteral("mainwindow.html"));
            QVERIFY(link.x() >= 0);
            // A click as the window system delivers it, which a blocked window drops.
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                              browser->viewport()->mapTo(window, link));
            linkLoaded = Topic() == "/mainwindow.html";
            dialog.reject();
        });
        QTimer::singleShot(10000, &dialog, &QDialog::reject); // never hangs
        dialog.exec();
        QVERIFY(linkLoaded);
        QVERIFY(OnlyHelpWindow()->isVisible()); // the dialog's closing leaves help open
    }

    void contentsListOpensItsPages() {
        BindViewer();
        QVERIFY(HtmlHelp(nullptr, HelpFile().c_str(), HH_DISPLAY_TOPIC, 0));
        auto* contents =
            OnlyHelpWindow()->findChild<QTreeWidget*>(QStringLiteral("HtmlHelpContents"));
        QVERIFY(contents != nullptr);
        // The entry lies one level down, and without MatchRecursive only the top level would be
        // searched.
        const QList<QTreeWidgetItem*> found = contents->findItems(
            QString::fromUtf8("材料データファイルの形式"), Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.front()->parent()->text(0), QString::fromUtf8("Sorvane の概要"));
        // The signal is sent directly, so the item need not be scrolled into view or clicked at a
        // position.
        Q_EMIT contents->itemClicked(found.front(), 0);
        QCOMPARE(Topic(), std::string("/tablefile.html"));
        // Sending the signal does not select anything by itself, so a matching current item shows
        // that the list follows the page displayed.
        QCOMPARE(contents->currentItem()->text(0), found.front()->text(0));
    }

    // ---- the compiled help file ------------------------------------------------

    void compiledFileMapsContext1000ToTheEditDialogPage() {
        // Reads the file directly, without the binding or the viewer library, so a failure here
        // points to the help file or its reader.
        const std::unique_ptr<ChmFile> chm = ChmFile::Open(HelpFile());
        QVERIFY(chm != nullptr);
        QCOMPARE(chm->ContextTopic(1000), std::optional<std::string>("/editdialog.html"));
        // A number without a mapping gives an empty optional, not an empty path.
        QCOMPARE(chm->ContextTopic(1001), std::optional<std::string>());
        QVERIFY(
            PageText(*chm, "/editdialog.html").contains(QString::fromUtf8("景観設計材料の編集")));
    }

    void compiledFileSettings() {
        const std::unique_ptr<ChmFile> chm = ChmFile::Open(HelpFile());
        QVERIFY(chm != nullptr);
        // The title comes back as the Shift_JIS bytes in the file, so the expected text is
        // converted instead of the result.
        QCOMPARE(chm->Title(), Sjis("Sorvane ヘルプ"));
        QCOMPARE(chm->DefaultTopic(), std::string("/index.html"));
        QCOMPARE(chm->ContentsFile(), std::string("/contents.hhc"));
        QCOMPARE(chm->Language(), std::uint32_t(0x0411));
    }

    // Every page is Shift_JIS, says so, and every link and picture it names is
    // in the file.
    void everyPageIsShiftJisAndItsLinksAreInTheFile() {
        const std::unique_ptr<ChmFile> chm = ChmFile::Open(HelpFile());
        QVERIFY(chm != nullptr);
        const std::optional<std::string> hhc = chm->Read(chm->ContentsFile());
        QVERIFY(hhc.has_value());
        const std::vector<ContentsEntry> entries = ParseContents(*hhc);
        // Keeps the loop below from passing on an empty or shortened list. Adding a page to the
        // contents means changing this number.
        QCOMPARE(entries.size(), std::size_t(5));
        // Takes double-quoted targets without "#" or ":", which leaves out web addresses and links
        // with an anchor. From href="list.html" it captures list.html; href="list.html#top" does
        // not match at all.
        const QRegularExpression reference(QStringLiteral("(?:href|src)=\"([^\"#:]+)\""));
        for (const ContentsEntry& entry : entries) {
            const std::string page = ObjectPath(entry.local);
            const std::optional<std::string> bytes = chm->Read(page);
            QVERIFY2(bytes.has_value(), page.c_str());
            // The strict conversion comes first, since it gives no value for bytes that are not
            // valid. The lossy one below would let them pass.
            QVERIFY2(Cp932ToUtf8(*bytes).has_value(), page.c_str());
            QVERIFY2(bytes->find("charset=Shift_JIS") != std::string::npos, page.c_str());
            const QString text = QString::fromStdString(Cp932ToUtf8Lossy(*bytes));
            for (const auto& match : reference.globalMatch(text)) {
                // Links are written relative to the root, so "list.html" becomes "/list.html"
                // before it is looked up.
                const std::string target = ObjectPath(match.captured(1).toStdString());
                QVERIFY2(chm->Contains(target), (page + " -> " + target).c_str());
            }
        }
    }

    // ---- the parts of the viewer -----------------------------------------------

    void objectPaths_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << QStringLiteral("page.html") << QStringLiteral("/page.html");
        QTest::newRow("rooted") << QStringLiteral("/page.html") << QStringLiteral("/page.html");
        QTest::newRow("backslashes")
            << QStringLiteral("dir\\page.html") << QStringLiteral("/dir/page.html");
        // Even an empty name gives a rooted path, so a result always begins with a slash.
        QTest::newRow("empty") << QString() << QStringLiteral("/");
    }

    void objectPaths() {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QCOMPARE(QString::fromStdString(ObjectPath(name.toStdString())), path);
    }

    void contentsParsing_data() {
        QTest::addColumn<QByteArray>("hhc");
        QTest::addColumn<QStringList>("expected"); // "depth|name|local"
        // Depth counts the open lists, starting at 0: A is in the outer list, B in the inner one
        // at depth 1, and C is back at 0 once the inner list has closed.
        QTest::newRow("nested lists")
            << QByteArray("<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"A\">"
                          "<param name=\"Local\" value=\"a.html\"></OBJECT>"
                          "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"B\">"
                          "<param name=\"Local\" value=\"b.html\"></OBJECT></UL>"
                          "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"C\">"
                          "<param name=\"Local\" value=\"c.html\"></OBJECT></UL>")
            << QStringList{QStringLiteral("0|A|a.html"), QStringLiteral("1|B|b.html"),
                           QStringLiteral("0|C|c.html")};
        // Tags, attribute names and the type match in either case, and values may be in single
        // quotes or none. &amp; is decoded, and an entry without a page has an empty last field.
        QTest::newRow("lower case, entities, no local")
            << QByteArray("<ul><li><object type='TEXT/SITEMAP'><PARAM NAME=name "
                          "VALUE=\"Q &amp; A\"></object></ul>")
            << QStringList{QStringLiteral("0|Q & A|")};
        // Only objects of the sitemap type become entries, even though this one has a Name as
        // well.
        QTest::newRow("site properties are no entry")
            << QByteArray("<OBJECT type=\"text/site properties\"><param name=\"Name\" "
                          "value=\"X\"></OBJECT>")
            << QStringList{};
        // The text ends inside a tag, before the object is closed, so A is dropped and not
        // reported half read.
        QTest::newRow("unclosed tag ends the list")
            << QByteArray("<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"A\"")
            << QStringList{};
    }

    void contentsParsing() {
        QFETCH(QByteArray, hhc);
        QFETCH(QStringList, expected);
        QStringList got;
        // Name and page are filled in by one arg() call, so a "%3" inside a name would not be
        // taken for a place to fill.
        for (const ContentsEntry& entry : ParseContents(hhc.toStdString()))
            got << QStringLiteral("%1|%2|%3")
                       .arg(entry.depth)
                       .arg(QString::fromStdString(entry.name),
                            QString::fromStdString(entry.local));
        QCOMPARE(got, expected);
    }

    // A second byte 0x5C, 0x7C or 0x40 (ソ, 表, ー) inside a name is no delimiter.
    void contentsNamesInShiftJis() {
        const std::string hhc =
            "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"" +
            Sjis("ソフト表示ー") + "\"><param name=\"Local\" value=\"a.html\"></OBJECT></UL>";
        const std::vector<ContentsEntry> entries = ParseContents(hhc);
        QCOMPARE(entries.size(), std::size_t(1));
        // Names stay in Shift_JIS after parsing; decoding them is left to the caller.
        QCOMPARE(entries.front().name, Sjis("ソフト表示ー"));
    }
};

// Creates a QApplication, which the widgets need, unlike the GUI-less main used for tests of plain
// files.
QTEST_MAIN(TestHelp)
#include "test_help.moc"
