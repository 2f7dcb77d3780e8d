#pragma once
// The one holder of an open file for all file code: closes it when it goes.
// The handle is a file descriptor on Linux and a HANDLE on Windows; each platform
// implements this header in a file of its own (FileHandlePosix.cpp, ...).
#include "platform/text/AnsiString.h"

#include <cstddef>
#include <cstdint>
#include <optional>

// Size and last modification of an open file.
struct FileFacts {
    std::uint64_t size = 0;
    std::int64_t modified = 0; // nanoseconds since 1970-01-01 UTC
    bool regular = false;      // a regular file, not a folder, device or pipe
};

class FileHandle {
public:
    using Native = std::intptr_t;
    static constexpr Native Invalid = -1;

    FileHandle() = default;
    explicit FileHandle(Native handle) : handle_(handle) {}
    ~FileHandle() { Close(); }
    FileHandle(FileHandle&& other) noexcept : handle_(other.Release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    // An existing file opened for reading, never blocking on a pipe or device; not open when
    // it cannot be (a name code page 932 cannot hold included).
    static FileHandle OpenForReading(const AnsiString& path);

    bool IsOpen() const { return handle_ != Invalid; }
    Native Get() const { return handle_; }
    Native Release() {
        const Native handle = handle_;
        handle_ = Invalid;
        return handle;
    }
    // False when closing reports an error (data not written); closed either way.
    bool Close();

    // Up to `size` bytes: the count, 0 at the end, -1 on an error. Interrupted reads are retried.
    std::ptrdiff_t Read(char* buffer, std::size_t size);
    // Fills `buffer` as far as the file goes: the count, or -1 on an error.
    std::ptrdiff_t ReadFull(char* buffer, std::size_t size);
    // nullopt when the file is not open or the system cannot say.
    std::optional<FileFacts> Facts() const;

private:
    Native handle_ = Invalid;
};
