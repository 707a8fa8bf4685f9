#pragma once

#include <cstdint>
#include <string>

#include "Core/Serialize/SerializeTraits.h"

namespace NetKit
{
class BitStream;
}

// Names one network view on every peer. All zero means none.
struct NetworkViewID
{
    enum : uint32_t
    {
        kAllocated = 0,
        kScene = 1,
    };

    // Largest values the compact form can carry.
    static const uint32_t kMaxSceneNumber = 16383;
    static const uint32_t kMaxLevelPrefix = 32767;
    static const uint32_t kMaxAllocatedNumber = 536870911;

    uint32_t m_LevelPrefix = 0;
    uint32_t m_ID = 0;
    uint32_t m_Type = kAllocated;

    static NetworkViewID MakeScene(uint32_t number) { return {0, number, kScene}; }
    static NetworkViewID MakeAllocated(uint32_t number) { return {0, number, kAllocated}; }
    void SetLevelPrefix(uint32_t prefix) { m_LevelPrefix = prefix; }
    bool IsNone() const { return m_LevelPrefix == 0 && m_ID == 0 && m_Type == 0; }

    // False, writing nothing, when the identifier is beyond what the form carries.
    bool WriteCompact(NetKit::BitStream& stream) const;
    bool ReadCompact(NetKit::BitStream& stream);
    std::string Describe() const;

    // Stored: the number and the kind; the level prefix is not.
    DECLARE_SERIALIZE(NetworkViewID)

    friend bool operator==(const NetworkViewID&, const NetworkViewID&) = default;
};

template <class TransferFunction> void NetworkViewID::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ID, "m_ID");
    transfer.Transfer(m_Type, "m_Type");
}
