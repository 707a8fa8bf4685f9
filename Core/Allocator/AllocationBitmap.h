#pragma once

#include <cstddef>
#include <cstdint>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Misc/SanitizerBuild.h"

// One bit per 16-byte granule of address space, set for the first granule of
// every live allocation of one allocator, so that "is this pointer mine?" is
// four dependent loads. Each region covers the 4 GB sharing the upper 32
// address bits; inside it a four-level table is indexed by the lower 32 bits.
// Only addresses are looked at, never the memory behind them. The owner
// provides the locking.
//
// Sanitizer heaps place every size class in its own 16 GB area, so those
// builds need many more regions than the system heap does.
#if VELKO_SANITIZER_HEAP
enum { kAllocationBitmapRegions = 256 };
#else
enum { kAllocationBitmapRegions = 5 };
#endif

template<int RegionCount = kAllocationBitmapRegions>
class AllocationBitmap
{
public:
    // Book-keeping bytes of one table of each level.
    enum
    {
        kUpperTableBytes = 129 * 8,
        kLowerTableBytes = 33 * 8,
        kLeafBytes = 17 * 8,
    };

    AllocationBitmap() = default;
    ~AllocationBitmap() { Release(); }
    AllocationBitmap(const AllocationBitmap&) = delete;
    AllocationBitmap& operator=(const AllocationBitmap&) = delete;

    enum SetResult
    {
        kSet,
        kOutOfMemory,
        kNoRegion, // every region is taken by other upper address bits
    };

    // Sets the pointer's bit, creating missing tables; `bookKeeping` grows by
    // the bytes of every new table.
    SetResult Set(const void* ptr, size_t& bookKeeping)
    {
        void** slot = CachedSlot(ptr);
        if (slot == nullptr)
        {
            SetResult result = kSet;
            slot = CreateSlot(ptr, bookKeeping, result);
            if (slot == nullptr)
                return result;
        }
        uint32_t low = Low(ptr);
        Leaf*& leaf = reinterpret_cast<Leaf*&>(*slot);
        if (leaf == nullptr)
        {
            if (m_SpareLeaf != nullptr)
            {
                leaf = m_SpareLeaf;
                m_SpareLeaf = nullptr;
            }
            else
                leaf = static_cast<Leaf*>(SystemCalloc(17, 8));
            if (leaf == nullptr)
                return kOutOfMemory;
            bookKeeping += kLeafBytes;
        }
        uint32_t& word = leaf->words[(low >> 9) & 15];
        uint32_t bit = 1u << ((low >> 4) & 31);
        if ((word & bit) == 0)
        {
            word |= bit;
            ++leaf->count;
        }
        return kSet;
    }

    // Clears the pointer's bit and answers whether it was set; an emptied
    // leaf is freed and its bytes leave `bookKeeping`.
    bool Clear(const void* ptr, size_t& bookKeeping)
    {
        void** slot = LeafSlot(ptr);
        if (slot == nullptr || *slot == nullptr)
            return false;
        Leaf* leaf = static_cast<Leaf*>(*slot);
        uint32_t low = Low(ptr);
        uint32_t& word = leaf->words[(low >> 9) & 15];
        uint32_t bit = 1u << ((low >> 4) & 31);
        if ((word & bit) == 0)
            return false;
        word &= ~bit;
        if (--leaf->count == 0)
        {
            // An empty leaf is all zeros: one is kept for the next new leaf,
            // so that a lone block allocated and freed in a loop does not
            // take a leaf from the system every time.
            if (m_SpareLeaf == nullptr)
                m_SpareLeaf = leaf;
            else
                SystemFree(leaf);
            *slot = nullptr;
            bookKeeping -= kLeafBytes;
        }
        return true;
    }

    bool Test(const void* ptr) const
    {
        void** slot = LeafSlot(ptr);
        if (slot == nullptr || *slot == nullptr)
            return false;
        const Leaf* leaf = static_cast<const Leaf*>(*slot);
        uint32_t low = Low(ptr);
        return (leaf->words[(low >> 9) & 15] >> ((low >> 4) & 31)) & 1u;
    }

    // Frees every table.
    void Release()
    {
        m_CachedKey = ~uintptr_t(0);
        m_CachedSlot = nullptr;
        SystemFree(m_SpareLeaf);
        m_SpareLeaf = nullptr;
        for (Region& region : m_Regions)
        {
            void** level1 = region.table;
            if (level1 == nullptr)
                continue;
            for (int i = 0; i < 128; ++i)
            {
                void** level2 = static_cast<void**>(level1[i]);
                if (level2 == nullptr)
                    continue;
                for (int j = 0; j < 128; ++j)
                {
                    void** level3 = static_cast<void**>(level2[j]);
                    if (level3 == nullptr)
                        continue;
                    for (int k = 0; k < 32; ++k)
                        SystemFree(level3[k]);
                    SystemFree(level3);
                }
                SystemFree(level2);
            }
            SystemFree(level1);
            region.table = nullptr;
            region.key = 0;
        }
    }

private:
    struct Leaf
    {
        uint32_t words[16];
        uint32_t count;
    };

    struct Region
    {
        uint32_t key;
        void** table;
    };

    static uint32_t Key(const void* ptr) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ptr) >> 32); }
    static uint32_t Low(const void* ptr) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ptr)); }

    // Every address, low ones included, is matched by its upper bits, so a
    // region claimed for one 4 GB range never answers for another.
    Region* FindRegion(uint32_t key, bool claim)
    {
        for (Region& region : m_Regions)
        {
            if (region.table != nullptr && region.key == key)
                return &region;
        }
        if (!claim)
            return nullptr;
        for (Region& region : m_Regions)
        {
            if (region.table == nullptr)
            {
                region.key = key;
                return &region;
            }
        }
        return nullptr;
    }

    // The leaf slot of the last address looked at: slots live as long as
    // the tables, so only Release forgets it.
    void** CachedSlot(const void* ptr) const { return (reinterpret_cast<uintptr_t>(ptr) >> 13) == m_CachedKey ? m_CachedSlot : nullptr; }
    void Remember(const void* ptr, void** slot) const
    {
        m_CachedKey = reinterpret_cast<uintptr_t>(ptr) >> 13;
        m_CachedSlot = slot;
    }

    // The table in `slot`, made (zeroed) when missing.
    static void** Table(void**& slot, size_t entries, size_t bytes, size_t& bookKeeping)
    {
        if (slot == nullptr)
        {
            slot = static_cast<void**>(SystemCalloc(entries, 8));
            if (slot != nullptr)
                bookKeeping += bytes;
        }
        return slot;
    }

    // The leaf slot for the pointer, creating missing tables above it.
    void** CreateSlot(const void* ptr, size_t& bookKeeping, SetResult& result)
    {
        Region* region = FindRegion(Key(ptr), true);
        if (region == nullptr)
        {
            result = kNoRegion;
            return nullptr;
        }
        result = kOutOfMemory;
        uint32_t low = Low(ptr);
        void** level1 = Table(region->table, 129, kUpperTableBytes, bookKeeping);
        if (level1 == nullptr)
            return nullptr;
        void** level2 = Table(reinterpret_cast<void**&>(level1[(low >> 25) & 127]), 129, kUpperTableBytes, bookKeeping);
        if (level2 == nullptr)
            return nullptr;
        void** level3 = Table(reinterpret_cast<void**&>(level2[(low >> 18) & 127]), 33, kLowerTableBytes, bookKeeping);
        if (level3 == nullptr)
            return nullptr;
        result = kSet;
        void** slot = &level3[(low >> 13) & 31];
        Remember(ptr, slot);
        return slot;
    }

    void** LeafSlot(const void* ptr) const
    {
        if (void** slot = CachedSlot(ptr))
            return slot;
        Region* region = const_cast<AllocationBitmap*>(this)->FindRegion(Key(ptr), false);
        if (region == nullptr)
            return nullptr;
        uint32_t low = Low(ptr);
        void** level2 = static_cast<void**>(region->table[(low >> 25) & 127]);
        if (level2 == nullptr)
            return nullptr;
        void** level3 = static_cast<void**>(level2[(low >> 18) & 127]);
        if (level3 == nullptr)
            return nullptr;
        void** slot = &level3[(low >> 13) & 31];
        Remember(ptr, slot);
        return slot;
    }

    Region m_Regions[RegionCount] = {};
    Leaf* m_SpareLeaf = nullptr;
    mutable uintptr_t m_CachedKey = ~uintptr_t(0);
    mutable void** m_CachedSlot = nullptr;
};
