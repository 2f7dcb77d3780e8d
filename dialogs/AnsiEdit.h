#pragma once
// Single-line edit for a code page 932 text of the model.
//
// The field shows the bytes it was given and writes back exactly those bytes
// as long as the user has not changed the text. It takes only characters that
// code page 932 can hold: a typed or pasted text with any other character is
// refused with a beep, as an ANSI edit control would. Bytes that are not valid code page
// 932 show as private-use characters (U+F700 + byte) and are written back as
// the same bytes, also when the user edits around them.
#include "platform/text/AnsiString.h"

#include <QLineEdit>
#include <optional>

// The display text of `bytes`, invalid bytes escaped as U+F700 + byte.
QString AnsiToEditText(const AnsiString& bytes);
// The bytes of an edit text; nullopt when it holds a character that code page
// 932 cannot hold (and that is no escaped byte).
std::optional<AnsiString> EditTextToAnsi(const QString& text);

class TAnsiEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TAnsiEdit(QWidget* parent = nullptr);

    // Shows `value` and remembers its bytes as the original.
    void SetAnsiValue(const AnsiString& value);
    // The original bytes while the text is unchanged, else the edited text in
    // code page 932.
    AnsiString AnsiValue() const;

Q_SIGNALS:
    // The field got or lost the focus within its window (not when the whole
    // window is activated or deactivated, nor for a popup menu).
    void entered();
    void exited();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    AnsiString FOriginal;
    QString FOriginalText;
};
