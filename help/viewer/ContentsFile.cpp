/*
 * Turns the markup of a contents file into a flat list of entries in document order, each with its
 * nesting depth. ParseContents cuts out one tag after another, has ParseTag split it into a name
 * and attributes, and keeps the number of open lists and the item being filled between tags. Text
 * between tags is ignored. An entry is added when its object closes, so one still open at the end
 * is dropped.
 */
#include "ContentsFile.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace {

std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Works in one pass and does not look again at what it wrote: "&amp;lt;" gives "&lt;", not "<".
// Entities outside the table, or written in capitals, stay as they are.
std::string DecodeEntities(const std::string& text) {
    static const std::map<std::string, char> entities = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool replaced = false;
        if (text[i] == '&') {
            for (const auto& [entity, c] : entities) {
                if (text.compare(i, entity.size(), entity) == 0) {
                    out += c;
                    // One less than the entity's length, because the loop's own ++i takes the last
                    // step.
                    i += entity.size() - 1;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out += text[i];
    }
    return out;
}

struct Tag {
    std::string name;                              // lower case, with '/' first for a closing tag
    std::map<std::string, std::string> attributes; // names in lower case
};

bool IsBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Parses the inside of one tag, between '<' and '>'.
Tag ParseTag(const std::string& inner) {
    Tag tag;
    std::size_t i = 0;
    while (i < inner.size() && !IsBlank(inner[i]))
        tag.name += inner[i++];
    tag.name = Lower(tag.name);
    while (i < inner.size()) {
        while (i < inner.size() && IsBlank(inner[i]))
            ++i;
        std::string attribute;
        while (i < inner.size() && inner[i] != '=' && !IsBlank(inner[i]))
            attribute += inner[i++];
        while (i < inner.size() && IsBlank(inner[i]))
            ++i;
        std::string value;
        // Without '=' the value stays empty; blanks on either side of the sign are allowed.
        if (i < inner.size() && inner[i] == '=') {
            ++i;
            while (i < inner.size() && IsBlank(inner[i]))
                ++i;
            if (i < inner.size() && (inner[i] == '"' || inner[i] == '\'')) {
                const char quote = inner[i++];
                while (i < inner.size() && inner[i] != quote)
                    value += inner[i++];
                // Steps over the closing quote. If that is missing, the value runs to the end of
                // the tag and `i` ends up one past the size, which the `i < inner.size()` tests
                // allow for.
                ++i;
            } else {
                while (i < inner.size() && !IsBlank(inner[i]))
                    value += inner[i++];
            }
        }
        // The name is empty after trailing blanks or at a stray '='. Of a repeated attribute the
        // last value stays.
        if (!attribute.empty())
            tag.attributes[Lower(attribute)] = DecodeEntities(value);
    }
    return tag;
}

// A missing attribute and an empty one look the same to the caller.
std::string Attribute(const Tag& tag, const char* name) {
    const auto found = tag.attributes.find(name);
    return found == tag.attributes.end() ? std::string() : found->second;
}

} // namespace

// A second byte of a double-byte character is never '<', '>' or a quote, so
// the tags of a Shift_JIS file are found by their bytes alone.
std::vector<ContentsEntry> ParseContents(const std::string& hhc) {
    std::vector<ContentsEntry> entries;
    int listDepth = 0;
    bool inItem = false;
    ContentsEntry item;
    std::size_t at = 0;
    while ((at = hhc.find('<', at)) != std::string::npos) {
        const std::size_t close = hhc.find('>', at);
        if (close == std::string::npos)
            break;
        const Tag tag = ParseTag(hhc.substr(at + 1, close - at - 1));
        at = close + 1;
        if (tag.name == "ul") {
            ++listDepth;
        } else if (tag.name == "/ul") {
            // A surplus closing tag leaves the depth at 0 rather than making it negative.
            listDepth = std::max(0, listDepth - 1);
        } else if (tag.name == "object" && Lower(Attribute(tag, "type")) == "text/sitemap") {
            // Params count from here to the closing tag, so those of an object of another type
            // standing outside an item are passed over.
            inItem = true;
            item = ContentsEntry{};
            // Inside the first list `listDepth` is 1 and the entry's depth 0; one list further in
            // they are 2 and 1. An item outside any list also gets 0.
            item.depth = std::max(0, listDepth - 1);
        } else if (tag.name == "param" && inItem) {
            const std::string name = Lower(Attribute(tag, "name"));
            if (name == "name")
                item.name = Attribute(tag, "value");
            else if (name == "local")
                item.local = Attribute(tag, "value");
        } else if (tag.name == "/object" && inItem) {
            inItem = false;
            entries.push_back(item);
        }
    }
    return entries;
}
