/*
 * Turns typing, the arrow buttons and the Return key into searches of the list. An edit hands its
 * text to the finder, which answers with a row number or -1; ShowMatch then selects and scrolls to
 * that row, and UpdateStatus writes the count. Changes that come from elsewhere, in the rows or in
 * the selection, go through ScheduleStatusUpdate instead, which refreshes the count once control
 * is back in the event loop.
 */
#include "FindBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace {

const QColor NoMatchBase(255, 224, 224);

// Without a focus policy of its own the button leaves the caret in the search field when clicked,
// so typing can go on.
QToolButton* MakeToolButton(QWidget* parent, const QIcon& icon, const char* hint) {
    auto* button = new QToolButton(parent);
    button->setIcon(icon);
    button->setAutoRaise(true);
    button->setToolTip(QString::fromUtf8(hint));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// The finder's row numbers go to the list unchanged, so `rows` must be the model that `listView`
// shows, without a sorting or filtering proxy between.
TFindBar::TFindBar(const TMaterialListModel& rows, TListView& listView, QWidget* parent)
    : QFrame(parent), list(listView), finder(rows) {
    auto* caption = new QLabel(QStringLiteral("検索:"), this);
    Edit = new QLineEdit(this);
    Edit->setClearButtonEnabled(true);
    Edit->setPlaceholderText(QStringLiteral("工法名、メーカー名、電話、ホームページ…"));
    Edit->setFixedWidth(260);
    caption->setBuddy(Edit);
    PreviousButton =
        MakeToolButton(this, style()->standardIcon(QStyle::SP_ArrowUp), "前を検索 (Shift+F3)");
    NextButton = MakeToolButton(this, style()->standardIcon(QStyle::SP_ArrowDown), "次を検索 (F3)");
    Status = new QLabel(this);
    Status->setMinimumWidth(90);
    CloseButton = MakeToolButton(this, style()->standardIcon(QStyle::SP_DialogCloseButton),
                                 "検索を閉じる (Esc)");

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 4, 3);
    layout->setSpacing(4);
    layout->addWidget(caption);
    layout->addWidget(Edit);
    layout->addWidget(PreviousButton);
    layout->addWidget(NextButton);
    layout->addSpacing(6);
    layout->addWidget(Status);
    layout->addStretch();
    layout->addWidget(CloseButton);
    hide();

    // Esc closes the bar wherever the focus is in the window, while it is shown.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &TFindBar::Close);
    connect(Edit, &QLineEdit::textEdited, this, &TFindBar::TextEdited);
    connect(PreviousButton, &QToolButton::clicked, this, &TFindBar::FindPrevious);
    connect(NextButton, &QToolButton::clicked, this, &TFindBar::FindNext);
    connect(CloseButton, &QToolButton::clicked, this, &TFindBar::Close);
    connect(&finder, &TRowFinder::RowsChanged, this, &TFindBar::ScheduleStatusUpdate);
    // The place "n" follows the selection, wherever it comes from.
    if (QItemSelectionModel* selection = list.selectionModel())
        connect(selection, &QItemSelectionModel::selectionChanged, this,
                &TFindBar::ScheduleStatusUpdate);
}

QString TFindBar::StatusText() const {
    return Status->text();
}

void TFindBar::Open() {
    // Only a hidden bar switches the list's display; opening it again just selects the text for
    // retyping.
    if (isHidden()) {
        show();
        list.ShowSelectionWithoutFocus(true);
    }
    Edit->setFocus(Qt::ShortcutFocusReason);
    Edit->selectAll();
    UpdateStatus();
}

void TFindBar::Close() {
    if (isHidden())
        return;
    hide();
    list.ShowSelectionWithoutFocus(false);
    list.setFocus(Qt::OtherFocusReason);
}

void TFindBar::FindNext() {
    Find(true);
}

void TFindBar::FindPrevious() {
    Find(false);
}

void TFindBar::Find(bool forward) {
    if (isHidden() || !finder.HasQuery())
        Open();
    // Open leaves an earlier query in place, so a reopened bar searches on at once; with no text
    // it only waits for typing.
    if (!finder.HasQuery())
        return;
    const int from = list.SelectedRow();
    ShowMatch(forward ? finder.Next(from) : finder.Previous(from));
}

void TFindBar::TextEdited() {
    finder.SetQuery(Edit->text());
    // While the text grows, the selected row stays as long as it still matches.
    ShowMatch(finder.HasQuery() ? finder.Next(list.SelectedRow(), true) : -1);
}

void TFindBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (event->modifiers() & Qt::ShiftModifier)
            FindPrevious();
        else
            FindNext();
        return;
    }
    QFrame::keyPressEvent(event);
}

void TFindBar::ShowMatch(int row) {
    if (row >= 0) {
        list.SelectRow(row);
        list.scrollTo(list.model()->index(row, 0));
    }
    // Called directly because selecting the row that is already selected emits no
    // selectionChanged.
    UpdateStatus();
}

// Many signals in a row, as from a removal in several runs, give one update. A hidden bar needs
// none, since Open writes the count itself.
void TFindBar::ScheduleStatusUpdate() {
    if (statusUpdatePending || isHidden())
        return;
    statusUpdatePending = true;
    QTimer::singleShot(0, this, [this] {
        statusUpdatePending = false;
        UpdateStatus();
    });
}

void TFindBar::UpdateStatus() {
    const bool found = !finder.HasQuery() || finder.MatchCount() > 0;
    // Starts from the bar's own palette, so the tint goes as soon as a row matches again.
    QPalette shades = palette();
    if (!found)
        shades.setColor(QPalette::Base, NoMatchBase);
    Edit->setPalette(shades);
    if (!finder.HasQuery()) {
        Status->clear();
    } else if (!found) {
        Status->setText(QStringLiteral("見つかりません"));
    } else {
        // With matches in rows 2, 5 and 9, selecting row 5 gives place 1 and shows "2 / 3"; a
        // selected row that does not match shows "- / 3".
        const int place = finder.PlaceOf(list.SelectedRow());
        Status->setText(QStringLiteral("%1 / %2")
                            .arg(place >= 0 ? QString::number(place + 1) : QStringLiteral("-"))
                            .arg(finder.MatchCount()));
    }
}
