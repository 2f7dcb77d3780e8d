#pragma once
// Comma text of a table file line.
#include "AnsiString.h"

#include <string_view>
#include <vector>

// Splits one line into values by the comma-text rules (quoted values with
// doubled quotes, blanks and control characters as separators, double-byte
// characters stepped over whole). A quote that is never closed runs to the end.
std::vector<AnsiString> SplitCommaText(const AnsiString& line);
void SplitCommaText(const AnsiString& line, std::vector<AnsiString>& values); // reuses storage

// One value as it stands in its line, without its quotes: `text` points into the line. When
// `doubledQuotes` is set, each "" pair in it stands for one quote.
struct CommaValue {
    std::string_view text;
    bool doubledQuotes = false;
};

// The same split without copying: the values point into `line` (reuses storage).
void SplitCommaValues(std::string_view line, std::vector<CommaValue>& values);
// The value's text, each "" pair made one quote.
void AssignCommaValue(const CommaValue& value, AnsiString& text);

// `value` in double quotes, embedded quotes doubled.
AnsiString QuoteValue(std::string_view value);
