#pragma once
// A shown main window over a temporary folder, with the scripted modal
// services, for tests of the commands that act on the list.
#include "AppFixtures.h"
#include "ScriptedUi.h"
#include "app/window/MainForm.h"
#include "platform/text/NumberText.h"
#include "platform/ui/QtText.h"

#include <QPointer>
#include <QtTest>
#include <memory>

inline const char* const GraniteLine =
    "\"御影石\",\"granite.bmp\",\"1\",\"12.500\",\"0\",\"ＡＢＣ石材\",\"\",\"\",\"9999.999\",\"\"";

inline const QColor BrickColor(180, 60, 40);
inline const QColor LawnColor(40, 160, 40);
inline const QColor GraniteColor(120, 120, 130);
inline const QColor GravelColor(200, 190, 150);

class TWindowFixture {
public:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedUi> ui;
    QPointer<TMainForm> form;

    // Makes and shows the window; `commandLineFile`, a file of the temporary
    // folder, is named on its command line.
    bool Start(const char* commandLineFile = nullptr) {
        SetDecimalSeparator('.');
        dir = std::make_unique<QTemporaryDir>();
        ui = std::make_unique<ScriptedUi>();
        WriteTexture(Path("brick.bmp"), BrickColor);
        WriteTexture(Path("lawn.bmp"), LawnColor);
        WriteTexture(Path("granite.bmp"), GraniteColor);
        WriteTexture(Path("gravel.bmp"), GravelColor);
        WriteBytes(Path("three.LTD"), TableBytes({BrickLine, LawnLine, GraniteLine}));
        std::vector<std::string> arguments;
        if (commandLineFile)
            arguments.push_back(QDir::toNativeSeparators(Path(commandLineFile)).toStdString());
        form = new TMainForm(std::move(arguments));
        form->show();
        form->activateWindow();
        return QTest::qWaitForWindowActive(form);
    }
    // Closes the window; the problems of the scripted services, if any.
    QStringList Stop() {
        delete form.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QStringList problems = ui->Problems();
        ui.reset();
        dir.reset();
        return problems;
    }

    // Gives the window back the activation a closed dialog took (the offscreen
    // platform does not), so that its shortcuts work again.
    void Reactivate() {
        if (form->isActiveWindow())
            return;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
    }
    // A key press as the user makes it, to the widget with the focus.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Reactivate();
        QWidget* target = form->focusWidget() ? form->focusWidget() : form.data();
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    }

    QString Path(const char* name) const { return dir->filePath(QString::fromUtf8(name)); }
    const TMaterialListModel& List() const { return form->ListModel(); }
    // Loads the three materials and waits for their thumbnails.
    void LoadThree() {
        form->LoadTable(Ansi(Path("three.LTD")));
        QVERIFY(WaitForThumbnails(*form));
    }
    void Select(int row) {
        form->ListView->SelectRow(row);
        form->ListView->setFocus();
    }
    // The row's thumbnail, once the workers have made it.
    QColor ThumbnailColor(int row) const {
        [this] {
            QVERIFY(WaitForThumbnails(*form));
        }();
        const QPixmap* image = form->ImageList.Image(List().Item(row).ImageIndex);
        return image ? image->toImage().pixelColor(30, 15) : QColor();
    }
    QString Name(int row) const { return ToQString(List().Item(row).Data->MethodName); }
    // Method names of all rows, joined by "|".
    QString Names() const {
        QStringList names;
        for (int row = 0; row < List().RowCount(); ++row)
            names << Name(row);
        return names.join(QLatin1Char('|'));
    }
};

#define START_WINDOW(fixture, ...) QVERIFY((fixture).Start(__VA_ARGS__))
#define STOP_WINDOW(fixture)                                                                       \
    do {                                                                                           \
        const QStringList problems_ = (fixture).Stop();                                            \
        if (!problems_.isEmpty())                                                                  \
            QFAIL(qPrintable(problems_.join(QLatin1Char('\n'))));                                  \
    } while (false)
