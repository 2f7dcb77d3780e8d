#include "Encoding.h"

#include <cerrno>
#include <cstdint>
#include <iconv.h>

namespace {

const iconv_t NoConverter = reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1));
constexpr std::size_t ConversionFailed = static_cast<std::size_t>(-1);

// One pair of converters per thread, opened on first use: iconv descriptors
// carry shift state and must not be shared between threads.
class Converters {
public:
    ~Converters() {
        Close(toUtf8);
        Close(fromUtf8);
    }
    iconv_t ToUtf8() { return Get(toUtf8, "UTF-8", "CP932"); }
    iconv_t FromUtf8() { return Get(fromUtf8, "CP932", "UTF-8"); }

private:
    static iconv_t Get(iconv_t& cd, const char* to, const char* from) {
        if (cd == NoConverter)
            cd = iconv_open(to, from);
        else
            iconv(cd, nullptr, nullptr, nullptr, nullptr); // back to the initial state
        return cd;
    }
    static void Close(iconv_t cd) {
        if (cd != NoConverter)
            iconv_close(cd);
    }
    iconv_t toUtf8 = NoConverter;
    iconv_t fromUtf8 = NoConverter;
};

Converters& ThreadConverters() {
    thread_local Converters converters;
    return converters;
}

// Converts [in, in + inLeft) appending to `out`. Stops at the first byte it
// cannot convert and returns false with `in`/`inLeft` pointing at it.
bool ConvertAppend(iconv_t cd, char*& in, std::size_t& inLeft, std::string& out) {
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (result == ConversionFailed && errno != E2BIG)
            return false;
    }
    return true;
}

std::optional<std::string> ConvertStrict(iconv_t cd, const std::string& text) {
    if (cd == NoConverter)
        return std::nullopt;
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    if (!ConvertAppend(cd, in, inLeft, out))
        return std::nullopt;
    return out;
}

} // namespace

std::optional<std::string> Cp932ToUtf8(const AnsiString& text) {
    return ConvertStrict(ThreadConverters().ToUtf8(), text);
}

std::string Cp932ToUtf8Lossy(const AnsiString& text) {
    static constexpr char Replacement[] = "\xEF\xBF\xBD"; // U+FFFD
    iconv_t cd = ThreadConverters().ToUtf8();
    std::string out;
    if (cd == NoConverter) {
        for (const char c : text) {
            if (static_cast<unsigned char>(c) < 0x80)
                out += c;
            else
                out += Replacement;
        }
        return out;
    }
    out.reserve(text.size() + text.size() / 2);
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    while (!ConvertAppend(cd, in, inLeft, out)) {
        // An invalid or truncated sequence: replace its first byte and go on
        // with the next one, so that valid text after it is kept.
        out += Replacement;
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

std::optional<AnsiString> Utf8ToCp932(const std::string& utf8) {
    return ConvertStrict(ThreadConverters().FromUtf8(), utf8);
}
