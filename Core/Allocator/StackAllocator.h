#pragma once

#include "Core/Allocator/BaseAllocator.h"

// A thread's last-in-first-out block for short-lived memory. Only its own
// thread uses it, so it takes no lock. Every allocation in the block is
// preceded by a 16-byte header {previous top, size << 1 | freed}; a request
// that does not fit overflows into the job temporaries allocator, and frame
// maintenance grows the block after a frame that overflowed.
class StackAllocator final : public BaseAllocator
{
public:
    StackAllocator(size_t blockSize, const char* name);
    ~StackAllocator() override;

    void* Allocate(size_t size, int align) override;
    void* Reallocate(void* p, size_t size, int align) override;
    void Deallocate(void* p) override;
    // False for a pointer that is neither in the block nor an overflow
    // allocation; such a pointer is left alone.
    bool TryDeallocate(void* p) override;
    bool Contains(const void* p) const override;
    size_t GetPtrSize(const void* p) const override;
    void FrameMaintenance(bool cleanup) override;

    // Resizes the block in place (system realloc). Only for a thread holding
    // no temporary allocation: with a live allocation the block is kept.
    void SetBlockSize(size_t size);

    size_t GetBlockSize() const { return m_BlockSize; }
    size_t GetOverflowBytes() const { return m_OverflowBytes; }

private:
    struct Header
    {
        char* previous;
        uint32_t sizeAndFreed;
        uint32_t unused;
    };
    static_assert(sizeof(Header) == 16, "the header is 16 bytes");

    static Header* GetHeader(const void* p) { return reinterpret_cast<Header*>(const_cast<char*>(static_cast<const char*>(p))) - 1; }
    static size_t GetSize(const void* p) { return GetHeader(p)->sizeAndFreed >> 1; }
    static bool IsFreed(const void* p) { return (GetHeader(p)->sizeAndFreed & 1) != 0; }

    bool InBlock(const void* p) const
    {
        return static_cast<const char*>(p) >= m_Block && static_cast<const char*>(p) < m_Block + m_BlockSize;
    }
    char* GetFreePosition() const { return m_LastAlloc != nullptr ? m_LastAlloc + GetSize(m_LastAlloc) : m_Block; }
    void* AllocateOverflow(size_t size, size_t alignment);
    bool DeallocateOverflow(void* p);
    void* ReallocateOverflow(void* p, size_t size, size_t alignment);

    char* m_Block = nullptr;
    size_t m_BlockSize = 0;
    char* m_LastAlloc = nullptr;
    size_t m_OverflowBytes = 0;
    size_t m_OverflowPeak = 0;
};
