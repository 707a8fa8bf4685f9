/*
 * Carves one caller-supplied memory range into blocks and hands them out, and separately computes
 * SHA-1 digests. Free blocks sit in lists by size class, with two levels of bitmaps telling which
 * lists hold something, so a search takes a few bit operations. Allocation takes a block from a
 * list and gives back the unused tail; release joins a block with its free neighbours before
 * listing it again. The control structure and the block headers in the pool are the shared state,
 * so tlsf_create must come first.
 */
#include "Runtime/Device/GfxDevice/PoolAllocator.h"

#include <cstdio>
#include <cstring>

#include "Core/Logging/LogAssert.h"

namespace
{
enum : size_t
{
    kAlign = 8,
    kSLLog2 = 5,
    kSLCount = 1 << kSLLog2,
    kFLShift = 8, // sizes below 256 share first level 0
    kSmallBlock = size_t(1) << kFLShift,
    kFLCount = 25,
    kHeaderOverhead = sizeof(size_t),
    kFreeBit = 1,
    kPrevFreeBit = 2,
};

// The previous-block pointer overlaps the last word of the previous block's
// payload and is valid only while that block is free; the free-list links
// exist only in free blocks.
struct Block
{
    Block* prevPhys;
    size_t size;
    Block* nextFree;
    Block* prevFree;
};

// A free payload must hold two list links and the next block's prevPhys: 32 - 8 = 24 bytes with
// 8-byte pointers.
const size_t kBlockSizeMin = sizeof(Block) - sizeof(Block*);
const uint64_t kBlockSizeMax = uint64_t(1) << 32;
const size_t kPayloadOffset = offsetof(Block, size) + sizeof(size_t);

struct Control
{
    // Both ends of each free list point here, so linking code writes to it instead of testing for
    // null.
    Block nullBlock;
    uint32_t flBitmap;
    uint32_t slBitmap[kFLCount];
    Block* blocks[kFLCount][kSLCount];
};
static_assert(sizeof(Control) == kTlsfControlSize, "the control structure takes 6536 bytes");

int Fls(size_t value)
{
    return value == 0 ? -1 : 63 - __builtin_clzll(static_cast<unsigned long long>(value));
}
int Ffs(uint32_t value)
{
    return value == 0 ? -1 : __builtin_ctz(value);
}

size_t BlockSize(const Block* b)
{
    return b->size & ~size_t(kFreeBit | kPrevFreeBit);
}
void SetSize(Block* b, size_t size)
{
    b->size = size | (b->size & (kFreeBit | kPrevFreeBit));
}
bool IsFree(const Block* b)
{
    return (b->size & kFreeBit) != 0;
}
bool IsPrevFree(const Block* b)
{
    return (b->size & kPrevFreeBit) != 0;
}
void* ToPointer(const Block* b)
{
    return reinterpret_cast<char*>(const_cast<Block*>(b)) + kPayloadOffset;
}
Block* FromPointer(const void* p)
{
    return reinterpret_cast<Block*>(const_cast<char*>(static_cast<const char*>(p)) - kPayloadOffset);
}
Block* OffsetToBlock(const void* p, ptrdiff_t offset)
{
    return reinterpret_cast<Block*>(const_cast<char*>(static_cast<const char*>(p)) + offset);
}
// The next header starts 8 bytes before this payload ends: with a size of 64 it lies at payload +
// 56, and its size word at payload + 64.
Block* NextBlock(const Block* b)
{
    return OffsetToBlock(ToPointer(b), static_cast<ptrdiff_t>(BlockSize(b) - kHeaderOverhead));
}
Block* LinkNext(Block* b)
{
    Block* next = NextBlock(b);
    next->prevPhys = b;
    return next;
}
// The free state is kept twice, here and as kPrevFreeBit in the following block. LinkNext
// overwrites the last payload word.
void MarkFree(Block* b)
{
    Block* next = LinkNext(b);
    next->size |= kPrevFreeBit;
    b->size |= kFreeBit;
}
void MarkUsed(Block* b)
{
    Block* next = NextBlock(b);
    next->size &= ~size_t(kPrevFreeBit);
    b->size &= ~size_t(kFreeBit);
}
size_t AlignUp(size_t x, size_t align)
{
    return (x + (align - 1)) & ~(align - 1);
}
size_t AlignDown(size_t x, size_t align)
{
    return x - (x & (align - 1));
}
void* AlignPointer(const void* p, size_t align)
{
    return reinterpret_cast<void*>(AlignUp(reinterpret_cast<uintptr_t>(p), align));
}

// Rounds to a usable block size, with 0 meaning refused: 100 becomes 104, 10 becomes 24.
size_t AdjustRequest(size_t size)
{
    if (size == 0 || size >= kBlockSizeMax)
        return 0;
    const size_t aligned = AlignUp(size, kAlign);
    return aligned < kBlockSizeMin ? kBlockSizeMin : aligned;
}

// Finds the class a block of this size is stored in. For 300, Fls gives 8, 300 >> 3 is 37,
// clearing the top bit leaves sl 5, and fl becomes 1; that list holds sizes 296 to 303.
void MappingInsert(size_t size, int& fl, int& sl)
{
    if (size < kSmallBlock)
    {
        fl = 0;
        sl = static_cast<int>(size / (kSmallBlock / kSLCount));
    }
    else
    {
        fl = Fls(size);
        sl = static_cast<int>((size >> (fl - kSLLog2)) ^ (size_t(1) << kSLLog2));
        fl -= kFLShift - 1;
    }
}

// Rounds up to the next class, so that the first block of the list found is big enough. 300
// becomes 307 and maps to sl 6, whose blocks have at least 304 bytes. Below 32 the shift count
// would drop below zero.
void MappingSearch(size_t size, int& fl, int& sl)
{
    if (size >= 32)
        size += (size_t(1) << (Fls(size) - kSLLog2)) - 1;
    MappingInsert(size, fl, sl);
}

// Tries lists from sl upwards in this first level, then the smallest nonempty list of a higher
// one. RemoveFree needs the updated fl and sl.
Block* SearchSuitable(Control* c, int& fl, int& sl)
{
    uint32_t slMap = c->slBitmap[fl] & (~0u << sl);
    if (slMap == 0)
    {
        const uint32_t flMap = fl + 1 < 32 ? c->flBitmap & (~0u << (fl + 1)) : 0;
        if (flMap == 0)
            return nullptr;
        fl = Ffs(flMap);
        slMap = c->slBitmap[fl];
    }
    sl = Ffs(slMap);
    return c->blocks[fl][sl];
}

void RemoveFree(Control* c, Block* b, int fl, int sl)
{
    Block* prev = b->prevFree;
    Block* next = b->nextFree;
    next->prevFree = prev;
    prev->nextFree = next;
    if (c->blocks[fl][sl] == b)
    {
        c->blocks[fl][sl] = next;
        // The list is now empty, so its bits must go too, or a search would stop at it.
        if (next == &c->nullBlock)
        {
            c->slBitmap[fl] &= ~(1u << sl);
            if (c->slBitmap[fl] == 0)
                c->flBitmap &= ~(1u << fl);
        }
    }
}

void InsertFree(Control* c, Block* b, int fl, int sl)
{
    Block* current = c->blocks[fl][sl];
    b->nextFree = current;
    b->prevFree = &c->nullBlock;
    current->prevFree = b;
    c->blocks[fl][sl] = b;
    c->flBitmap |= 1u << fl;
    c->slBitmap[fl] |= 1u << sl;
}

// The class is recomputed from the size, so a block must leave its list before its size changes.
void RemoveBlock(Control* c, Block* b)
{
    int fl, sl;
    MappingInsert(BlockSize(b), fl, sl);
    RemoveFree(c, b, fl, sl);
}

void InsertBlock(Control* c, Block* b)
{
    int fl, sl;
    MappingInsert(BlockSize(b), fl, sl);
    InsertFree(c, b, fl, sl);
}

// The tail needs 8 bytes of header and at least 24 of payload, which add up to sizeof(Block).
bool CanSplit(const Block* b, size_t size)
{
    return BlockSize(b) >= sizeof(Block) + size;
}

// Splitting 128 bytes at 64 leaves a tail of 128 - 72 = 56. The tail is marked free but not
// listed; its kPrevFreeBit and its link to b are left to the caller.
Block* Split(Block* b, size_t size)
{
    Block* remaining = OffsetToBlock(ToPointer(b), static_cast<ptrdiff_t>(size - kHeaderOverhead));
    const size_t remainSize = BlockSize(b) - (size + kHeaderOverhead);
    remaining->size = 0;
    SetSize(remaining, remainSize);
    SetSize(b, size);
    MarkFree(remaining);
    return remaining;
}

Block* Absorb(Block* prev, Block* b)
{
    prev->size += BlockSize(b) + kHeaderOverhead;
    LinkNext(prev);
    return prev;
}

Block* MergePrev(Control* c, Block* b)
{
    if (IsPrevFree(b))
    {
        Block* prev = b->prevPhys;
        RemoveBlock(c, prev);
        b = Absorb(prev, b);
    }
    return b;
}

Block* MergeNext(Control* c, Block* b)
{
    Block* next = NextBlock(b);
    if (IsFree(next))
    {
        RemoveBlock(c, next);
        b = Absorb(b, next);
    }
    return b;
}

// b is still free here, so the tail records a free predecessor; MarkUsed in PrepareUsed clears
// that bit later.
void TrimFree(Control* c, Block* b, size_t size)
{
    if (CanSplit(b, size))
    {
        Block* remaining = Split(b, size);
        LinkNext(b);
        remaining->size |= kPrevFreeBit;
        InsertBlock(c, remaining);
    }
}

// b stays in use. When a block shrinks, the tail may border a free block, so the two are joined
// before listing.
void TrimUsed(Control* c, Block* b, size_t size)
{
    if (CanSplit(b, size))
    {
        Block* remaining = Split(b, size);
        remaining->size &= ~size_t(kPrevFreeBit);
        remaining = MergeNext(c, remaining);
        InsertBlock(c, remaining);
    }
}

// Cuts off the front so that the returned block's payload starts exactly size bytes further on.
// The front keeps size - 8 bytes and goes back to the lists.
Block* TrimFreeLeading(Control* c, Block* b, size_t size)
{
    Block* remaining = b;
    if (CanSplit(b, size))
    {
        remaining = Split(b, size - kHeaderOverhead);
        remaining->size |= kPrevFreeBit;
        LinkNext(b);
        InsertBlock(c, b);
    }
    return remaining;
}

Block* LocateFree(Control* c, size_t size)
{
    if (size == 0)
        return nullptr;
    int fl, sl;
    MappingSearch(size, fl, sl);
    // Rounding up near 2^32 can give first level 25, one past the arrays.
    if (fl >= static_cast<int>(kFLCount))
        return nullptr;
    Block* b = SearchSuitable(c, fl, sl);
    if (b == nullptr || b == &c->nullBlock)
        return nullptr;
    RemoveFree(c, b, fl, sl);
    return b;
}

void* PrepareUsed(Control* c, Block* b, size_t size)
{
    if (b == nullptr)
        return nullptr;
    TrimFree(c, b, size);
    MarkUsed(b);
    return ToPointer(b);
}
} // namespace

tlsf_t tlsf_create(void* memory, size_t bytes)
{
    if (memory == nullptr || bytes < kTlsfControlSize)
    {
        PrintConsole("tlsf_create: Pool size must be at least %d bytes.\n", static_cast<int>(kTlsfMinimumPoolMemory));
        return nullptr;
    }
    // Two size words are set aside, for the first block and the sentinel: 6576 bytes leave 24.
    // With fewer than 16 bytes after the control structure the subtraction wraps, and the upper
    // bound rejects the result.
    const size_t poolBytes = AlignDown(bytes - kTlsfControlSize - 2 * kHeaderOverhead, kAlign);
    if (poolBytes < kBlockSizeMin || poolBytes > kBlockSizeMax)
    {
        PrintConsole("tlsf_create: Pool size must be at least %d bytes.\n", static_cast<int>(kTlsfMinimumPoolMemory));
        return nullptr;
    }
    Control* c = static_cast<Control*>(memory);
    c->nullBlock.nextFree = c->nullBlock.prevFree = &c->nullBlock;
    c->flBitmap = 0;
    for (size_t i = 0; i < kFLCount; ++i)
    {
        c->slBitmap[i] = 0;
        for (size_t j = 0; j < kSLCount; ++j)
            c->blocks[i][j] = &c->nullBlock;
    }
    char* pool = static_cast<char*>(memory) + kTlsfControlSize;
    // The first block begins 8 bytes before the pool, over the last list head. Its kPrevFreeBit
    // stays clear, so prevPhys is not read there.
    Block* b = OffsetToBlock(pool, -static_cast<ptrdiff_t>(kHeaderOverhead));
    b->size = 0;
    SetSize(b, poolBytes);
    b->size |= kFreeBit;
    b->size &= ~size_t(kPrevFreeBit);
    InsertBlock(c, b);
    // A used block of size 0 ends the pool: merging stops at it and walks end on it.
    Block* sentinel = LinkNext(b);
    sentinel->size = 0;
    sentinel->size |= kPrevFreeBit;
    return c;
}

void tlsf_teardown(tlsf_t) {}

void* tlsf_allocate_aligned(tlsf_t tlsf, size_t alignment, size_t size)
{
    Control* c = static_cast<Control*>(tlsf);
    const size_t adjust = AdjustRequest(size);
    if (adjust == 0)
        return nullptr;
    if (alignment <= kAlign)
        return PrepareUsed(c, LocateFree(c, adjust), adjust);
    const size_t gapMinimum = sizeof(Block);
    // Leaves room to move the payload to an aligned address and still free the front as a block of
    // its own.
    const size_t withGap = AdjustRequest(adjust + alignment + gapMinimum);
    const size_t alignedSize = withGap != 0 ? AlignUp(withGap, alignment) : 0;
    Block* b = LocateFree(c, alignedSize);
    if (b == nullptr)
        return nullptr;
    void* pointer = ToPointer(b);
    void* aligned = AlignPointer(pointer, alignment);
    size_t gap = static_cast<size_t>(static_cast<char*>(aligned) - static_cast<char*>(pointer));
    // A front gap under 32 bytes cannot become a block, so the payload moves to a later boundary.
    // With alignment 16 and gap 8, offset is 24, the next boundary lies 32 further on, and the gap
    // becomes 40.
    if (gap != 0 && gap < gapMinimum)
    {
        const size_t remain = gapMinimum - gap;
        const size_t offset = remain > alignment ? remain : alignment;
        aligned = AlignPointer(static_cast<char*>(aligned) + offset, alignment);
        gap = static_cast<size_t>(static_cast<char*>(aligned) - static_cast<char*>(pointer));
    }
    if (gap != 0)
        b = TrimFreeLeading(c, b, gap);
    return PrepareUsed(c, b, adjust);
}

// After both merges the block has no free neighbour, a rule tlsf_verify checks.
void tlsf_release(tlsf_t tlsf, void* pointer)
{
    if (pointer == nullptr)
        return;
    Control* c = static_cast<Control*>(tlsf);
    Block* b = FromPointer(pointer);
    MarkFree(b);
    b = MergePrev(c, b);
    b = MergeNext(c, b);
    InsertBlock(c, b);
}

// Size 0 releases and a null pointer allocates. When a move fails, null is returned and the old
// block stays valid, so the caller must not drop its pointer.
void* tlsf_resize(tlsf_t tlsf, void* pointer, size_t alignment, size_t size)
{
    Control* c = static_cast<Control*>(tlsf);
    if (pointer != nullptr && size == 0)
    {
        tlsf_release(tlsf, pointer);
        return nullptr;
    }
    if (pointer == nullptr)
        return tlsf_allocate_aligned(tlsf, alignment, size);
    Block* b = FromPointer(pointer);
    Block* next = NextBlock(b);
    const size_t current = BlockSize(b);
    const size_t combined = current + BlockSize(next) + kHeaderOverhead;
    const size_t adjust = AdjustRequest(size);
    const bool aligned = alignment <= kAlign || (reinterpret_cast<uintptr_t>(pointer) & (alignment - 1)) == 0;
    // Growing in place needs a free successor: 64 bytes plus a free 56 and its header make 128,
    // enough for a request of 100.
    if (adjust != 0 && aligned && (current >= adjust || (IsFree(next) && combined >= adjust)))
    {
        if (adjust > current)
        {
            MergeNext(c, b);
            // The block now behind b still marks its predecessor as free, which was true of the
            // absorbed one.
            MarkUsed(b);
        }
        TrimUsed(c, b, adjust);
        return pointer;
    }
    void* moved = tlsf_allocate_aligned(tlsf, alignment, size);
    if (moved == nullptr)
        return nullptr;
    memcpy(moved, pointer, current < size ? current : size);
    tlsf_release(tlsf, pointer);
    return moved;
}

// Can exceed the requested size, through rounding or a tail too small to split off.
size_t tlsf_payload_size(const void* pointer)
{
    return pointer != nullptr ? BlockSize(FromPointer(pointer)) : 0;
}

void tlsf_walk(tlsf_t tlsf, tlsf_walker walker, void* user)
{
    char* pool = static_cast<char*>(tlsf) + kTlsfControlSize;
    Block* b = OffsetToBlock(pool, -static_cast<ptrdiff_t>(kHeaderOverhead));
    while (b != nullptr && BlockSize(b) != 0)
    {
        if (walker != nullptr)
            walker(ToPointer(b), BlockSize(b), !IsFree(b), user);
        else
            PrintConsole("\t%p %s size: %x (%p)\n", ToPointer(b), IsFree(b) ? "free" : "used", static_cast<unsigned>(BlockSize(b)),
                         static_cast<void*>(b));
        // The size is read again after the callback, so a walker must not release or resize
        // blocks.
        b = NextBlock(b);
    }
}

int tlsf_verify(tlsf_t tlsf)
{
    Control* c = static_cast<Control*>(tlsf);
    int faults = 0;
    for (size_t i = 0; i < kFLCount; ++i)
        for (size_t j = 0; j < kSLCount; ++j)
        {
            const bool flBit = (c->flBitmap & (1u << i)) != 0;
            const bool slBit = (c->slBitmap[i] & (1u << j)) != 0;
            Block* b = c->blocks[i][j];
            if (!flBit && c->slBitmap[i] != 0)
                ++faults;
            if (!slBit && b != &c->nullBlock)
                ++faults;
            if (slBit && b == &c->nullBlock)
                ++faults;
            for (; b != &c->nullBlock; b = b->nextFree)
            {
                int fl, sl;
                // A listed block with a free neighbour means a merge was missed.
                if (!IsFree(b) || IsPrevFree(b) || IsFree(NextBlock(b)) || BlockSize(b) < kBlockSizeMin)
                    ++faults;
                MappingInsert(BlockSize(b), fl, sl);
                if (fl != static_cast<int>(i) || sl != static_cast<int>(j))
                    ++faults;
            }
        }
    char* pool = static_cast<char*>(tlsf) + kTlsfControlSize;
    Block* b = OffsetToBlock(pool, -static_cast<ptrdiff_t>(kHeaderOverhead));
    while (BlockSize(b) != 0)
    {
        Block* next = NextBlock(b);
        if (IsFree(b) != IsPrevFree(next) || BlockSize(b) < kBlockSizeMin)
            ++faults;
        b = next;
    }
    return -faults;
}

namespace
{
uint32_t Rotate(uint32_t value, int bits)
{
    return (value << bits) | (value >> (32 - bits));
}
} // namespace

std::string Sha1HexDigest(const void* data, size_t length)
{
    uint32_t h[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    std::string message(static_cast<const char*>(data), length);
    message.push_back(static_cast<char>(0x80));
    // Padding leaves 8 bytes for the bit length: 3 bytes grow to 56 and then 64, while 56 bytes
    // need a second chunk and grow to 128.
    while (message.size() % 64 != 56)
        message.push_back('\0');
    const uint64_t bits = static_cast<uint64_t>(length) * 8;
    for (int i = 7; i >= 0; --i)
        message.push_back(static_cast<char>((bits >> (i * 8)) & 0xFF));
    for (size_t chunk = 0; chunk < message.size(); chunk += 64)
    {
        uint32_t w[80];
        for (int i = 0; i < 16; ++i)
        {
            const unsigned char* p = reinterpret_cast<const unsigned char*>(message.data() + chunk + i * 4);
            w[i] = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
        }
        for (int i = 16; i < 80; ++i)
            w[i] = Rotate(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        for (int i = 0; i < 80; ++i)
        {
            uint32_t f, k;
            if (i < 20)
            {
                f = (b & c) | (~b & d);
                k = 0x5A827999u;
            }
            else if (i < 40)
            {
                f = b ^ c ^ d;
                k = 0x6ED9EBA1u;
            }
            else if (i < 60)
            {
                f = (b & c) | (b & d) | (c & d);
                k = 0x8F1BBCDCu;
            }
            else
            {
                f = b ^ c ^ d;
                k = 0xCA62C1D6u;
            }
            const uint32_t t = Rotate(a, 5) + f + e + k + w[i];
            e = d;
            d = c;
            c = Rotate(b, 30);
            b = a;
            a = t;
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
        h[4] += e;
    }
    char text[41];
    // Each snprintf writes two digits and a terminator that the next one overwrites; the last
    // lands in text[40].
    for (int i = 0; i < 20; ++i)
        snprintf(text + i * 2, 3, "%02x", static_cast<unsigned>((h[i / 4] >> (24 - 8 * (i % 4))) & 0xFF));
    return std::string(text, 40);
}
