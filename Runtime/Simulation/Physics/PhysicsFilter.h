#pragma once

#include <cstdint>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"

// The filter words every shape of the physics glue carries, and the pair
// decision made from them.
//   word0: bits 0..7 the layer, bits 8.. the requested pair flags << 8
//   word1, word3: low and high half of the owning collider's address
//   word2: the actor kind and detection bits below
namespace PhysicsFilter
{
enum Word2Bits : uint32_t
{
    kStaticActor = 1,
    kDynamicActor = 2,
    kContinuousAgainstStatic = 4,
    kContinuousAgainstDynamic = 8,
    kNoDetection = 16,
};

// Requested pair flags for a game object's supported-message mask.
const uint32_t kRequestTouchStay = 0x21C00;
const uint32_t kRequestTouchEnterExit = 0x21400;
const uint32_t kMessageCollisionStayBit = 1u << 0;
const uint32_t kMessageCollisionEnterExitBit = 1u << 1;
const uint32_t kMessageVelocityChangeBit = 1u << 5;
const uint32_t kMessageTriggerStayBit = 1u << 9;

uint32_t RequestedPairFlags(uint32_t supportedMessages);

// The shader's answer once the layer matrix and the ignore sets were asked.
uint32_t DecidePair(uint32_t attributes0, const PhysicsKit::FilterData& data0, uint32_t attributes1, const PhysicsKit::FilterData& data1,
                    bool layersIgnored, bool pairIgnored, uint32_t& pairFlags);

void SetColliderWords(PhysicsKit::FilterData& data, const void* collider);
const void* ColliderOfWords(const PhysicsKit::FilterData& data);

// Thirty-two rows of 32 bits: bit j of row i set means layers i and j
// collide.
class LayerCollisionMatrix
{
public:
    LayerCollisionMatrix() { Reset(); }
    void Reset();
    bool Collide(int layer1, int layer2) const { return (m_Rows[layer1 & 31] >> (layer2 & 31)) & 1u; }
    void Set(int layer1, int layer2, bool collide);
    // A stored matrix: rows past its end collide with everything, and rows
    // past 32 are ignored.
    void Load(const std::vector<uint32_t>& rows);
    std::vector<uint32_t> Rows() const { return std::vector<uint32_t>(m_Rows, m_Rows + 32); }
    const uint32_t* Data() const { return m_Rows; }

private:
    uint32_t m_Rows[32];
};
} // namespace PhysicsFilter
