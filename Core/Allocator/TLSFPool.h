#pragma once

#include <cstddef>
#include <cstdint>

// A two-level segregated-fit pool over one caller-owned memory range: O(1)
// allocation and free with immediate coalescing. Every block is 16-byte
// aligned and preceded by a 16-byte header. Not thread-safe; the owner locks.
class TLSFPool
{
public:
    // Builds a pool inside [memory, memory + bytes); returns null when the
    // range is too small. The pool's control data lives at the start of it.
    static TLSFPool* Create(void* memory, size_t bytes);
    // Nothing to release: the range belongs to the caller.
    static void Destroy(TLSFPool* pool) { (void)pool; }

    // `alignment` is a power of two; the result is null when nothing fits.
    void* Allocate(size_t size, size_t alignment);
    void Free(void* ptr);
    // Grows or shrinks the block without moving it; false when it cannot.
    bool ResizeInPlace(void* ptr, size_t size);
    // Usable bytes of a live block.
    static size_t BlockSize(const void* ptr);

    // Verifies the physical chain and the free lists; false on corruption.
    bool Check() const;
    typedef void (*WalkCallback)(void* ptr, size_t size, bool used, void* userData);
    void Walk(WalkCallback callback, void* userData) const;

    // Smallest range Create accepts.
    static size_t MinimumPoolSize();
    // Largest block a pool over `bytes` could ever hand out.
    static size_t MaximumBlockSize(size_t bytes);

private:
    enum
    {
        kAlignLog2 = 4,
        kAlign = 1 << kAlignLog2,
        kSecondLevelLog2 = 5,
        kSecondLevelCount = 1 << kSecondLevelLog2,
        kFirstLevelShift = kSecondLevelLog2 + kAlignLog2,
        kFirstLevelMax = 32,
        kFirstLevelCount = kFirstLevelMax - kFirstLevelShift + 1,
        kSmallBlockSize = 1 << kFirstLevelShift,
    };

    struct Block;

    TLSFPool() = default;
    static void Mapping(size_t size, int& fl, int& sl);
    Block* FindFree(size_t size, int& fl, int& sl) const;
    void InsertFree(Block* block);
    void RemoveFree(Block* block);
    void RemoveFree(Block* block, int fl, int sl);
    Block* Split(Block* block, size_t size);
    Block* MergeWithPrevious(Block* block);
    Block* MergeWithNext(Block* block);

    uint32_t m_FirstLevelBitmap = 0;
    uint32_t m_SecondLevelBitmap[kFirstLevelCount] = {};
    Block* m_FreeLists[kFirstLevelCount][kSecondLevelCount] = {};
    Block* m_FirstBlock = nullptr;
    char* m_End = nullptr;
};
