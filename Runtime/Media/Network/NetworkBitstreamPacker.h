#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Media/Network/NetworkViewID.h"

namespace NetKit
{
class BitStream;
}

// Packs a view's synchronised values into a bit stream, or unpacks them.
// With a previous state (delta mode) an unchanged value costs one bit, and
// the packer fills the state the next pass compares against.
class NetworkBitstreamPacker
{
public:
    NetworkBitstreamPacker(NetKit::BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* previousState,
                           size_t previousSize, bool reading);
    static NetworkBitstreamPacker NetworkBitstreamPackerNoDelta(NetKit::BitStream& stream, bool reading)
    {
        return NetworkBitstreamPacker(stream, nullptr, nullptr, 0, reading);
    }

    void SerializeBool(bool& value);
    void SerializeByte(uint8_t& value);
    void SerializeInt(int32_t& value);
    void SerializeFloat(float& value, float maxDelta);
    void SerializeVector3(float (&value)[3], float maxDelta);
    void SerializeQuaternion(float (&value)[4], float maxDelta);
    void SerializeViewID(NetworkViewID& value);

    bool IsReading() const { return m_Reading; }
    bool HasChanged() const { return m_Changed; }
    bool IsOk() const { return m_Ok; }
    NetKit::BitStream& GetBitStream() { return m_Stream; }

private:
    bool IsDelta() const { return m_NewState != nullptr; }
    void ReadPrevious(void* value, size_t size);
    void AppendNew(const void* value, size_t size);
    template <class T, class Equal, class Write, class Read>
    void SerializeValue(T& value, Equal unchanged, Write write, Read read);

    NetKit::BitStream& m_Stream;
    std::vector<uint8_t>* m_NewState;
    const uint8_t* m_PreviousState;
    size_t m_PreviousSize;
    size_t m_PreviousPosition = 0;
    bool m_Reading;
    bool m_Changed = false;
    bool m_Ok = true;
};
