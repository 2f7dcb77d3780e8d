#pragma once
// Number text of the run-time: one fixed-point formatter for the file, the list
// and the entry fields, and the integer and real readers.
#include "AnsiString.h"

#include <cstdint>
#include <string_view>

// The user's decimal separator (table file and list). Read from the locale
// (LC_NUMERIC) by InitDecimalSeparatorFromLocale at start; settable in tests.
char DecimalSeparator();
void SetDecimalSeparator(char separator);
void InitDecimalSeparatorFromLocale();

// The value taken to 18 significant digits (the 18th rounded to nearest, an
// exact tie to even), then rounded half away from zero at `decimals`; "-" for
// every negative value, negative zero included. Digits past the 18th are zeros
// (1e20 gives "100000000000000000000.000"). Infinities and NaN give "INF",
// "-INF" and "NAN". Independent of the C locale.
AnsiString FormatFixed(double value, int decimals, char separator);
// FormatFixed padded with leading blanks to at least `width` ("%7.3f").
AnsiString FormatFixedWidth(double value, int width, int decimals, char separator);
AnsiString FormatInt(std::int32_t value);

// Integer: optional spaces, one optional sign, decimal digits or hexadecimal
// after "$", "x", "X", "0x", "0X"; nothing after. A decimal number out of the
// 32-bit range fails. Hexadecimal takes up to 32 bits as the run-time's
// conversion does: $80000000..$FFFFFFFF wrap to negative numbers, and a sign
// negates the 32-bit pattern ("-$1" is -1, "-$FFFFFFFF" is 1); more fails.
bool TryReadInt(std::string_view text, std::int32_t& value);

// Real as the table file holds it: optional spaces, sign, digits with at most
// one `separator` (at least one digit), optional exponent, optional spaces.
// Both readers give the nearest double, keep the sign of a zero ("-0"), read an
// underflow as zero and fail on an overflow.
bool TryReadFileReal(std::string_view text, char separator, double& value);

// Real as an entry field reads it: leading spaces only, sign, digits, optional
// "." and digits, optional exponent; nothing after. No digits around the point
// (".", "-.", "e5") reads as zero; empty, blanks only or a lone sign fail.
bool TryReadFieldReal(const AnsiString& text, double& value);
