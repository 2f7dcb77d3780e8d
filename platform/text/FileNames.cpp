#include "FileNames.h"

#include "Encoding.h"
#include "FileSystem.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The delimiters of this platform's paths with the extension's dot before them.
const char* ExtensionOrDelimiter() {
    static const std::string delimiters = std::string(".") + NativePathDelimiters;
    return delimiters.c_str();
}

// True when byte `index` of `s` is a character of its own (not the second
// byte of a double-byte character).
bool IsSingleByteAt(const AnsiString& s, std::size_t index) {
    return CharStart(s, index) == index;
}

} // namespace

namespace {

// The ASCII bytes of a short set as bits, tested in a step.
class AsciiSet {
public:
    explicit AsciiSet(const char* bytes) {
        for (; *bytes != '\0'; ++bytes)
            if (const auto c = static_cast<unsigned char>(*bytes); c < 128)
                bits[c >> 6] |= std::uint64_t(1) << (c & 63);
    }
    bool Holds(char byte) const {
        const auto c = static_cast<unsigned char>(byte);
        return c < 128 && ((bits[c >> 6] >> (c & 63)) & 1) != 0;
    }

private:
    std::uint64_t bits[2] = {0, 0};
};

} // namespace

std::size_t LastDelimiter(std::string_view s, const char* delimiters) {
    const AsciiSet wanted(delimiters);
    // From the end: a delimiter found is the second byte of a double-byte character when an odd
    // number of bytes of the lead-byte range stands right before it (the byte before such a run
    // ends a character, so the run pairs up from its start).
    for (std::size_t i = s.size(); i-- > 0;) {
        if (!wanted.Holds(s[i]))
            continue;
        std::size_t leadRun = 0;
        while (leadRun < i && IsLeadByte(static_cast<unsigned char>(s[i - leadRun - 1])))
            ++leadRun;
        if (leadRun % 2 == 0)
            return i;
    }
    return std::string_view::npos;
}

AnsiString ExtractFilePath(const AnsiString& path) {
    const std::size_t at = LastDelimiter(path, NativePathDelimiters);
    return at == AnsiString::npos ? AnsiString() : path.substr(0, at + 1);
}

AnsiString ExtractFileDir(const AnsiString& path) {
    const std::size_t at = LastDelimiter(path, NativePathDelimiters);
    if (at == AnsiString::npos)
        return AnsiString();
    // The root keeps its delimiter, and so does a run of delimiters ("a//b" -> "a//").
    const bool keepDelimiter =
        at == 0 || (path[at - 1] == PathDelimiter && IsSingleByteAt(path, at - 1));
    return path.substr(0, keepDelimiter ? at + 1 : at);
}

AnsiString ExtractFileName(const AnsiString& path) {
    const std::size_t at = LastDelimiter(path, NativePathDelimiters);
    return at == AnsiString::npos ? path : path.substr(at + 1);
}

AnsiString ExtractFileExt(const AnsiString& path) {
    const std::size_t at = LastDelimiter(path, ExtensionOrDelimiter());
    return (at != AnsiString::npos && path[at] == '.') ? path.substr(at) : AnsiString();
}

AnsiString ChangeFileExt(const AnsiString& path, const AnsiString& extension) {
    const std::size_t at = LastDelimiter(path, ExtensionOrDelimiter());
    const bool hasExtension = at != AnsiString::npos && path[at] == '.';
    return (hasExtension ? path.substr(0, at) : path) + extension;
}

AnsiString ExtractForeignFileName(const AnsiString& path) {
    const std::size_t at = LastDelimiter(path, AnyPathDelimiters);
    return at == AnsiString::npos ? path : path.substr(at + 1);
}

std::optional<std::string> NativePath(const AnsiString& path) {
    // A NUL byte would cut the name short and name another file.
    if (path.find('\0') != AnsiString::npos)
        return std::nullopt;
    return Cp932ToUtf8(path);
}

std::optional<AnsiString> FromNativePath(const std::string& native) {
    return Utf8ToCp932(native);
}

namespace {

// Names in `folder` equal to `name` ignoring ASCII case, smallest first so
// that the choice does not depend on the order of the directory.
std::vector<AnsiString> NamesIgnoringCase(const AnsiString& folder, const AnsiString& name) {
    std::vector<AnsiString> matches;
    for (const AnsiString& entryName : FolderEntryNames(folder.empty() ? AnsiString(".") : folder))
        if (SameTextAscii(entryName, name))
            matches.push_back(entryName);
    std::sort(matches.begin(), matches.end());
    return matches;
}

} // namespace

bool NameTaken(const AnsiString& path) {
    if (EntryExists(path))
        return true;
    const AnsiString name = ExtractFileName(path);
    return !name.empty() && !NamesIgnoringCase(ExtractFileDir(path), name).empty();
}

AnsiString ResolveFileIgnoringCase(const AnsiString& path) {
    if (FileExists(path))
        return path;
    const AnsiString name = ExtractFileName(path);
    if (name.empty())
        return path;
    const AnsiString folderPath = ExtractFilePath(path);
    for (const AnsiString& candidate : NamesIgnoringCase(ExtractFileDir(path), name)) {
        const AnsiString resolved = folderPath + candidate;
        if (FileExists(resolved))
            return resolved;
    }
    return path;
}

AnsiString ExecutableFolder() {
    return ExtractFilePath(ExecutablePath());
}
