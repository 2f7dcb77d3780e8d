// Numeric entry fields: number text rules, bounds, colour, notification, the
// focus cycle with its refusal, and the real-number field's properties.
#include "ScriptedUi.h"
#include "controls/DecEditIF.h"
#include "platform/text/NumberText.h"
#include "platform/ui/QtText.h"

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>
#include <cmath>
#include <map>
#include <memory>

namespace {

// Drives the number fields TCustomDecEdit and TREdit and checks their text, number, colour, beeps
// and notifications after each step. Some tests call a field directly; the focus tests send real
// key and mouse events to a shown Form, where the field sits between other widgets. ProbeEdit
// opens protected parts of the field, FocusCounter records what the neighbours receive, and
// ScriptedUi counts beeps. A beep needs a field on the screen, so tests choose when to show the
// window. The decimal separator is shared by all tests and is set back before each one.
const QColor clRed(255, 0, 0);
const QColor clBlack(0, 0, 0);

// Reaches the operations a field keeps to itself.
class ProbeEdit : public TREdit {
public:
    using TCustomDecEdit::CheckText;
    using TCustomDecEdit::UpdateText;
    using TREdit::TREdit;
    // Read after bound changes and loads, to see that a step which must not notify has left
    // notifications switched on.
    bool EventsEnabled() const { return FEventsEnabled; }
    // The number the field held when it got the focus; a refused exit goes back to it.
    double EnterRealValue() const { return FEnterRealValue; }
};

// Counts the focus events each watched widget receives.
class FocusCounter : public QObject {
public:
    // Qt drops the filter by itself when the counter is destroyed, which in Form happens before
    // the widgets go.
    void Watch(QWidget* w) { w->installEventFilter(this); }
    int In(QObject* w) const { return Count(w, QEvent::FocusIn); }
    int Out(QObject* w) const { return Count(w, QEvent::FocusOut); }
    void Reset() { counts.clear(); }

protected:
    // Returns false so that the event still reaches the widget. Returning true would swallow it
    // and change the focus behaviour being measured.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            ++counts[{watched, event->type()}];
        return false;
    }

private:
    int Count(QObject* w, QEvent::Type type) const {
        // Looks up without inserting, since the method is const; a widget that got no such event
        // counts as 0.
        const auto it = counts.find({w, type});
        return it == counts.end() ? 0 : it->second;
    }
    std::map<std::pair<QObject*, QEvent::Type>, int> counts;
};

// A shown, active window: a line edit before the field, the field, a line
// edit after it and a push button, in that focus order.
struct Form {
    // Owns the four widgets below as their parent, so the raw pointers need no delete. Being the
    // first member, it is destroyed last.
    QWidget window;
    // The order in which these children are created is the Tab order, so moving a line here
    // changes what Tab and Backtab reach in the tests.
    QLineEdit* before = new QLineEdit(&window);
    ProbeEdit* field = new ProbeEdit(&window);
    QLineEdit* after = new QLineEdit(&window);
    QPushButton* button = new QPushButton(QStringLiteral("OK"), &window);
    FocusCounter focus;
    int entered = 0;
    int exited = 0;

    Form() {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(field),
                           static_cast<QWidget*>(after), static_cast<QWidget*>(button)})
            layout->addWidget(w);
        // Makes the button take focus by click as well as by Tab on platforms where buttons do not
        // do so by default. The refused click on the button would otherwise prove nothing.
        button->setFocusPolicy(Qt::StrongFocus);
        // The field is left out: its own comings and goings are counted through its entered and
        // exited signals.
        for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(after),
                           static_cast<QWidget*>(button)})
            focus.Watch(w);
        QObject::connect(field, &TCustomDecEdit::entered, [this] { ++entered; });
        QObject::connect(field, &TCustomDecEdit::exited, [this] { ++exited; });
    }
    // Shows the window and puts the focus on the line edit before the field.
    bool Show() {
        // Key events need an active window and a focused widget. The result is false when the
        // window system does not activate the window, and tests must stop there.
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        before->setFocus(Qt::OtherFocusReason);
        return QApplication::focusWidget() == before;
    }
    // Keys go to the window and not to a chosen widget, so Qt delivers them to whichever widget
    // has the focus, as with a real keyboard. The handle exists only once the window has been
    // shown.
    QWindow* Handle() { return window.windowHandle(); }
    void Key(Qt::Key key) { QTest::keyClick(Handle(), key); }
    // Each character is a press and a release. The release matters, because the field updates its
    // number and notifies on it.
    void Type(const char* keys) {
        for (const char* k = keys; *k; ++k)
            QTest::keyClick(Handle(), *k);
    }
    // Tabs from the line edit before into the field.
    void EnterField() { Key(Qt::Key_Tab); }
    // Called after the setup steps, so that the first entry into the field is not counted with the
    // move under test.
    void ResetCounts() {
        focus.Reset();
        entered = 0;
        exited = 0;
    }
};

// A macro, because QVERIFY2 returns from the function it stands in; inside a helper it would leave
// only the helper and the test would go on without a window.
#define SHOW_FORM(form) QVERIFY2((form).Show(), "window could not be activated")

QString Text(const char* ascii) {
    return QString::fromLatin1(ascii);
}

} // namespace

class TestControls : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { SetDecimalSeparator('.'); }
    // Runs before each test and so undoes the comma that hintUsesUserDecimalSeparator sets.
    void init() { SetDecimalSeparator('.'); }

    void customDecEditStartsAsCreated();
    void newREditHasItsDefaults();
    void roundToInt_data();
    void roundToInt();

    void checkText_data();
    void checkText();
    void checkTextKeepsNegativeZero();
    void checkTextReturnsRedToNormalColour();
    void checkTextNotifiesWithPreviousNumber();

    void setRealValue_data();
    void setRealValue();
    void setRealValueWithCrossedBoundsBeepsTwice();
    void setRealValueSameNumberDoesNothing();
    void setRealValueOutOfRangeWithoutAutoCorrectTurnsRed();
    void setIntValueUsesTruncatedBounds();
    void setDecimalsRebuildsOnlyOnChange();
    void revalidateClampsWithoutNotification();
    void loadingDefersRevalidate();
    void alignment_data();
    void alignment();

    void typingFollowsTheNumberAndStopsAtMaxLength();
    void sizeFieldTakesSevenCharacters();
    void textLongerThanMaxLengthIsKeptWhole();
    void enteringRebuildsTextAndSelectsAll();
    void leavingAcceptsNormalisedText();
    void refusedExitKeepsTheFocus_data();
    void refusedExitKeepsTheFocus();
    void refusedExitThenValidTextLeaves();
    void refusedExitNotifiesAndRestoresEntryNumber();
    void windowDeactivationIsNoExit();
    void disablingDoesNotFightForFocus();
    void enterInsertsNothingButKeyPressHandlersSeeIt();
    void enterClicksTheDialogDefaultButton();
    void keyReleaseNotifiesEveryKey();

    void digitCounts_data();
    void digitCounts();
    void boundsRebuildHint_data();
    void boundsRebuildHint();
    void hintUsesUserDecimalSeparator();
    void countBtmKeepsHintUntilBoundWritten();
    void countBtmZeroSwitchesToIntegerMode();
    void dbValueClampsWithBeepOnlyOnScreen();
    void dbMaxClampsLoadedField();
    void isOutOfRange_data();
    void isOutOfRange();
    void dialogFieldsAsLoaded_data();
    void dialogFieldsAsLoaded();
    void toolTipIsTheShortHint_data();
    void toolTipIsTheShortHint();
    void clickIsAPressAndAReleaseOverTheField_data();
    void clickIsAPressAndAReleaseOverTheField();
};

// ---------------------------------------------------------------- creation

void TestControls::customDecEditStartsAsCreated() {
    // The base class begins with one decimal and both bounds at 0. TREdit changes this to three
    // decimals and 0 to 9999.999, as the next test shows.
    TCustomDecEdit edit;
    QCOMPARE(edit.text(), Text("0.0"));
    QCOMPARE(edit.Decimals(), std::int16_t(1));
    QCOMPARE(edit.maxLength(), 8);
    QCOMPARE(edit.width(), 70);
    QCOMPARE(edit.MaxValue(), 0.0);
    QCOMPARE(edit.MinValue(), 0.0);
    QCOMPARE(edit.RealValue(), 0.0);
    QCOMPARE(edit.IntValue(), 0);
    QCOMPARE(edit.Alignment(), taRightJustify);
    QVERIFY(edit.alignment() & Qt::AlignRight);
    QVERIFY(edit.AutoCorrect());
    QCOMPARE(edit.Version(), AnsiString("1.05"));
    QCOMPARE(edit.FontColor(), clBlack);
}

void TestControls::newREditHasItsDefaults() {
    ScriptedUi ui;
    ProbeEdit edit;
    QCOMPARE(edit.text(), Text("0.000"));
    QCOMPARE(edit.dbMin(), 0.0);
    QCOMPARE(edit.dbMax(), 9999.999);
    QCOMPARE(edit.dbValue(), 0.0);
    QCOMPARE(edit.nCountTop(), 4);
    QCOMPARE(edit.nCountBtm(), 3);
    // Four digits before the point, the point itself and three decimals: 4 + 1 + 3 = 8.
    QCOMPARE(edit.maxLength(), 8);
    // The hint is kept as code page 932 bytes with a bar at its end; the tool tip is the part
    // before the bar, as Unicode text.
    QCOMPARE(edit.Hint(), Sjis("0.000～9999.999|"));
    QCOMPARE(edit.toolTip(), Utf8("0.000～9999.999"));
    QVERIFY(edit.EventsEnabled());
    QCOMPARE(ui.Beeps(), 0);
}

void TestControls::roundToInt_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");
    // Halves go away from zero on both sides, so 2.5 gives 3 and -2.5 gives -3.
    QTest::newRow("half up") << 2.5 << 3;
    QTest::newRow("half down negative") << -2.5 << -3;
    QTest::newRow("zero") << 0.0 << 0;
    QTest::newRow("below half") << 2.4 << 2;
    QTest::newRow("below half negative") << -2.4 << -2;
    // The largest value still fits because .4 is dropped; from .5 on the result would lie outside
    // int.
    QTest::newRow("largest") << 2147483647.4 << 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int literal that could then be
    // negated.
    QTest::newRow("smallest") << -2147483648.4 << int(-2147483647 - 1);
}

void TestControls::roundToInt() {
    QFETCH(double, value);
    QFETCH(int, expected);
    QCOMPARE(TCustomDecEdit::RoundToInt(value), expected);
}

// ---------------------------------------------------------------- CheckText

void TestControls::checkText_data() {
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("maxValue");
    QTest::addColumn<bool>("autoCorrect");
    QTest::addColumn<QString>("text");
    // True for the check made on leaving, false for the check of text still being typed. The two
    // differ for a number below the minimum, which beeps only when final.
    QTest::addColumn<bool>("final");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("out");
    QTest::addColumn<double>("number");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<bool>("red");

    // Decimal mode: three decimals, 0 to 9999.999, number 7 before the test.
    const auto dec = [](const char* name, const char* text, bool final, bool accepted,
                        const char* out, double number, int beeps, bool autoCorrect = true,
                        bool red = false, double maxValue = 9999.999) {
        QTest::newRow(name) << 3 << maxValue << autoCorrect << Text(text) << final << accepted
                            << Text(out) << number << beeps << red;
    };
    dec("plain", "12.5", true, true, "12.500", 12.5, 0);
    // Leading spaces are skipped, but a trailing space or a leading tab makes the text unreadable.
    dec("leading space", " 12.5", true, true, "12.500", 12.5, 0);
    dec("trailing space", "12.5 ", true, false, "7.000", 7, 1);
    dec("leading tab", "\t12.5", true, false, "7.000", 7, 1);
    dec("comma as point", "12,5", true, false, "7.000", 7, 1);
    dec("two points", "1.2.3", true, false, "7.000", 7, 1);
    dec("letters", "abc", true, false, "7.000", 7, 1);
    dec("empty", "", true, false, "7.000", 7, 1);
    dec("hexadecimal", "$10", true, false, "7.000", 7, 1);
    // Decimal mode reads a sign, a point or an exponent without digits as zero. Integer mode
    // refuses a lone minus.
    dec("minus alone", "-", true, true, "0.000", 0, 0);
    dec("point alone", ".", true, true, "0.000", 0, 0);
    dec("exponent alone", "e5", true, true, "0.000", 0, 0);
    dec("exponent", "1e3", true, true, "1000.000", 1000, 0);
    // 2.0625 is exact in binary, so it is a true half and goes up to 2.063; rounding halves to
    // even would give 2.062.
    dec("half away from zero", "2.0625", true, true, "2.063", 2.063, 0);
    dec("smallest step", "0.0005", true, true, "0.001", 0.001, 0);
    // The double nearest to 1.2345 lies slightly below it, so this is no half and goes down to
    // 1.234.
    dec("just below half", "1.2345", true, true, "1.234", 1.234, 0);
    dec("maximum", "9999.999", true, true, "9999.999", 9999.999, 0);
    // The bound is tested on the number as typed and rounding comes after: 1.2346 is not above the
    // maximum 1.2346, and the accepted 1.235 may then lie above it.
    dec("rounds past maximum", "1.2346", true, true, "1.235", 1.235, 0, true, false, 1.2346);
    dec("above maximum typing", "12345.67", false, false, "7.000", 7, 1);
    dec("above maximum leaving", "12345.67", true, false, "7.000", 7, 1);
    // Refused like a number above the maximum, but without a beep: more digits can still bring a
    // low number into range, as "1" on the way to "15" with a minimum of 10.
    dec("below minimum typing", "-5", false, false, "7.000", 7, 0);
    dec("below minimum leaving", "-5", true, false, "7.000", 7, 1);
    // Without autocorrection a readable number out of range is accepted and shown in red.
    // Unreadable text is still refused and does not turn red.
    dec("above maximum accepted in red", "12000", true, true, "12000.000", 12000, 1, false, true);
    dec("below minimum accepted in red", "-5", true, true, "-5.000", -5, 1, false, true);
    dec("below minimum typing in red", "-5", false, true, "-5.000", -5, 0, false, true);
    dec("unreadable without autocorrect", "abc", true, false, "7.000", 7, 1, false);

    // Integer mode: 0 to 100, number 7 before the test.
    const auto integer = [](const char* name, const char* text, bool final, bool accepted,
                            const char* out, double number, int beeps, bool autoCorrect = true,
                            bool red = false) {
        QTest::newRow(name) << 0 << 100.0 << autoCorrect << Text(text) << final << accepted
                            << Text(out) << number << beeps << red;
    };
    integer("int plain", "42", true, true, "42", 42, 0);
    integer("int leading space", " 42", true, true, "42", 42, 0);
    integer("int decimals", "12.5", true, false, "7", 7, 1);
    integer("int minus alone", "-", true, false, "7", 7, 1);
    integer("int above maximum", "150", true, false, "7", 7, 1);
    integer("int above maximum typing", "150", false, false, "7", 7, 1);
    integer("int below minimum", "-5", true, false, "7", 7, 1);
    integer("int exponent", "1e1", true, false, "7", 7, 1);
    // $1F is 1 × 16 + 15 = 31. The bounds apply to the value read, so $FF, which is 255, is
    // refused above 100.
    integer("int hexadecimal", "$1F", true, true, "31", 31, 0);
    integer("int hexadecimal 0x", "0x10", true, true, "16", 16, 0);
    integer("int hexadecimal above maximum", "$FF", true, false, "7", 7, 1);
    integer("int hexadecimal below minimum", "-$1", true, false, "7", 7, 1);
    // No beep here, while the same case in decimal mode beeps once.
    integer("int above maximum accepted in red", "150", true, true, "150", 150, 0, false, true);
    integer("int hexadecimal accepted in red", "$FF", true, true, "255", 255, 0, false, true);
    integer("int decimals without autocorrect", "12.5", true, false, "7", 7, 1, false);
}

void TestControls::checkText() {
    QFETCH(int, decimals);
    QFETCH(double, maxValue);
    QFETCH(bool, autoCorrect);
    QFETCH(QString, text);
    QFETCH(bool, final);
    QFETCH(bool, accepted);
    QFETCH(QString, out);
    QFETCH(double, number);
    QFETCH(int, beeps);
    QFETCH(bool, red);

    ScriptedUi ui;
    QWidget window;
    ProbeEdit* edit = new ProbeEdit(&window);
    edit->SetDecimals(static_cast<std::int16_t>(decimals));
    // Set before the start number, which is therefore clamped where the maximum is 1.2346. That
    // row accepts its text, so the start number does not show in its result.
    edit->SetMaxValue(maxValue);
    // The field keeps a separate number for each mode, so the start value must go in through the
    // setter of the mode under test.
    if (decimals == 0)
        edit->SetIntValue(7);
    else
        edit->SetRealValue(7);
    edit->SetAutoCorrect(autoCorrect);
    window.show(); // the beep sounds only on the screen
    edit->setText(text);
    // Drops beeps from the setup, so that the count below belongs to CheckText alone.
    ui.Reset();

    AnsiString result;
    QCOMPARE(edit->CheckText(result, final), accepted);
    QCOMPARE(ToQString(result), out);
    // Reads the number that belongs to the mode; the other one is not changed by the check.
    QCOMPARE(decimals == 0 ? double(edit->IntValue()) : edit->RealValue(), number);
    QCOMPARE(ui.Beeps(), beeps);
    QCOMPARE(edit->FontColor() == clRed, red);
    QCOMPARE(edit->text(), text); // the test never rewrites the text itself
}

void TestControls::checkTextKeepsNegativeZero() {
    ProbeEdit edit;
    edit.setText(Text("-0"));
    AnsiString out;
    QVERIFY(edit.CheckText(out, true));
    QCOMPARE(out, AnsiString("-0.000"));
    QCOMPARE(edit.RealValue(), 0.0);
    // -0.0 compares equal to 0.0, so only the sign bit shows that the minus was kept in the number
    // as well as in the text.
    QVERIFY(std::signbit(edit.RealValue()));
}

void TestControls::checkTextReturnsRedToNormalColour() {
    ProbeEdit edit;
    edit.SetFontColor(clRed); // red from outside: goes back to FNormalColor, black
    edit.setText(Text("5"));
    AnsiString out;
    QVERIFY(edit.CheckText(out, true));
    QCOMPARE(edit.FontColor(), clBlack);

    // Without autocorrect the colour before the red is saved and put back.
    const QColor blue(0, 0, 255);
    // Off before the number goes out of range; otherwise 12000 would be refused and the colour
    // would not turn red.
    edit.SetAutoCorrect(false);
    edit.SetFontColor(blue);
    edit.setText(Text("12000"));
    QVERIFY(edit.CheckText(out, true));
    QCOMPARE(edit.FontColor(), clRed);
    edit.setText(Text("5"));
    QVERIFY(edit.CheckText(out, true));
    QCOMPARE(out, AnsiString("5.000"));
    QCOMPARE(edit.FontColor(), blue);
}

void TestControls::checkTextNotifiesWithPreviousNumber() {
    ProbeEdit edit;
    edit.SetRealValue(3);
    QList<double> previous;
    // The handler gets the number from before the check, not the new one: going from 3 to 4
    // reports 3.
    edit.SetOnValueChange([&](TCustomDecEdit* sender, double p) {
        QCOMPARE(sender, &edit);
        previous << p;
    });
    AnsiString out;
    edit.setText(Text("4"));
    edit.CheckText(out, false);
    edit.setText(Text("abc")); // refused: still notified
    edit.CheckText(out, true);
    edit.setText(Text("4"));
    edit.CheckText(out, true); // unchanged: still notified
    // The first check reports 3. The refused text leaves 4 in place and reports 4, and the third
    // check reports 4 again although nothing changes.
    QCOMPARE(previous, (QList<double>{3, 4, 4}));

    edit.SetDecimals(0);
    edit.SetIntValue(9);
    // Setting 9 has notified too, and this drops it before the integer check is measured.
    previous.clear();
    edit.setText(Text("12"));
    edit.CheckText(out, true);
    QCOMPARE(previous, QList<double>{9});
    QCOMPARE(edit.IntValue(), 12);
}

// ---------------------------------------------------------------- setters

void TestControls::setRealValue_data() {
    QTest::addColumn<bool>("shown");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("beeps");
    for (const bool shown : {true, false}) {
        // Clamping is the same on the screen and hidden; only the sound depends on being shown.
        const int beep = shown ? 1 : 0;
        // Returns a pointer because a deduced return type would drop the reference and try to copy
        // the QTestData, which cannot be copied.
        const auto row = [shown](const char* name) {
            return &QTest::addRow("%s %s", name, shown ? "on screen" : "hidden");
        };
        *row("above maximum") << shown << 12000.0 << 9999.999 << Text("9999.999") << beep;
        *row("below minimum") << shown << -5.0 << 0.0 << Text("0.000") << beep;
        *row("rounded") << shown << 1.23456 << 1.235 << Text("1.235") << 0;
        *row("at maximum") << shown << 9999.999 << 9999.999 << Text("9999.999") << 0;
    }
}

void TestControls::setRealValue() {
    QFETCH(bool, shown);
    QFETCH(double, value);
    QFETCH(double, stored);
    QFETCH(QString, text);
    QFETCH(int, beeps);

    ScriptedUi ui;
    QWidget window;
    ProbeEdit* edit = new ProbeEdit(&window);
    if (shown)
        window.show();
    // Starting in red shows that the setter restores the normal colour, also when it had to clamp.
    edit->SetFontColor(clRed);
    QList<double> previous;
    edit->SetOnValueChange([&](TCustomDecEdit*, double p) { previous << p; });

    edit->SetRealValue(value);
    QCOMPARE(edit->RealValue(), stored);
    QCOMPARE(edit->text(), text);
    QCOMPARE(ui.Beeps(), beeps);
    QCOMPARE(edit->FontColor(), clBlack);
    // Exactly one notification with the old number. This holds for -5 too, which clamps back to
    // the 0 that was already there: the request differs from the stored number, so it is not
    // skipped.
    QCOMPARE(previous, QList<double>{0});
}

void TestControls::setRealValueWithCrossedBoundsBeepsTwice() {
    ScriptedUi ui;
    QWidget window;
    ProbeEdit* edit = new ProbeEdit(&window);
    edit->SetMinValue(10); // number 0 clamps to 10 (hidden: no beep)
    edit->SetMaxValue(5);  // revalidated: 10 > 5 -> 5, then 5 < 10 -> 10
    QCOMPARE(edit->RealValue(), 10.0);
    QCOMPARE(ui.Beeps(), 0);
    window.show();
    // The maximum is applied first, 20 to 5, then the minimum, 5 to 10. Each clamp beeps, and with
    // crossed bounds the minimum wins.
    edit->SetRealValue(20);
    QCOMPARE(ui.Beeps(), 2);
    QCOMPARE(edit->RealValue(), 10.0);
    QCOMPARE(edit->text(), Text("10.000"));
}

void TestControls::setRealValueSameNumberDoesNothing() {
    ProbeEdit edit;
    edit.SetRealValue(12.5);
    // Text that does not fit the number, so that any rebuild of the text would show.
    edit.setText(Text("typed"));
    int calls = 0;
    edit.SetOnValueChange([&](TCustomDecEdit*, double) { ++calls; });
    edit.SetRealValue(12.5);
    QCOMPARE(edit.text(), Text("typed"));
    QCOMPARE(calls, 0);
}

void TestControls::setRealValueOutOfRangeWithoutAutoCorrectTurnsRed() {
    ScriptedUi ui;
    QWidget window;
    ProbeEdit* edit = new ProbeEdit(&window);
    window.show();
    edit->SetAutoCorrect(false);
    // The setter turns red without a beep, while CheckText on the same number beeps when final.
    edit->SetRealValue(12000);
    QCOMPARE(edit->RealValue(), 12000.0);
    QCOMPARE(edit->text(), Text("12000.000")); // longer than MaxLength, kept whole
    QCOMPARE(edit->FontColor(), clRed);
    QCOMPARE(ui.Beeps(), 0);
    edit->SetRealValue(5);
    QCOMPARE(edit->FontColor(), clBlack);
}

void TestControls::setIntValueUsesTruncatedBounds() {
    ProbeEdit edit;
    edit.SetDecimals(0);
    // Integer mode cuts the fraction off both bounds: 100.7 allows up to 100, and 2.5 allows 2,
    // which lies below the bound as given.
    edit.SetMaxValue(100.7);
    edit.SetMinValue(2.5); // 0 -> 2
    QCOMPARE(edit.IntValue(), 2);
    edit.SetIntValue(1);
    QCOMPARE(edit.IntValue(), 2);
    QCOMPARE(edit.text(), Text("2"));
    edit.SetIntValue(500);
    QCOMPARE(edit.IntValue(), 100);
    QCOMPARE(edit.text(), Text("100"));
    QCOMPARE(edit.RealValue(), 0.0); // the two numbers are separate
}

void TestControls::setDecimalsRebuildsOnlyOnChange() {
    ProbeEdit edit;
    edit.SetRealValue(12.5);
    edit.setText(Text("typed"));
    // The count is already 3, so nothing is rebuilt and the typed text stays. Changing it to 1
    // writes the text again from the number 12.5.
    edit.SetDecimals(3);
    QCOMPARE(edit.text(), Text("typed"));
    edit.SetDecimals(1);
    QCOMPARE(edit.text(), Text("12.5"));
}

void TestControls::revalidateClampsWithoutNotification() {
    ScriptedUi ui;
    QWidget window;
    ProbeEdit* edit = new ProbeEdit(&window);
    // Set while the window is hidden and before the handler is attached, so only the new bound can
    // cause the beep or a notification.
    edit->SetRealValue(1000);
    window.show();
    int calls = 0;
    edit->SetOnValueChange([&](TCustomDecEdit*, double) { ++calls; });
    // Lowering the bound clamps the number at once and beeps, but does not call the handler, since
    // no one entered a value.
    edit->SetMaxValue(999.999);
    QCOMPARE(edit->RealValue(), 999.999);
    QCOMPARE(edit->text(), Text("999.999"));
    QCOMPARE(ui.Beeps(), 1);
    QCOMPARE(calls, 0);
    QVERIFY(edit->EventsEnabled());
    // An ordinary change must notify again; a clamp that left notifications off would be caught
    // here.
    edit->SetRealValue(5);
    QCOMPARE(calls, 1);

    // Integer mode: the same through SetIntValue.
    edit->SetDecimals(0);
    edit->SetIntValue(50);
    // SetIntValue(50) has notified, so the count starts again before the bound changes.
    calls = 0;
    edit->SetMaxValue(40);
    QCOMPARE(edit->IntValue(), 40);
    QCOMPARE(edit->text(), Text("40"));
    QCOMPARE(calls, 0);
}

void TestControls::loadingDefersRevalidate() {
    ProbeEdit edit;
    edit.SetRealValue(1000);
    edit.BeginLoading();
    // Between BeginLoading and EndLoading a bound is stored without touching the number, so
    // properties can arrive in any order. EndLoading then clamps 1000 to 500 once.
    edit.SetMaxValue(500);
    QCOMPARE(edit.RealValue(), 1000.0);
    edit.EndLoading();
    QCOMPARE(edit.RealValue(), 500.0);
    QCOMPARE(edit.text(), Text("500.000"));
}

void TestControls::alignment_data() {
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("horizontal");
    QTest::newRow("left") << int(taLeftJustify) << int(Qt::AlignLeft);
    QTest::newRow("right") << int(taRightJustify) << int(Qt::AlignRight);
    QTest::newRow("center") << int(taCenter) << int(Qt::AlignHCenter);
}

void TestControls::alignment() {
    QFETCH(int, alignment);
    QFETCH(int, horizontal);
    ProbeEdit edit;
    edit.SetAlignment(static_cast<TAlignment>(alignment));
    QCOMPARE(edit.Alignment(), static_cast<TAlignment>(alignment));
    // The mask removes the vertical bits, which SetAlignment is not asked about.
    QCOMPARE(int(edit.alignment() & Qt::AlignHorizontal_Mask), horizontal);
}

// ---------------------------------------------------------------- focus cycle

void TestControls::typingFollowsTheNumberAndStopsAtMaxLength() {
    ScriptedUi ui;
    Form form;
    SHOW_FORM(form);
    form.EnterField();
    QCOMPARE(QApplication::focusWidget(), form.field);

    const char* keys = "12345.6789";
    // The number after each key. At "12345" the text passes 9999.999, so the number stays at 1234
    // while the text goes on growing. The eighth character fills the field, and the last two keys
    // add nothing.
    const double following[] = {1, 12, 123, 1234, 1234, 1234, 1234, 1234, 1234, 1234};
    for (int i = 0; keys[i]; ++i) {
        QTest::keyClick(form.Handle(), keys[i]);
        QCOMPARE(form.field->RealValue(), following[i]);
    }
    QCOMPARE(form.field->text(), Text("12345.67"));
    // Typed keys are silent even above the maximum, where a direct CheckText that is not final
    // beeps.
    QCOMPARE(ui.Beeps(), 0); // no beep while typing
}

void TestControls::sizeFieldTakesSevenCharacters() {
    ScriptedUi ui;
    Form form;
    // Three digits before the point make the length 3 + 1 + 3 = 7, so "1000.000" loses its last
    // character.
    form.field->setnCountTop(3);
    SHOW_FORM(form);
    form.EnterField();
    form.Type("999.999");
    QCOMPARE(form.field->text(), Text("999.999"));
    QCOMPARE(form.field->RealValue(), 999.999);
    // Without the selection the field would be full and the new text could not be typed.
    form.field->selectAll();
    form.Type("1000.000");
    QCOMPARE(form.field->text(), Text("1000.00"));
}

void TestControls::textLongerThanMaxLengthIsKeptWhole() {
    ScriptedUi ui;
    Form form;
    // Lets 12000 be accepted on leaving. With three decimals it becomes nine characters, one more
    // than MaxLength allows to be typed.
    form.field->SetAutoCorrect(false);
    SHOW_FORM(form);
    form.EnterField();
    form.Type("12000");
    form.Key(Qt::Key_Tab);
    QCOMPARE(form.field->text(), Text("12000.000"));
    QCOMPARE(ui.Beeps(), 1);
    QCOMPARE(form.field->FontColor(), clRed);
    QCOMPARE(form.exited, 1);

    // Back in the field: no room to type more, but deleting makes room again,
    // and the cursor stays where the user put it.
    form.Key(Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), form.field);
    // The end of the nine characters; a key here is dropped and must not cut the text back to
    // eight.
    form.field->setCursorPosition(9);
    form.Type("1");
    QCOMPARE(form.field->text(), Text("12000.000"));
    // Deleting the 2 of "12000.000" leaves the eight characters "1000.000", still full, so the 5
    // is dropped. One more Delete makes room for a single character: the 5 goes in and the 6 does
    // not.
    form.field->setCursorPosition(1);
    form.Key(Qt::Key_Delete);
    QCOMPARE(form.field->text(), Text("1000.000"));
    QCOMPARE(form.field->cursorPosition(), 1);
    form.Type("5"); // eight characters: full
    QCOMPARE(form.field->text(), Text("1000.000"));
    form.Key(Qt::Key_Delete);
    form.Type("56");
    QCOMPARE(form.field->text(), Text("1500.000"));
}

void TestControls::enteringRebuildsTextAndSelectsAll() {
    Form form;
    form.field->SetRealValue(12.5);
    // Differs from the number's own format, to show that entering writes the text again from the
    // number.
    form.field->setText(Text("12.5"));
    int entered = 0;
    QString textInHandler;
    // The text is rebuilt before entered is sent, so a handler already reads "12.500".
    QObject::connect(form.field, &TCustomDecEdit::entered, [&] {
        ++entered;
        textInHandler = form.field->text();
    });
    SHOW_FORM(form);
    form.EnterField();
    QCOMPARE(entered, 1);
    QCOMPARE(textInHandler, Text("12.500"));
    QCOMPARE(form.field->selectedText(), Text("12.500"));
    QCOMPARE(form.field->EnterRealValue(), 12.5);

    form.Key(Qt::Key_Tab); // leaving without typing keeps the number
    QCOMPARE(QApplication::focusWidget(), form.after);
    QCOMPARE(form.field->text(), Text("12.500"));
    QCOMPARE(form.exited, 1);
}

void TestControls::leavingAcceptsNormalisedText() {
    ScriptedUi ui;
    Form form;
    SHOW_FORM(form);
    form.EnterField();
    form.Type(" 12.5");
    form.Key(Qt::Key_Tab);
    QCOMPARE(form.field->text(), Text("12.500"));
    QCOMPARE(form.field->RealValue(), 12.5);
    QCOMPARE(QApplication::focusWidget(), form.after);
    // The neighbour receives the focus exactly once, so an accepted exit does not send it back and
    // forth.
    QCOMPARE(form.focus.In(form.after), 1);
    QCOMPARE(form.exited, 1);
    QCOMPARE(ui.Beeps(), 0);
}

// The four rows cover the different ways out of the field and the different grounds for refusal.
// "12345.6789" arrives as "12345.67", which is still above the maximum.
void TestControls::refusedExitKeepsTheFocus_data() {
    QTest::addColumn<QString>("move");
    QTest::addColumn<QString>("typed");
    QTest::newRow("tab, above maximum") << Text("tab") << Text("12345.6789");
    QTest::newRow("backtab, unreadable") << Text("backtab") << Text("abc");
    QTest::newRow("click line edit, below minimum") << Text("click edit") << Text("-5");
    QTest::newRow("click button, trailing space") << Text("click button") << Text("12.5 ");
}

void TestControls::refusedExitKeepsTheFocus() {
    QFETCH(QString, move);
    QFETCH(QString, typed);

    ScriptedUi ui;
    Form form;
    // The number on entry, and so the one a refused exit has to bring back.
    form.field->SetRealValue(3);
    SHOW_FORM(form);
    form.EnterField();
    form.Type(typed.toLatin1().constData());
    // Makes sure that the keys reached the field, so the restored "3.000" below cannot be text
    // that never changed.
    QVERIFY(form.field->text() != Text("3.000"));
    form.ResetCounts();
    ui.Reset();
    QString textOnEntry;
    // Connected after the first entry, so it sees only the entry that follows the refusal.
    QObject::connect(form.field, &TCustomDecEdit::entered,
                     [&] { textOnEntry = form.field->text(); });

    QWidget* target = form.after;
    if (move == Text("tab")) {
        form.Key(Qt::Key_Tab);
    } else if (move == Text("backtab")) {
        target = form.before;
        form.Key(Qt::Key_Backtab);
    } else if (move == Text("click edit")) {
        QTest::mouseClick(form.after, Qt::LeftButton);
    } else {
        target = form.button;
        QTest::mouseClick(form.button, Qt::LeftButton);
    }

    QCOMPARE(QApplication::focusWidget(), form.field);
    // The window remembers its focus widget apart from the application; both must name the field,
    // or it would lose the focus when the window is activated again.
    QCOMPARE(form.window.focusWidget(), form.field);
    QVERIFY(form.field->hasFocus());
    QCOMPARE(textOnEntry, Text("3.000")); // the enter handler saw the restored number
    // The target must not see even a brief FocusIn and FocusOut, because its own handlers would
    // run for a move that did not take place.
    QCOMPARE(form.focus.In(target), 0);
    QCOMPARE(form.focus.Out(target), 0);
    QCOMPARE(ui.Beeps(), 1);
    // A refusal counts as a new entry: entered runs again and exited does not.
    QCOMPARE(form.entered, 1);
    QCOMPARE(form.exited, 0);
    QCOMPARE(form.field->RealValue(), 3.0);
    QCOMPARE(form.field->text(), Text("3.000"));
    QCOMPARE(form.field->selectedText(), Text("3.000"));

    // The keyboard still reaches the field: typing replaces the selection.
    form.Type("4");
    QCOMPARE(form.field->text(), Text("4"));
    QCOMPARE(form.focus.In(target), 0);
}

void TestControls::refusedExitThenValidTextLeaves() {
    ScriptedUi ui;
    Form form;
    SHOW_FORM(form);
    form.EnterField();
    form.Type("abc");
    form.Key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.field);
    // The restored text is selected after the refusal, so these keys replace it.
    form.Type("8.25");
    form.Key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.after);
    QCOMPARE(form.field->text(), Text("8.250"));
    QCOMPARE(form.exited, 1);
    // One for the first entry and one for the return after the refusal.
    QCOMPARE(form.entered, 2);
    QCOMPARE(form.focus.In(form.after), 1);
    QCOMPARE(ui.Beeps(), 1);
}

void TestControls::refusedExitNotifiesAndRestoresEntryNumber() {
    ScriptedUi ui;
    Form form;
    form.field->SetRealValue(2);
    SHOW_FORM(form);
    form.EnterField();
    QList<double> previous;
    // Attached after the entry, so the list begins with the first typed key.
    form.field->SetOnValueChange([&](TCustomDecEdit*, double p) { previous << p; });
    form.Type("15");
    QCOMPARE(form.field->RealValue(), 15.0); // the number followed the text
    form.Type("-");                          // "15-" is unreadable
    form.Key(Qt::Key_Tab);
    // Key releases of 1, 5 and -, then the refused exit, then the release of
    // Tab in the field that kept the focus.
    QCOMPARE(previous, (QList<double>{2, 1, 15, 15, 2}));
    QCOMPARE(form.field->RealValue(), 2.0);
    QCOMPARE(form.field->text(), Text("2.000"));
}

void TestControls::windowDeactivationIsNoExit() {
    ScriptedUi ui;
    Form form;
    SHOW_FORM(form);
    form.EnterField();
    // Unreadable text, which would be refused if losing the active window counted as leaving the
    // field.
    form.Type("abc");
    form.ResetCounts();

    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QCOMPARE(ui.Beeps(), 0);
    QCOMPARE(form.exited, 0);
    QCOMPARE(form.field->text(), Text("abc"));

    form.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    QCOMPARE(QApplication::focusWidget(), form.field);
    // Coming back is no new entry either: the text is not rebuilt, so unfinished input survives a
    // switch to another window.
    QCOMPARE(form.entered, 0);
    QCOMPARE(form.field->text(), Text("abc"));

    form.Key(Qt::Key_Tab); // still refused on a real move
    QCOMPARE(QApplication::focusWidget(), form.field);
    QCOMPARE(ui.Beeps(), 1);
}

// Hiding or disabling the field moves the focus away; the field lets it go,
// keeps the number it had on entry and runs no exit handler.
void TestControls::disablingDoesNotFightForFocus() {
    ScriptedUi ui;
    Form form;
    form.field->SetRealValue(6);
    SHOW_FORM(form);
    form.EnterField();
    form.Type("abc");
    form.ResetCounts();
    // A disabled widget cannot hold the focus, so a refusal here would try to take back what Qt
    // does not allow.
    form.field->setEnabled(false);
    QVERIFY(QApplication::focusWidget() != form.field);
    QCOMPARE(form.field->RealValue(), 6.0);
    // The unreadable text does not stay behind in a field that has lost the focus; the text is
    // written again from the entry number.
    QCOMPARE(form.field->text(), Text("6.000"));
    QCOMPARE(form.exited, 0);
    QCOMPARE(form.entered, 0);

    form.field->setEnabled(true);
    form.field->setFocus(Qt::TabFocusReason);
    form.Type("abc");
    // Hiding takes the focus away in the same manner and must end the same way, also without
    // exited and without a beep.
    form.field->hide();
    QVERIFY(QApplication::focusWidget() != form.field);
    QCOMPARE(form.field->text(), Text("6.000"));
    QCOMPARE(form.exited, 0);
    QCOMPARE(ui.Beeps(), 0); // the field is not refusing anything
}

void TestControls::enterInsertsNothingButKeyPressHandlersSeeIt() {
    Form form;
    SHOW_FORM(form);
    form.EnterField();
    form.Type("12");
    QList<int> keys;
    QObject::connect(form.field, &TCustomDecEdit::keyPressed,
                     [&](QKeyEvent* e) { keys << e->key(); });
    QSignalSpy returnPressed(form.field, &QLineEdit::returnPressed);
    // Return is the main key and Enter the one on the keypad; both are reported through
    // keyPressed.
    form.Key(Qt::Key_Return);
    form.Key(Qt::Key_Enter);
    QCOMPARE(keys, (QList<int>{Qt::Key_Return, Qt::Key_Enter}));
    QCOMPARE(form.field->text(), Text("12"));
    // QLineEdit's own returnPressed is not sent, so code that reacts to Enter in this field must
    // connect to keyPressed.
    QCOMPARE(returnPressed.count(), 0);
    QCOMPARE(QApplication::focusWidget(), form.field);
}

void TestControls::enterClicksTheDialogDefaultButton() {
    ScriptedUi ui;
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* field = new ProbeEdit(&dialog);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    layout->addWidget(field);
    layout->addWidget(ok);
    // Enter pressed in the field has to get through to the dialog, which then clicks this button.
    ok->setDefault(true);
    int clicks = 0;
    QWidget* focusAtClick = nullptr;
    QObject::connect(ok, &QPushButton::clicked, [&] {
        ++clicks;
        focusAtClick = QApplication::focusWidget();
    });
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dialog.windowHandle(), '7');

    QTest::keyClick(dialog.windowHandle(), Qt::Key_Return);
    QCOMPARE(clicks, 1);
    // The click comes while the field still has the focus, so no exit check has run. The text is
    // still "7" and not "7.000", and a handler of the button cannot count on normalised text.
    QCOMPARE(focusAtClick, field);
    QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(field->text(), Text("7"));
    // The button is not connected to accept, so the dialog stays open and the focus can still be
    // checked.
    QVERIFY(dialog.isVisible());
    QCOMPARE(ui.Beeps(), 0);
}

void TestControls::keyReleaseNotifiesEveryKey() {
    ScriptedUi ui;
    Form form;
    SHOW_FORM(form);
    form.EnterField();
    QList<double> previous;
    form.field->SetOnValueChange([&](TCustomDecEdit*, double p) { previous << p; });
    form.Type("9");
    form.Key(Qt::Key_Left); // a key that changes nothing still notifies
    form.Type("x");         // unreadable: the number stays, silently
    // 9 reports the old 0. Left changes nothing and reports 9. The x, typed before the 9 because
    // Left moved the cursor, makes the text unreadable, and the number stays at 9.
    QCOMPARE(previous, (QList<double>{0, 9, 9}));
    QCOMPARE(form.field->RealValue(), 9.0);
    QCOMPARE(form.field->text(), Text("x9"));
    QCOMPARE(ui.Beeps(), 0);
}

// ---------------------------------------------------------------- TREdit

void TestControls::digitCounts_data() {
    QTest::addColumn<int>("countTop");
    QTest::addColumn<int>("countBtm");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("text");
    QTest::newRow("defaults") << 4 << 3 << 8 << Text("12.500");
    QTest::newRow("size field") << 3 << 3 << 7 << Text("12.500");
    QTest::newRow("six before the point") << 6 << 3 << 10 << Text("12.500");
    QTest::newRow("two decimals") << 4 << 2 << 7 << Text("12.50");
    QTest::newRow("one decimal") << 2 << 1 << 4 << Text("12.5");
}

void TestControls::digitCounts() {
    QFETCH(int, countTop);
    QFETCH(int, countBtm);
    QFETCH(int, maxLength);
    QFETCH(QString, text);
    ProbeEdit edit;
    edit.setdbValue(12.5);
    edit.setnCountTop(countTop);
    QCOMPARE(edit.text(), Text("12.500")); // the top count changes only MaxLength
    // The number of decimals changes MaxLength and also writes the text again, 12.5 becoming
    // "12.50" with two.
    edit.setnCountBtm(countBtm);
    QCOMPARE(edit.nCountTop(), countTop);
    QCOMPARE(edit.nCountBtm(), countBtm);
    QCOMPARE(edit.maxLength(), maxLength);
    QCOMPARE(edit.text(), text);
}

void TestControls::boundsRebuildHint_data() {
    QTest::addColumn<double>("minValue");
    QTest::addColumn<double>("maxValue");
    QTest::addColumn<AnsiString>("hint");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("unit price") << 0.0 << 9999.999 << Sjis("0.000～9999.999|")
                                << Utf8("0.000～9999.999");
    QTest::newRow("size") << 0.0 << 999.999 << Sjis("0.000～999.999|") << Utf8("0.000～999.999");
    QTest::newRow("minimum with decimals")
        << 0.5 << 9999.999 << Sjis("0.500～9999.999|") << Utf8("0.500～9999.999");
    QTest::newRow("negative minimum")
        << -1.25 << 2.0625 << Sjis("-1.250～2.063|") << Utf8("-1.250～2.063");
}

void TestControls::boundsRebuildHint() {
    QFETCH(double, minValue);
    QFETCH(double, maxValue);
    QFETCH(AnsiString, hint);
    QFETCH(QString, toolTip);
    ProbeEdit edit;
    edit.setdbMin(minValue);
    edit.setdbMax(maxValue);
    QCOMPARE(edit.dbMin(), minValue);
    // The bound keeps its full precision; only the hint shows it rounded.
    QCOMPARE(edit.dbMax(), maxValue);
    QCOMPARE(edit.Hint(), hint);
    QCOMPARE(edit.toolTip(), toolTip);
}

void TestControls::hintUsesUserDecimalSeparator() {
    // Set before the field is created, because the constructor already builds the hint.
    SetDecimalSeparator(',');
    ProbeEdit edit;
    QCOMPARE(edit.Hint(), Sjis("0,000～9999,999|"));
    QCOMPARE(edit.text(), Text("0.000")); // the field itself always uses "."
    edit.setText(Text("1,5"));
    AnsiString out;
    // The separator of the hint does not carry over to typed text: a comma is refused here as
    // well.
    QVERIFY(!edit.CheckText(out, true));
}

void TestControls::countBtmKeepsHintUntilBoundWritten() {
    ProbeEdit edit;
    edit.setdbValue(12.5);
    edit.setnCountBtm(2);
    QCOMPARE(edit.text(), Text("12.50"));
    QCOMPARE(edit.Hint(), Sjis("0.000～9999.999|"));
    // Writing a bound builds the hint again even when the bound keeps its value. With two decimals
    // the maximum 9999.999 then rounds to 10000.00.
    edit.setdbMin(0);
    QCOMPARE(edit.Hint(), Sjis("0.00～10000.00|"));
}

void TestControls::countBtmZeroSwitchesToIntegerMode() {
    ProbeEdit edit;
    edit.setdbValue(12.5);
    // No decimals means integer mode, which shows the integer number. The length is then 4 + 1 + 0
    // = 5.
    edit.setnCountBtm(0);
    QCOMPARE(edit.text(), Text("0")); // the integer number, which dbValue does not touch
    QCOMPARE(edit.maxLength(), 5);
    edit.setdbValue(3);
    QCOMPARE(edit.text(), Text("0"));
    // dbValue still stores into the real number, so it can differ from what the field shows in
    // integer mode.
    QCOMPARE(edit.dbValue(), 3.0);
}

void TestControls::dbValueClampsWithBeepOnlyOnScreen() {
    ScriptedUi ui;
    QWidget window;
    ProbeEdit* edit = new ProbeEdit(&window);
    // Clamped while the field is hidden, and so in silence; the same call after show beeps once.
    edit->setdbValue(12000);
    QCOMPARE(edit->dbValue(), 9999.999);
    QCOMPARE(ui.Beeps(), 0);
    window.show();
    edit->setdbValue(0);
    edit->setdbValue(12000);
    QCOMPARE(edit->dbValue(), 9999.999);
    QCOMPARE(ui.Beeps(), 1);
    edit->setdbValue(1.23456);
    QCOMPARE(edit->dbValue(), 1.235);
}

void TestControls::dbMaxClampsLoadedField() {
    ScriptedUi ui;
    ProbeEdit edit;
    edit.setdbValue(1000);
    // One write does three things: it stores the bound, clamps the number and its text, and builds
    // the hint again.
    edit.setdbMax(999.999);
    QCOMPARE(edit.dbValue(), 999.999);
    QCOMPARE(edit.text(), Text("999.999"));
    QCOMPARE(edit.Hint(), Sjis("0.000～999.999|"));
}

void TestControls::isOutOfRange_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("out");
    // Both bounds belong to the range, so a number equal to one of them is not out of it.
    QTest::newRow("at minimum") << 0.0 << false;
    QTest::newRow("at maximum") << 9999.999 << false;
    QTest::newRow("inside") << 5.0 << false;
    QTest::newRow("below") << -0.001 << true;
    QTest::newRow("above") << 10000.0 << true;
}

void TestControls::isOutOfRange() {
    QFETCH(double, value);
    QFETCH(bool, out);
    ProbeEdit edit;
    edit.SetAutoCorrect(false); // lets an out-of-range number in
    edit.setdbValue(value);
    TSpecializationDecEdit& specialised = edit;
    QCOMPARE(specialised.IsOutOfRange(), out);
}

void TestControls::dialogFieldsAsLoaded_data() {
    QTest::addColumn<bool>("realSize");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<double>("maxValue");
    QTest::addColumn<double>("value");
    QTest::addColumn<AnsiString>("hint");
    QTest::addColumn<QString>("text");
    QTest::newRow("REditUnitPrice")
        << false << 8 << 9999.999 << 0.0 << Sjis("0.000～9999.999|") << Text("0.000");
    QTest::newRow("REditRealSize")
        << true << 7 << 999.999 << 999.999 << Sjis("0.000～999.999|") << Text("999.999");
}

void TestControls::dialogFieldsAsLoaded() {
    QFETCH(bool, realSize);
    QFETCH(int, maxLength);
    QFETCH(double, maxValue);
    QFETCH(double, value);
    QFETCH(AnsiString, hint);
    QFETCH(QString, text);

    ScriptedUi ui;
    ProbeEdit edit;
    int calls = 0;
    // Attached before loading, so the notifications of the load itself are counted.
    edit.SetOnValueChange([&](TCustomDecEdit*, double) { ++calls; });
    // Only what differs from the defaults is filled in. The first row leaves nCountTop alone and
    // still gets a length of 8.
    TREditProperties p;
    if (realSize) {
        p.Hint = Sjis("0.000～999.999|");
        p.nCountTop = 3;
        p.dbMax = 999.999;
        // Equal to the maximum, which is allowed, so loading neither clamps nor beeps.
        p.dbValue = 999.999;
    } else {
        p.Hint = Sjis("0.000～9999.999|");
        p.dbMax = 9999.999;
    }
    LoadREditProperties(edit, p);
    // Loading must have ended; otherwise later bound changes would no longer clamp the number.
    QVERIFY(!edit.IsLoading());
    QCOMPARE(edit.maxLength(), maxLength);
    QCOMPARE(edit.dbMin(), 0.0);
    QCOMPARE(edit.dbMax(), maxValue);
    QCOMPARE(edit.dbValue(), value);
    QCOMPARE(edit.nCountBtm(), 3);
    QCOMPARE(edit.Hint(), hint);
    QCOMPARE(edit.toolTip(), ToQString(ShortHint(hint)));
    QCOMPARE(edit.text(), text);
    QCOMPARE(edit.FontColor(), clBlack);
    QVERIFY(edit.EventsEnabled());
    QCOMPARE(ui.Beeps(), 0);
    QCOMPARE(calls, realSize ? 1 : 0); // dbValue was assigned; Loaded does not notify
}

// The last row splits its bytes over two literals because the digit 1 right after \x7C would be
// read as part of the hexadecimal escape.
void TestControls::toolTipIsTheShortHint_data() {
    QTest::addColumn<QByteArray>("hint"); // code page 932 bytes
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("no bar: the whole hint") << QByteArray("1.0-2.0") << Text("1.0-2.0");
    QTest::newRow("first bar ends it") << QByteArray("a|b|c") << Text("a");
    // A bar in front leaves an empty short part, so the tool tip is empty even though the hint has
    // a long part.
    QTest::newRow("bar at the start") << QByteArray("|long") << QString();
    // 0x83 0x7C is "ポ" and 0x81 0x7C is "－": their second byte is no bar.
    QTest::newRow("double-byte characters with 0x7C") << QByteArray("\x83\x7C\x81\x7C"
                                                                    "1|x")
                                                      << Utf8("ポ－1");
}

void TestControls::toolTipIsTheShortHint() {
    QFETCH(QByteArray, hint);
    QFETCH(QString, toolTip);
    TREdit edit;
    edit.setHint(hint.toStdString());
    // The hint is kept whole, with its bar and long part; only the tool tip is cut.
    QCOMPARE(edit.Hint(), hint.toStdString());
    QCOMPARE(edit.toolTip(), toolTip);
}

void TestControls::clickIsAPressAndAReleaseOverTheField_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("releasedOutside");
    QTest::addColumn<int>("clicks");
    QTest::newRow("left click") << int(Qt::LeftButton) << false << 1;
    QTest::newRow("released outside") << int(Qt::LeftButton) << true << 0;
    QTest::newRow("right click") << int(Qt::RightButton) << false << 0;
}

void TestControls::clickIsAPressAndAReleaseOverTheField() {
    QFETCH(int, button);
    QFETCH(bool, releasedOutside);
    QFETCH(int, clicks);
    TREdit edit;
    // Fixes what counts as inside: x = 12 lies over the field and x = 200 does not.
    edit.resize(80, 20);
    int clicked = 0;
    connect(&edit, &TREdit::clicked, [&] { ++clicked; });
    const auto mouseButton = static_cast<Qt::MouseButton>(button);
    QTest::mousePress(&edit, mouseButton, {}, QPoint(10, 10));
    // Two pixels from the press but still over the field, so a small movement of the mouse does
    // not spoil the click.
    QTest::mouseRelease(&edit, mouseButton, {}, releasedOutside ? QPoint(200, 10) : QPoint(12, 10));
    QCOMPARE(clicked, clicks);
}

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
