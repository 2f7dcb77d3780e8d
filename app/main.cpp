// Sorvane: keeps a table of surface materials for landscape design.
#include "app/window/FirstPaintReport.h"
#include "app/window/MainForm.h"
#include "help/HTMLHelps.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Translation.h"

#include <QApplication>
#include <QDir>
#include <QPointer>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sorvane"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.sorvane.Sorvane"));
    QApplication::setWindowIcon(ApplicationIcon()); // also for the help viewer's windows
    InstallQtTranslation();
    InitDecimalSeparatorFromLocale();
    InitHtmlHelp();

    // As UTF-8 from Qt's Unicode arguments: on Windows argv holds the system's code page, which
    // may not hold a Japanese file name. The table's path gets the platform's own delimiter, as
    // the texture paths made from it are kept in the table.
    std::vector<std::string> arguments;
    for (const QString& argument : QCoreApplication::arguments().mid(1))
        arguments.push_back(QDir::toNativeSeparators(argument).toStdString());
    QPointer<TMainForm> MainForm = new TMainForm(std::move(arguments));
    ReportFirstPaintIfAsked(*MainForm);
    MainForm->show();
    const int result = QApplication::exec();
    // The window frees itself when it closes; make sure it is gone (and has
    // written its settings) before the help viewer is released.
    delete MainForm.data();
    FinalizeHtmlHelp();
    return result;
}
