#pragma once

#include <cstdint>

#include "Core/Math/Vector3.h"

// Marsaglia's xorshift128 on four 32-bit words. The script class Random draws
// from one process-wide state, seeded from the wall clock at start-up; what
// the game generates depends on the exact sequence and on how raw numbers are
// mapped to ranges below, so none of it may change.
struct RandomState
{
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t z = 0;
    uint32_t w = 0;
};

// x = seed, then each further word is the previous one * 1812433253 + 1.
void RandomSeed(RandomState& state, uint32_t seed);
// One xorshift step; the result is the new w.
uint32_t RandomNext(RandomState& state);
// The low 23 bits of one raw number times the float nearest to 1/8388607:
// [0, 1] with both ends reachable.
float RandomValue(RandomState& state);
// v * min + (1 - v) * max for one uniform v: both ends inclusive, the
// arguments in either order.
float RandomRange(RandomState& state, float min, float max);
// min <= result < max for min < max, max < result <= min for min > max, by
// the unsigned remainder of one raw number; min == max draws nothing.
int32_t RandomRangeInt(RandomState& state, int32_t min, int32_t max);
// Always consumes three raw numbers.
Vector3f RandomInsideUnitSphere(RandomState& state);

// The process-wide state behind the script calls. Only the main thread uses
// it; there is no lock.
RandomState& GetScriptingRandomState();
