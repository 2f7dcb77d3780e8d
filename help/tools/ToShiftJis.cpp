// Converts a help source file from UTF-8 to Shift_JIS (code page 932), the
// code page of the help file's language, and changes a declared
// "charset=UTF-8" to "charset=Shift_JIS" on the way.
// Usage: help_to_shift_jis <input> <output>
#include "platform/text/Encoding.h"

#include <cctype>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string DeclareShiftJis(std::string text) {
    const std::string from = "charset=utf-8";
    const std::string to = "charset=Shift_JIS";
    std::size_t at = 0;
    // The search runs on a lower-case copy so that any spelling of the case matches; Lower changes
    // byte for byte, so the offset found holds in `text` too.
    while ((at = Lower(text).find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Goes on behind the new text: 13 bytes found at 20 become 17, and the search resumes at
        // 37.
        at += to.size();
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: help_to_shift_jis <input> <output>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 1;
    }
    // The declaration is changed while the text is still UTF-8; the conversion then goes line by
    // line so that an error can name its line.
    std::istringstream lines(DeclareShiftJis(
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())));
    std::string converted;
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::optional<AnsiString> sjis = Utf8ToCp932(line);
        if (!sjis) {
            std::cerr << argv[1] << ":" << number
                      << ": not UTF-8, or a character Shift_JIS cannot hold\n";
            return 1;
        }
        converted += *sjis;
        // getline meets the end of the stream only in a last line without a newline, so "a\nb"
        // gains none and "a\n" keeps its own.
        if (!lines.eof())
            converted += '\n';
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << converted;
    // Closing flushes the buffer, so a late write error shows in the test below.
    out.close();
    if (!out) {
        std::cerr << argv[2] << ": cannot be written\n";
        return 1;
    }
    return 0;
}
