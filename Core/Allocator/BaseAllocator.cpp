/*
 * Numbers allocators across the process and keeps the plain counters behind the base getters;
 * nothing here takes a lock, so concurrent callers must serialize their updates.
 */
#include "Core/Allocator/BaseAllocator.h"

#include <algorithm>

namespace
{
std::atomic<int> s_NextAllocatorIdentifier{0};
}

// Adding 1 to the fetched value makes the first identifier 1.
BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name)
    , m_AllocatorIdentifier(s_NextAllocatorIdentifier.fetch_add(1) + 1)
{
}

BaseAllocator::~BaseAllocator() = default;

bool BaseAllocator::TryDeallocate(void* p)
{
    if (!Contains(p))
        return false;
    Deallocate(p);
    return true;
}

void BaseAllocator::RegisterAllocationStats(size_t requested, size_t overhead)
{
    m_TotalRequestedBytes += requested;
    m_BookKeepingMemoryUsage += overhead;
    // Runs after the total is raised: 100 live bytes plus 50 gives a peak of 150.
    m_PeakRequestedBytes = std::max(m_PeakRequestedBytes, m_TotalRequestedBytes);
    m_NumAllocations++;
}

void BaseAllocator::UnregisterAllocationStats(size_t requested, size_t overhead)
{
    m_TotalRequestedBytes -= requested;
    m_BookKeepingMemoryUsage -= overhead;
    m_NumAllocations--;
}
