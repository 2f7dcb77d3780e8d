#pragma once
// Answers the modal services of platform/ui from a script. A message box or
// file dialog that was not scripted is recorded as a failure with its text and
// answered with No / Cancel, so a test never hangs on it. A modal window that
// a test leaves open (an edit dialog nobody drives) is recorded and closed
// after a few seconds, for the same reason.
#include "platform/text/AnsiString.h"
#include "platform/ui/Dialogs.h"

#include <QString>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <optional>
#include <vector>

struct ShownMessage {
    AnsiString text;
    AnsiString title;
    unsigned flags = 0;
};

class ScriptedUi {
public:
    ScriptedUi();  // installs the handlers
    ~ScriptedUi(); // restores the real services

    // Next message box gets `answer` (IDYES, IDNO, IDOK).
    void AnswerMessage(int answer);
    // Next file dialog returns `path` (or cancels with nullopt).
    void AnswerFileDialog(std::optional<AnsiString> path);

    const std::vector<ShownMessage>& Messages() const { return messages; }
    const std::vector<FileDialogRequest>& FileDialogs() const { return fileDialogs; }
    int Beeps() const { return beeps; }
    void Reset(); // forgets what was shown and any unused answers
    // How long a modal window may stay open before it counts as forgotten.
    void SetModalPatience(int milliseconds) { modalPatience = milliseconds; }

    // Problems seen so far: unscripted windows and unused answers.
    QStringList Problems() const;
    bool AllAnswersUsed() const { return messageAnswers.empty() && fileAnswers.empty(); }

private:
    int OnMessage(const AnsiString& text, const AnsiString& title, unsigned flags);
    std::optional<AnsiString> OnFileDialog(const FileDialogRequest& request);

    std::deque<int> messageAnswers;
    std::deque<std::optional<AnsiString>> fileAnswers;
    std::vector<ShownMessage> messages;
    std::vector<FileDialogRequest> fileDialogs;
    void CloseForgottenModalWindow();

    QStringList unscripted;
    int beeps = 0;
    QTimer watchdog;
    const QWidget* modalSeen = nullptr;
    int modalTicks = 0;
    int modalPatience = 10000;
};

// Converts UTF-8 test literals to the code page 932 bytes the program holds.
AnsiString Sjis(const char* utf8);
QString Utf8(const char* utf8);

// Fails the current test with the problems of `ui`, if any.
#define VERIFY_UI_CLEAN(ui)                                                                        \
    do {                                                                                           \
        const QStringList problems_ = (ui).Problems();                                             \
        if (!problems_.isEmpty())                                                                  \
            QFAIL(qPrintable(problems_.join(QLatin1Char('\n'))));                                  \
    } while (false)
