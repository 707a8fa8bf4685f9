#pragma once

#include <cstdint>

#include "scripting-api/Math/Vector.h"

namespace VelkoEngine
{
// The engine's one pseudo-random generator, seeded from the wall clock when
// the process starts. Scripts cannot seed it or read its state.
struct Random
{
    // min <= result < max; with min > max, max < result <= min; min == max
    // gives min without drawing.
    static int32_t Range(int32_t min, int32_t max) { return RandomRangeInt(min, max); }
    static int32_t RandomRangeInt(int32_t min, int32_t max);
    // Both ends inclusive, the arguments in either order; one draw.
    static float Range(float min, float max);
    // In [0, 1], both ends included.
    static float value();
    // Three draws, always.
    static Vector3 insideUnitSphere();
};
} // namespace VelkoEngine
