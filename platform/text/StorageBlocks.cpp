#include "StorageBlocks.h"

#include "AlignedMemory.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>

namespace {

constexpr std::size_t CacheLine = 64;
constexpr std::size_t LargeArrayFrom = 256 * 1024;
// A block this large is made a whole huge page: a table of a few thousand materials then costs
// one page fault for its lines instead of hundreds.
constexpr std::size_t HugeBlockFrom = 512 * 1024;
constexpr std::size_t MaxKeptBlocks = 32; // 64 MiB

constexpr std::size_t RoundUp(std::size_t size, std::size_t multiple) {
    return (size + multiple - 1) / multiple * multiple;
}

// The blocks of one huge page given back and kept for reuse. Tables may be read on several
// threads at once.
class KeptBlocks {
public:
    char* Take() {
        const std::lock_guard lock(mutex);
        if (kept.empty())
            return nullptr;
        char* const block = kept.back();
        kept.pop_back();
        return block;
    }
    bool Keep(char* block) {
        const std::lock_guard lock(mutex);
        if (kept.size() >= MaxKeptBlocks)
            return false;
        kept.push_back(block);
        return true;
    }

private:
    std::mutex mutex;
    std::vector<char*> kept;
};

KeptBlocks& Kept() {
    static KeptBlocks* const kept = new KeptBlocks; // never destroyed: blocks may go back at exit
    return *kept;
}

// The size a block of `size` bytes really takes: whole huge pages from `hugeFrom` on.
std::size_t BlockSize(std::size_t size, std::size_t hugeFrom) {
    size = std::max<std::size_t>(size, 1);
    return RoundUp(size, size >= hugeFrom ? StorageBlocks::HugeBlockSize : CacheLine);
}

char* AllocateBlock(std::size_t size, std::size_t hugeFrom) {
    const std::size_t rounded = BlockSize(size, hugeFrom);
    if (rounded == StorageBlocks::HugeBlockSize)
        if (char* const kept = Kept().Take())
            return kept;
    const bool huge = rounded % StorageBlocks::HugeBlockSize == 0;
    char* const block = AllocateAligned(huge ? StorageBlocks::HugeBlockSize : CacheLine, rounded);
    if (!block)
        throw std::bad_alloc();
    if (huge)
        AskForHugePages(block, rounded);
    return block;
}

void FreeBlock(char* block, std::size_t size, std::size_t hugeFrom) noexcept {
    if (!block)
        return;
    try {
        if (BlockSize(size, hugeFrom) == StorageBlocks::HugeBlockSize && Kept().Keep(block))
            return;
    } catch (...) { // the pool's lock failed: the block goes back to the system
    }
    FreeAligned(block);
}

} // namespace

void* AllocateLargeArray(std::size_t bytes) {
    return AllocateBlock(bytes, LargeArrayFrom);
}

void FreeLargeArray(void* memory, std::size_t bytes) noexcept {
    FreeBlock(static_cast<char*>(memory), bytes, LargeArrayFrom);
}

StorageBlocks::StorageBlocks(std::size_t firstBlockSize, std::size_t maxBlockSize)
    : firstSize(std::max<std::size_t>(firstBlockSize, CacheLine)),
      maxSize(std::max(maxBlockSize, firstSize)), nextSize(firstSize) {}

StorageBlocks::~StorageBlocks() {
    Clear();
}

char* StorageBlocks::NewBlock(std::size_t size) {
    blocks.reserve(blocks.size() + 1);
    char* const block = AllocateBlock(size, HugeBlockFrom);
    blocks.push_back({block, size});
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
    for (const OwnedBlock& block : blocks)
        FreeBlock(block.memory, block.size, HugeBlockFrom);
    blocks.clear();
    unused = limit = nullptr;
    nextSize = firstSize;
}
