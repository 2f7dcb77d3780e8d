#pragma once
// What a file was when this program loaded or last saved it, so that a save can tell whether
// another program (a colleague's save in a shared folder) changed it since.
#include "platform/text/AnsiString.h"

#include <cstdint>
#include <optional>

struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modified = 0; // nanoseconds since 1970-01-01 UTC
    std::uint64_t hash = 0;    // of all the bytes
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the regular file at `path`; nullopt when it cannot be read.
std::optional<FileStamp> TakeFileStamp(const AnsiString& path);

enum class StampCheck {
    Unchanged, // the file is still the one stamped
    Changed,   // its size, modification time or bytes differ, or it cannot be read
    Gone,      // no file has the name any more: nothing there can be lost
};
// Compares the file at `path` with `stamp`. Without a stamp, an existing file counts as changed.
StampCheck CheckFileStamp(const AnsiString& path, const std::optional<FileStamp>& stamp);
