#include "NumberText.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <system_error>

namespace {

char decimalSeparator = '.';

constexpr int SignificantDigits = 18;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The magnitude of a value as 18 significant decimal digits (the last one
// rounded to nearest) and the place of the decimal point: value = 0.digits x 10^point.
struct DecimalDigits {
    char digits[SignificantDigits + 1] = {};
    int count = 0;
    int point = 0;
};

DecimalDigits ToDecimalDigits(double magnitude) {
    // "d.ddddddddddddddddde+XX": to_chars gives the exactly rounded digits.
    char text[40];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, magnitude,
                                         std::chars_format::scientific, SignificantDigits - 1);
    DecimalDigits result;
    if (ec != std::errc())
        return result;
    result.digits[result.count++] = text[0];
    const char* p = text + 2;
    while (p < end && *p != 'e')
        result.digits[result.count++] = *p++;
    int exponent = 0;
    if (p < end)
        std::from_chars(p[1] == '+' ? p + 2 : p + 1, end, exponent);
    result.point = exponent + 1;
    return result;
}

// Rounds half away from zero so that `decimals` digits follow the point.
void RoundAtDecimals(DecimalDigits& d, int decimals) {
    const int keep = d.point + decimals;
    if (keep >= d.count)
        return;
    if (keep < 0) {
        d.count = 0;
        return;
    }
    const bool roundUp = d.digits[keep] >= '5';
    d.count = keep;
    if (!roundUp)
        return;
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9')
        d.digits[i--] = '0';
    if (i >= 0) {
        ++d.digits[i];
        return;
    }
    // Carry out of the first digit: 0.999 -> 1.000. Trailing zeros are implied.
    d.digits[0] = '1';
    d.count = 1;
    ++d.point;
}

char DigitAt(const DecimalDigits& d, int index) {
    return (index >= 0 && index < d.count) ? d.digits[index] : '0';
}

AnsiString NonFiniteText(double value) {
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

// Leading spaces, one optional sign; returns the index after them.
std::size_t SkipSpacesAndSign(std::string_view text, bool& negative) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return i;
}

std::size_t SkipDigits(std::string_view text, std::size_t i) {
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    return i;
}

// Layout of a real number text: [mantissaBegin, mantissaEnd) holds digits and
// at most one point; an exponent "e[sign]digits" may follow up to `end`.
struct RealSyntax {
    bool negative = false;
    std::size_t mantissaBegin = 0;
    std::size_t pointAt = std::string_view::npos;
    std::size_t mantissaEnd = 0;
    std::size_t end = 0;
    int mantissaDigits = 0;
    bool ok = false;
};

RealSyntax ScanReal(std::string_view text, char point) {
    RealSyntax r;
    std::size_t i = SkipSpacesAndSign(text, r.negative);
    r.mantissaBegin = i;
    std::size_t digitsEnd = SkipDigits(text, i);
    r.mantissaDigits = static_cast<int>(digitsEnd - i);
    i = digitsEnd;
    if (i < text.size() && text[i] == point) {
        r.pointAt = i;
        digitsEnd = SkipDigits(text, i + 1);
        r.mantissaDigits += static_cast<int>(digitsEnd - (i + 1));
        i = digitsEnd;
    }
    r.mantissaEnd = i;
    r.ok = true;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        const std::size_t expDigitsEnd = SkipDigits(text, i);
        r.ok = expDigitsEnd > i;
        i = expDigitsEnd;
    }
    r.end = i;
    return r;
}

// Decimal exponent of the first non-zero mantissa digit, roughly: tells an
// underflow (negative) from an overflow when the value is out of range.
long MagnitudeOf(std::string_view text, const RealSyntax& r) {
    const std::size_t intEnd = r.pointAt == std::string_view::npos ? r.mantissaEnd : r.pointAt;
    std::size_t first = r.mantissaBegin;
    while (first < intEnd && text[first] == '0')
        ++first;
    long magnitude = static_cast<long>(intEnd - first);
    if (magnitude == 0 && r.pointAt != std::string_view::npos) {
        std::size_t i = r.pointAt + 1;
        while (i < r.mantissaEnd && text[i] == '0')
            ++i;
        magnitude = -static_cast<long>(i - (r.pointAt + 1));
    }
    std::size_t e = r.mantissaEnd + 1;
    bool negativeExponent = false;
    if (e < r.end && (text[e] == '+' || text[e] == '-'))
        negativeExponent = text[e++] == '-';
    long exponent = 0;
    for (; e < r.end && exponent < 100000000; ++e)
        exponent = exponent * 10 + (text[e] - '0');
    return magnitude + (negativeExponent ? -exponent : exponent);
}

// Up to 15 digits as an integer and a power of ten are both exact doubles, so their quotient is
// the nearest double, as one correctly rounded division gives it.
constexpr int MaxExactDigits = 15;

double ExactDecimal(std::int64_t digits, std::size_t decimals) {
    constexpr double PowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    return static_cast<double>(digits) / PowersOfTen[decimals];
}

// The digits of [begin, end) appended to `digits`.
std::int64_t AppendDigits(std::int64_t digits, std::string_view text, std::size_t begin,
                          std::size_t end) {
    for (std::size_t i = begin; i < end; ++i)
        digits = digits * 10 + (text[i] - '0');
    return digits;
}

// A real as the table file writer writes it ("-123.456": a sign, digits, the separator and
// digits, at most 15 digits, nothing else), read in one pass; false for anything else.
bool TryReadPlainReal(std::string_view text, char separator, double& value) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    i += negative;
    const std::size_t integerBegin = i;
    i = SkipDigits(text, i);
    const std::size_t integerEnd = i;
    std::size_t fractionBegin = i;
    if (i < text.size() && text[i] == separator) {
        fractionBegin = ++i;
        i = SkipDigits(text, i);
    }
    const std::size_t digitCount = (integerEnd - integerBegin) + (i - fractionBegin);
    if (i != text.size() || digitCount == 0 || digitCount > MaxExactDigits)
        return false;
    const std::int64_t digits =
        AppendDigits(AppendDigits(0, text, integerBegin, integerEnd), text, fractionBegin, i);
    const double magnitude = ExactDecimal(digits, i - fractionBegin);
    value = negative ? -magnitude : magnitude;
    return true;
}

// Converts a text already checked by ScanReal. The point is given as `point`;
// the conversion is exact (nearest double) and independent of the C locale.
bool ConvertReal(std::string_view text, const RealSyntax& r, char point, double& value) {
    double magnitude = 0;
    if (r.mantissaDigits > 0) {
        std::string_view number = text.substr(r.mantissaBegin, r.end - r.mantissaBegin);
        std::string copy;
        if (point != '.' && r.pointAt != std::string_view::npos) {
            copy.assign(number);
            copy[r.pointAt - r.mantissaBegin] = '.';
            number = copy;
        }
        const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(),
                                               magnitude, std::chars_format::general);
        if (ec == std::errc::result_out_of_range) {
            if (MagnitudeOf(text, r) > 0)
                return false; // overflow
            magnitude = 0;    // underflow reads as zero
        } else if (ec != std::errc() || end != number.data() + number.size()) {
            return false;
        }
    }
    value = r.negative ? -magnitude : magnitude;
    return true;
}

} // namespace

char DecimalSeparator() {
    return decimalSeparator;
}

void SetDecimalSeparator(char separator) {
    decimalSeparator = separator;
}

void InitDecimalSeparatorFromLocale() {
    if (std::setlocale(LC_NUMERIC, "") != nullptr) {
        const std::lconv* conventions = std::localeconv();
        if (conventions != nullptr && conventions->decimal_point != nullptr &&
            conventions->decimal_point[0] != '\0' && conventions->decimal_point[1] == '\0')
            decimalSeparator = conventions->decimal_point[0];
    }
    // Everything else that formats numbers expects the C conventions.
    std::setlocale(LC_NUMERIC, "C");
}

AnsiString FormatFixed(double value, int decimals, char separator) {
    if (!std::isfinite(value))
        return NonFiniteText(value);
    if (decimals < 0)
        decimals = 0;
    DecimalDigits d = ToDecimalDigits(std::fabs(value));
    RoundAtDecimals(d, decimals);

    AnsiString text;
    text.reserve(static_cast<std::size_t>(std::max(d.point, 1) + decimals + 2));
    if (std::signbit(value))
        text += '-';
    if (d.point <= 0)
        text += '0';
    for (int i = 0; i < d.point; ++i)
        text += DigitAt(d, i);
    if (decimals > 0) {
        text += separator;
        for (int i = d.point; i < d.point + decimals; ++i)
            text += DigitAt(d, i);
    }
    return text;
}

AnsiString FormatFixedWidth(double value, int width, int decimals, char separator) {
    AnsiString text = FormatFixed(value, decimals, separator);
    if (width > 0 && text.size() < static_cast<std::size_t>(width))
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

AnsiString FormatInt(std::int32_t value) {
    char text[16];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return AnsiString(text, ec == std::errc() ? end : text);
}

bool TryReadInt(std::string_view text, std::int32_t& value) {
    // The usual case, a few decimal digits, at once.
    if (!text.empty() && text.size() <= 9 && SkipDigits(text, 0) == text.size()) {
        value = static_cast<std::int32_t>(AppendDigits(0, text, 0, text.size()));
        return true;
    }
    const std::string_view s = text;
    bool negative = false;
    std::size_t i = SkipSpacesAndSign(s, negative);
    bool hex = false;
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i >= s.size())
        return false;

    if (hex) {
        // Up to eight significant hex digits; like the run-time's 32-bit
        // conversion, $80000000..$FFFFFFFF wrap to negative numbers and a sign
        // negates the 32-bit pattern ("-$1" is -1, "-$FFFFFFFF" is 1).
        std::uint32_t pattern = 0;
        for (; i < s.size(); ++i) {
            int digit = 0;
            const char c = s[i];
            if (IsDigit(c))
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return false;
            if (pattern > 0x0FFFFFFFu)
                return false;
            pattern = pattern * 16 + static_cast<std::uint32_t>(digit);
        }
        value = static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
        return true;
    }

    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t magnitude = 0;
    for (; i < s.size(); ++i) {
        if (!IsDigit(s[i]))
            return false;
        magnitude = magnitude * 10 + (s[i] - '0');
        if (magnitude > limit)
            return false;
    }
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}

bool TryReadFileReal(std::string_view text, char separator, double& value) {
    if (TryReadPlainReal(text, separator, value))
        return true;
    const std::string_view s = text;
    const RealSyntax r = ScanReal(s, separator);
    if (!r.ok || r.mantissaDigits == 0)
        return false;
    std::size_t i = r.end;
    while (i < s.size() && s[i] == ' ')
        ++i;
    if (i != s.size())
        return false;
    return ConvertReal(s, r, separator, value);
}

bool TryReadFieldReal(const AnsiString& text, double& value) {
    const std::string_view s(text);
    const RealSyntax r = ScanReal(s, '.');
    // Nothing after the blanks and the sign: no number at all.
    if (!r.ok || r.end == r.mantissaBegin || r.end != s.size())
        return false;
    // No digits around the point or before the exponent (".", "-.", "e5") is zero.
    return ConvertReal(s, r, '.', value);
}
