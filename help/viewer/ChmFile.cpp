/*
 * Reads a help file through chmlib and answers lookups by object path. Open gets the handle and
 * runs ReadSystem once, which fills the title, default topic, contents file and language that the
 * accessors return. Read brings a whole object into memory, and both the settings and the context
 * map are parsed from such bytes with the little-endian helpers. ContextTopic reads its two tables
 * anew at each call.
 */
#include "ChmFile.h"

#include <chm_lib.h>

#include <algorithm>

namespace {

// Takes the highest byte first, so 11 04 00 00 gives 0x0411. There is no range check here: the
// caller makes sure that four bytes stand at `at`.
std::uint32_t LittleEndian32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

std::uint16_t LittleEndian16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// The text of a #SYSTEM record: up to its terminating zero.
std::string RecordText(const std::string& data) {
    // A record without a zero is taken whole, since std::string keeps one behind its last byte.
    return std::string(data.c_str());
}

// #SYSTEM record codes.
enum SystemRecord : std::uint16_t {
    ContentsRecord = 0,
    DefaultTopicRecord = 2,
    TitleRecord = 3,
    LanguageRecord = 4,
};

} // namespace

std::string ObjectPath(const std::string& name) {
    std::string path = name;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    // An empty name becomes "/", and a leading slash is not doubled.
    if (path.empty() || path.front() != '/')
        path.insert(path.begin(), '/');
    return path;
}

std::unique_ptr<ChmFile> ChmFile::Open(const std::string& nativePath) {
    chmFile* handle = chm_open(nativePath.c_str());
    if (handle == nullptr)
        return nullptr;
    // The constructor is private, out of reach of make_unique.
    std::unique_ptr<ChmFile> file(new ChmFile(handle));
    file->ReadSystem();
    return file;
}

ChmFile::ChmFile(chmFile* h) : handle(h) {}

ChmFile::~ChmFile() {
    chm_close(handle);
}

bool ChmFile::Contains(const std::string& objectPath) const {
    chmUnitInfo unit{};
    return chm_resolve_object(handle, objectPath.c_str(), &unit) == CHM_RESOLVE_SUCCESS;
}

std::optional<std::string> ChmFile::Read(const std::string& objectPath) const {
    chmUnitInfo unit{};
    if (objectPath.size() >= CHM_MAX_PATHLEN ||
        chm_resolve_object(handle, objectPath.c_str(), &unit) != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(unit.length), '\0');
    // An empty object is a success with an empty string, unlike the nullopt of a missing one.
    if (unit.length == 0)
        return bytes;
    const LONGINT64 got =
        chm_retrieve_object(handle, &unit, reinterpret_cast<unsigned char*>(bytes.data()), 0,
                            static_cast<LONGINT64>(unit.length));
    // A short read counts as a failure, so callers get the whole object or nothing.
    if (got != static_cast<LONGINT64>(unit.length))
        return std::nullopt;
    return bytes;
}

// #SYSTEM: a version number, then records of a 16-bit code, a 16-bit length
// and that many bytes.
void ChmFile::ReadSystem() {
    const std::optional<std::string> system = Read("/#SYSTEM");
    if (!system || system->size() < 4)
        return;
    std::size_t at = 4;
    // A record at 4 with length 5 has its data at 8 to 12, and the next record starts at 13.
    while (at + 4 <= system->size()) {
        const std::uint16_t code = LittleEndian16(*system, at);
        const std::size_t length = LittleEndian16(*system, at + 2);
        at += 4;
        // A record that runs past the end stops the reading; settings found before it are kept.
        if (at + length > system->size())
            break;
        const std::string data = system->substr(at, length);
        at += length;
        switch (code) {
        case ContentsRecord:
            contentsFile = ObjectPath(RecordText(data));
            break;
        case DefaultTopicRecord:
            defaultTopic = ObjectPath(RecordText(data));
            break;
        case TitleRecord:
            title = RecordText(data);
            break;
        case LanguageRecord:
            if (data.size() >= 4)
                language = LittleEndian32(data, 0);
            break;
        // Other codes need no handling, as `at` already stands behind their data.
        default:
            break;
        }
    }
}

// #IVB holds its own length, then pairs of a context number and an offset into
// #STRINGS, where the topic's name stands, relative to the file ("page.html"
// or "/page.html"), ended by a zero byte.
std::optional<std::string> ChmFile::ContextTopic(std::uint32_t context) const {
    const std::optional<std::string> map = Read("/#IVB");
    const std::optional<std::string> strings = Read("/#STRINGS");
    if (!map || !strings || map->size() < 4)
        return std::nullopt;
    // The stored length is capped at the object's real size. A length of 16 gives an end of 20 and
    // so pairs at 4 and 12; an incomplete last pair is left out.
    const std::size_t end = std::min<std::size_t>(map->size(), 4 + LittleEndian32(*map, 0));
    for (std::size_t at = 4; at + 8 <= end; at += 8) {
        if (LittleEndian32(*map, at) != context)
            continue;
        const std::size_t offset = LittleEndian32(*map, at + 4);
        // The first pair with the number decides: if its offset or its page is bad, no later pair
        // is tried.
        if (offset >= strings->size())
            return std::nullopt;
        const std::string name = ObjectPath(std::string(strings->c_str() + offset));
        if (!Contains(name))
            return std::nullopt;
        return name;
    }
    return std::nullopt;
}
