#include "Decedit.h"

#include "platform/text/NumberText.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QColor clRed(255, 0, 0);
// The longest text a QLineEdit holds.
constexpr int kLineEditLimit = 32767;

AnsiString WithoutSpaces(AnsiString text) {
    std::erase(text, ' ');
    return text;
}

// Focus that leaves or returns with the whole window (another window was
// activated, a popup opened) is no move of the focus inside the form: the
// field is neither left nor entered.
bool IsWindowFocusChange(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
           reason == Qt::MenuBarFocusReason;
}

bool IsEnterKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// The run-time's conversion of a real to a 32-bit integer: truncated toward
// zero, and only the low 32 bits kept.
std::int32_t TruncToInt32(double value) {
    constexpr double kInt64Limit = 9223372036854775808.0; // 2^63
    const double t = std::trunc(value);
    if (std::isnan(t))
        return 0;
    std::int64_t wide;
    if (t >= kInt64Limit)
        wide = std::numeric_limits<std::int64_t>::max();
    else if (t < -kInt64Limit)
        wide = std::numeric_limits<std::int64_t>::min();
    else
        wide = static_cast<std::int64_t>(t);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(wide));
}

Qt::Alignment ToQtAlignment(TAlignment alignment) {
    switch (alignment) {
    case taLeftJustify:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case taCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case taRightJustify:
        break;
    }
    return Qt::AlignRight | Qt::AlignVCenter;
}

} // namespace

TCustomDecEdit::TCustomDecEdit(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, &TCustomDecEdit::SyncEditLimit);
    FBeepEnabled = true;
    setMaxLength(8);
    FDecimals = 1;
    resize(70, height());
    FIntValue = 0;
    FRealValue = 0;
    SetAlignment(taRightJustify);
    FAutoCorrect = true;
    UpdateText();
    FVersion = "1.05";
    FEventsEnabled = true;
}

TCustomDecEdit::~TCustomDecEdit() = default;

void TCustomDecEdit::SetAlignment(TAlignment value) {
    FAlignment = value;
    setAlignment(ToQtAlignment(value));
}

QColor TCustomDecEdit::FontColor() const {
    return palette().color(QPalette::Text);
}

void TCustomDecEdit::SetFontColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Text, color);
    setPalette(p);
}

void TCustomDecEdit::setMaxLength(int length) {
    FMaxLength = length;
    SyncEditLimit();
}

// QLineEdit cuts every text, also one set by the program, to its own limit.
// The limit the user meets is MaxLength; a longer text set by the program is
// kept whole by raising QLineEdit's limit to its length (no room to type more),
// and lowered again as the user shortens it.
void TCustomDecEdit::SyncEditLimit() {
    const int typingLimit = FMaxLength > 0 ? std::min(FMaxLength, kLineEditLimit) : kLineEditLimit;
    const int wanted = std::max(typingLimit, static_cast<int>(text().size()));
    if (QLineEdit::maxLength() == wanted)
        return;
    // Setting QLineEdit's limit resets the cursor and selection; keep them.
    const int cursor = cursorPosition();
    const int selStart = selectionStart();
    const int selLength = static_cast<int>(selectedText().size());
    QLineEdit::setMaxLength(wanted);
    if (selLength > 0 && cursor == selStart)
        setSelection(selStart + selLength, -selLength);
    else if (selLength > 0)
        setSelection(selStart, selLength);
    else
        setCursorPosition(cursor);
}

void TCustomDecEdit::SetFieldText(const AnsiString& text) {
    const QString shown = ToQString(text);
    if (QLineEdit::maxLength() < shown.size())
        QLineEdit::setMaxLength(static_cast<int>(shown.size()));
    setText(shown);
}

double TCustomDecEdit::CurrentNumber() const {
    return IsDecimalMode() ? FRealValue : static_cast<double>(FIntValue);
}

AnsiString TCustomDecEdit::FormatReal(double value) const {
    return WithoutSpaces(FormatFixed(value, FDecimals, '.'));
}

// The formatted number is read back, so the stored number is the one shown.
void TCustomDecEdit::StoreFormattedReal(double value, AnsiString& out) {
    out = FormatReal(value);
    double shown = 0;
    if (TryReadFieldReal(out, shown))
        FRealValue = shown;
}

void TCustomDecEdit::UpdateText() {
    AnsiString text;
    if (IsDecimalMode())
        StoreFormattedReal(FRealValue, text);
    else
        text = FormatInt(FIntValue);
    SetFieldText(WithoutSpaces(text));
}

void TCustomDecEdit::ErrorBeep() {
    if (isVisible())
        MessageBeep(0);
}

void TCustomDecEdit::SoundRefusal() {
    if (FBeepEnabled)
        ErrorBeep();
}

void TCustomDecEdit::NotifyValueChange(double previous) {
    if (FEventsEnabled && FOnValueChange)
        FOnValueChange(this, previous);
}

void TCustomDecEdit::MarkInRange() {
    if (FontColor() == clRed)
        SetFontColor(FNormalColor);
}

void TCustomDecEdit::MarkOutOfRange() {
    if (FontColor() != clRed)
        FNormalColor = FontColor();
    SetFontColor(clRed);
}

bool TCustomDecEdit::CheckText(AnsiString& out, bool final) {
    bool accepted = true;
    bool inRange = true;
    // A text the code page cannot hold reads as nothing.
    const std::optional<AnsiString> typed = FromQString(text());

    double v = 0;
    bool read = false;
    std::int32_t n = 0;
    if (typed && *typed == "-")
        read = true;
    else if (typed)
        read = TryReadFieldReal(*typed, v);
    // A hexadecimal text is no real, but in integer mode its number is tested
    // against the bounds like any other.
    if (!read && !IsDecimalMode() && typed && TryReadInt(*typed, n)) {
        v = n;
        read = true;
    }

    const double previous = CurrentNumber();

    if (read && (v > FMaxValue || v < FMinValue)) {
        inRange = false;
        if (IsDecimalMode()) {
            // Below the minimum while typing is the start of a longer number.
            if (v >= FMinValue || final)
                SoundRefusal();
            out = FormatReal(FRealValue);
            accepted = false;
        }
        if (FAutoCorrect) {
            MarkInRange();
        } else {
            accepted = true;
            inRange = true;
            StoreFormattedReal(v, out);
            MarkOutOfRange();
        }
    } else if (read) {
        MarkInRange();
        if (IsDecimalMode())
            StoreFormattedReal(v, out);
    }

    if (!read && IsDecimalMode()) {
        SoundRefusal();
        out = FormatReal(FRealValue);
        accepted = false;
    }

    if (!IsDecimalMode()) {
        if (typed && TryReadInt(*typed, n) && inRange) {
            out = FormatInt(n);
            FIntValue = n;
        } else {
            SoundRefusal();
            out = FormatInt(FIntValue);
            accepted = false;
        }
    }

    out = WithoutSpaces(out);
    NotifyValueChange(previous);
    return accepted;
}

void TCustomDecEdit::SetDecimals(std::int16_t value) {
    if (value == FDecimals)
        return;
    FDecimals = value;
    UpdateText();
}

void TCustomDecEdit::SetRealValue(double value) {
    AssignWithinBounds(value, FRealValue, [](double bound) { return bound; });
}

void TCustomDecEdit::SetIntValue(std::int32_t value) {
    AssignWithinBounds(value, FIntValue, TruncToInt32);
}

// Both modes assign their number the same way; `boundAsNumber` turns a bound
// into the mode's number (an integer takes the bound truncated).
template <typename Number, typename BoundAsNumber>
void TCustomDecEdit::AssignWithinBounds(Number value, Number& stored, BoundAsNumber boundAsNumber) {
    if (value == stored)
        return;
    bool inRange = true;
    if (value > FMaxValue) {
        inRange = false;
        if (FAutoCorrect) {
            SoundRefusal();
            value = boundAsNumber(FMaxValue);
        }
    }
    if (value < FMinValue) {
        inRange = false;
        if (FAutoCorrect) {
            SoundRefusal();
            value = boundAsNumber(FMinValue);
        }
    }
    if (inRange || FAutoCorrect)
        MarkInRange();
    else
        MarkOutOfRange();
    const double previous = static_cast<double>(stored);
    stored = value;
    UpdateText();
    NotifyValueChange(previous);
}

void TCustomDecEdit::SetMaxValue(double value) {
    FMaxValue = value;
    Revalidate();
}

void TCustomDecEdit::SetMinValue(double value) {
    FMinValue = value;
    Revalidate();
}

// The number is moved one unit away first, so that the setter does not take it
// for unchanged and passes it through the bounds, colour and text again.
void TCustomDecEdit::Revalidate() {
    if (FLoading)
        return;
    FEventsEnabled = false;
    if (IsDecimalMode()) {
        const double t = FRealValue;
        FRealValue = t - 1;
        SetRealValue(t);
    } else {
        const std::int32_t t = FIntValue;
        FIntValue = RoundToInt(static_cast<double>(t) - 1);
        SetIntValue(RoundToInt(t));
    }
    FEventsEnabled = true;
}

std::int32_t TCustomDecEdit::RoundToInt(double value) {
    return TruncToInt32(value < 0 ? value - 0.5 : value + 0.5);
}

void TCustomDecEdit::EndLoading() {
    FLoading = false;
    Loaded();
}

void TCustomDecEdit::Loaded() {
    Revalidate();
}

void TCustomDecEdit::DoEnter() {
    UpdateText();
    FEntered = true;
    Q_EMIT entered();
    selectAll();
    FEnterIntValue = FIntValue;
    FEnterRealValue = FRealValue;
}

void TCustomDecEdit::DoExit(QFocusEvent* event) {
    // A field that is being hidden or disabled, or whose window is not active,
    // cannot keep the focus: it refuses a text silently and lets the focus go.
    const bool canKeepFocus = CanKeepFocus();
    const bool beepEnabled = FBeepEnabled;
    FBeepEnabled = beepEnabled && canKeepFocus;
    AnsiString out;
    const bool accepted = CheckText(out, true);
    FBeepEnabled = beepEnabled;
    if (accepted) {
        SetFieldText(out);
        QLineEdit::focusOutEvent(event);
        Q_EMIT exited();
        return;
    }
    FIntValue = FEnterIntValue;
    FRealValue = FEnterRealValue;
    if (canKeepFocus && TakeFocusBack()) {
        selectAll();
        return;
    }
    // The focus goes, but the number stays the one from the entry.
    UpdateText();
    QLineEdit::focusOutEvent(event);
}

// Qt has already made the widget that gets the focus the focus widget, and
// sends it its focus-in only if it still is once this field's focus-out has
// returned. Taking the focus without a reason makes this field the focus widget
// again without sending that widget any event; the field then handles its own
// entry as for any focus-in.
bool TCustomDecEdit::TakeFocusBack() {
    setFocus(Qt::NoFocusReason);
    if (QApplication::focusWidget() != this)
        return false;
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    focusInEvent(&in);
    return true;
}

bool TCustomDecEdit::CanKeepFocus() const {
    return isVisible() && isEnabled() && isActiveWindow();
}

void TCustomDecEdit::KeyPress(QKeyEvent* event) {
    Q_EMIT keyPressed(event);
    if (IsEnterKey(event)) {
        // Enter inserts nothing; ignored, it goes on to the window, where a
        // dialog clicks its default button.
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TCustomDecEdit::KeyUp(QKeyEvent* event) {
    Q_EMIT keyReleased(event);
    const bool beepEnabled = FBeepEnabled;
    FBeepEnabled = false;
    AnsiString ignored;
    CheckText(ignored, false);
    FBeepEnabled = beepEnabled;
}

void TCustomDecEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (IsWindowFocusChange(event->reason()) && FEntered)
        return;
    DoEnter();
}

void TCustomDecEdit::focusOutEvent(QFocusEvent* event) {
    if (IsWindowFocusChange(event->reason())) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    FEntered = false;
    DoExit(event);
}

void TCustomDecEdit::keyPressEvent(QKeyEvent* event) {
    KeyPress(event);
}

void TCustomDecEdit::keyReleaseEvent(QKeyEvent* event) {
    QLineEdit::keyReleaseEvent(event);
    // An auto-repeated key is released once, at its end.
    if (event->isAutoRepeat())
        return;
    KeyUp(event);
}

void TCustomDecEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        FClickStarted = true;
}

// A click: the press was in the field and the release is over it too.
void TCustomDecEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const bool click = FClickStarted && rect().contains(event->position().toPoint());
    FClickStarted = false;
    if (click)
        Q_EMIT clicked();
}
