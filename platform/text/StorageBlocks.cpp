#include "StorageBlocks.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t CacheLine = 64;

constexpr std::size_t RoundUp(std::size_t size, std::size_t multiple) {
    return (size + multiple - 1) / multiple * multiple;
}

// Where the system has transparent huge pages only on request, a large block asks for them.
void AskForHugePages([[maybe_unused]] char* block, [[maybe_unused]] std::size_t size) {
#ifdef MADV_HUGEPAGE
    ::madvise(block, size, MADV_HUGEPAGE); // only a hint: without it the block works the same
#endif
}

// Allocates `size` bytes; from `hugeFrom` bytes on in whole huge pages, asked for as such.
char* AllocateBlock(std::size_t size, std::size_t hugeFrom) {
    const bool huge = size >= hugeFrom;
    const std::size_t alignment = huge ? StorageBlocks::HugeBlockSize : CacheLine;
    const std::size_t rounded = RoundUp(std::max<std::size_t>(size, 1), alignment);
    char* block = static_cast<char*>(std::aligned_alloc(alignment, rounded));
    if (!block)
        throw std::bad_alloc();
    if (huge)
        AskForHugePages(block, rounded);
    return block;
}

constexpr std::size_t LargeArrayFrom = 256 * 1024;

} // namespace

void* AllocateLargeArray(std::size_t bytes) {
    return AllocateBlock(bytes, LargeArrayFrom);
}

void FreeLargeArray(void* memory) noexcept {
    std::free(memory);
}

void StorageBlocks::FreeMemory::operator()(char* memory) const {
    std::free(memory);
}

StorageBlocks::StorageBlocks(std::size_t firstBlockSize, std::size_t maxBlockSize)
    : firstSize(std::max<std::size_t>(firstBlockSize, CacheLine)),
      maxSize(std::max(maxBlockSize, firstSize)), nextSize(firstSize) {}

char* StorageBlocks::NewBlock(std::size_t size) {
    blocks.reserve(blocks.size() + 1);
    char* const block = AllocateBlock(size, HugeBlockSize);
    blocks.emplace_back(block);
    return block;
}

void* StorageBlocks::Allocate(std::size_t size, std::size_t alignment) {
    const auto end = reinterpret_cast<std::uintptr_t>(limit);
    auto start = RoundUp(reinterpret_cast<std::uintptr_t>(unused), alignment);
    if (!unused || start > end || size > end - start) {
        const std::size_t blockSize = std::max(nextSize, RoundUp(size, CacheLine));
        char* const block = NewBlock(blockSize);
        unused = block;
        limit = block + blockSize;
        nextSize = std::min(nextSize * 2, maxSize);
        start = reinterpret_cast<std::uintptr_t>(block);
    }
    char* const memory = reinterpret_cast<char*>(start);
    unused = memory + size;
    return memory;
}

char* StorageBlocks::Block(std::size_t size) {
    return NewBlock(std::max<std::size_t>(size, 1));
}

void StorageBlocks::ExpectAbout(std::size_t bytes) {
    nextSize = std::clamp(bytes, nextSize, maxSize);
}

void StorageBlocks::Clear() {
    blocks.clear();
    unused = limit = nullptr;
    nextSize = firstSize;
}
