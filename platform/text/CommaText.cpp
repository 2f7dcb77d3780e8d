#include "CommaText.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// What each byte means to the splitter, looked up once per byte.
enum ByteClass : std::uint8_t {
    Ordinary = 0,
    Lead = 1,  // starts a double-byte character
    Quote = 2, // '"'
    Comma = 4, // ','
    Blank = 8, // codes 1 to 32
};

constexpr std::array<std::uint8_t, 256> MakeByteClasses() {
    std::array<std::uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        if (IsLeadByte(static_cast<unsigned char>(c)))
            classes[static_cast<std::size_t>(c)] = Lead;
        else if (c >= 1 && c <= 32)
            classes[static_cast<std::size_t>(c)] = Blank;
    }
    classes['"'] = Quote;
    classes[','] = Comma;
    return classes;
}

constexpr std::array<std::uint8_t, 256> ByteClasses = MakeByteClasses();

std::uint8_t ClassOf(const char* p) {
    return ByteClasses[static_cast<unsigned char>(*p)];
}

const char* SkipBlanks(const char* p, const char* end) {
    while (p < end && ClassOf(p) == Blank)
        ++p;
    return p;
}

// Steps over characters until one whose class is in `stopAt`; a lead byte
// takes the byte after it along (unless the line ends there).
const char* ScanUntil(const char* p, const char* end, std::uint8_t stopAt) {
    while (p < end) {
        const std::uint8_t c = ClassOf(p);
        if (c & stopAt)
            return p;
        p += (c == Lead && p + 1 < end) ? 2 : 1;
    }
    return end;
}

// The next quote that is not a second byte, or `end`; `p` is where a character starts. A quote
// found with memchr is a second byte when an odd number of bytes of the lead-byte range stands
// right before it: the byte before such a run ends a character, so the run pairs up from its
// start.
const char* FindQuote(const char* p, const char* end) {
    for (;;) {
        const void* found = std::memchr(p, '"', static_cast<std::size_t>(end - p));
        if (!found)
            return end;
        const char* quote = static_cast<const char*>(found);
        std::size_t leadRun = 0;
        for (const char* b = quote; b > p && ClassOf(b - 1) == Lead; --b)
            ++leadRun;
        if (leadRun % 2 == 0)
            return quote;
        p = quote + 1;
    }
}

// A quoted value starting at the quote `p`; "" inside stands for one quote. A
// value whose closing quote is missing runs to the end of the line.
const char* ScanQuoted(const char* p, const char* end, CommaValue& value) {
    const char* const begin = ++p;
    while (p < end) {
        const char* quote = FindQuote(p, end);
        if (quote == end)
            break;
        if (quote + 1 < end && quote[1] == '"') {
            value.doubledQuotes = true;
            p = quote + 2;
            continue;
        }
        value.text = std::string_view(begin, static_cast<std::size_t>(quote - begin));
        return quote + 1;
    }
    value.text = std::string_view(begin, static_cast<std::size_t>(end - begin));
    return end;
}

// An unquoted value: up to the next comma or blank/control character.
const char* ScanPlain(const char* p, const char* end, CommaValue& value) {
    const char* stop = ScanUntil(p, end, Comma | Blank);
    value.text = std::string_view(p, static_cast<std::size_t>(stop - p));
    return stop;
}

// The next slot of `values`, reusing one left from an earlier line.
CommaValue& NextValue(std::vector<CommaValue>& values, std::size_t& count) {
    if (count == values.size())
        values.emplace_back();
    CommaValue& value = values[count++];
    value = CommaValue();
    return value;
}

} // namespace

void SplitCommaValues(std::string_view line, std::vector<CommaValue>& values) {
    std::size_t count = 0;
    const char* p = line.data();
    const char* const end = p + line.size();
    p = SkipBlanks(p, end);
    while (p < end) {
        CommaValue& value = NextValue(values, count);
        p = (*p == '"') ? ScanQuoted(p, end, value) : ScanPlain(p, end, value);
        if (end - p > 1 && *p == ',' && ClassOf(p + 1) != Blank) { // the usual comma, no blanks
            ++p;
            continue;
        }
        p = SkipBlanks(p, end);
        if (p < end && *p == ',') {
            if (p + 1 == end)
                NextValue(values, count); // a trailing comma adds one empty value
            p = SkipBlanks(p + 1, end);
        }
    }
    values.resize(count);
}

void AssignCommaValue(const CommaValue& value, AnsiString& text) {
    if (!value.doubledQuotes) {
        text.assign(value.text);
        return;
    }
    text.clear();
    const char* p = value.text.data();
    const char* const end = p + value.text.size();
    while (p < end) {
        const char* quote = FindQuote(p, end);
        text.append(p, quote);
        if (quote == end)
            break;
        text += '"'; // the first of a pair; the second is skipped
        p = quote + 2;
    }
}

void SplitCommaText(const AnsiString& line, std::vector<AnsiString>& values) {
    thread_local std::vector<CommaValue> views;
    SplitCommaValues(line, views);
    values.resize(views.size());
    for (std::size_t i = 0; i < views.size(); ++i)
        AssignCommaValue(views[i], values[i]);
}

std::vector<AnsiString> SplitCommaText(const AnsiString& line) {
    std::vector<AnsiString> values;
    SplitCommaText(line, values);
    return values;
}

AnsiString QuoteValue(std::string_view value) {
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
