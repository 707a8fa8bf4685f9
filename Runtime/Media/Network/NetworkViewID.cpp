#include "Runtime/Media/Network/NetworkViewID.h"

#include <cstdio>

#include "Platform/NetKit/NetKitBitStream.h"

bool NetworkViewID::WriteCompact(NetKit::BitStream& stream) const
{
    if (m_Type != kAllocated)
    {
        if (m_ID <= 1023 && m_LevelPrefix <= 15)
        {
            stream.Write0();
            stream.Write0();
            stream.WriteBitsFromInt(m_LevelPrefix, 4);
            stream.WriteBitsFromInt(m_ID, 10);
            return true;
        }
        if (m_ID > kMaxSceneNumber || m_LevelPrefix > kMaxLevelPrefix)
            return false;
        stream.Write1();
        stream.Write0();
        stream.Write0();
        stream.WriteBitsFromInt(m_LevelPrefix, 15);
        stream.WriteBitsFromInt(m_ID, 14);
        return true;
    }
    if (m_ID <= kMaxSceneNumber)
    {
        stream.Write0();
        stream.Write1();
        stream.WriteBitsFromInt(m_ID, 14);
        return true;
    }
    if (m_ID > kMaxAllocatedNumber)
        return false;
    stream.Write1();
    stream.Write0();
    stream.Write1();
    stream.WriteBitsFromInt(m_ID, 29);
    return true;
}

bool NetworkViewID::ReadCompact(NetKit::BitStream& stream)
{
    *this = NetworkViewID();
    if (stream.GetNumberOfUnreadBits() < 16)
        return false;
    bool longForm = false, widest = false, allocated = false;
    stream.ReadBit(longForm);
    if (longForm)
    {
        stream.ReadBit(widest);
        if (stream.GetNumberOfUnreadBits() < (widest ? 62u : 30u))
            return false;
    }
    stream.ReadBit(allocated);
    m_Type = allocated ? kAllocated : kScene;
    if (widest)
        return true;
    if (allocated)
        return stream.ReadBitsToInt(m_ID, longForm ? 29 : 14);
    return stream.ReadBitsToInt(m_LevelPrefix, longForm ? 15 : 4) && stream.ReadBitsToInt(m_ID, longForm ? 14 : 10);
}

std::string NetworkViewID::Describe() const
{
    char text[128];
    if (m_Type == kScene)
        std::snprintf(text, sizeof text, "SceneID: %u Level Prefix: %u", m_ID, m_LevelPrefix);
    else
        std::snprintf(text, sizeof text, "AllocatedID: %u", m_ID);
    return text;
}
