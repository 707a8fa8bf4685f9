#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Platform/Trellis/TrellisInternalCalls.h"
#include "Core/Math/Random.h"
#include "Runtime/Simulation/Scripting/ScriptingRuntime.h"
#include "scripting-api/Math/MathScriptRegistration.h"
#include "scripting-api/Math/Random.h"

namespace RandomTestsFile
{

// Expected values come from a small model of the generator written
// independently from its description (Python, single precision emulated):
//
//   def f32(v): return struct.unpack('<f', struct.pack('<f', v))[0]
//   K = struct.unpack('<f', struct.pack('<I', 0x34000001))[0]
//   seed: x = s; y = x*1812433253+1; z = ...; w = ...          (mod 2^32)
//   raw:  t = x ^ (x << 11); x, y, z = y, z, w; w = w ^ (w >> 19) ^ t ^ (t >> 8)
//   value = f32(f32(raw & 0x7FFFFF) * K)
//   range(mn, mx) = f32(f32(v*mn) + f32(f32(1-v)*mx))
//   rint(mn, mx) = mn + raw % (mx-mn)  |  mn  |  mn - raw % (mn-mx)   (unsigned)

namespace
{
RandomState Seeded(uint32_t seed)
{
    RandomState state;
    RandomSeed(state, seed);
    return state;
}

bool SameState(const RandomState& a, const RandomState& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
} // namespace

TEST(ScriptRandom, SeedAndRawSequence)
{
    RandomState zero = Seeded(0);
    EXPECT_EQ(zero.x, 0u);
    EXPECT_EQ(zero.y, 1u);
    EXPECT_EQ(zero.z, 1812433254u);
    EXPECT_EQ(zero.w, 1900727103u);

    struct Case
    {
        uint32_t seed;
        std::vector<uint32_t> raw;
    } cases[] = {
        {0, {0x714AC516u, 0x714AC336u, 0x215638C0u, 0x06621CE6u, 0x21270B49u, 0x06532F28u}},
        {12345, {0x294B1DECu, 0xDAF324CCu, 0x2144297Fu, 0x52F52EA2u, 0x2320FD6Du, 0x60B66881u}},
    };
    for (const Case& c : cases)
    {
        RandomState state = Seeded(c.seed);
        for (uint32_t expected : c.raw)
            EXPECT_EQ(RandomNext(state), expected) << "seed " << c.seed;
    }
}

TEST(ScriptRandom, FloatDrawsAndRanges)
{
    RandomState state = Seeded(0xDEADBEEFu);
    for (float expected : {0.238701493f, 0.971208811f, 0.902152538f, 0.404636323f, 0.601920307f})
        EXPECT_EQ(RandomValue(state), expected);

    state = Seeded(7);
    for (float expected : {3.52937031f, 2.97416115f, 2.9143424f, 4.00471449f})
        EXPECT_EQ(RandomRange(state, 2.0f, 5.0f), expected);
    for (float expected : {-0.070778966f, -0.3017205f})
        EXPECT_EQ(RandomRange(state, -1.0f, 1.0f), expected);

    // Both ends are reachable: low bits 0x7FFFFF give exactly 1, 0 gives 0.
    RandomState top{0, 0, 0, 0x7FFFF0u};
    RandomState topCopy = top;
    EXPECT_EQ(RandomNext(topCopy), 0x7FFFFFu);
    EXPECT_EQ(RandomValue(top), 1.0f);
    top = RandomState{0, 0, 0, 0x7FFFF0u};
    EXPECT_EQ(RandomRange(top, 0.0f, 1.0f), 0.0f);
    RandomState bottom{0, 0, 0, 0};
    EXPECT_EQ(RandomValue(bottom), 0.0f);
    EXPECT_EQ(RandomRange(bottom, 0.0f, 1.0f), 1.0f);

    // Equal ends still draw.
    state = Seeded(3);
    RandomState after = Seeded(3);
    RandomNext(after);
    EXPECT_EQ(RandomRange(state, 2.0f, 2.0f), 2.0f);
    EXPECT_TRUE(SameState(state, after));
}

TEST(ScriptRandom, IntegerRanges)
{
    RandomState state = Seeded(99);
    for (int32_t expected : {1, 1, 5, 2, 2, 2, 4, 6})
        EXPECT_EQ(RandomRangeInt(state, 0, 7), expected);
    for (int32_t expected : {10, 9, 6, 4, 7, 10})
        EXPECT_EQ(RandomRangeInt(state, 10, 3), expected);
    for (int32_t expected : {-4, 4, -3, -4})
        EXPECT_EQ(RandomRangeInt(state, -5, 5), expected);
    for (int32_t expected : {-1441158180, 622149139, 397123884})
        EXPECT_EQ(RandomRangeInt(state, INT32_MIN, INT32_MAX), expected);

    // min == max: no draw.
    RandomState before = state;
    EXPECT_EQ(RandomRangeInt(state, 5, 5), 5);
    EXPECT_TRUE(SameState(state, before));

    state = Seeded(1234);
    for (int i = 0; i < 2000; ++i)
    {
        EXPECT_EQ(RandomRangeInt(state, 0, 1), 0);
        int32_t down = RandomRangeInt(state, 10, 0);
        EXPECT_GE(down, 1);
        EXPECT_LE(down, 10);
        int32_t up = RandomRangeInt(state, 0, 7);
        EXPECT_GE(up, 0);
        EXPECT_LE(up, 6);
    }
}

TEST(ScriptRandom, InsideUnitSphereDrawsThreeNumbers)
{
    RandomState state = Seeded(2024);
    const float expected[3][3] = {
        {0.166815221f, -0.529616714f, 0.563771546f},
        {-0.0608043745f, -0.153633103f, 0.308168918f},
        {0.516915858f, -0.518783748f, -0.598294318f},
    };
    for (const auto& point : expected)
    {
        RandomState afterThree = state;
        for (int i = 0; i < 3; ++i)
            RandomNext(afterThree);
        Vector3f p = RandomInsideUnitSphere(state);
        EXPECT_TRUE(SameState(state, afterThree));
        EXPECT_NEAR(p.x, point[0], 1e-6f);
        EXPECT_NEAR(p.y, point[1], 1e-6f);
        EXPECT_NEAR(p.z, point[2], 1e-6f);
        EXPECT_LE(p.x * p.x + p.y * p.y + p.z * p.z, 1.0f + 1e-6f);
    }
}

TEST(ScriptRandom, ScriptCallsDrawFromTheProcessState)
{
    // Seeded from the clock at start-up: an all-zero state would only ever
    // give zeros.
    RandomState& global = GetScriptingRandomState();
    EXPECT_FALSE(global.x == 0 && global.y == 0 && global.z == 0 && global.w == 0);

    RandomSeed(global, 99);
    for (int32_t expected : {1, 1, 5, 2})
        EXPECT_EQ(VelkoEngine::Random::Range(0, 7), expected);
    for (int32_t expected : {2, 2, 4, 6})
        EXPECT_EQ(VelkoEngine::Random::RandomRangeInt(0, 7), expected);
    EXPECT_EQ(VelkoEngine::Random::Range(10, 10), 10);

    RandomSeed(global, 7);
    EXPECT_EQ(VelkoEngine::Random::Range(2.0f, 5.0f), 3.52937031f);
    RandomSeed(global, 0xDEADBEEFu);
    EXPECT_EQ(VelkoEngine::Random::value(), 0.238701493f);
    RandomSeed(global, 2024);
    VelkoEngine::Vector3 p = VelkoEngine::Random::insideUnitSphere();
    EXPECT_NEAR(p.x, 0.166815221f, 1e-6f);
    EXPECT_NEAR(p.z, 0.563771546f, 1e-6f);
}

namespace
{
float FortyTwo()
{
    return 42.0f;
}
} // namespace

TEST(ScriptRandom, TheMemberIsCalledDirectlyNotThroughItsRegistration)
{
    typedef float (*ValueCall)();
    RegisterMathInternalCalls();
    const ValueCall registered =
        reinterpret_cast<ValueCall>(const_cast<void*>(Trellis::LookupInternalCall("VelkoEngine.Random::get_value")));
    ASSERT_NE(registered, nullptr);
    EXPECT_GE(VelkoEngine::Random::value(), 0.0f);
    // A later registration does not reach a C++ script's call.
    ScriptingAddInternalCall("VelkoEngine.Random::get_value", &FortyTwo);
    EXPECT_NE(VelkoEngine::Random::value(), 42.0f);
    ScriptingAddInternalCall("VelkoEngine.Random::get_value", registered);
}

} // namespace RandomTestsFile
