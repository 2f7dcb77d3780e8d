#pragma once
// Number text of the run-time: one fixed-point formatter for the file, the list
// and the entry fields, and the integer and real readers.
#include "AnsiString.h"

#include <cstdint>

// The user's decimal separator (table file and list). Read from the locale
// (LC_NUMERIC) by InitDecimalSeparatorFromLocale at start; settable in tests.
char DecimalSeparator();
void SetDecimalSeparator(char separator);
void InitDecimalSeparatorFromLocale();

// The value taken to 18 significant digits, then rounded half away from zero at
// `decimals`; "-" for every negative value, negative zero included.
AnsiString FormatFixed(double value, int decimals, char separator);
// FormatFixed padded with leading blanks to at least `width` ("%7.3f").
AnsiString FormatFixedWidth(double value, int width, int decimals, char separator);
AnsiString FormatInt(std::int32_t value);

// Integer: optional spaces, one optional sign, decimal digits or hexadecimal
// after "$", "x", "X", "0x", "0X"; nothing after. Out of 32-bit range fails.
bool TryReadInt(const AnsiString& text, std::int32_t& value);

// Real as the table file holds it: optional spaces, sign, digits with at most
// one `separator` (at least one digit), optional exponent, optional spaces.
bool TryReadFileReal(const AnsiString& text, char separator, double& value);

// Real as an entry field reads it: leading spaces only, sign, digits, optional
// "." and digits, optional exponent; nothing after. No digits around the point
// (".", "-.", "e5") reads as zero; empty, blanks only or a lone sign fail.
bool TryReadFieldReal(const AnsiString& text, double& value);
