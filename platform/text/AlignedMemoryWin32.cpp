// Windows' C run-time has no aligned_alloc: its own aligned allocator, freed by its own free.
#include "AlignedMemory.h"

#include <malloc.h>

char* AllocateAligned(std::size_t alignment, std::size_t size) {
    return static_cast<char*>(_aligned_malloc(size, alignment));
}

void FreeAligned(char* block) noexcept {
    _aligned_free(block);
}

// Large pages on Windows need a privilege ordinary users lack: nothing to ask for.
void AskForHugePages(char*, std::size_t) {}
