#pragma once

// Blobs: records linked by self-relative offsets, and the transfers that
// read them into an allocator of their owner's (the animation constants,
// an audio mixer's constant).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "Core/Allocator/KinemoAllocator.h"
#include "Core/Serialize/SerializeTraits.h"

namespace kinemo
{
// A self-relative link: the offset from this field to the target (0 = null)
// and a cache of the target's address. The cache is refreshed on every
// access, so a blob in one block stays valid when copied byte for byte.
// Copying the field itself elsewhere would break the link: it is not
// copyable.
template <class T> class OffsetPtr
{
public:
    typedef T value_type;
    OffsetPtr() = default;
    OffsetPtr(const OffsetPtr&) = delete;
    OffsetPtr& operator=(const OffsetPtr&) = delete;

    T* Get() const
    {
        if (m_Offset == 0)
            return nullptr;
        T* target = reinterpret_cast<T*>(reinterpret_cast<intptr_t>(this) + intptr_t(m_Offset));
        // Written only when it differs: shared constants stay clean in every reader's cache.
        if (m_Cache != target)
            m_Cache = target;
        return target;
    }
    void Set(T* target)
    {
        m_Offset = target == nullptr ? 0 : int64_t(reinterpret_cast<intptr_t>(target) - reinterpret_cast<intptr_t>(this));
        m_Cache = target;
    }
    bool IsNull() const { return m_Offset == 0; }
    int64_t GetOffset() const { return m_Offset; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    T& operator[](size_t index) const { return Get()[index]; }

private:
    int64_t m_Offset = 0;
    mutable T* m_Cache = nullptr;
};

// A blob array seen as a container by the transfers: the record's count
// member and its OffsetPtr. Reading allocates the stored count of default
// elements from the blob transfer allocator; reading never frees.
template <class T> struct BlobArrayRef
{
    typedef T value_type;
    OffsetPtr<T>& pointer;
    uint32_t& count;

    size_t size() const { return count; }
    T* begin() const { return pointer.Get(); }
    T* end() const { return pointer.Get() + count; }
    T& operator[](size_t index) const { return pointer.Get()[index]; }
    void resize(size_t n)
    {
        // Read again or not, fresh storage: a blob read never frees.
        count = uint32_t(n);
        pointer.Set(GetBlobTransferAllocator()->Construct<T>(n));
    }
};

// A fixed array of capacity N inside the record, seen as a container.
template <class T> struct FixedArraySpan
{
    typedef T value_type;
    T* first;
    size_t n;
    size_t size() const { return n; }
    T* begin() const { return first; }
    T* end() const { return first + n; }
    T& operator[](size_t index) const { return first[index]; }
    void resize(size_t) {}
};

template <class T, size_t N> struct StaticVectorRef
{
    T* first;
};

// Allocates a default element into a null OffsetPtr.
template <class T> T* EnsureBlobRecord(OffsetPtr<T>& pointer)
{
    if (pointer.IsNull())
        pointer.Set(GetBlobTransferAllocator()->Construct<T>());
    return pointer.Get();
}

template <class T> struct OffsetPtrRef
{
    OffsetPtr<T>& pointer;
};

template <class TransferFunction, class T> void TransferBlobArray(TransferFunction& transfer, OffsetPtr<T>& pointer, uint32_t& count, const char* name)
{
    BlobArrayRef<T> ref{pointer, count};
    transfer.Transfer(ref, name);
}

template <size_t N, class TransferFunction, class T> void TransferStaticVector(TransferFunction& transfer, T (&values)[N], const char* name)
{
    StaticVectorRef<T, N> ref{values};
    transfer.Transfer(ref, name);
}

template <class TransferFunction, class T> void TransferOffsetPtr(TransferFunction& transfer, OffsetPtr<T>& pointer, const char* name)
{
    OffsetPtrRef<T> ref{pointer};
    transfer.Transfer(ref, name);
}

// The root record of a blob kept in an allocator of its own: described from
// a default record; read into the record (made first, in one block of the
// stored size unless the data left could not hold that much) or written from
// it. After a read, `afterRead` learns whether the data ran short.
template <class T, class TransferFunction, class AfterRead>
void TransferBlobRoot(TransferFunction& transfer, memory::ChainedAllocator& allocator, T*& root, size_t storedSize, const char* name,
                      AfterRead afterRead)
{
    if constexpr (TransferFunction::IsGeneratingTypeTree())
    {
        T prototype;
        transfer.Transfer(prototype, name);
    }
    else if constexpr (TransferFunction::IsReading() || TransferFunction::IsWriting())
    {
        BlobTransferAllocatorScope scope(&allocator);
        if (root == nullptr)
        {
            size_t reserve = storedSize;
            if constexpr (requires { transfer.GetCachedReader().GetRemainingBytes(); })
            {
                if (reserve / 8 > transfer.GetCachedReader().GetRemainingBytes())
                    reserve = 0;
            }
            allocator.Reserve(reserve);
            root = allocator.template Construct<T>();
        }
        transfer.Transfer(*root, name);
        if constexpr (TransferFunction::IsReading())
        {
            bool readError = false;
            if constexpr (requires { transfer.HasReadError(); })
                readError = transfer.HasReadError();
            afterRead(readError);
        }
    }
}
} // namespace kinemo

template <class T> struct SerializeTraits<kinemo::BlobArrayRef<T>> : SerializeTraitsBase<kinemo::BlobArrayRef<T>>
{
    static constexpr bool MightContainPPtr() { return false; }
    static const char* GetTypeString() { return "vector"; }
    template <class TransferFunction> static void Transfer(kinemo::BlobArrayRef<T>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data);
        if constexpr (sizeof(T) < 4)
            transfer.Align();
    }
};

template <class T> struct SerializeTraits<kinemo::FixedArraySpan<T>> : SerializeTraitsBase<kinemo::FixedArraySpan<T>>
{
    static constexpr bool MightContainPPtr() { return false; }
    static const char* GetTypeString() { return "staticvector"; }
    template <class TransferFunction> static void Transfer(kinemo::FixedArraySpan<T>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data);
    }
};

// Written with its capacity; read through a scratch vector so a stored
// count above the capacity sets the capacity and the rest is stepped over.
template <class T, size_t N> struct SerializeTraits<kinemo::StaticVectorRef<T, N>> : SerializeTraitsBase<kinemo::StaticVectorRef<T, N>>
{
    static constexpr bool MightContainPPtr() { return false; }
    static const char* GetTypeString() { return "staticvector"; }
    template <class TransferFunction> static void Transfer(kinemo::StaticVectorRef<T, N>& data, TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsReading())
        {
            std::vector<T> stored;
            transfer.TransferSTLStyleArray(stored);
            std::copy_n(stored.begin(), std::min(stored.size(), N), data.first);
        }
        else
        {
            kinemo::FixedArraySpan<T> span{data.first, N};
            transfer.TransferSTLStyleArray(span);
        }
    }
};

template <class T> struct SerializeTraits<kinemo::OffsetPtrRef<T>> : SerializeTraitsBase<kinemo::OffsetPtrRef<T>>
{
    static constexpr bool MightContainPPtr() { return false; }
    static const char* GetTypeString() { return "OffsetPtr"; }
    template <class TransferFunction> static void Transfer(kinemo::OffsetPtrRef<T>& data, TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsGeneratingTypeTree())
        {
            // The same tree for every object: from a default element.
            T element{};
            transfer.Transfer(element, "data");
        }
        else if constexpr (TransferFunction::IsReading() || TransferFunction::IsWriting())
        {
            transfer.Transfer(*kinemo::EnsureBlobRecord(data.pointer), "data");
        }
    }
};
