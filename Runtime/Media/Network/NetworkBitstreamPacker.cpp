/*
 * Moves values between variables and a BitStream, one call per value, in whichever direction the
 * packer was built for. With a new-state buffer it also compares against the previous state, and
 * both byte buffers advance in step with the calls. Writer and reader must therefore make the same
 * calls in the same order. Failures gather in m_Ok and writes of changed values in m_Changed,
 * which the caller checks afterwards.
 */
#include "Runtime/Media/Network/NetworkBitstreamPacker.h"

#include <cmath>
#include <cstring>

#include "Platform/NetKit/NetKitBitStream.h"

NetworkBitstreamPacker::NetworkBitstreamPacker(NetKit::BitStream& stream, std::vector<uint8_t>* newState,
                                               const uint8_t* previousState, size_t previousSize, bool reading)
    : m_Stream(stream), m_NewState(newState), m_PreviousState(previousState),
      m_PreviousSize(previousState ? previousSize : 0), m_Reading(reading)
{
}

void NetworkBitstreamPacker::ReadPrevious(void* value, size_t size)
{
    // Past the end the previous state reads as zeros.
    std::memset(value, 0, size);
    // A value is copied when all its bytes are there; a shorter tail counts as missing. The
    // position moves on either way, so later values keep their offsets.
    if (m_PreviousPosition + size <= m_PreviousSize)
        std::memcpy(value, m_PreviousState + m_PreviousPosition, size);
    m_PreviousPosition += size;
}

void NetworkBitstreamPacker::AppendNew(const void* value, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(value);
    m_NewState->insert(m_NewState->end(), bytes, bytes + size);
}

template <class T, class Equal, class Write, class Read>
void NetworkBitstreamPacker::SerializeValue(T& value, Equal unchanged, Write write, Read read)
{
    // Without delta the value goes out bare, with no changed bit, and there is no state buffer to
    // append to.
    if (!IsDelta())
    {
        if (m_Reading)
            m_Ok &= read(value);
        else
        {
            write(value);
            m_Changed = true;
        }
        return;
    }
    T previous;
    ReadPrevious(&previous, sizeof previous);
    if (!m_Reading)
    {
        if (unchanged(value, previous))
        {
            m_Stream.Write0();
            // The old value is kept, not the new one, so small drifts add up against what was last
            // sent. With maxDelta 0.1 and 1.0 sent, 1.06 costs one bit and leaves 1.0 stored; 1.12
            // then differs by 0.12 and is sent.
            AppendNew(&previous, sizeof previous);
        }
        else
        {
            m_Stream.Write1();
            write(value);
            AppendNew(&value, sizeof value);
            m_Changed = true;
        }
        return;
    }
    bool changed = false;
    if (!m_Stream.ReadBit(changed))
    {
        // When even the flag bit is missing, the value falls back to the previous state.
        m_Ok = false;
        value = previous;
    }
    else if (changed)
        m_Ok &= read(value);
    else
        value = previous;
    AppendNew(&value, sizeof value);
}

// A bool is as small as a changed flag, so it is written as one bit in both modes and the state is
// used just to detect a change.
void NetworkBitstreamPacker::SerializeBool(bool& value)
{
    if (IsDelta())
    {
        uint8_t previous;
        ReadPrevious(&previous, 1);
        if (!m_Reading && uint8_t(value) != previous)
            m_Changed = true;
    }
    if (m_Reading)
    {
        bool bit;
        if (m_Stream.ReadBit(bit))
            value = bit;
        else
            m_Ok = false;
    }
    else
    {
        m_Stream.WriteBit(value);
        if (!IsDelta())
            m_Changed = true;
    }
    if (IsDelta())
    {
        uint8_t stored = value ? 1 : 0;
        AppendNew(&stored, 1);
    }
}

void NetworkBitstreamPacker::SerializeByte(uint8_t& value)
{
    SerializeValue(
        value, [](uint8_t a, uint8_t b) { return a == b; }, [this](uint8_t v) { m_Stream.WriteUInt8(v); },
        [this](uint8_t& v) { return m_Stream.ReadUInt8(v); });
}

void NetworkBitstreamPacker::SerializeInt(int32_t& value)
{
    SerializeValue(
        value, [](int32_t a, int32_t b) { return a == b; }, [this](int32_t v) { m_Stream.WriteInt32(v); },
        [this](int32_t& v) {
            int32_t read;
            if (!m_Stream.ReadInt32(read))
                return false;
            v = read;
            return true;
        });
}

void NetworkBitstreamPacker::SerializeFloat(float& value, float maxDelta)
{
    SerializeValue(
        value,
        [maxDelta](float a, float b) {
            float difference = std::fabs(a - b);
            // A NaN difference counts as changed; otherwise a NaN could be mistaken for a value
            // within tolerance.
            return !std::isnan(difference) && difference <= maxDelta;
        },
        [this](float v) { m_Stream.WriteFloat(v); },
        [this](float& v) {
            float read;
            if (!m_Stream.ReadFloat(read))
                return false;
            v = read;
            return true;
        });
}

// Components are compared separately, so an unchanged vector costs three bits in delta mode.
void NetworkBitstreamPacker::SerializeVector3(float (&value)[3], float maxDelta)
{
    for (float& component : value)
        SerializeFloat(component, maxDelta);
}

void NetworkBitstreamPacker::SerializeQuaternion(float (&value)[4], float maxDelta)
{
    for (float& component : value)
        SerializeFloat(component, maxDelta);
}

void NetworkBitstreamPacker::SerializeViewID(NetworkViewID& value)
{
    SerializeValue(
        value, [](const NetworkViewID& a, const NetworkViewID& b) { return a == b; },
        [this](const NetworkViewID& v) {
            // An identifier the form cannot carry goes out as none rather than as a gap.
            if (!v.WriteCompact(m_Stream))
                NetworkViewID().WriteCompact(m_Stream);
        },
        [this](NetworkViewID& v) { return v.ReadCompact(m_Stream); });
}
