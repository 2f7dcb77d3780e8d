#pragma once
// Aligned blocks from the system, implemented once per platform (AlignedMemoryPosix.cpp,
// AlignedMemoryWin32.cpp).
#include <cstddef>

// `size` bytes aligned to `alignment` (a power of two; `size` a multiple of it); nullptr when
// there is no memory. Given back with FreeAligned only.
char* AllocateAligned(std::size_t alignment, std::size_t size);
void FreeAligned(char* block) noexcept;
// Asks the system to back a large block with huge pages where it does so only on request; only
// a hint: without it the block works the same.
void AskForHugePages(char* block, std::size_t size);
