// Sequences of commands that used to leave the rows, the file, the unsaved state and the thumbnails
// out of step. Each ends in a save, and the file saved is compared with the rows shown: their
// fields, and the picture each row shows against the texture the file names.
#include "EditDialogScript.h"
#include "WindowFixture.h"
#include "platform/ui/Dialogs.h"

#include <QDir>

namespace {

const QColor ElsewhereColor(30, 60, 200);

// The colour in the middle of a texture file; invalid for a file that is no picture.
QColor CentreOf(const AnsiString& file) {
    const QImage image(QString::fromStdString(file));
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

class TestSequences : public QObject {
    Q_OBJECT

private:
    TWindowFixture w;

    // Saves to `name` (the caller has answered the questions the save asks) and compares.
    void SaveAndCompare(const char* name) {
        w.ui->AnswerFileDialog(Ansi(w.Path(name)));
        w.form->BitBtnSaveClick();
        QVERIFY(!w.form->IsModified());
        TTableDocument saved;
        QCOMPARE(saved.Load(Ansi(w.Path(name))), int(TableLoaded));
        QCOMPARE(saved.RowCount(), w.List().RowCount());
        for (int row = 0; row < saved.RowCount(); ++row) {
            QVERIFY2(SameRecord(*w.List().Item(row).Data, *saved.Record(row)),
                     qPrintable(w.Name(row)));
            const QColor expected = CentreOf(saved.Record(row)->TextureFile);
            if (expected.isValid())
                QCOMPARE(w.ThumbnailColor(row), expected);
        }
    }
    void Undo() { w.Key(Qt::Key_Z, Qt::ControlModifier); }
    void Redo() { w.Key(Qt::Key_Y, Qt::ControlModifier); }

private Q_SLOTS:
    void init() { START_WINDOW(w); }
    void cleanup() { STOP_WINDOW(w); }

    // A save that copied a texture beside the table, then undo and redo of the edit before it.
    void undoAndRedoAfterASaveThatCopied() {
        QDir().mkpath(w.Path("elsewhere"));
        WriteTexture(w.Path("elsewhere/brick.bmp"), ElsewhereColor);
        w.LoadThree();
        w.Select(0);
        OnEditDialog([this](TDlgEditMaterial& dialog) {
            w.ui->AnswerFileDialog(Ansi(w.Path("elsewhere/brick.bmp")));
            QTest::mouseClick(dialog.SpeedButton, Qt::LeftButton);
            ClickOk(dialog);
        });
        w.form->ButtonEditClick();
        w.ui->AnswerMessage(IDYES); // overwrite three.LTD
        w.ui->AnswerMessage(IDYES); // copy the texture beside it: brick_2.bmp
        SaveAndCompare("three.LTD");
        QCOMPARE(w.List().Item(0).Data->TextureFile, Ansi(w.Path("brick_2.bmp")));
        Undo(); // the copy
        QVERIFY(w.form->IsModified());
        Undo(); // the edit
        Redo();
        QVERIFY(w.form->IsModified()); // the path outside is not what the file names
        QCOMPARE(w.List().Item(0).Data->TextureFile, Ansi(w.Path("elsewhere/brick.bmp")));
        w.ui->AnswerMessage(IDYES); // overwrite
        w.ui->AnswerMessage(IDYES); // copy: the same bytes are in brick_2.bmp already
        SaveAndCompare("three.LTD");
        QCOMPARE(w.List().Item(0).Data->TextureFile, Ansi(w.Path("brick_2.bmp")));
        QCOMPARE(w.ThumbnailColor(0), ElsewhereColor);
        QCOMPARE(CentreOf(Ansi(w.Path("brick.bmp"))), BrickColor); // the table's own brick stays
    }

    void failedOpenChangesNothing_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not a table") << QByteArray("some notes\r\n");
        QTest::newRow("damaged") << QByteArray(
            "ZqLandscapeTextureTable.LTD\r\nheader\r\n\"x\"\r\n");
    }
    void failedOpenChangesNothing() {
        QFETCH(QByteArray, bytes);
        w.LoadThree();
        const QString caption = w.form->windowTitle();
        WriteBytes(w.Path("bad.LTD"), bytes.toStdString());
        w.ui->AnswerMessage(IDYES); // discard the list
        w.ui->AnswerFileDialog(Ansi(w.Path("bad.LTD")));
        w.ui->AnswerMessage(IDOK); // the load error
        w.form->BitBtnLoadClick();
        QCOMPARE(w.form->windowTitle(), caption);
        QCOMPARE(w.form->GetTableFile(), Ansi(w.Path("three.LTD")));
        QVERIFY(!w.form->IsModified());
        SaveAndCompare("saved.LTD");
    }

    // An edit made before the row's thumbnail arrived, then undone: the row shows its picture.
    void editUndoneBeforeTheThumbnailArrived() {
        std::string lines;
        for (int i = 0; i < 300; ++i)
            lines += "\"m" + std::to_string(i) + "\",\"t" + std::to_string(i % 60) +
                     ".bmp\",\"1\",\"1.000\",\"0\",\"\",\"\",\"\",\"0.000\",\"\"\r\n";
        for (int i = 0; i < 60; ++i)
            WriteTexture(w.Path(("t" + std::to_string(i) + ".bmp").c_str()),
                         QColor::fromHsv(i * 6, 200, 200), 512, 512);
        WriteBytes(w.Path("many.LTD"), TableBytes({}) + lines);
        w.form->LoadTable(Ansi(w.Path("many.LTD")));
        QVERIFY(w.form->ThumbnailsPending());
        w.Select(299);
        OnEditDialog([](TDlgEditMaterial& dialog) {
            ReplaceText(dialog.EditMethodName, QStringLiteral("edited"));
            ClickOk(dialog);
        });
        w.form->ButtonEditClick();
        Undo();
        QCOMPARE(w.Name(299), QStringLiteral("m299"));
        QCOMPARE(w.ThumbnailColor(299).rgb(), QColor::fromHsv(299 % 60 * 6, 200, 200).rgb());
        w.ui->AnswerMessage(IDYES); // overwrite
        SaveAndCompare("many.LTD");
    }

    // A table named on the command line is as after 開く.
    void commandLineTableIsSaved() {
        STOP_WINDOW(w);
        START_WINDOW(w, "three.LTD");
        QVERIFY(!w.form->IsModified());
        QVERIFY(w.form->close()); // asks nothing
        START_WINDOW(w, "three.LTD");
        w.Select(1);
        w.Key(Qt::Key_Up, Qt::ControlModifier);
        QVERIFY(w.form->IsModified());
        SaveAndCompare("moved.LTD");
        QCOMPARE(w.Names(), Utf8("芝生|レンガ敷き|御影石"));
    }

    // A texture found by the search never takes the place of another file of its name.
    void searchCopiesBesideADifferentFileOfTheSameName() {
        QDir().mkpath(w.Path("elsewhere"));
        QDir().mkpath(w.Path("found"));
        WriteTexture(w.Path("elsewhere/granite.bmp"), GravelColor);
        WriteTexture(w.Path("found/granite.bmp"), ElsewhereColor);
        w.LoadThree();
        w.Select(2);
        OnEditDialog([this](TDlgEditMaterial& dialog) {
            w.ui->AnswerFileDialog(Ansi(w.Path("elsewhere/granite.bmp")));
            QTest::mouseClick(dialog.SpeedButton, Qt::LeftButton);
            ClickOk(dialog);
        });
        w.form->ButtonEditClick();
        // Gone; granite.bmp beside the table is another. Windows lets a file that is still open
        // (its new thumbnail being read) be found until the reader closes it.
        QVERIFY(WaitForThumbnails(*w.form));
        QVERIFY(QFile::remove(w.Path("elsewhere/granite.bmp")));
        w.ui->AnswerMessage(IDYES); // search
        w.ui->AnswerFileDialog(Ansi(w.Path("found")));
        w.ui->AnswerMessage(IDOK); // the summary; nothing is asked about granite.bmp
        w.form->TableTools.FindMissingTextures->trigger();
        QCOMPARE(w.ui->Messages().size(), std::size_t(2));
        QCOMPARE(w.List().Item(2).Data->TextureFile, Ansi(w.Path("granite_2.bmp")));
        QCOMPARE(CentreOf(Ansi(w.Path("granite.bmp"))), GraniteColor);
        w.ui->AnswerMessage(IDYES); // overwrite
        SaveAndCompare("three.LTD");
        QCOMPARE(w.ThumbnailColor(2), ElsewhereColor);
    }
};

QTEST_MAIN(TestSequences)
#include "tst_sequences.moc"
