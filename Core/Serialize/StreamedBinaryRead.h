#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Core/Containers/dynamic_array.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/CachedReader.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/ResourceImage.h"
#include "Core/Serialize/SerializeTraits.h"
#include "Core/Serialize/SwapEndianBytes.h"
#include "Core/Serialize/TransferBase.h"

// Container helpers shared by the reading kinds.
namespace SerializeDetail
{
template <class C> struct ContainerInfo
{
    // Elements lie in one block of memory that a raw read may fill.
    static constexpr bool kContiguous = false;
    static constexpr bool kIsDynamicArray = false;
};
template <class T, class A> struct ContainerInfo<std::vector<T, A>>
{
    static constexpr bool kContiguous = !std::is_same_v<T, bool>;
    static constexpr bool kIsDynamicArray = false;
};
template <class T> struct ContainerInfo<dynamic_array<T>>
{
    static constexpr bool kContiguous = true;
    static constexpr bool kIsDynamicArray = true;
};
template <class Traits, class A> struct ContainerInfo<std::basic_string<char, Traits, A>>
{
    static constexpr bool kContiguous = true;
    static constexpr bool kIsDynamicArray = false;
};

// Elements that are stored as their own bytes, so a whole array of them is
// one raw read (and a per-element byte swap).
template <class C> constexpr bool IsRawArray()
{
    typedef typename C::value_type Element;
    return ContainerInfo<C>::kContiguous && SerializeTraits<Element>::IsBasicType() && !std::is_same_v<Element, bool>;
}

// Fewest stored bytes one element can take: bounds element counts read from data.
template <class T> constexpr size_t MinimumStoredSize()
{
    if constexpr (SerializeTraits<T>::IsBasicType())
        return sizeof(T);
    else
        return 1;
}

// Resizes to `count` elements. A vector whose count changes ends with
// exactly that capacity; one that grows into its capacity keeps its storage.
template <class T, class A> void ResizeForRead(std::vector<T, A>& data, size_t count, MemLabelIdentifier)
{
    const size_t size = data.size();
    if (count > size && count == data.capacity())
    {
        data.resize(count);
    }
    else if (count != size)
    {
        std::vector<T, A> fresh(data.get_allocator());
        fresh.reserve(count);
        const size_t kept = std::min(size, count);
        fresh.insert(fresh.end(), std::make_move_iterator(data.begin()), std::make_move_iterator(data.begin() + kept));
        fresh.resize(count);
        data.swap(fresh);
    }
}

template <class T> void ResizeForRead(dynamic_array<T>& data, size_t count, MemLabelIdentifier label)
{
    if (data.data() == nullptr)
        data.set_memory_label(label);
    data.reserve(count);
    if constexpr (std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>)
        data.resize_uninitialized(count);
    else
        data.resize(count);
}

template <class Traits, class A> void ResizeForRead(std::basic_string<char, Traits, A>& data, size_t count, MemLabelIdentifier)
{
    data.resize(count);
}

template <class C> void ResizeForRead(C& data, size_t count, MemLabelIdentifier)
{
    data.resize(count);
}
} // namespace SerializeDetail

// Reads data written by StreamedBinaryWrite with the same template and
// flags: the fields' values one after the other. With kSwapEndian the data
// has the other byte order and every 2-, 4- and 8-byte value is reversed.
//
// Counts and sizes read from the data are checked against the bytes left
// before anything is allocated. A failed check, or any read past the end of
// the data, reports the corruption message once; from then on the reader
// leaves every field as it is, so the object keeps the values it had.
template <bool kSwapEndian> class StreamedBinaryRead : public TransferBase
{
public:
    explicit StreamedBinaryRead(uint32_t flags = kNoTransferInstructionFlags, MemLabelIdentifier label = kMemDefault)
        : TransferBase(flags, label)
    {
    }

    static constexpr bool IsReading() { return true; }
    static constexpr bool IsSwappingEndian() { return kSwapEndian; }

    CachedReader& GetCachedReader() { return m_Cache; }
    // True once the data was found short or inconsistent.
    bool HasReadError() const { return m_Cache.IsOutOfBounds(); }

    template <class T> void TransferRoot(T& object, const char*) { SerializeTraits<T>::Transfer(object, *this); }

    template <class T> void Transfer(T& data, const char*, TransferMetaFlags = kNoTransferMetaFlags)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }

    template <class T> void TransferWithTypeString(T& data, const char*, const char*, TransferMetaFlags = kNoTransferMetaFlags)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }

    template <class T> void TransferBasicData(T& data)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            uint8_t stored;
            m_Cache.Read(stored);
            if (!m_Cache.IsOutOfBounds())
                data = stored != 0;
        }
        else
        {
            T value;
            m_Cache.Read(value);
            if constexpr (kSwapEndian)
                SwapEndianBytes(value);
            if (!m_Cache.IsOutOfBounds())
                data = value;
        }
    }

    // n raw bytes, never swapped.
    void ReadDirect(void* data, size_t size)
    {
        if (m_Cache.IsOutOfBounds())
            return;
        if (size > m_Cache.GetRemainingBytes())
        {
            m_Cache.ReportCorruption();
            return;
        }
        m_Cache.Read(data, size);
    }

    void Align() { m_Cache.Align4(); }

    // The stored count, or -1 (after reporting) when it is negative or cannot
    // fit `minimumElementSize` bytes per element in what is left.
    int32_t ReadArrayCount(size_t minimumElementSize)
    {
        int32_t count = 0;
        m_Cache.Read(count);
        if constexpr (kSwapEndian)
            SwapEndianBytes(count);
        if (m_Cache.IsOutOfBounds())
            return -1;
        if (count < 0 || (minimumElementSize != 0 && size_t(count) > m_Cache.GetRemainingBytes() / minimumElementSize))
        {
            m_Cache.ReportCorruption();
            return -1;
        }
        return count;
    }

    // The "Array" node of templates that write their own arrays: reads the
    // count, leaving `size` unchanged when it is invalid.
    void BeginArrayTransfer(const char*, const char*, int32_t& size, TransferMetaFlags = kNoTransferMetaFlags)
    {
        const int32_t count = ReadArrayCount(1);
        if (count >= 0)
            size = count;
    }
    void EndArrayTransfer() {}

    template <class T> void TransferSTLStyleArray(T& data, TransferMetaFlags = kNoTransferMetaFlags)
    {
        typedef typename T::value_type Element;
        if (m_Cache.GetActiveResourceImage() != nullptr)
        {
            TransferResourceImageArray(data);
            return;
        }
        const int32_t count = ReadArrayCount(SerializeDetail::MinimumStoredSize<Element>());
        if (count < 0)
            return;
        if constexpr (SerializeDetail::IsRawArray<T>())
        {
            SerializeDetail::ResizeForRead(data, size_t(count), GetMemLabel());
            if (count == 0)
                return;
            m_Cache.Read(&data[0], size_t(count) * sizeof(Element));
            if constexpr (kSwapEndian && sizeof(Element) > 1)
            {
                for (Element& element : data)
                    SwapEndianBytes(element);
            }
        }
        else if constexpr (std::is_same_v<Element, bool>)
        {
            SerializeDetail::ResizeForRead(data, size_t(count), GetMemLabel());
            for (size_t i = 0; i < size_t(count); ++i)
            {
                bool value = data[i];
                Transfer(value, "data");
                data[i] = value;
            }
        }
        else
        {
            SerializeDetail::ResizeForRead(data, size_t(count), GetMemLabel());
            for (Element& element : data)
                Transfer(element, "data");
        }
    }

    template <class T> void TransferSTLStyleSet(T& data, TransferMetaFlags = kNoTransferMetaFlags)
    {
        typedef typename T::value_type Element;
        const int32_t count = ReadArrayCount(SerializeDetail::MinimumStoredSize<Element>());
        if (count < 0)
            return;
        data.clear();
        for (int32_t i = 0; i < count; ++i)
        {
            Element element{};
            Transfer(element, "data");
            data.insert(std::move(element));
        }
    }

    template <class T> void TransferSTLStyleMap(T& data, TransferMetaFlags = kNoTransferMetaFlags)
    {
        typedef std::pair<typename T::key_type, typename T::mapped_type> Element;
        const int32_t count = ReadArrayCount(SerializeDetail::MinimumStoredSize<typename T::key_type>());
        if (count < 0)
            return;
        data.clear();
        for (int32_t i = 0; i < count; ++i)
        {
            Element element{};
            Transfer(element, "data");
            data.insert(std::move(element));
        }
    }

    // The size of raw bytes that follow; unchanged when invalid.
    void TransferTypelessSize(uint32_t& size, const char* = nullptr, TransferMetaFlags = kNoTransferMetaFlags)
    {
        const int32_t count = ReadArrayCount(1);
        if (count >= 0)
            size = uint32_t(count);
    }

    // Reads `size` bytes into `data`, or skips them when `data` is null, then aligns.
    void TransferTypelessData(uint32_t size, void* data, TransferMetaFlags = kNoTransferMetaFlags)
    {
        if (size == 0 || m_Cache.IsOutOfBounds())
            return;
        if (size > m_Cache.GetRemainingBytes())
        {
            m_Cache.ReportCorruption();
            return;
        }
        if (data != nullptr)
            m_Cache.Read(data, size);
        else
            m_Cache.Skip(size);
        m_Cache.Align4();
    }

private:
    // With an active resource image the stream holds a count and a byte
    // offset into the image instead of the elements.
    template <class T> void TransferResourceImageArray(T& data)
    {
        uint32_t count = 0, offset = 0;
        TransferBasicData(count);
        TransferBasicData(offset);
        if constexpr (SerializeDetail::ContainerInfo<T>::kIsDynamicArray)
        {
            typedef typename T::value_type Element;
            if constexpr (std::is_trivially_copyable_v<Element> && std::is_trivially_destructible_v<Element>)
            {
                const uint64_t bytes = uint64_t(count) * sizeof(Element);
                void* image = nullptr;
                if (offset % alignof(Element) != 0 || bytes > ~size_t(0))
                    m_Cache.ReportCorruption();
                else if (!m_Cache.IsOutOfBounds())
                    image = m_Cache.GetResourceImageData(offset, size_t(bytes));
                if (image != nullptr)
                {
                    Element* first = static_cast<Element*>(image);
                    data.assign_external(first, first + count);
                }
            }
        }
        m_Cache.ClearActiveResourceImage();
    }

    CachedReader m_Cache;
};

// Reads the object back from a byte array written by WriteObjectToBuffer with
// the native reader. Reports "Error while reading serialized data." when the
// data ran out or was inconsistent; the object then keeps the fields it had
// from there on.
template <class T>
bool ReadObjectFromBuffer(T& object, const dynamic_array<uint8_t>& buffer, uint32_t flags, MemLabelIdentifier label = kMemDefault)
{
    MemoryCacheReader cacher(buffer);
    StreamedBinaryRead<false> transfer(flags, label);
    transfer.GetCachedReader().InitRead(cacher, 0, buffer.size());
    // Engine objects run their class's template through their transfer slot.
    if constexpr (requires { object.VirtualRedirectTransfer(transfer); })
        object.VirtualRedirectTransfer(transfer);
    else
        transfer.TransferRoot(object, nullptr);
    const size_t end = transfer.GetCachedReader().End();
    if (end > buffer.size() || transfer.HasReadError())
    {
        ErrorString("Error while reading serialized data.");
        return false;
    }
    return true;
}
