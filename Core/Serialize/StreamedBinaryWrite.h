/*
 * Turns an object into a flat byte stream by running its transfer template with a writer in place
 * of a reader. Each field goes through SerializeTraits, which comes back to the basic-value,
 * array, set or map methods here, and these append to one cached writer. No names, types or flags
 * enter the stream, so the reader must run the same template in the same order.
 * WriteObjectToBuffer wraps the whole sequence: attach a buffer, transfer, complete, then check
 * the length.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Core/Containers/dynamic_array.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/CachedWriter.h"
#include "Core/Serialize/MemoryCacheWriter.h"
#include "Core/Serialize/SerializeTraits.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/SwapEndianBytes.h"
#include "Core/Serialize/TransferBase.h"

// Writes the fields in template order as raw values, with padding only where
// the template aligns. Native (little-endian) byte order unless the transfer
// flags carry kSwapEndianess, which writes the other byte order.
class StreamedBinaryWrite : public TransferBase
{
public:
    enum
    {
        // The running platform: what every writer of this system writes for.
        kRunningPlatform = -2
    };

    explicit StreamedBinaryWrite(uint32_t flags = kNoTransferInstructionFlags, int32_t targetPlatform = kRunningPlatform)
        : TransferBase(flags, kMemDefault), m_TargetPlatform(targetPlatform), m_Swap((flags & kSwapEndianess) != 0)
    {
    }

    static constexpr bool IsWriting() { return true; }

    CachedWriter& GetCachedWriter() { return m_Cache; }
    int32_t GetTargetPlatform() const { return m_TargetPlatform; }

    template <class T> void TransferRoot(T& object, const char*) { SerializeTraits<T>::Transfer(object, *this); }

    template <class T> void Transfer(T& data, const char*, TransferMetaFlags = kNoTransferMetaFlags)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }

    template <class T> void TransferWithTypeString(T& data, const char*, const char*, TransferMetaFlags = kNoTransferMetaFlags)
    {
        // The type name is dropped, so the bytes equal those of a plain Transfer.
        SerializeTraits<T>::Transfer(data, *this);
    }

    template <class T> void TransferBasicData(const T& data)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            // Stored as exactly 0 or 1 in one byte; the reader takes every nonzero byte as true.
            m_Cache.Write(uint8_t(data ? 1 : 0));
        }
        else if constexpr (sizeof(T) == 1)
        {
            m_Cache.Write(data);
        }
        else
        {
            // Without swapping, the int 1 is written as 01 00 00 00; with it, as 00 00 00 01. The
            // swap works on a copy, so the object's own value stays intact.
            if (m_Swap)
                m_Cache.Write(SwapEndianBytesCopy(data));
            else
                m_Cache.Write(data);
        }
    }

    // n raw bytes, never swapped.
    void WriteDirect(const void* data, size_t size) { m_Cache.Write(data, size); }

    void Align() { m_Cache.Align4(); }

    // Writes just the element count; the calling template then writes the elements itself. No end
    // marker is stored, hence the empty EndArrayTransfer.
    void BeginArrayTransfer(const char*, const char*, int32_t& size, TransferMetaFlags = kNoTransferMetaFlags) { TransferBasicData(size); }
    void EndArrayTransfer() {}

    template <class T> void TransferSTLStyleArray(T& data, TransferMetaFlags = kNoTransferMetaFlags)
    {
        typedef typename T::value_type Element;
        const int32_t count = int32_t(data.size());
        TransferBasicData(count);
        if constexpr (SerializeDetail::IsRawArray<T>())
        {
            // Leaves before &data[0], which has no element to refer to in an empty array. The
            // count of 0 is already written.
            if (count == 0)
                return;
            // Three ints in native order become a 4-byte count and one 12-byte block. When
            // multi-byte elements need swapping, control falls through to the loop below, which
            // swaps them one by one.
            if (sizeof(Element) == 1 || !m_Swap)
            {
                m_Cache.Write(&data[0], size_t(count) * sizeof(Element));
                return;
            }
        }
        if constexpr (std::is_same_v<Element, bool>)
        {
            for (size_t i = 0; i < data.size(); ++i)
            {
                // std::vector<bool> yields a proxy rather than a bool&, so the value is copied out
                // first.
                bool value = data[i];
                TransferBasicData(value);
            }
        }
        else
        {
            for (Element& element : data)
                Transfer(element, "data");
        }
    }

    template <class T> void TransferSTLStyleSet(T& data, TransferMetaFlags = kNoTransferMetaFlags)
    {
        const int32_t count = int32_t(data.size());
        TransferBasicData(count);
        for (const auto& element : data)
        {
            // Set elements are const, but Transfer takes a mutable reference, so a copy is passed.
            typename T::value_type copy(element);
            Transfer(copy, "data");
        }
    }

    template <class T> void TransferSTLStyleMap(T& data, TransferMetaFlags = kNoTransferMetaFlags)
    {
        const int32_t count = int32_t(data.size());
        TransferBasicData(count);
        for (auto& element : data)
        {
            // The key is const inside the map and is copied; the value is passed in place. Writing
            // "first" then "second" matches the pair that the reader transfers for each entry.
            typename T::key_type key(element.first);
            Transfer(key, "first");
            Transfer(element.second, "second");
        }
    }

    void TransferTypelessSize(uint32_t& size, const char* = nullptr, TransferMetaFlags = kNoTransferMetaFlags) { TransferBasicData(size); }

    void TransferTypelessData(uint32_t size, const void* data, TransferMetaFlags = kNoTransferMetaFlags)
    {
        // An empty block adds no padding either, and the reader likewise skips its alignment for
        // size 0. Both sides must keep this in step.
        if (size == 0)
            return;
        m_Cache.Write(data, size);
        m_Cache.Align4();
    }

private:
    CachedWriter m_Cache;
    int32_t m_TargetPlatform;
    // Set once from the flags at construction, so the byte order can't change partway through a
    // stream.
    bool m_Swap;
};

// Serializes the object into the byte array (replacing its contents); the
// array's size is the final position. Reports "Error while writing
// serialized data." when the writing could not be completed.
template <class T> bool WriteObjectToBuffer(T& object, dynamic_array<uint8_t>& buffer, uint32_t flags)
{
    // Emptied before the writer is attached, because the final position is compared with the
    // buffer's whole size.
    buffer.clear_dealloc();
    MemoryCacheWriter cacher(buffer);
    StreamedBinaryWrite transfer(flags, StreamedBinaryWrite::kRunningPlatform);
    transfer.GetCachedWriter().InitWrite(cacher);
    // Engine objects run their class's template through their transfer slot.
    if constexpr (requires { object.VirtualRedirectTransfer(transfer); })
        object.VirtualRedirectTransfer(transfer);
    else
        transfer.TransferRoot(object, nullptr);
    const size_t end = transfer.GetCachedWriter().GetPosition();
    // Completion runs first, so buffer.size() is read only after it has succeeded. On failure the
    // buffer isn't cleared here; callers must go by the return value.
    if (!transfer.GetCachedWriter().CompleteWriting() || end != buffer.size())
    {
        ErrorString("Error while writing serialized data.");
        return false;
    }
    return true;
}
