#pragma once
// Positioned reads of an open file, for the thumbnail reader, whose threads read one file at once
// without moving its position. The file is a C run-time descriptor on every platform, so that
// Qt can open it too; each platform implements this header in a file of its own
// (FileReadsPosix.cpp with pread, FileReadsWindows.cpp with ReadFile at an offset).
#include "platform/text/AnsiString.h"

#include <cstddef>
#include <cstdint>
#include <optional>

// A descriptor of the file at `path` opened for reading, or -1 (a name code page 932 cannot
// hold included). Opening a pipe or device never blocks.
int OpenFileForReads(const AnsiString& path);
void CloseFileForReads(int fd);

// Up to `size` bytes at `offset`: the count, 0 at the end of the file, -1 on an error.
// Interrupted reads are retried.
std::ptrdiff_t ReadAt(int fd, void* buffer, std::size_t size, std::uint64_t offset);
// The bytes at `offset` only when the system has all of them in memory, without waiting for the
// disk; false otherwise (always where the system cannot tell).
bool ReadAtIfCached(int fd, void* buffer, std::size_t size, std::uint64_t offset);
// Tells the system that these bytes will be read soon; only a hint.
void AdviseWillRead(int fd, std::uint64_t offset, std::size_t size);

// The size of the regular file open as `fd`; nullopt for a folder, device or pipe, or when the
// system cannot say.
std::optional<std::uint64_t> RegularFileSize(int fd);
// Puts the descriptor's own position back at the start, for a reader that reads on from there
// (a positioned read moves it on Windows); false when it cannot be.
bool RewindFile(int fd);
