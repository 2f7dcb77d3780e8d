#include "Dialogs.h"

#include "QtText.h"
#include "platform/text/FileNames.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTreeView>
#include <algorithm>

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
    if (flags & MB_ICONINFORMATION)
        return QMessageBox::Information;
    return QMessageBox::NoIcon;
}

// A Yes/No question is answered only by its buttons: Esc and the close box do
// nothing, so that no key or click meant for something else counts as No.
class QuestionBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        if (clickedButton() == nullptr) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }
};

int AskQuestion(const QString& title, const QString& text, QMessageBox::Icon icon) {
    QuestionBox box(icon, title, text, QMessageBox::NoButton, QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    QPushButton* yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.exec();
    // Only the program itself can end the box without a button (QDialog::reject).
    return box.clickedButton() == yes ? IDYES : IDNO;
}

int ShowMessageBox(const AnsiString& text, const AnsiString& title, unsigned flags) {
    if (flags & MB_YESNO)
        return AskQuestion(ToQString(title), MessageText(text), MessageIcon(flags));
    QMessageBox box(MessageIcon(flags), ToQString(title), MessageText(text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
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

// The detail view of a file dialog: name, size, type and date columns.
QTreeView* DetailView(QFileDialog& dialog) {
    return dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
}

int FullWidthLetter(const QWidget& widget) {
    return widget.fontMetrics().horizontalAdvance(QChar(0x3042));
}

// Fits the size, type and date columns to their contents and widens the
// dialog, within the screen, until the name column beside them holds the
// longest name (20 to 40 full-width letters); the name gets what is left.
void FitColumns(QFileDialog& dialog) {
    QTreeView* view = DetailView(dialog);
    if (!view)
        return;
    QHeaderView* header = view->header();
    int others = 0;
    for (int column = 1; column < header->count(); ++column) {
        view->resizeColumnToContents(column);
        if (!header->isSectionHidden(column))
            others += header->sectionSize(column);
    }
    const int em = FullWidthLetter(*view);
    const int names = static_cast<QAbstractItemView*>(view)->sizeHintForColumn(0);
    const int nameWidth = std::clamp(names, 20 * em, 40 * em);
    const int missing = nameWidth + others - view->viewport()->width();
    if (missing > 0) {
        const QScreen* screen = dialog.screen();
        const int limit = screen ? screen->availableGeometry().width() : dialog.width() + missing;
        dialog.resize(std::min(dialog.width() + missing, limit), dialog.height());
        if (dialog.layout())
            dialog.layout()->activate(); // the view takes its new width now
    }
    // On a narrow screen the names are cut rather than the columns after them.
    header->resizeSection(0, std::max(4 * em, view->viewport()->width() - others));
}

// Shows the places beside the files whole.
void FitSidebar(QFileDialog& dialog) {
    auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
    auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    if (!splitter || !sidebar || splitter->count() != 2)
        return;
    const int width = sidebar->sizeHintForColumn(0) + 2 * sidebar->frameWidth() + 8;
    const QList<int> sizes = splitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    if (width > sizes.value(0) && width < total / 2)
        splitter->setSizes({width, total - width});
}

// Opens wide enough for a long name and the size, type and date columns
// beside it, and fits the columns to the folder's files once they are listed.
void SizeFileDialog(QFileDialog& dialog) {
    const int em = FullWidthLetter(dialog);
    QSize size(60 * em, 30 * em);
    if (const QScreen* screen = dialog.screen())
        size = size.boundedTo(screen->availableGeometry().size());
    dialog.resize(size);
    if (auto* model = dialog.findChild<QFileSystemModel*>())
        QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog, [&dialog] {
            FitSidebar(dialog);
            FitColumns(dialog);
        });
}

std::optional<AnsiString> ShowFileDialog(QWidget* parent, const FileDialogRequest& request) {
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(request.kind == FileDialogRequest::Kind::Save ? QFileDialog::AcceptSave
                                                                       : QFileDialog::AcceptOpen);
    if (request.kind == FileDialogRequest::Kind::Folder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    dialog.setNameFilters(NameFilters(request.filter));
    QString suffix = ToQString(request.defaultExt);
    if (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    dialog.setDirectory(StartFolder(request));
    if (!request.fileName.empty())
        dialog.selectFile(ToQString(ExtractFileName(request.fileName)));
    SizeFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // Qt names files with '/' everywhere; the program's paths use the platform's own delimiter.
    const QString chosen = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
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
