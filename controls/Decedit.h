#pragma once
// TCustomDecEdit: a one-line entry field for one bounded number, either a real
// shown with a fixed number of decimals (FDecimals > 0) or a 32-bit integer
// (FDecimals = 0). The number is kept beside the text; entering the field
// rebuilds the text, every key release makes the number follow the text, and
// leaving the field accepts a normalised text or refuses it and keeps the focus.
#include "platform/text/AnsiString.h"

#include <QColor>
#include <QLineEdit>
#include <cstdint>
#include <functional>

class QFocusEvent;
class QKeyEvent;
class QMouseEvent;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

class TCustomDecEdit;
// Change notification: the field and its number before the change (an integer
// converted to double in integer mode).
using TDecEditChangeEvent = std::function<void(TCustomDecEdit* Sender, double Previous)>;

class TCustomDecEdit : public QLineEdit {
    Q_OBJECT
    // Hides QLineEdit's limit, which would also cut texts set by the program.
    Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength)

public:
    explicit TCustomDecEdit(QWidget* parent = nullptr);
    ~TCustomDecEdit() override;

    double RealValue() const { return FRealValue; }
    std::int32_t IntValue() const { return FIntValue; }
    double MaxValue() const { return FMaxValue; }
    double MinValue() const { return FMinValue; }
    std::int16_t Decimals() const { return FDecimals; }
    const AnsiString& Version() const { return FVersion; }

    bool AutoCorrect() const { return FAutoCorrect; }
    void SetAutoCorrect(bool value) { FAutoCorrect = value; }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    void SetOnValueChange(TDecEditChangeEvent handler) { FOnValueChange = std::move(handler); }

    // Colour of the text; red marks an out-of-range number that was accepted.
    QColor FontColor() const;
    void SetFontColor(const QColor& color);

    // The number of characters the user can type. Texts set by the program
    // (the normalised number) are never cut to it.
    int maxLength() const { return FMaxLength; }
    void setMaxLength(int length);

    void SetDecimals(std::int16_t value);
    void SetRealValue(double value);
    void SetIntValue(std::int32_t value);
    void SetMaxValue(double value);
    void SetMinValue(double value);
    // Applies the bounds again to the current number, without notification.
    void Revalidate();
    // Rounds half away from zero.
    static std::int32_t RoundToInt(double value);

    // Loading as from a form resource: while loading, Revalidate does nothing;
    // EndLoading runs Loaded, which applies bounds and number to each other.
    void BeginLoading() { FLoading = true; }
    void EndLoading();
    bool IsLoading() const { return FLoading; }

Q_SIGNALS:
    // The field was entered (after its text was rebuilt from the number).
    void entered();
    // The field was left with an accepted text (never after a refusal).
    void exited();
    // Every key press that reaches the field, Enter included, before the field
    // handles it.
    void keyPressed(QKeyEvent* event);
    // Every key release, before the number follows the text.
    void keyReleased(QKeyEvent* event);
    // The left mouse button was pressed in the field and released over it.
    void clicked();

protected:
    void UpdateText();
    // Tests the current text. `out` gets its normalised form (or the number's
    // text when refused); `final` is true when the field is being left.
    bool CheckText(AnsiString& out, bool final);
    void ErrorBeep();
    virtual void Loaded();

    // The framework's focus and key handlers, reached from the Qt events.
    void DoEnter();
    void DoExit(QFocusEvent* event);
    void KeyPress(QKeyEvent* event);
    void KeyUp(QKeyEvent* event);

    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    double FMaxValue = 0;
    double FMinValue = 0;
    std::int16_t FDecimals = 1;
    std::int32_t FIntValue = 0;
    double FRealValue = 0;
    std::int32_t FEnterIntValue = 0;
    double FEnterRealValue = 0;
    TAlignment FAlignment = taRightJustify;
    bool FAutoCorrect = true;
    QColor FNormalColor = QColor(0, 0, 0);
    AnsiString FVersion;
    TDecEditChangeEvent FOnValueChange;
    bool FEventsEnabled = false;
    bool FBeepEnabled = true;

private:
    bool IsDecimalMode() const { return FDecimals != 0; }
    double CurrentNumber() const;
    AnsiString FormatReal(double value) const;
    void StoreFormattedReal(double value, AnsiString& out);
    void SetFieldText(const AnsiString& text);
    void SyncEditLimit();
    void SoundRefusal();
    template <typename Number, typename BoundAsNumber>
    void AssignWithinBounds(Number value, Number& stored, BoundAsNumber boundAsNumber);
    void NotifyValueChange(double previous);
    void MarkInRange();
    void MarkOutOfRange();
    bool CanKeepFocus() const;
    bool TakeFocusBack();

    int FMaxLength = 8;
    bool FLoading = false;
    bool FEntered = false;
    bool FClickStarted = false;
};
