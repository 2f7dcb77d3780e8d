/*
 * Pairs aligned_alloc with free, so a block is released without its alignment.
 */
#include "AlignedMemory.h"

#include <cstdlib>
#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

char* AllocateAligned(std::size_t alignment, std::size_t size) {
    return static_cast<char*>(std::aligned_alloc(alignment, size));
}

void FreeAligned(char* block) noexcept {
    std::free(block);
}

// Does nothing where MADV_HUGEPAGE is undefined; a refused madvise is ignored.
void AskForHugePages([[maybe_unused]] char* block, [[maybe_unused]] std::size_t size) {
#ifdef MADV_HUGEPAGE
    ::madvise(block, size, MADV_HUGEPAGE);
#endif
}
