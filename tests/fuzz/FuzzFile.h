#pragma once
// The fuzzer's input as a file the program can open by path: an in-memory file
// (memfd) reached through /proc/self/fd, so that no input touches the disk.
#include "platform/text/AnsiString.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

class FuzzFile {
public:
    FuzzFile() : fd(::memfd_create("fuzz-input", MFD_CLOEXEC)) {
        if (fd < 0)
            std::abort();
    }
    ~FuzzFile() { ::close(fd); }
    FuzzFile(const FuzzFile&) = delete;
    FuzzFile& operator=(const FuzzFile&) = delete;

    // Replaces the file's bytes with `data`; returns its path.
    AnsiString Hold(const std::uint8_t* data, std::size_t size) {
        if (::ftruncate(fd, 0) != 0)
            std::abort();
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
            if (n <= 0)
                std::abort();
            done += static_cast<std::size_t>(n);
        }
        return "/proc/self/fd/" + std::to_string(fd);
    }

private:
    int fd;
};
