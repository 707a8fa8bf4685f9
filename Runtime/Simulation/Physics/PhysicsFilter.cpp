/*
 * Packs collider addresses and layer rules into filter data and decides from them whether two
 * shapes interact and which pair flags they get.
 */
#include "Runtime/Simulation/Physics/PhysicsFilter.h"

namespace PhysicsFilter
{
// Stay wins when both bits are set.
uint32_t RequestedPairFlags(uint32_t supportedMessages)
{
    if (supportedMessages & kMessageCollisionStayBit)
        return kRequestTouchStay;
    if (supportedMessages & kMessageCollisionEnterExitBit)
        return kRequestTouchEnterExit;
    return 0;
}

// A suppressed pair leaves pairFlags untouched.
uint32_t DecidePair(uint32_t attributes0, const PhysicsKit::FilterData& data0, uint32_t attributes1, const PhysicsKit::FilterData& data1,
                    bool layersIgnored, bool pairIgnored, uint32_t& pairFlags)
{
    if (((data0.word2 | data1.word2) & kNoDetection) != 0 || layersIgnored || pairIgnored)
        return PhysicsKit::kFilterSuppress;
    // The shift drops the layer byte: a word0 of 0x21C05 is layer 5 with flags 0x21C. Either
    // shape's request counts for the pair.
    uint32_t flags = ((data0.word0 | data1.word0) >> 8) & 0xFFFF;
    if (((attributes0 | attributes1) & PhysicsKit::kFilterObjectTrigger) != 0)
        flags |= PhysicsKit::kPairNotifyTouchFound | PhysicsKit::kPairNotifyTouchLost;
    else
        flags |= PhysicsKit::kPairSolveContact | PhysicsKit::kPairDetectDiscreteContact;
    // One shape asks for continuous detection against the other's kind.
    if ((((data0.word2 >> 2) & data1.word2) | ((data1.word2 >> 2) & data0.word2)) & 0x3FF3)
        flags |= PhysicsKit::kPairSolveContact | PhysicsKit::kPairDetectCCDContact;
    pairFlags = flags;
    return PhysicsKit::kFilterDefault;
}

// Address 0x7F1234567890 splits into word1 0x34567890 and word3 0x7F12; ColliderOfWords joins them
// again.
void SetColliderWords(PhysicsKit::FilterData& data, const void* collider)
{
    uint64_t address = reinterpret_cast<uintptr_t>(collider);
    data.word1 = static_cast<uint32_t>(address);
    data.word3 = static_cast<uint32_t>(address >> 32);
}

const void* ColliderOfWords(const PhysicsKit::FilterData& data)
{
    uint64_t address = (uint64_t(data.word3) << 32) | data.word1;
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(address));
}

void LayerCollisionMatrix::Reset()
{
    for (uint32_t& row : m_Rows)
        row = 0xFFFFFFFFu;
}

void LayerCollisionMatrix::Set(int layer1, int layer2, bool collide)
{
    // Both rows are written, so Collide gives the same answer whichever layer comes first.
    uint32_t bit1 = 1u << (layer1 & 31);
    uint32_t bit2 = 1u << (layer2 & 31);
    if (collide)
    {
        m_Rows[layer1 & 31] |= bit2;
        m_Rows[layer2 & 31] |= bit1;
    }
    else
    {
        m_Rows[layer1 & 31] &= ~bit2;
        m_Rows[layer2 & 31] &= ~bit1;
    }
}

void LayerCollisionMatrix::Load(const std::vector<uint32_t>& rows)
{
    // Rows missing from a shorter stored matrix keep the all-ones value set here.
    Reset();
    for (size_t i = 0; i < rows.size() && i < 32; ++i)
        m_Rows[i] = rows[i];
}
} // namespace PhysicsFilter
