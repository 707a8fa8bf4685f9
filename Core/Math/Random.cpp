/*
 * Produces the random sequence and maps raw 32-bit numbers to floats, ranges and points in a
 * sphere. Each function advances the state it is handed, so the number and order of draws decide
 * all later results.
 */
#include "Core/Math/Random.h"

#include <bit>
#include <cmath>
#include <ctime>

#include "Core/Misc/StaticInitialize.h"

namespace
{
RandomState s_ScriptingRandom;

// Bits 0x34000001: the float nearest to 1 / 8388607, so that 0x7FFFFF maps
// to exactly 1.
const float kRawToUnit = std::bit_cast<float>(0x34000001u);

void SeedFromWallClock(void*)
{
    RandomSeed(s_ScriptingRandom, static_cast<uint32_t>(std::time(nullptr)));
}

int s_SeedRegistered = RegisterStaticInitCallback(0, &SeedFromWallClock, nullptr, 0, nullptr);
} // namespace

void RandomSeed(RandomState& state, uint32_t seed)
{
    state.x = seed;
    // Seed 0 works: y becomes 1, so the four words are never all zero, a state from which
    // RandomNext would return nothing but zeros.
    state.y = state.x * 1812433253u + 1u;
    state.z = state.y * 1812433253u + 1u;
    state.w = state.z * 1812433253u + 1u;
}

uint32_t RandomNext(RandomState& state)
{
    uint32_t t = state.x ^ (state.x << 11);
    state.x = state.y;
    state.y = state.z;
    state.z = state.w;
    state.w = state.w ^ (state.w >> 19) ^ t ^ (t >> 8);
    return state.w;
}

float RandomValue(RandomState& state)
{
    return static_cast<float>(RandomNext(state) & 0x7FFFFFu) * kRawToUnit;
}

float RandomRange(RandomState& state, float min, float max)
{
    // A draw of 0 gives max and a draw of 1 gives min.
    float v = RandomValue(state);
    return v * min + (1.0f - v) * max;
}

int32_t RandomRangeInt(RandomState& state, int32_t min, int32_t max)
{
    // Unsigned arithmetic: the difference of the extremes does not fit an int.
    uint32_t umin = static_cast<uint32_t>(min);
    uint32_t umax = static_cast<uint32_t>(max);
    // Example: min -2, max 3 and raw number 7 give -2 + 7 % 5 = 0.
    if (min < max)
        return static_cast<int32_t>(umin + RandomNext(state) % (umax - umin));
    // Equal bounds must leave before the remainder below, which would divide by zero.
    if (min == max)
        return min;
    return static_cast<int32_t>(umin - RandomNext(state) % (umin - umax));
}

Vector3f RandomInsideUnitSphere(RandomState& state)
{
    float u1 = RandomValue(state);
    float z = (1.0f - u1) - u1;
    float u2 = RandomValue(state);
    float angle = u2 * 0.0f + (1.0f - u2) * 6.2831855f;
    float s = std::sqrt(1.0f - z * z);
    float c = std::cos(angle);
    float sn = std::sin(angle);
    float u3 = RandomValue(state);
    // The cube root spreads points evenly by volume: u3 = 0.125 gives radius 0.5, the ball that
    // holds an eighth of the volume.
    float r = std::pow(u3, 0.33333334f);
    return Vector3f(s * c * r, s * sn * r, r * z);
}

RandomState& GetScriptingRandomState()
{
    (void)s_SeedRegistered;
    return s_ScriptingRandom;
}
