#include "FileNames.h"

#include "Encoding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr char NativeDelimiters[] = "/";
constexpr char ExtensionOrDelimiter[] = "./";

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
    const std::size_t at = LastDelimiter(path, NativeDelimiters);
    return at == AnsiString::npos ? AnsiString() : path.substr(0, at + 1);
}

AnsiString ExtractFileDir(const AnsiString& path) {
    const std::size_t at = LastDelimiter(path, NativeDelimiters);
    if (at == AnsiString::npos)
        return AnsiString();
    // The root keeps its delimiter, and so does a run of delimiters ("a//b" -> "a//").
    const bool keepDelimiter =
        at == 0 || (path[at - 1] == PathDelimiter && IsSingleByteAt(path, at - 1));
    return path.substr(0, keepDelimiter ? at + 1 : at);
}

AnsiString ExtractFileName(const AnsiString& path) {
    const std::size_t at = LastDelimiter(path, NativeDelimiters);
    return at == AnsiString::npos ? path : path.substr(at + 1);
}

AnsiString ExtractFileExt(const AnsiString& path) {
    const std::size_t at = LastDelimiter(path, ExtensionOrDelimiter);
    return (at != AnsiString::npos && path[at] == '.') ? path.substr(at) : AnsiString();
}

AnsiString ChangeFileExt(const AnsiString& path, const AnsiString& extension) {
    const std::size_t at = LastDelimiter(path, ExtensionOrDelimiter);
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

// stat() of a path given in code page 932; false when it cannot be converted
// or does not exist.
bool StatPath(const AnsiString& path, struct stat& info) {
    const std::optional<std::string> native = NativePath(path);
    return native && !native->empty() && ::stat(native->c_str(), &info) == 0;
}

} // namespace

bool FileExists(const AnsiString& path) {
    struct stat info {};
    return StatPath(path, info) && S_ISREG(info.st_mode);
}

bool DeleteFile(const AnsiString& path) {
    const std::optional<std::string> native = NativePath(path);
    return native && !native->empty() && ::unlink(native->c_str()) == 0;
}

namespace {

// Names in `folder` equal to `name` ignoring ASCII case, smallest first so
// that the choice does not depend on the order of the directory.
std::vector<AnsiString> NamesIgnoringCase(const AnsiString& folder, const AnsiString& name) {
    std::vector<AnsiString> matches;
    const std::optional<std::string> native = NativePath(folder.empty() ? AnsiString(".") : folder);
    if (!native)
        return matches;
    DIR* dir = ::opendir(native->c_str());
    if (dir == nullptr)
        return matches;
    while (const dirent* entry = ::readdir(dir)) {
        const std::optional<AnsiString> entryName = FromNativePath(entry->d_name);
        if (entryName && SameTextAscii(*entryName, name))
            matches.push_back(*entryName);
    }
    ::closedir(dir);
    std::sort(matches.begin(), matches.end());
    return matches;
}

} // namespace

bool NameTaken(const AnsiString& path) {
    const std::optional<std::string> native = NativePath(path);
    struct stat info {};
    if (!native || native->empty())
        return false;
    if (::lstat(native->c_str(), &info) == 0)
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
    std::string target(4096, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", target.data(), target.size());
        if (length < 0)
            return AnsiString();
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            break;
        }
        target.resize(target.size() * 2);
    }
    const std::optional<AnsiString> path = FromNativePath(target);
    return path ? ExtractFilePath(*path) : AnsiString();
}
