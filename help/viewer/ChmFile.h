#pragma once
// Read access to a compiled HTML Help file (.chm) through chmlib: its pages,
// the settings in #SYSTEM and the context map in #IVB / #STRINGS.
// Object paths start with '/' ("/index.html"), as chmlib names them.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct chmFile;

class ChmFile {
public:
    // Null when the file is missing or is no compiled help file.
    static std::unique_ptr<ChmFile> Open(const std::string& nativePath);
    ~ChmFile();
    ChmFile(const ChmFile&) = delete;
    ChmFile& operator=(const ChmFile&) = delete;

    bool Contains(const std::string& objectPath) const;
    std::optional<std::string> Read(const std::string& objectPath) const;

    // Texts of the project, as stored (bytes in the file's code page).
    const std::string& Title() const { return title; }
    const std::string& DefaultTopic() const { return defaultTopic; } // object path or ""
    const std::string& ContentsFile() const { return contentsFile; } // object path or ""
    std::uint32_t Language() const { return language; }              // LCID, 0 when not given

    // Object path of the topic mapped to `context`, or nullopt.
    std::optional<std::string> ContextTopic(std::uint32_t context) const;

private:
    explicit ChmFile(chmFile* handle);
    void ReadSystem();

    chmFile* handle;
    std::string title;
    std::string defaultTopic;
    std::string contentsFile;
    std::uint32_t language = 0;
};

// "name.html", "/name.html" or "dir\\name.html" as an object path.
std::string ObjectPath(const std::string& name);
