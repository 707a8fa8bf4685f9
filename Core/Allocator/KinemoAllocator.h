#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Core/Allocator/MemoryLabels.h"

namespace kinemo
{
namespace memory
{
// Every structure of the evaluation core and of an audio mixer is made and
// released through one of these, handed in by its owner.
class Allocator
{
public:
    virtual ~Allocator() = default;
    virtual void* Allocate(size_t size, size_t alignment) = 0;
    virtual void Deallocate(void* pointer) = 0;

    template <class T> T* Construct(size_t count = 1)
    {
        if (count == 0)
            return nullptr;
        void* block = Allocate(sizeof(T) * count, alignof(T));
        if (block == nullptr)
            return nullptr;
        T* first = static_cast<T*>(block);
        for (size_t i = 0; i < count; ++i)
            new (first + i) T();
        return first;
    }
    template <class T> void Destroy(T* first, size_t count = 1)
    {
        if (first == nullptr)
            return;
        for (size_t i = 0; i < count; ++i)
            first[i].~T();
        Deallocate(first);
    }
};

// Straight to the memory manager under one label.
class KinemoAllocator : public Allocator
{
public:
    explicit KinemoAllocator(MemLabelIdentifier label = kMemAnimation) : m_Label(label) {}
    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override;
    MemLabelIdentifier GetLabel() const { return m_Label; }

private:
    MemLabelIdentifier m_Label;
};

// The same with every block on cache lines of its own (64-byte aligned, its
// size rounded up to whole lines): the records of two owners never share a
// line, so one thread may read one owner's lines while another writes the
// other's.
class LineExclusiveAllocator : public KinemoAllocator
{
public:
    static constexpr size_t kLineBytes = 64;
    explicit LineExclusiveAllocator(MemLabelIdentifier label) : KinemoAllocator(label) {}
    void* Allocate(size_t size, size_t alignment) override;
};

// A standard container's allocator over one of these, so a container's
// elements come from its owner's allocator.
template <class T> class ContainerAllocator;
} // namespace memory

// The allocator that blob transfers create records in, set by the blob's
// owner around its transfer (the clip's muscle-clip allocator, the avatar's,
// an audio mixer's); the heap's, under the animation label, outside one.
memory::Allocator* GetBlobTransferAllocator();

class BlobTransferAllocatorScope
{
public:
    explicit BlobTransferAllocatorScope(memory::Allocator* allocator);
    ~BlobTransferAllocatorScope();
    BlobTransferAllocatorScope(const BlobTransferAllocatorScope&) = delete;
    BlobTransferAllocatorScope& operator=(const BlobTransferAllocatorScope&) = delete;

private:
    memory::Allocator* m_Previous;
};

namespace memory
{
// A container made without an allocator, and a copy of one, takes the blob
// transfer's in place then.
template <class T> class ContainerAllocator
{
public:
    typedef T value_type;
    ContainerAllocator() : m_Allocator(GetBlobTransferAllocator()) {}
    ContainerAllocator(Allocator& allocator) : m_Allocator(&allocator) {}
    ContainerAllocator select_on_container_copy_construction() const { return ContainerAllocator(); }
    template <class U> ContainerAllocator(const ContainerAllocator<U>& other) : m_Allocator(other.GetAllocator()) {}
    T* allocate(size_t count) { return static_cast<T*>(m_Allocator->Allocate(sizeof(T) * count, alignof(T))); }
    void deallocate(T* pointer, size_t) { m_Allocator->Deallocate(pointer); }
    Allocator* GetAllocator() const { return m_Allocator; }
    template <class U> bool operator==(const ContainerAllocator<U>& other) const { return m_Allocator == other.GetAllocator(); }
    template <class U> bool operator!=(const ContainerAllocator<U>& other) const { return m_Allocator != other.GetAllocator(); }

private:
    Allocator* m_Allocator;
};

// Carves allocations out of a list of blocks and frees only all at once:
// a loaded blob lies in as few blocks as its reserved size allows.
class ChainedAllocator : public Allocator
{
public:
    explicit ChainedAllocator(size_t blockSize = 4096, MemLabelIdentifier label = kMemAnimation) : m_BlockSize(blockSize), m_Label(label) {}
    ~ChainedAllocator() override { Reset(); }
    ChainedAllocator(const ChainedAllocator&) = delete;
    ChainedAllocator& operator=(const ChainedAllocator&) = delete;

    void* Allocate(size_t size, size_t alignment) override;
    // Individual frees do nothing; Reset releases every block.
    void Deallocate(void*) override {}
    // Appends a block of exactly n bytes and continues there.
    void Reserve(size_t n);
    void Reset();

    size_t GetBlockCount() const;
    // Bytes handed out so far, with the unused ends of the earlier blocks.
    size_t GetUsedSize() const;
    // The start and capacity of block i, for inspection.
    const uint8_t* GetBlockData(size_t index, size_t* capacity) const;

private:
    struct Block
    {
        Block* next;
        uint8_t* data;
        size_t capacity;
    };
    Block* AppendBlock(size_t capacity);

    Block* m_First = nullptr;
    Block* m_Current = nullptr;
    uint8_t* m_Position = nullptr;
    size_t m_BlockSize;
    MemLabelIdentifier m_Label;
};
} // namespace memory
} // namespace kinemo
