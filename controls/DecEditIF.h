#pragma once
// The real-number entry field placed on forms: TSpecializationDecEdit adds the
// range test, TCustomREdit the digit counts, the defaults of a 9999.999 field
// and the range hint, and TREdit the properties that forms set.
//
// A form configures a field as its resource would: BeginLoading(), then the
// properties in this order - setHint, setnCountTop, setnCountBtm, setdbMax,
// setdbMin, setdbValue (only those that differ from the defaults) - then
// EndLoading(). LoadREditProperties does exactly that.
#include "controls/Decedit.h"

#include <optional>

// The short part of a hint "short|long": what comes before its first '|' (the
// whole hint when it has none), double-byte characters stepped over whole, so
// a second byte 0x7C is no bar.
AnsiString ShortHint(const AnsiString& hint);

class TSpecializationDecEdit : public TCustomDecEdit {
    Q_OBJECT

public:
    using TCustomDecEdit::TCustomDecEdit;
    // True when the number lies outside the bounds.
    virtual bool IsOutOfRange() = 0;
};

class TCustomREdit : public TSpecializationDecEdit {
    Q_OBJECT

public:
    // A field of the form 9999.999: four digits before the point, three after,
    // range 0 to 9999.999, number 0, text "0.000".
    explicit TCustomREdit(QWidget* parent = nullptr);

    bool IsOutOfRange() override;
    // Hint := "%.nf～%.nf|" of the bounds, n = FDecimals, with the user's
    // decimal separator.
    void UpdateRangeHint();

    // Code page 932 hint "short|long"; the tooltip shows the short part.
    AnsiString Hint() const { return FHint; }
    void setHint(const AnsiString& hint);

protected:
    // The writes of the published properties (TREdit publishes them).
    void WriteCountTop(int value);
    void WriteCountBtm(int value);
    void WriteMax(double value);
    void WriteMin(double value);

    std::int32_t FCountTop = 4;

private:
    AnsiString FHint;
};

class TREdit : public TCustomREdit {
    Q_OBJECT

public:
    using TCustomREdit::TCustomREdit;

    int nCountTop() const { return FCountTop; }
    void setnCountTop(int value) { WriteCountTop(value); }
    int nCountBtm() const { return FDecimals; }
    void setnCountBtm(int value) { WriteCountBtm(value); }
    double dbMax() const { return FMaxValue; }
    void setdbMax(double value) { WriteMax(value); }
    double dbMin() const { return FMinValue; }
    void setdbMin(double value) { WriteMin(value); }
    double dbValue() const { return FRealValue; }
    void setdbValue(double value) { SetRealValue(value); }
};

// The properties a form resource stores for a TREdit; an unset one keeps the
// field's default and is not assigned.
struct TREditProperties {
    std::optional<AnsiString> Hint;
    std::optional<int> nCountTop;
    std::optional<int> nCountBtm;
    std::optional<double> dbMax;
    std::optional<double> dbMin;
    std::optional<double> dbValue;
};

// Assigns `p` in the order of a form resource while loading, then ends loading
// (which applies bounds and number to each other once).
void LoadREditProperties(TREdit& edit, const TREditProperties& p);
