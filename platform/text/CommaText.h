#pragma once
// Comma text of a table file line.
#include "AnsiString.h"

#include <vector>

// Splits one line into values by the comma-text rules (quoted values with
// doubled quotes, blanks and control characters as separators, double-byte
// characters stepped over whole). A quote that is never closed runs to the end.
std::vector<AnsiString> SplitCommaText(const AnsiString& line);
void SplitCommaText(const AnsiString& line, std::vector<AnsiString>& values); // reuses storage

// `value` in double quotes, embedded quotes doubled.
AnsiString QuoteValue(const AnsiString& value);
