#pragma once
// Positioned reads whose waits overlap: the reads of one request are served together by a few
// shared threads, so that reading from a slow folder costs about one latency for all of them
// instead of one latency each.
#include <cstddef>
#include <cstdint>
#include <vector>

// Reads exactly `size` bytes at `offset`; false on an error or the end of the file.
bool ReadExactlyAt(int fd, void* buffer, std::size_t size, std::uint64_t offset);

struct PositionedRead {
    void* buffer = nullptr;
    std::size_t size = 0;
    std::uint64_t offset = 0;
};

// Issues every read at once and returns when all are done; false when any of them failed.
bool ReadAllOverlapped(int fd, const std::vector<PositionedRead>& reads);
