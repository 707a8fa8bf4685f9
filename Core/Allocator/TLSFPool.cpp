/*
 * Manages one memory range as a chain of physical blocks, with the free ones also linked into
 * lists sorted by size class. Two levels of bitmaps mark the non-empty lists, so Allocate finds a
 * block with a few bit operations, takes it off its list and splits off what it does not need.
 * Free merges a block with its free neighbours before listing it again, so two free blocks never
 * touch. Merging, splitting and listing depend on each other's order: a block must leave its list
 * before its size changes, because the size determines the list.
 */
#include "Core/Allocator/TLSFPool.h"

#include <new>

// Physical block: a 16-byte header followed by the payload. The free-list
// links overlay the first 16 payload bytes, so the smallest payload is 16.
// prevPhys is kept valid for every block, which keeps Walk and Check simple.
struct TLSFPool::Block
{
    // Null for the first block.
    Block* prevPhys;
    // Sizes are multiples of 16, which leaves the low four bits for flags. The size counts the
    // payload only, not the header.
    size_t sizeAndFlags;
    // Both links are valid only while the block is free; in a used block these bytes belong to the
    // caller.
    Block* nextFree;
    Block* prevFree;

    enum : size_t { kFreeBit = 1, kFlagMask = 15 };
    static const size_t kHeaderSize = 16;
    static const size_t kMinPayload = 16;

    size_t Size() const { return sizeAndFlags & ~size_t(kFlagMask); }
    // The size must be a multiple of 16, or its low bits would leak into the flags.
    void SetSize(size_t size) { sizeAndFlags = size | (sizeAndFlags & kFlagMask); }
    bool IsFree() const { return (sizeAndFlags & kFreeBit) != 0; }
    void SetFree(bool isFree) { sizeAndFlags = isFree ? (sizeAndFlags | kFreeBit) : (sizeAndFlags & ~size_t(kFreeBit)); }
    char* Payload() { return reinterpret_cast<char*>(this) + kHeaderSize; }
    Block* Next() { return reinterpret_cast<Block*>(Payload() + Size()); }
    static Block* FromPayload(const void* ptr)
    {
        return reinterpret_cast<Block*>(const_cast<char*>(static_cast<const char*>(ptr)) - kHeaderSize);
    }
};

static_assert(sizeof(void*) == 8, "the block layout assumes 64-bit pointers");

namespace
{
inline int HighestBit(size_t value)
{
    // The builtin is undefined for 0; the callers pass sizes of at least kSmallBlockSize.
    return 63 - __builtin_clzll(value);
}

inline int LowestBit(uint32_t value)
{
    return __builtin_ctz(value);
}

inline uintptr_t AlignUpTLSF(uintptr_t value, size_t alignment)
{
    return (value + alignment - 1) & ~uintptr_t(alignment - 1);
}

inline size_t RoundBlockSize(size_t size)
{
    size = (size + 15) & ~size_t(15);
    return size < 16 ? 16 : size;
}

// Block sizes must stay below 2^32 for the two-level index.
const size_t kMaxBlockSize = (size_t(1) << 32) - 256;
}

size_t TLSFPool::MinimumPoolSize()
{
    return sizeof(TLSFPool) + kAlign + 2 * Block::kHeaderSize + Block::kMinPayload + kAlign;
}

size_t TLSFPool::MaximumBlockSize(size_t bytes)
{
    // An upper bound: neither alignment losses at the ends of the range nor the kMaxBlockSize cap
    // are subtracted.
    return bytes < MinimumPoolSize() ? 0 : bytes - sizeof(TLSFPool) - 2 * Block::kHeaderSize;
}

TLSFPool* TLSFPool::Create(void* memory, size_t bytes)
{
    if (memory == nullptr || bytes < MinimumPoolSize())
        return nullptr;
    // Start is rounded up and limit down to 16 bytes, so the returned pool can lie a few bytes
    // after `memory`. The caller must keep its own pointer for releasing the range.
    uintptr_t start = AlignUpTLSF(reinterpret_cast<uintptr_t>(memory), kAlign);
    uintptr_t limit = (reinterpret_cast<uintptr_t>(memory) + bytes) & ~uintptr_t(kAlign - 1);
    TLSFPool* pool = new (reinterpret_cast<void*>(start)) TLSFPool();
    uintptr_t firstAddress = AlignUpTLSF(start + sizeof(TLSFPool), kAlign);
    uintptr_t sentinelAddress = limit - Block::kHeaderSize;
    if (sentinelAddress < firstAddress + Block::kHeaderSize + Block::kMinPayload)
        return nullptr;
    size_t firstSize = sentinelAddress - firstAddress - Block::kHeaderSize;
    // Anything beyond the largest indexable block is left unused, and the sentinel moves down to
    // directly follow the first block.
    if (firstSize > kMaxBlockSize)
    {
        firstSize = kMaxBlockSize;
        sentinelAddress = firstAddress + Block::kHeaderSize + firstSize;
    }

    Block* first = reinterpret_cast<Block*>(firstAddress);
    first->prevPhys = nullptr;
    first->sizeAndFlags = firstSize | Block::kFreeBit;
    Block* sentinel = reinterpret_cast<Block*>(sentinelAddress);
    sentinel->prevPhys = first;
    // The sentinel has size 0 and is never free, so merging stops at it. Only its 16-byte header
    // lies in the range: its free-list links must not be written.
    sentinel->sizeAndFlags = 0;

    pool->m_FirstBlock = first;
    pool->m_End = reinterpret_cast<char*>(sentinel);
    pool->InsertFree(first);
    return pool;
}

void TLSFPool::Mapping(size_t size, int& fl, int& sl)
{
    // Below 512 bytes the lists are 16 bytes apart: size 48 gives fl 0, sl 3. Above that, each
    // power of two is cut into 32 equal steps. Size 800 has highest bit 9, so sl = (800 >> 4) ^ 32
    // = 50 ^ 32 = 18 and fl = 9 - 8 = 1, the list for 800 to 815. The xor strips the leading one
    // bit.
    if (size < kSmallBlockSize)
    {
        fl = 0;
        sl = static_cast<int>(size >> kAlignLog2);
    }
    else
    {
        int bit = HighestBit(size);
        sl = static_cast<int>(size >> (bit - kSecondLevelLog2)) ^ kSecondLevelCount;
        fl = bit - (kFirstLevelShift - 1);
    }
}

// Returns the head of a suitable list without unlinking it, and leaves that list's indices in fl
// and sl for RemoveFree. For 1040, the list (2, 0) holds 1024 to 1055 and might offer too small a
// block, so 31 is added: 1071 maps to (2, 1), whose blocks start at 1056.
TLSFPool::Block* TLSFPool::FindFree(size_t size, int& fl, int& sl) const
{
    // Round up to the next list boundary so any block of the found list fits.
    if (size >= kSmallBlockSize)
        size += (size_t(1) << (HighestBit(size) - kSecondLevelLog2)) - 1;
    Mapping(size, fl, sl);
    // Rounding up a size near 2^32 can carry into bit 32, which maps to fl 24, one past the last
    // row.
    if (fl >= kFirstLevelCount)
        return nullptr;

    // Masks off the lists below sl. If none is left in this row, any block from a higher row is
    // large enough, so the lowest set bit there gives the tightest class.
    uint32_t secondMap = m_SecondLevelBitmap[fl] & (~0u << sl);
    if (secondMap == 0)
    {
        uint32_t firstMap = fl + 1 < 32 ? (m_FirstLevelBitmap & (~0u << (fl + 1))) : 0;
        if (firstMap == 0)
            return nullptr;
        fl = LowestBit(firstMap);
        secondMap = m_SecondLevelBitmap[fl];
    }
    sl = LowestBit(secondMap);
    return m_FreeLists[fl][sl];
}

// Pushes the block at the head of its list. It does not merge, so callers must have joined free
// neighbours first.
void TLSFPool::InsertFree(Block* block)
{
    int fl, sl;
    Mapping(block->Size(), fl, sl);
    Block* head = m_FreeLists[fl][sl];
    block->nextFree = head;
    block->prevFree = nullptr;
    if (head)
        head->prevFree = block;
    m_FreeLists[fl][sl] = block;
    m_FirstLevelBitmap |= 1u << fl;
    m_SecondLevelBitmap[fl] |= 1u << sl;
    block->SetFree(true);
}

// Looks the list up from the current size, so call this before changing the size.
void TLSFPool::RemoveFree(Block* block)
{
    int fl, sl;
    Mapping(block->Size(), fl, sl);
    RemoveFree(block, fl, sl);
}

void TLSFPool::RemoveFree(Block* block, int fl, int sl)
{
    if (block->prevFree)
        block->prevFree->nextFree = block->nextFree;
    else
        m_FreeLists[fl][sl] = block->nextFree;
    if (block->nextFree)
        block->nextFree->prevFree = block->prevFree;
    // FindFree trusts the bits and its callers use the list head unchecked, so a bit must be
    // cleared as soon as its list empties, and the first-level bit with the last list of the row.
    if (m_FreeLists[fl][sl] == nullptr)
    {
        m_SecondLevelBitmap[fl] &= ~(1u << sl);
        if (m_SecondLevelBitmap[fl] == 0)
            m_FirstLevelBitmap &= ~(1u << fl);
    }
    block->SetFree(false);
}

// The block must not be in a free list, and the result is a different block when a merge happens.
// A free 64-byte predecessor and a 32-byte block give 64 + 16 + 32 = 112 bytes, as the inner
// header turns into payload.
TLSFPool::Block* TLSFPool::MergeWithPrevious(Block* block)
{
    Block* prev = block->prevPhys;
    if (prev == nullptr || !prev->IsFree())
        return block;
    RemoveFree(prev);
    prev->SetSize(prev->Size() + Block::kHeaderSize + block->Size());
    prev->Next()->prevPhys = prev;
    return prev;
}

TLSFPool::Block* TLSFPool::MergeWithNext(Block* block)
{
    Block* next = block->Next();
    if (reinterpret_cast<char*>(next) >= m_End || !next->IsFree())
        return block;
    RemoveFree(next);
    block->SetSize(block->Size() + Block::kHeaderSize + next->Size());
    block->Next()->prevPhys = block;
    return block;
}

// Trims `block` (not in a free list) to `size` and frees the remainder when
// it can hold a block of its own.
TLSFPool::Block* TLSFPool::Split(Block* block, size_t size)
{
    size_t current = block->Size();
    // The remainder needs 32 bytes for header and smallest payload. Cutting a 96-byte block to 64
    // leaves a 16-byte free block; an 80-byte block stays whole and the caller gets the extra 16
    // bytes.
    if (current < size + Block::kHeaderSize + Block::kMinPayload)
        return block;
    Block* rest = reinterpret_cast<Block*>(block->Payload() + size);
    rest->prevPhys = block;
    rest->sizeAndFlags = current - size - Block::kHeaderSize;
    rest->Next()->prevPhys = rest;
    block->SetSize(size);
    // Matters when ResizeInPlace shrinks a block whose successor is already free; without the
    // merge two free blocks would touch.
    rest = MergeWithNext(rest);
    InsertFree(rest);
    return block;
}

void* TLSFPool::Allocate(size_t size, size_t alignment)
{
    // Tested before rounding, so adding 15 cannot wrap.
    if (size > kMaxBlockSize)
        return nullptr;
    size = RoundBlockSize(size);
    if (alignment <= kAlign)
    {
        int fl, sl;
        Block* block = FindFree(size, fl, sl);
        if (block == nullptr)
            return nullptr;
        RemoveFree(block, fl, sl);
        Split(block, size);
        return block->Payload();
    }

    // A gap in front of the aligned position must hold a free block of its own.
    const size_t minGap = Block::kHeaderSize + Block::kMinPayload;
    int fl, sl;
    // The extra room covers the worst shift. For size 64 and alignment 64 it asks for 160 bytes: a
    // payload at address 1072 would align to 1088, but a gap of 16 is under the 32 needed, so it
    // moves on to 1152. The gap of 80 leaves at least 80 bytes for the 64 requested.
    Block* block = FindFree(size + alignment + minGap, fl, sl);
    if (block == nullptr)
        return nullptr;
    RemoveFree(block, fl, sl);

    uintptr_t payload = reinterpret_cast<uintptr_t>(block->Payload());
    uintptr_t aligned = AlignUpTLSF(payload, alignment);
    if (aligned != payload && aligned - payload < minGap)
        aligned += alignment;
    size_t gap = aligned - payload;
    if (gap != 0)
    {
        Block* front = block;
        Block* rest = reinterpret_cast<Block*>(aligned - Block::kHeaderSize);
        rest->prevPhys = front;
        // Computed before the front block shrinks. Size() drops the flags, so the new block starts
        // out as used.
        rest->sizeAndFlags = front->Size() - gap;
        rest->Next()->prevPhys = rest;
        front->SetSize(gap - Block::kHeaderSize);
        // The block in front of `front` is in use (free blocks never touch).
        InsertFree(front);
        block = rest;
    }
    Split(block, size);
    return block->Payload();
}

// The pointer must come from this pool's Allocate and still be live: the header is found by
// stepping back 16 bytes, with no check.
void TLSFPool::Free(void* ptr)
{
    if (ptr == nullptr)
        return;
    Block* block = Block::FromPayload(ptr);
    block = MergeWithPrevious(block);
    block = MergeWithNext(block);
    InsertFree(block);
}

bool TLSFPool::ResizeInPlace(void* ptr, size_t size)
{
    if (ptr == nullptr || size > kMaxBlockSize)
        return false;
    size = RoundBlockSize(size);
    Block* block = Block::FromPayload(ptr);
    size_t current = block->Size();
    // Shrinking succeeds even when the tail is too small to split off; the block then keeps its
    // size.
    if (size <= current)
    {
        Split(block, size);
        return true;
    }
    Block* next = block->Next();
    // Only the following block can help, since growing into the previous one would move the
    // payload.
    if (reinterpret_cast<char*>(next) >= m_End || !next->IsFree())
        return false;
    size_t combined = current + Block::kHeaderSize + next->Size();
    if (combined < size)
        return false;
    RemoveFree(next);
    block->SetSize(combined);
    block->Next()->prevPhys = block;
    // Gives back the excess. Growing 64 bytes to 112 into a free 128-byte neighbour makes 208, and
    // 208 - 112 - 16 = 80 bytes become free again.
    Split(block, size);
    return true;
}

size_t TLSFPool::BlockSize(const void* ptr)
{
    // Can exceed the requested size: a request for 20 bytes is rounded to 32, and an unsplit
    // remainder adds more.
    return Block::FromPayload(ptr)->Size();
}

void TLSFPool::Walk(WalkCallback callback, void* userData) const
{
    // The next block is computed after the callback returns, so the callback must not free or
    // resize blocks.
    for (Block* block = m_FirstBlock; reinterpret_cast<char*>(block) < m_End; block = block->Next())
        callback(block->Payload(), block->Size(), !block->IsFree(), userData);
}

bool TLSFPool::Check() const
{
    // Physical chain: back links, no two free neighbours, ends at the sentinel.
    size_t freeBlocks = 0;
    Block* prev = nullptr;
    Block* block = m_FirstBlock;
    while (reinterpret_cast<char*>(block) < m_End)
    {
        if (block->prevPhys != prev || block->Size() < Block::kMinPayload || (block->Size() & (kAlign - 1)) != 0)
            return false;
        if (block->IsFree())
        {
            if (prev && prev->IsFree())
                return false;
            ++freeBlocks;
        }
        prev = block;
        block = block->Next();
    }
    // The sentinel's back link is checked too, since Split and the merges update it like any other
    // block's.
    if (reinterpret_cast<char*>(block) != m_End || block->prevPhys != prev)
        return false;

    // Free lists: every entry free and in its own list, bitmaps matching.
    size_t listed = 0;
    for (int fl = 0; fl < kFirstLevelCount; ++fl)
    {
        bool firstBit = (m_FirstLevelBitmap >> fl) & 1u;
        if (firstBit != (m_SecondLevelBitmap[fl] != 0))
            return false;
        for (int sl = 0; sl < kSecondLevelCount; ++sl)
        {
            Block* head = m_FreeLists[fl][sl];
            bool secondBit = (m_SecondLevelBitmap[fl] >> sl) & 1u;
            if (secondBit != (head != nullptr))
                return false;
            Block* back = nullptr;
            for (Block* entry = head; entry; entry = entry->nextFree)
            {
                int entryFl, entrySl;
                Mapping(entry->Size(), entryFl, entrySl);
                if (!entry->IsFree() || entry->prevFree != back || entryFl != fl || entrySl != sl)
                    return false;
                back = entry;
                // Bounding the count by the free blocks found in the chain also ends the loop on a
                // cyclic list.
                if (++listed > freeBlocks)
                    return false;
            }
        }
    }
    // Every listed entry was found free, so a smaller count means a free block is missing from the
    // lists.
    return listed == freeBlocks;
}
