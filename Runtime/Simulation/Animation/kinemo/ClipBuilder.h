#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Simulation/Animation/kinemo/ClipMuscle.h"

namespace kinemo
{
// Bakes curves into a muscle clip: the content builder's and the tests'
// way to make clips, since loaded clips arrive baked.
struct BakeKey
{
    float time = 0.0f;
    float value = 0.0f;
    float inSlope = 0.0f;
    float outSlope = 0.0f;
};

struct BakeCurve
{
    std::vector<BakeKey> keys;
    // The value binding of the curve: ID (path or name hash), built-in type
    // ID and value type; a transform channel takes 3 or 4 curves in a row.
    uint32_t id = 0;
    uint32_t typeID = 0;
    uint32_t type = kFloatType;
};

struct BakeClipSettings
{
    float startTime = 0.0f;
    float stopTime = 1.0f;
    bool loopTime = false;
    float cycleOffset = 0.0f;
};

// Streamed Hermite curves, then constants (one value each). Every array and
// record comes from the allocator; `storedSize` receives the bytes it took.
ClipMuscleConstant* BakeMuscleClip(const std::vector<BakeCurve>& streamed, const std::vector<BakeCurve>& constants,
                                   const BakeClipSettings& settings, memory::Allocator& allocator, uint32_t* storedSize);

// The key stream of streamed curves: blocks at each key time holding the
// segments that start there, ended by a block at +infinity.
std::vector<uint32_t> BuildKeyStream(const std::vector<BakeCurve>& curves);
} // namespace kinemo
