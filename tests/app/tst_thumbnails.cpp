// Thumbnails of a loaded table made on worker threads: every row gets its picture, rows naming one
// file share it, the report of unreadable files comes once after the last thumbnail, and a load,
// a new table or closing while thumbnails are pending leaves only what belongs to the list.
#include "AppFixtures.h"
#include "ScriptedUi.h"
#include "app/window/MainForm.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"
#include "thumbnails/ThreadStart.h"
#include "thumbnails/ThumbnailCache.h"

#include <QApplication>
#include <QtTest>
#include <memory>
#include <string>

namespace {

const QColor Silver(192, 192, 192);
const QColor Neutral(240, 240, 240);

QColor Centre(const QPixmap* image) {
    return image ? image->toImage().pixelColor(30, 15) : QColor();
}

// A record line naming `texture`.
std::string MaterialLine(const std::string& name, const std::string& texture) {
    return "\"" + name + "\",\"" + texture + "\",\"1\",\"1.000\",\"0\",\"\",\"\",\"\",\"\",\"\"";
}

// A table of `lines` (ASCII record lines) in the test's format.
AnsiString TableOf(const std::vector<std::string>& lines) {
    AnsiString bytes = TableBytes({});
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

} // namespace

class TestThumbnails : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedUi> ui;
    QPointer<TMainForm> form;

    QString Path(const std::string& name) const {
        return dir->filePath(QString::fromStdString(name));
    }
    QColor RowColor(int row) const {
        return Centre(form->ImageList.Image(form->ListModel().Item(row).ImageIndex));
    }
    qint64 RowPictureKey(int row) const {
        return form->ImageList.Image(form->ListModel().Item(row).ImageIndex)->cacheKey();
    }
    // `count` textures of distinct colours, named "<stem><i>.bmp"; returns their colours.
    std::vector<QColor> WriteTextures(const std::string& stem, int count, int hue) {
        std::vector<QColor> colors;
        for (int i = 0; i < count; ++i) {
            colors.push_back(
                QColor(QColor::fromHsv(hue, 200, 60 + 150 * i / std::max(count, 1)).rgb()));
            WriteTexture(Path(stem + std::to_string(i) + ".bmp"), colors.back(), 32, 32);
        }
        return colors;
    }

private Q_SLOTS:
    void init() {
        SetDecimalSeparator('.');
        dir = std::make_unique<QTemporaryDir>();
        ui = std::make_unique<ScriptedUi>();
        form = new TMainForm();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
    }
    void cleanup() {
        delete form.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        VERIFY_UI_CLEAN(*ui);
        ui.reset();
        dir.reset();
    }

    void everyRowGetsItsThumbnailAndRowsShareTheirFilesPicture() {
        const std::vector<QColor> colors = WriteTextures("t", 5, 30);
        WriteBytes(Path("broken.bmp"), "BM not a bitmap");
        std::vector<std::string> lines;
        for (int row = 0; row < 40; ++row)
            lines.push_back(MaterialLine(
                std::string("m").append(std::to_string(row)),
                row % 8 == 6   ? "missing.bmp"
                : row % 8 == 7 ? "broken.bmp"
                               : std::string("t").append(std::to_string(row % 5)).append(".bmp")));
        WriteBytes(Path("t.LTD"), TableOf(lines));
        ui->AnswerMessage(IDOK);
        form->LoadTable(Ansi(Path("t.LTD")));

        // The rows are there at once, every one with the neutral picture, not the placeholder.
        QCOMPARE(form->ListModel().RowCount(), 40);
        QVERIFY(form->ThumbnailsPending());
        for (int row = 0; row < 40; ++row)
            QCOMPARE(RowColor(row), Neutral);
        QVERIFY(ui->Messages().empty());

        QVERIFY(WaitForThumbnails(*form));
        const qint64 placeholder = form->ImageList.Placeholder().cacheKey();
        for (int row = 0; row < 40; ++row) {
            if (row % 8 >= 6)
                QCOMPARE(RowPictureKey(row), placeholder);
            else
                QCOMPARE(RowColor(row), colors[static_cast<size_t>(row % 5)]);
        }
        QCOMPARE(form->ImageList.Placeholder().toImage().pixelColor(30, 5), Silver);
        QCOMPARE(RowPictureKey(10), RowPictureKey(0));  // both t0.bmp
        QCOMPARE(RowPictureKey(6), RowPictureKey(7));   // missing and unreadable: one placeholder
        QCOMPARE(RowPictureKey(14), RowPictureKey(39)); // missing and unreadable: one placeholder
        QVERIFY(RowPictureKey(1) != RowPictureKey(2));
        QCOMPARE(ui->Messages().size(), size_t(1));
        const AnsiString text = ui->Messages()[0].text;
        QVERIFY(text.find(Ansi(Path("broken.bmp"))) != AnsiString::npos);
        QCOMPARE(text.find(Ansi(Path("broken.bmp"))), text.rfind(Ansi(Path("broken.bmp"))));
        QVERIFY(text.find("missing.bmp") == AnsiString::npos);
    }

    void reportComesOnceAfterTheLastThumbnail() {
        WriteTextures("t", 30, 120);
        WriteBytes(Path("broken.bmp"), "garbage");
        std::vector<std::string> lines{MaterialLine("first", "broken.bmp")};
        for (int i = 0; i < 30; ++i)
            lines.push_back(
                MaterialLine("m", std::string("t").append(std::to_string(i)).append(".bmp")));
        WriteBytes(Path("t.LTD"), TableOf(lines));
        // At the time of the report, no row is left without its thumbnail.
        int reports = 0;
        int neutralRowsAtReport = -1;
        SetMessageBoxHandler([&](const AnsiString&, const AnsiString&, unsigned) {
            ++reports;
            neutralRowsAtReport = 0;
            for (int row = 0; row < form->ListModel().RowCount(); ++row)
                neutralRowsAtReport += RowColor(row) == Neutral;
            return IDOK;
        });
        form->LoadTable(Ansi(Path("t.LTD")));
        QCOMPARE(reports, 0);
        QVERIFY(WaitForThumbnails(*form));
        QTest::qWait(50);
        ui = std::make_unique<ScriptedUi>(); // its handlers again
        QCOMPARE(reports, 1);
        QCOMPARE(neutralRowsAtReport, 0);
    }

    void loadReplacedHalfWayLeavesOnlyTheNewLoadsThumbnails() {
        const std::vector<QColor> old = WriteTextures("old", 60, 0);
        WriteBytes(Path("broken.bmp"), "garbage");
        std::vector<std::string> oldLines{MaterialLine("broken", "broken.bmp")};
        for (int i = 0; i < 60; ++i)
            oldLines.push_back(MaterialLine("old", "old" + std::to_string(i) + ".bmp"));
        WriteBytes(Path("old.LTD"), TableOf(oldLines));
        const std::vector<QColor> fresh = WriteTextures("new", 3, 240);
        WriteBytes(Path("new.LTD"),
                   TableOf({MaterialLine("a", "new0.bmp"), MaterialLine("b", "new1.bmp"),
                            MaterialLine("c", "new2.bmp")}));

        // The second load starts as soon as the first thumbnail of the first load is in.
        bool replaced = false;
        QObject::connect(&form->ListModel(), &QAbstractItemModel::dataChanged, form, [&] {
            if (!replaced) {
                replaced = true;
                form->LoadTable(Ansi(Path("new.LTD")));
            }
        });
        form->LoadTable(Ansi(Path("old.LTD")));
        QVERIFY(QTest::qWaitFor([&] { return replaced; }, 30000));
        QVERIFY(WaitForThumbnails(*form));
        QTest::qWait(50); // results of the first load still on their way arrive and are dropped

        QCOMPARE(form->ListModel().RowCount(), 3);
        QCOMPARE(form->ImageList.Count(), 3);
        for (int row = 0; row < 3; ++row)
            QCOMPARE(RowColor(row), fresh[static_cast<size_t>(row)]);
        QVERIFY(ui->Messages().empty()); // the first load's report never comes
    }

    void newTableDropsPendingThumbnails() {
        WriteTextures("t", 20, 60);
        WriteBytes(Path("broken.bmp"), "garbage");
        std::vector<std::string> lines{MaterialLine("broken", "broken.bmp")};
        for (int i = 0; i < 20; ++i)
            lines.push_back(
                MaterialLine("m", std::string("t").append(std::to_string(i)).append(".bmp")));
        WriteBytes(Path("t.LTD"), TableOf(lines));
        form->LoadTable(Ansi(Path("t.LTD")));
        ui->AnswerMessage(IDYES);
        form->BitBtnNew->click();
        QVERIFY(!form->ThumbnailsPending());
        QTest::qWait(100);
        QCOMPARE(form->ListModel().RowCount(), 0);
        QCOMPARE(ui->Messages().size(), size_t(1)); // the question only, no report
    }

    void closingWhileThumbnailsArePendingIsSafe() {
        WriteTextures("t", 50, 200);
        std::vector<std::string> lines;
        for (int i = 0; i < 200; ++i)
            lines.push_back(
                MaterialLine("m", std::string("t").append(std::to_string(i % 50)).append(".bmp")));
        WriteBytes(Path("t.LTD"), TableOf(lines));
        form->LoadTable(Ansi(Path("t.LTD")));
        QVERIFY(form->ThumbnailsPending());
        delete form.data();
        QTest::qWait(50); // nothing arrives for the window that is gone
        QVERIFY(form.isNull());
    }

    // Where no thread can be started (a process or thread limit), a load, and a request after it,
    // make their thumbnails on the calling thread instead of ending the program.
    void withoutThreadsThumbnailsAreMadeHere() {
        const std::vector<QColor> colors = WriteTextures("t", 3, 90);
        std::vector<std::string> lines;
        for (int row = 0; row < 12; ++row)
            lines.push_back(
                MaterialLine("m", std::string("t").append(std::to_string(row % 3)).append(".bmp")));
        WriteBytes(Path("t.LTD"), TableOf(lines));
        SetThreadStartsFail(true);
        form->LoadTable(Ansi(Path("t.LTD")));
        const bool made = WaitForThumbnails(*form);
        SetThreadStartsFail(false);
        QVERIFY(made);
        for (int row = 0; row < 12; ++row)
            QCOMPARE(RowColor(row), colors[static_cast<size_t>(row % 3)]);
    }

    // A file known to the cache is shown at once; one replaced on the disk is read again.
    void theCacheKnowsFilesUntilTheyAreForgotten() {
        TImageList images;
        const std::vector<QColor> colors = WriteTextures("t", 2, 120);
        const AnsiString file = Ansi(Path("t0.bmp"));
        for (int i = 0; i < 2; ++i)
            images.Add(images.Neutral());
        TThumbnailCache cache(images);
        cache.Request(0, file);
        QCOMPARE(Centre(images.Image(0)), Neutral);
        QVERIFY(QTest::qWaitFor([&] { return !cache.Pending(); }, 30000));
        QCOMPARE(Centre(images.Image(0)), colors[0]);
        cache.Request(1, file);
        QVERIFY(!cache.Pending()); // known: no read
        QCOMPARE(Centre(images.Image(1)), colors[0]);
        WriteTexture(Path("t0.bmp"), colors[1], 32, 32);
        cache.ForgetFile(file);
        cache.Request(1, file);
        QVERIFY(QTest::qWaitFor([&] { return !cache.Pending(); }, 30000));
        QCOMPARE(Centre(images.Image(1)), colors[1]);
        QCOMPARE(Centre(images.Image(0)), colors[0]); // until it asks again
    }

    void anImageGivenAnotherPictureKeepsIt() {
        TImageList images;
        const std::vector<QColor> colors = WriteTextures("t", 2, 300);
        const AnsiString first = Ansi(Path("t0.bmp"));
        const AnsiString second = Ansi(Path("t1.bmp"));
        for (int i = 0; i < 4; ++i)
            images.Add(images.Neutral());
        TThumbnailCache fill(images);
        fill.Start({{0, first}, {1, first}, {2, second}, {3, second}}, 0, 3);
        // Row 1 is edited before its file's thumbnail arrives.
        fill.Forget(1);
        QPixmap edited(60, 30);
        edited.fill(Qt::black);
        images.Replace(1, edited);
        QVERIFY(QTest::qWaitFor([&] { return !fill.Pending(); }, 30000));
        QCOMPARE(Centre(images.Image(0)), colors[0]);
        QCOMPARE(Centre(images.Image(1)), QColor(Qt::black));
        QCOMPARE(Centre(images.Image(2)), colors[1]);
        QCOMPARE(Centre(images.Image(3)), colors[1]);
    }
};

QTEST_MAIN(TestThumbnails)
#include "tst_thumbnails.moc"
