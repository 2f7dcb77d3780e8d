#include "CommaText.h"

namespace {

bool IsBlankOrControl(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code >= 1 && code <= 32;
}

// Length of the character at `p` (2 for a double-byte character, unless the
// line ends after its lead byte).
std::size_t CharLength(const char* p, const char* end) {
    return (IsLeadByte(static_cast<unsigned char>(*p)) && p + 1 < end) ? 2 : 1;
}

const char* SkipBlanks(const char* p, const char* end) {
    while (p < end && IsBlankOrControl(*p))
        ++p;
    return p;
}

// A quoted value starting at the quote `p`; "" inside stands for one quote. A
// value whose closing quote is missing runs to the end of the line.
const char* ReadQuoted(const char* p, const char* end, AnsiString& value) {
    ++p;
    while (p < end) {
        const char* run = p;
        while (p < end && *p != '"')
            p += CharLength(p, end);
        value.append(run, p);
        if (p >= end)
            break;
        if (p + 1 < end && p[1] == '"') {
            value += '"';
            p += 2;
            continue;
        }
        return p + 1;
    }
    return end;
}

// An unquoted value: up to the next comma or blank/control character.
const char* ReadPlain(const char* p, const char* end, AnsiString& value) {
    const char* start = p;
    while (p < end && *p != ',' && !IsBlankOrControl(*p))
        p += CharLength(p, end);
    value.assign(start, p);
    return p;
}

// The next slot of `values`, reusing a string left from an earlier line.
AnsiString& NextValue(std::vector<AnsiString>& values, std::size_t& count) {
    if (count == values.size())
        values.emplace_back();
    AnsiString& value = values[count++];
    value.clear();
    return value;
}

} // namespace

void SplitCommaText(const AnsiString& line, std::vector<AnsiString>& values) {
    std::size_t count = 0;
    const char* p = line.data();
    const char* const end = p + line.size();
    p = SkipBlanks(p, end);
    while (p < end) {
        AnsiString& value = NextValue(values, count);
        p = (*p == '"') ? ReadQuoted(p, end, value) : ReadPlain(p, end, value);
        p = SkipBlanks(p, end);
        if (p < end && *p == ',') {
            if (p + 1 == end)
                NextValue(values, count); // a trailing comma adds one empty value
            p = SkipBlanks(p + 1, end);
        }
    }
    values.resize(count);
}

std::vector<AnsiString> SplitCommaText(const AnsiString& line) {
    std::vector<AnsiString> values;
    SplitCommaText(line, values);
    return values;
}

AnsiString QuoteValue(const AnsiString& value) {
    AnsiString quoted;
    quoted.reserve(value.size() + 2);
    quoted += '"';
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        quoted += c;
        if (IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < value.size())
            quoted += value[++i]; // a second byte is never a quote of its own
        else if (c == '"')
            quoted += '"';
    }
    quoted += '"';
    return quoted;
}
