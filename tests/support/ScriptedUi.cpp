/*
 * Stands in for the user while tests run: message boxes, file dialogs and beeps go to the newest
 * ScriptedUi, which logs each box and dialog and takes its answer from the front of a queue. A
 * request that finds its queue empty gets a default answer and an entry in `unscripted`, which
 * Problems() later reports together with answers left over. A timer polls for modal windows that
 * stay open and closes them. The handlers capture `this`, so the object must stay alive and in
 * place while they are installed.
 */
#include "ScriptedUi.h"

#include "platform/text/Encoding.h"
#include "platform/ui/QtText.h"

#include <QApplication>
#include <QDialog>

namespace {
// The script whose handlers are installed; a script replaced by a newer one
// leaves the newer one's handlers alone when it goes.
ScriptedUi* installed = nullptr;
} // namespace

ScriptedUi::ScriptedUi() {
    installed = this;
    SetMessageBoxHandler([this](const AnsiString& text, const AnsiString& title, unsigned flags) {
        return OnMessage(text, title, flags);
    });
    SetFileDialogHandler([this](const FileDialogRequest& r) { return OnFileDialog(r); });
    SetBeepHandler([this](unsigned) { ++beeps; });
    watchdog.setInterval(100);
    QObject::connect(&watchdog, &QTimer::timeout, [this] { CloseForgottenModalWindow(); });
    watchdog.start();
}

void ScriptedUi::CloseForgottenModalWindow() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != modalSeen) {
        modalSeen = modal;
        modalTicks = 0;
        return;
    }
    // Patience is counted per window, from the tick that first saw it. With the 100 ms interval
    // and the default patience of 10000, the 99th further tick gives 9900 and waits; the 100th
    // gives 10000, which is no longer below the limit, and the window is closed.
    if (!modal || ++modalTicks * watchdog.interval() < modalPatience)
        return;
    unscripted << QStringLiteral("modal window left open: %1").arg(modal->windowTitle());
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
    // Forgetting the window restarts the count, so one that refuses to close is reported again
    // only after another full wait.
    modalSeen = nullptr;
}

ScriptedUi::~ScriptedUi() {
    if (installed != this)
        return;
    installed = nullptr;
    SetMessageBoxHandler(nullptr);
    SetFileDialogHandler(nullptr);
    SetBeepHandler(nullptr);
}

void ScriptedUi::AnswerMessage(int answer) {
    messageAnswers.push_back(answer);
}

void ScriptedUi::AnswerFileDialog(std::optional<AnsiString> path) {
    fileAnswers.push_back(std::move(path));
}

void ScriptedUi::Reset() {
    messageAnswers.clear();
    fileAnswers.clear();
    messages.clear();
    fileDialogs.clear();
    unscripted.clear();
    beeps = 0;
}

QStringList ScriptedUi::Problems() const {
    QStringList problems = unscripted;
    if (!messageAnswers.empty())
        problems
            << QStringLiteral("%1 scripted message answer(s) not used").arg(messageAnswers.size());
    if (!fileAnswers.empty())
        problems
            << QStringLiteral("%1 scripted file dialog answer(s) not used").arg(fileAnswers.size());
    return problems;
}

int ScriptedUi::OnMessage(const AnsiString& text, const AnsiString& title, unsigned flags) {
    messages.push_back({text, title, flags});
    if (messageAnswers.empty()) {
        unscripted << QStringLiteral("unscripted message box [%1] %2")
                          .arg(ToQString(title), ToQString(text));
        return (flags & MB_YESNO) ? IDNO : IDOK;
    }
    const int answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
}

std::optional<AnsiString> ScriptedUi::OnFileDialog(const FileDialogRequest& request) {
    fileDialogs.push_back(request);
    if (fileAnswers.empty()) {
        unscripted
            << QStringLiteral("unscripted file dialog in %1").arg(ToQString(request.initialDir));
        return std::nullopt;
    }
    auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

AnsiString Sjis(const char* utf8) {
    if (!Utf8ToCp932(utf8))
        qFatal("test literal not representable in code page 932: %s", utf8);
    return AnsiText(utf8);
}

QString Utf8(const char* utf8) {
    return QString::fromUtf8(utf8);
}
