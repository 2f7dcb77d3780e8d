#include "Dialogs.h"

#include "QtText.h"
#include "platform/text/FileNames.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

MessageBoxHandler& messageBoxHandler() {
    static MessageBoxHandler handler;
    return handler;
}
BeepHandler& beepHandler() {
    static BeepHandler handler;
    return handler;
}
FileDialogHandler& fileDialogHandler() {
    static FileDialogHandler handler;
    return handler;
}

// "\r" separates the lines of a message of the original platform.
QString MessageText(const AnsiString& text) {
    QString shown = ToQString(text);
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

QMessageBox::Icon MessageIcon(unsigned flags) {
    if (flags & MB_ICONERROR)
        return QMessageBox::Critical;
    if (flags & MB_ICONQUESTION)
        return QMessageBox::Question;
    return QMessageBox::NoIcon;
}

int ShowMessageBox(const AnsiString& text, const AnsiString& title, unsigned flags) {
    QMessageBox box(MessageIcon(flags), ToQString(title), MessageText(text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    if (flags & MB_YESNO) {
        QPushButton* yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes ? IDYES : IDNO;
    }
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
    return IDOK;
}

// A pattern such as "*.LTD" matched ignoring the case of its letters.
QString CaseInsensitivePattern(const QString& pattern) {
    QString result;
    for (QChar c : pattern) {
        if (c.isLetter() && c.unicode() < 0x80)
            result += QLatin1Char('[') + c.toUpper() + c.toLower() + QLatin1Char(']');
        else
            result += c;
    }
    return result;
}

// "description|pattern|..." of the original platform to Qt's name filters.
QStringList NameFilters(const AnsiString& filter) {
    const QStringList parts = ToQString(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns << CaseInsensitivePattern(p.trimmed());
        filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return filters;
}

QString StartFolder(const FileDialogRequest& request) {
    const AnsiString folder = ExtractFileDir(request.fileName);
    if (!folder.empty())
        return ToQString(folder);
    return ToQString(request.initialDir);
}

std::optional<AnsiString> ShowFileDialog(QWidget* parent, const FileDialogRequest& request) {
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(request.kind == FileDialogRequest::Kind::Save ? QFileDialog::AcceptSave
                                                                       : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(NameFilters(request.filter));
    QString suffix = ToQString(request.defaultExt);
    if (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    dialog.setDirectory(StartFolder(request));
    if (!request.fileName.empty())
        dialog.selectFile(ToQString(ExtractFileName(request.fileName)));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString chosen = dialog.selectedFiles().constFirst();
    if (auto path = FromNativePath(chosen.toStdString()))
        return path;
    QMessageBox::critical(
        parent, QStringLiteral("IOエラー"),
        QStringLiteral("このファイル名には使えない文字が含まれています。\n%1").arg(chosen));
    return std::nullopt;
}

} // namespace

int MessageBox(const AnsiString& text, const AnsiString& title, unsigned flags) {
    if (messageBoxHandler())
        return messageBoxHandler()(text, title, flags);
    return ShowMessageBox(text, title, flags);
}

void MessageBeep(unsigned type) {
    if (beepHandler())
        beepHandler()(type);
    else
        QApplication::beep();
}

std::optional<AnsiString> RunFileDialog(QWidget* parent, const FileDialogRequest& request) {
    if (fileDialogHandler())
        return fileDialogHandler()(request);
    return ShowFileDialog(parent, request);
}

void SetMessageBoxHandler(MessageBoxHandler handler) {
    messageBoxHandler() = std::move(handler);
}
void SetBeepHandler(BeepHandler handler) {
    beepHandler() = std::move(handler);
}
void SetFileDialogHandler(FileDialogHandler handler) {
    fileDialogHandler() = std::move(handler);
}
