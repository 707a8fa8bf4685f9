/*
 * Defines the interface for allocating, resizing, freeing and querying blocks, with counters that
 * derived classes maintain and the default getters return. Contains and TryDeallocate let a caller
 * holding a bare pointer find out whether it belongs here. The thread and frame hooks do nothing
 * unless overridden.
 */
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// Protected construction and destruction limit it to use as a base, and nothing outside can delete
// a derived object through it.
class NonCopyable
{
protected:
    NonCopyable() = default;
    ~NonCopyable() = default;
public:
    NonCopyable(const NonCopyable&) = delete;
    NonCopyable& operator=(const NonCopyable&) = delete;
};

// Common interface of every allocator the memory manager routes labels to.
// Alignments reaching an allocator are already a multiple of 16.
class BaseAllocator : public NonCopyable
{
public:
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator();

    virtual void* Allocate(size_t size, int align) = 0;
    virtual void* Reallocate(void* p, size_t size, int align) = 0;
    virtual void Deallocate(void* p) = 0;
    // Frees `p` and answers true when it belongs to this allocator.
    virtual bool TryDeallocate(void* p);
    virtual bool Contains(const void* p) const = 0;
    virtual size_t GetPtrSize(const void* p) const = 0;
    virtual bool IsActive() const { return true; }
    virtual bool CheckIntegrity() { return true; }

    // These getters read without a lock; VelkoDefaultAllocator overrides them to lock and to add
    // its small blocks.
    virtual size_t GetAllocatedMemorySize() const { return m_TotalRequestedBytes; }
    virtual size_t GetReservedMemorySize() const { return m_TotalReservedBytes; }
    virtual size_t GetPeakAllocatedMemorySize() const { return m_PeakRequestedBytes; }
    virtual size_t GetBookKeepingMemorySize() const { return m_BookKeepingMemoryUsage; }
    virtual int GetNumberOfAllocations() const { return m_NumAllocations; }

    virtual void ThreadInitialize(BaseAllocator* allocator) { (void)allocator; }
    virtual void ThreadCleanup() {}
    virtual void FrameMaintenance(bool cleanup) { (void)cleanup; }

    const char* GetName() const { return m_Name; }
    int GetAllocatorIdentifier() const { return m_AllocatorIdentifier; }

protected:
    void RegisterAllocationStats(size_t requested, size_t overhead);
    void UnregisterAllocationStats(size_t requested, size_t overhead);

    // Only the pointer is stored, so the string must outlive the allocator.
    const char* m_Name;
    int m_AllocatorIdentifier;
    int m_NumAllocations = 0;
    size_t m_TotalRequestedBytes = 0;
    size_t m_TotalReservedBytes = 0;
    size_t m_PeakRequestedBytes = 0;
    size_t m_BookKeepingMemoryUsage = 0;
};
