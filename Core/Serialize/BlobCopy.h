#pragma once

// Flat copies of a blob: the records reached from a root laid out in one
// block, every link relative, so the block can be copied byte for byte (a
// snapshot, a second instance). Two transfer kinds make them: the size
// counter measures the root record as it lies in memory, and the blob write
// transfer writes every record through a DeferredBlobWriter, each pointee
// and array in a region of its own after everything written before it.
//
// Both follow the records' own transfers, member by member in declaration
// order, aligning each member to its alignment; a member whose place is
// already taken (an array count shared with the array before it) is skipped
// by calling SkipNextMember just before it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Core/Serialize/Blob.h"
#include "Core/Serialize/DeferredBlobWriter.h"
#include "Core/Serialize/SerializeTraits.h"
#include "Core/Serialize/SwapEndianBytes.h"
#include "Core/Serialize/TransferBase.h"

namespace kinemo
{
namespace BlobCopyDetail
{
inline size_t RoundUp(size_t value, size_t alignment)
{
    return alignment <= 1 ? value : (value + alignment - 1) / alignment * alignment;
}
template <class T> struct IsFixedArray : std::false_type
{
};
template <class E, size_t N> struct IsFixedArray<StaticVectorRef<E, N>> : std::true_type
{
};
template <class E> struct IsFixedArray<FixedArraySpan<E>> : std::true_type
{
};
} // namespace BlobCopyDetail

// What both kinds share: the one-shot skip flag, and fixed arrays, whose
// elements lie in the record one after the other. `Derived::Member` takes
// every other member.
template <class Derived> class FlatBlobTransfer : public TransferBase
{
public:
    explicit FlatBlobTransfer(uint32_t flags = kNoTransferInstructionFlags) : TransferBase(flags) {}
    void SkipNextMember() { m_Skip = true; }

    template <class T> void Transfer(T& data, const char* = nullptr, TransferMetaFlags = kNoTransferMetaFlags)
    {
        if constexpr (BlobCopyDetail::IsFixedArray<T>::value)
            Elements(data);
        else
            static_cast<Derived&>(*this).Member(data);
    }

protected:
    // True once for the member after SkipNextMember.
    bool TakeSkip()
    {
        const bool skip = m_Skip;
        m_Skip = false;
        return skip;
    }

private:
    template <class E, size_t N> void Elements(StaticVectorRef<E, N>& values)
    {
        for (size_t i = 0; i < N; ++i)
            Transfer(values.first[i]);
    }
    template <class E> void Elements(FixedArraySpan<E>& values)
    {
        for (size_t i = 0; i < values.n; ++i)
            Transfer(values.first[i]);
    }

    bool m_Skip = false;
};

// Running size of the members of a record in place: a pointee or an array's
// elements count nothing (they get regions of their own), an offset pointer
// its 16-byte slot.
class BlobSizeCounter : public FlatBlobTransfer<BlobSizeCounter>
{
public:
    size_t GetSize() const { return m_Size; }

    template <class T> void TransferBasicData(const T&) { m_Size = BlobCopyDetail::RoundUp(m_Size, alignof(T)) + sizeof(T); }
    // A record that ends with narrower fields pads to 4 bytes.
    void Align() { m_Size = BlobCopyDetail::RoundUp(m_Size, 4); }

private:
    friend class FlatBlobTransfer<BlobSizeCounter>;
    void Slot() { m_Size = BlobCopyDetail::RoundUp(m_Size, 8) + kBlobOffsetPtrSize; }
    template <class E> void Member(OffsetPtrRef<E>&) { Slot(); }
    template <class E> void Member(BlobArrayRef<E>& array)
    {
        Transfer(array.count);
        Slot();
    }
    template <class T> void Member(T& data)
    {
        if (TakeSkip())
            return;
        m_Size = BlobCopyDetail::RoundUp(m_Size, alignof(T));
        SerializeTraits<T>::Transfer(data, *this);
        m_Size = BlobCopyDetail::RoundUp(m_Size, alignof(T));
    }

    size_t m_Size = 0;
};

// Writes the records through the writer: each member at its region's
// position aligned to the member's alignment; a member met while the writer
// asks for a new region (the pointee of the offset pointer just written)
// gets a region of its own size and alignment at the end of the output.
// Values wider than a byte are swapped when the writer's flags ask for the
// other byte order.
class BlobWriteTransfer : public FlatBlobTransfer<BlobWriteTransfer>
{
public:
    explicit BlobWriteTransfer(DeferredBlobWriter& writer) : FlatBlobTransfer(writer.GetFlags()), m_Writer(writer) {}

    template <class T> void TransferBasicData(const T& data)
    {
        if constexpr (std::is_same_v<T, bool>)
            m_Writer.Write(uint8_t(data ? 1 : 0));
        else if constexpr (sizeof(T) > 1)
            m_Writer.Write(m_Writer.IsSwapping() ? SwapEndianBytesCopy(data) : data);
        else
            m_Writer.Write(data);
    }
    void Align() { m_Writer.Align(4); }

private:
    friend class FlatBlobTransfer<BlobWriteTransfer>;
    template <class E> void Member(OffsetPtrRef<E>& ref)
    {
        E* target = ref.pointer.Get();
        m_Writer.WriteOffsetPtr(target != nullptr, alignof(E));
        if (target != nullptr)
            Transfer(*target);
    }
    // The elements get a region of their own; an empty array writes only
    // its count and a null slot.
    template <class E> void Member(BlobArrayRef<E>& array)
    {
        Transfer(array.count);
        E* first = array.pointer.Get();
        const uint32_t count = first != nullptr ? array.count : 0;
        m_Writer.WriteOffsetPtr(count != 0, alignof(E));
        if (count == 0)
            return;
        m_Writer.AppendAligned(sizeof(E) * count, first, alignof(E));
        for (uint32_t i = 0; i < count; ++i)
            Transfer(first[i]);
        m_Writer.Pop();
    }
    template <class T> void Member(T& data)
    {
        if (TakeSkip())
            return;
        const bool ownRegion = m_Writer.GetAppendNext();
        if (ownRegion)
            m_Writer.AppendAligned(sizeof(T), &data, alignof(T));
        else
            m_Writer.Align(alignof(T));
        SerializeTraits<T>::Transfer(data, *this);
        m_Writer.Align(alignof(T));
        if (ownRegion)
            m_Writer.Pop();
    }

    DeferredBlobWriter& m_Writer;
};

// The blob reached from `root` copied into one 16-byte aligned block from
// `allocator` (freed through it); `outSize` its bytes. `flags` are the
// writer's transfer flags (kSwapEndianess: the other byte order).
template <class T> T* CopyBlob(T& root, memory::Allocator& allocator, size_t& outSize, uint32_t flags = kNoTransferInstructionFlags)
{
    BlobSizeCounter counter;
    counter.Transfer(root);
    BlobOutput output;
    DeferredBlobWriter writer(output, flags, kBlobRunningPlatform);
    writer.AppendAligned(counter.GetSize(), &root, 16);
    writer.Align(16);
    BlobWriteTransfer transfer(writer);
    SerializeTraits<T>::Transfer(root, transfer);
    writer.Pop();
    outSize = output.size();
    void* block = allocator.Allocate(outSize, 16);
    if (block != nullptr)
        std::memcpy(block, output.data(), outSize);
    return static_cast<T*>(block);
}
} // namespace kinemo
