/*
 * Watches the list's viewport for its first paint, prints the row count, then polls until no
 * thumbnails are pending, prints the peak memory and ends the application. It has to be started
 * before the list is first painted, or a later paint is taken for the first.
 */
#include "FirstPaintReport.h"

#include "app/window/MainForm.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>

#include <cstdio>

namespace {

constexpr const char* Variable = "SORVANE_REPORT_FIRST_PAINT";

// A line such as "VmHWM: 5120 kB" yields 5120. The result is -1 when the file cannot be opened or
// has no such line.
long PeakResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Waits for the first paint of the list, then for the last thumbnail.
class FirstPaintWatch : public QObject {
public:
    explicit FirstPaintWatch(TMainForm& watched) : QObject(&watched), form(watched) {
        form.ListView->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted) {
            // Set at once, so that further paints before the timer fires do not start a second
            // report.
            painted = true;
            // Reported once this paint is done and on the screen.
            QTimer::singleShot(0, this, [this] {
                std::printf("painted %d\n", form.ListModel().RowCount());
                std::fflush(stdout);
                WaitForThumbnails();
            });
        }
        return QObject::eventFilter(object, event);
    }

private:
    void WaitForThumbnails() {
        if (form.ThumbnailsPending()) {
            // Polling by timer returns to the event loop between checks, so the window stays
            // responsive.
            QTimer::singleShot(1, this, [this] { WaitForThumbnails(); });
            return;
        }
        std::printf("thumbnails\npeak-kb %ld\n", PeakResidentKb());
        std::fflush(stdout);
        QApplication::exit(0);
    }

    TMainForm& form;
    bool painted = false;
};

} // namespace

void ReportFirstPaintIfAsked(TMainForm& form) {
    // Owned by the form through QObject parenthood, and deleted with it.
    if (qEnvironmentVariableIsSet(Variable))
        new FirstPaintWatch(form);
}
