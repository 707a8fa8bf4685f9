#include "Core/Allocator/MemoryPool.h"

#include <algorithm>
#include <cstdio>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Misc/StaticInitialize.h"

namespace
{
const int kBubbleGranularity = 4096;
// A free block keeps the next free block's address in its first bytes.
const int kMinBlockSize = static_cast<int>(sizeof(void*));

struct FreeBlock
{
    FreeBlock* next;
};
} // namespace

MemoryPool::MemoryPool(const char*, int blockSize, int bubbleSize, MemLabelIdentifier label, int alignment)
    : m_BlockSize(std::max(blockSize, kMinBlockSize)),
      m_BubbleSize((std::max(bubbleSize, 0) + kBubbleGranularity - 1) / kBubbleGranularity * kBubbleGranularity),
      m_BlocksPerBubble(m_BubbleSize / m_BlockSize), m_Bubbles(label), m_Alignment(alignment), m_Label(label)
{
}

MemoryPool::~MemoryPool()
{
    DeallocateAll();
}

void* MemoryPool::Allocate(int amount)
{
    if (amount > m_BlockSize)
    {
        char message[128];
        std::snprintf(message, sizeof(message), "requested larger amount than block size! requested: %d, blocksize: %d", amount,
                      m_BlockSize);
        ErrorString(message);
        return nullptr;
    }

    if (m_HeadOfFreeList == nullptr && !AddBubble())
    {
        ErrorString("out of memory!");
        return nullptr;
    }

    FreeBlock* block = static_cast<FreeBlock*>(m_HeadOfFreeList);
    m_HeadOfFreeList = block->next;
    return block;
}

bool MemoryPool::AddBubble()
{
    if (m_BlocksPerBubble <= 0)
        return false;
    char* bubble = static_cast<char*>(AllocateWithLabel(m_BubbleSize, m_Alignment, m_Label, kAllocateOptionsNone, __FILE__, __LINE__));
    if (bubble == nullptr)
        return false;
    m_Bubbles.push_back(bubble);

    // Chain the blocks in address order in front of the (empty) free list.
    for (int i = 0; i < m_BlocksPerBubble - 1; ++i)
        reinterpret_cast<FreeBlock*>(bubble + i * m_BlockSize)->next = reinterpret_cast<FreeBlock*>(bubble + (i + 1) * m_BlockSize);
    reinterpret_cast<FreeBlock*>(bubble + (m_BlocksPerBubble - 1) * m_BlockSize)->next = static_cast<FreeBlock*>(m_HeadOfFreeList);
    m_HeadOfFreeList = bubble;
    return true;
}

void MemoryPool::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    static_cast<FreeBlock*>(block)->next = static_cast<FreeBlock*>(m_HeadOfFreeList);
    m_HeadOfFreeList = block;
}

void MemoryPool::DeallocateAll()
{
    for (void* bubble : m_Bubbles)
        FreeWithLabel(bubble, m_Label);
    m_Bubbles.clear_dealloc();
    m_HeadOfFreeList = nullptr;
}

namespace
{
typedef dynamic_array<MemoryPool*> MemoryPoolList;

MemoryPoolList* s_StaticPools = nullptr;

void CreateStaticPoolList(void*)
{
    if (s_StaticPools == nullptr)
        s_StaticPools = VELKO_NEW(MemoryPoolList, kMemPoolAlloc)(kMemPoolAlloc);
}

void CleanupStaticPoolList(void*)
{
    if (s_StaticPools == nullptr)
        return;
    for (MemoryPool*& pool : *s_StaticPools)
    {
        DeleteWithLabel(pool, kMemPoolAlloc);
        pool = nullptr;
    }
    VELKO_DELETE(s_StaticPools, kMemPoolAlloc);
}

const int s_StaticPoolListRegistration = RegisterStaticInitCallback(0, CreateStaticPoolList, CleanupStaticPoolList, 0, nullptr);
} // namespace

void RegisterStaticMemoryPool(MemoryPool* pool)
{
    // A pool made before the static initialisation still gets its list.
    CreateStaticPoolList(nullptr);
    s_StaticPools->push_back(pool);
}
