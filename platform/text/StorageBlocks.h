#pragma once
// Memory for many small things that all go at once (the records and texts of a table): handed out
// from large blocks, given back only all together. Blocks of 512 KiB and more are made of huge
// pages where the system gives them, so that a large table costs a few page faults instead of
// thousands. Blocks of exactly 2 MiB that are given back are kept, up to a limit, for the next
// table: memory the process has had is handed out again at once, where new memory must first be
// cleared by the system.
#include <cstddef>
#include <vector>

class StorageBlocks {
public:
    static constexpr std::size_t HugeBlockSize = std::size_t(2) << 20;

    // Blocks start at `firstBlockSize` bytes and double up to `maxBlockSize`.
    explicit StorageBlocks(std::size_t firstBlockSize = 16 * 1024,
                           std::size_t maxBlockSize = HugeBlockSize);
    ~StorageBlocks();
    StorageBlocks(const StorageBlocks&) = delete;
    StorageBlocks& operator=(const StorageBlocks&) = delete;

    // `size` bytes aligned to `alignment` (a power of two, at most 64), valid until Clear.
    // Throws std::bad_alloc.
    void* Allocate(std::size_t size, std::size_t alignment = alignof(std::max_align_t));
    // A block of its own of at least `size` bytes, valid until Clear; Allocate takes nothing from
    // it. Throws std::bad_alloc.
    char* Block(std::size_t size);
    // About `bytes` are going to be allocated: the blocks from now on are as large as that, up
    // to the largest size, so that a large table starts with huge pages.
    void ExpectAbout(std::size_t bytes);
    // Gives back every block.
    void Clear();

private:
    struct OwnedBlock {
        char* memory;
        std::size_t size;
    };
    char* NewBlock(std::size_t size);

    std::vector<OwnedBlock> blocks;
    std::size_t firstSize;
    std::size_t maxSize;
    std::size_t nextSize;
    char* unused = nullptr; // the rest of the block Allocate takes from
    char* limit = nullptr;
};

// Memory for a growing array that may become large (the records of a large table): from 256 KiB
// on it comes in whole huge pages, like the blocks above.
void* AllocateLargeArray(std::size_t bytes);
void FreeLargeArray(void* memory, std::size_t bytes) noexcept;

template <typename T> struct LargeArrayAllocator {
    using value_type = T;
    LargeArrayAllocator() noexcept = default;
    template <typename U> LargeArrayAllocator(const LargeArrayAllocator<U>&) noexcept {}
    T* allocate(std::size_t count) {
        return static_cast<T*>(AllocateLargeArray(count * sizeof(T)));
    }
    void deallocate(T* memory, std::size_t count) noexcept {
        FreeLargeArray(memory, count * sizeof(T));
    }
    template <typename U> bool operator==(const LargeArrayAllocator<U>&) const noexcept {
        return true;
    }
};
