/*
 * Turns an object into a byte vector and back through its own Transfer template, so a test can
 * check a round trip without the real streams. Fields go through SerializeTraits, which calls back
 * into the writer or reader here; the field names are ignored, so only the order of calls ties the
 * two sides together.
 */
#pragma once

#include <any>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Core/Serialize/SerializeTraits.h"
#include "Core/Serialize/TransferBase.h"

// Minimal streamed writer and reader in native byte order for running
// transfer templates in tests: fields in template order, arrays as an int32
// count then the elements, Align pads to 4 bytes.
namespace TestTransfer
{
class FakeStreamWrite : public TransferBase
{
public:
    static constexpr bool IsWriting() { return true; }

    template <class T> void Transfer(T& data, const char*, TransferMetaFlags = kNoTransferMetaFlags)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }
    // Copies the object representation, so T must be trivially copyable.
    template <class T> void TransferBasicData(T& data)
    {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&data);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + sizeof(T));
    }
    template <class T> void TransferSTLStyleArray(T& data, TransferMetaFlags = kNoTransferMetaFlags)
    {
        int32_t size = int32_t(data.size());
        TransferBasicData(size);
        for (auto& element : data)
            Transfer(element, "data");
    }
    void Align()
    {
        // Padding counts from the start of the buffer: 5 bytes grow to 8, while 8 stay 8.
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
    }

    std::vector<uint8_t> m_Bytes;
};

class FakeStreamRead : public TransferBase
{
public:
    // Keeps a reference, so the vector must outlive the reader.
    explicit FakeStreamRead(const std::vector<uint8_t>& bytes) : m_Bytes(bytes) {}

    static constexpr bool IsReading() { return true; }

    template <class T> void Transfer(T& data, const char*, TransferMetaFlags = kNoTransferMetaFlags)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }
    template <class T> void TransferBasicData(T& data)
    {
        if (m_Position + sizeof(T) > m_Bytes.size())
        {
            // The field keeps its old value and the position stays put; the flag is not cleared by
            // later reads that fit.
            m_Overrun = true;
            return;
        }
        std::memcpy(&data, m_Bytes.data() + m_Position, sizeof(T));
        m_Position += sizeof(T);
    }
    template <class T> void TransferSTLStyleArray(T& data, TransferMetaFlags = kNoTransferMetaFlags)
    {
        // Stays 0 if the count itself cannot be read, which empties the array.
        int32_t size = 0;
        TransferBasicData(size);
        // Bounds the resize below: with 12 bytes in the buffer, a count of 13 is refused and data
        // left as it was.
        if (size < 0 || size_t(size) > m_Bytes.size())
        {
            m_Overrun = true;
            return;
        }
        data.resize(size_t(size));
        for (auto& element : data)
            Transfer(element, "data");
    }
    void Align() { m_Position = (m_Position + 3) & ~size_t(3); }

    size_t m_Position = 0;
    bool m_Overrun = false;

private:
    const std::vector<uint8_t>& m_Bytes;
};

template <class T> std::vector<uint8_t> WriteToBytes(T& object)
{
    FakeStreamWrite writer;
    object.Transfer(writer);
    return writer.m_Bytes;
}

template <class T> void ReadFromBytes(T& object, const std::vector<uint8_t>& bytes)
{
    FakeStreamRead reader(bytes);
    object.Transfer(reader);
}
} // namespace TestTransfer
