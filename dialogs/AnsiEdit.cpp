#include "AnsiEdit.h"

#include "platform/text/Encoding.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"

#include <QFocusEvent>
#include <QValidator>

namespace {

constexpr char16_t EscapedByteBase = 0xF700;

bool IsEscapedByte(QChar c) {
    return c.unicode() >= EscapedByteBase && c.unicode() <= EscapedByteBase + 0xFF;
}

// Length of the character that starts at `pos`: a lead byte takes the next
// byte with it, whatever its value.
std::size_t CharLength(const AnsiString& bytes, std::size_t pos) {
    const bool lead = IsLeadByte(static_cast<unsigned char>(bytes[pos]));
    return lead && pos + 1 < bytes.size() ? 2 : 1;
}

void AppendEscaped(QString& text, const AnsiString& unit) {
    for (char byte : unit)
        text += QChar(static_cast<char16_t>(EscapedByteBase + static_cast<unsigned char>(byte)));
}

// A line break or the end-of-file byte 0x1A, as such or as the escape of its byte.
bool IsLineBreak(QChar c) {
    for (const char16_t breaking : {u'\r', u'\n', u'\x1A'})
        if (c.unicode() == breaking || c.unicode() == EscapedByteBase + breaking)
            return true;
    return false;
}

// A single-line field holds no line break: a pasted one is dropped, since a
// value with a line break (or 0x1A, which ends a table file) would break its
// record line in the table file. Every other edit that leaves a character the
// field cannot write back is refused.
class Cp932Validator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override {
        for (qsizetype i = input.size() - 1; i >= 0; --i) {
            if (IsLineBreak(input[i])) {
                input.remove(i, 1);
                if (pos > i)
                    --pos;
            }
        }
        return EditTextToAnsi(input) ? Acceptable : Invalid;
    }
};

bool IsWithinWindow(const QFocusEvent* event) {
    return event->reason() != Qt::ActiveWindowFocusReason &&
           event->reason() != Qt::PopupFocusReason;
}

} // namespace

QString AnsiToEditText(const AnsiString& bytes) {
    if (const auto whole = Cp932ToUtf8(bytes))
        return QString::fromStdString(*whole);
    QString text;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const AnsiString unit = bytes.substr(pos, CharLength(bytes, pos));
        if (const auto converted = Cp932ToUtf8(unit))
            text += QString::fromStdString(*converted);
        else
            AppendEscaped(text, unit);
        pos += unit.size();
    }
    return text;
}

std::optional<AnsiString> EditTextToAnsi(const QString& text) {
    AnsiString bytes;
    QString run;
    const auto flushRun = [&]() {
        if (run.isEmpty())
            return true;
        const std::optional<AnsiString> converted = FromQString(run);
        if (!converted)
            return false;
        bytes += *converted;
        run.clear();
        return true;
    };
    for (QChar c : text) {
        if (!IsEscapedByte(c)) {
            run += c;
            continue;
        }
        if (!flushRun())
            return std::nullopt;
        bytes += static_cast<char>(c.unicode() - EscapedByteBase);
    }
    if (!flushRun())
        return std::nullopt;
    return bytes;
}

TAnsiEdit::TAnsiEdit(QWidget* parent) : QLineEdit(parent) {
    setValidator(new Cp932Validator(this));
    // A refused character beeps, as an edit control does, so the user knows
    // why nothing appeared.
    connect(this, &QLineEdit::inputRejected, this, [] { MessageBeep(MB_OK); });
}

void TAnsiEdit::SetAnsiValue(const AnsiString& value) {
    FOriginal = value;
    FOriginalText = AnsiToEditText(value);
    setText(FOriginalText);
}

AnsiString TAnsiEdit::AnsiValue() const {
    if (text() == FOriginalText)
        return FOriginal;
    // The validator lets no other text through; a text set by the program
    // that code page 932 cannot hold keeps the original bytes.
    return EditTextToAnsi(text()).value_or(FOriginal);
}

void TAnsiEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (IsWithinWindow(event))
        Q_EMIT entered();
}

void TAnsiEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (IsWithinWindow(event))
        Q_EMIT exited();
}
