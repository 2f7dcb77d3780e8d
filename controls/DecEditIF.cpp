/*
 * Turns digit counts and bounds into a number field's length limit, rounding and range tooltip.
 * Each bound goes to the base class, which re-checks the number unless loading, before the hint is
 * rebuilt.
 */
#include "DecEditIF.h"

#include "platform/text/NumberText.h"
#include "platform/ui/QtText.h"

namespace {

// "～" in code page 932.
const AnsiString kRangeMark = "\x81\x60";

} // namespace

AnsiString ShortHint(const AnsiString& hint) {
    for (std::size_t pos = 0; pos < hint.size(); ++pos) {
        if (hint[pos] == '|')
            return hint.substr(0, pos);
        if (IsLeadByte(static_cast<unsigned char>(hint[pos])))
            ++pos;
    }
    return hint;
}

TCustomREdit::TCustomREdit(QWidget* parent) : TSpecializationDecEdit(parent) {
    FCountTop = 4;
    // Decimals come before the bound because WriteMax formats the hint with FDecimals.
    SetDecimals(3);
    WriteMax(9999.999);
}

bool TCustomREdit::IsOutOfRange() {
    return FMinValue > FRealValue || FRealValue > FMaxValue;
}

void TCustomREdit::UpdateRangeHint() {
    const char separator = DecimalSeparator();
    setHint(FormatFixed(FMinValue, FDecimals, separator) + kRangeMark +
            FormatFixed(FMaxValue, FDecimals, separator) + "|");
}

void TCustomREdit::setHint(const AnsiString& hint) {
    FHint = hint;
    setToolTip(ToQString(ShortHint(hint)));
}

void TCustomREdit::WriteCountTop(int value) {
    // The extra one is the decimal point: 4 + 3 + 1 = 8 characters.
    setMaxLength(value + FDecimals + 1);
    FCountTop = value;
}

void TCustomREdit::WriteCountBtm(int value) {
    setMaxLength(FCountTop + value + 1);
    SetDecimals(static_cast<std::int16_t>(value));
}

void TCustomREdit::WriteMax(double value) {
    SetMaxValue(value);
    UpdateRangeHint();
}

void TCustomREdit::WriteMin(double value) {
    SetMinValue(value);
    UpdateRangeHint();
}

void LoadREditProperties(TREdit& edit, const TREditProperties& p) {
    edit.BeginLoading();
    // Either bound assigned below replaces this hint, so it lasts only without them.
    if (p.Hint)
        edit.setHint(*p.Hint);
    if (p.nCountTop)
        edit.setnCountTop(*p.nCountTop);
    if (p.nCountBtm)
        edit.setnCountBtm(*p.nCountBtm);
    if (p.dbMax)
        edit.setdbMax(*p.dbMax);
    if (p.dbMin)
        edit.setdbMin(*p.dbMin);
    // With auto-correct on, this clamps even while loading: 20000 assigned before a dbMax of 50000
    // would become 9999.999.
    if (p.dbValue)
        edit.setdbValue(*p.dbValue);
    edit.EndLoading();
}
