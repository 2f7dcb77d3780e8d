/*
 * Holds the help file path and a hidden window in function-local statics made on first use, and
 * builds the icon from the program's resources.
 */
#include "Application.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QIcon>
#include <QPointer>
#include <QWidget>

namespace {
AnsiString& helpFile() {
    static AnsiString file;
    return file;
}
} // namespace

AnsiString ApplicationHelpFile() {
    return helpFile();
}

void SetApplicationHelpFile(const AnsiString& path) {
    helpFile() = path;
}

void* ApplicationWindowHandle() {
    // A hidden top-level window of its own, as the original application object had.
    static QPointer<QWidget> window;
    // QPointer turns null once the widget is deleted, so a later call makes a new one.
    if (!window) {
        window = new QWidget(nullptr, Qt::Tool);
        window->setObjectName(QStringLiteral("ApplicationWindow"));
        window->setAttribute(Qt::WA_DontShowOnScreen);
        qAddPostRoutine([] { delete window.data(); });
    }
    // winId() creates the native window if there is none yet, without showing it.
    return reinterpret_cast<void*>(window->winId());
}

QIcon ApplicationIcon() {
    QIcon icon;
    QDirIterator images(QStringLiteral(":/icons"), {QStringLiteral("sorvane.png")}, QDir::Files,
                        QDirIterator::Subdirectories);
    while (images.hasNext())
        icon.addFile(images.next());
    return icon;
}
