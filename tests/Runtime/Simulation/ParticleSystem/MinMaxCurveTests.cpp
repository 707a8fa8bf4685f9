/*
 * Exercises the min-max curves and gradients, the per-particle random numbers and the particle
 * buffer directly, with no graphics device or scene. The curve tests build key lists with CurveOf
 * or LinearCurve, copy them into a fresh MinMaxCurve, call BuildPolynomials and then compare
 * values or ranges with numbers that can be worked out by hand. The gradient tests compare
 * prepared tables with direct evaluation. The buffer tests tag particles with distinct seeds, so
 * that a particle can still be recognised after Kill, Swap or Resize has moved it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Simulation/ParticleSystem/MinMaxCurve.h"
#include "Runtime/Simulation/ParticleSystem/ParticleBuffer.h"
#include "Runtime/Simulation/ParticleSystem/ParticleSystemModules.h"

namespace MinMaxCurveTestsFile
{
// Adds the keys with the slopes the Keyframe constructor gives them. Callers that need other
// slopes edit the keys afterwards, as LinearCurve does; an empty list gives a curve without keys.
AnimationCurve CurveOf(std::initializer_list<std::pair<float, float>> keys)
{
    AnimationCurve curve;
    for (const auto& [time, value] : keys)
        curve.AddKey(AnimationCurve::Keyframe(time, value));
    return curve;
}

// Keys with straight slopes between them, so the curve is the polyline.
AnimationCurve LinearCurve(std::initializer_list<std::pair<float, float>> keys)
{
    AnimationCurve curve = CurveOf(keys);
    // The keys are copied out, edited and handed back in one Assign, so the curve sees the new
    // slopes together.
    dynamic_array<AnimationCurve::Keyframe> k(kMemTempAlloc);
    for (int i = 0; i < curve.GetKeyCount(); ++i)
        k.push_back(curve.GetKey(i));
    // Comparing i + 1 with the size keeps this right for an empty list, where size() - 1 would
    // wrap round. A single key has no neighbour and keeps its slopes.
    for (size_t i = 0; i + 1 < k.size(); ++i)
    {
        // Two keys at the same time would divide by zero, so the times passed in must differ.
        const float slope = (k[i + 1].value - k[i].value) / (k[i + 1].time - k[i].time);
        k[i].outSlope = slope;
        k[i + 1].inSlope = slope;
    }
    curve.Assign(k.begin(), k.end());
    return curve;
}

TEST(MinMaxCurve, EvaluatesEachModeWithAndWithoutPolynomials)
{
    struct Case
    {
        const char* what;
        // The mode decides which of the fields below count: the scalar row ignores both curves,
        // although they hold 7 and 1.
        int16_t mode;
        float scalar;
        AnimationCurve maxCurve, minCurve;
        // The time t runs along the curve, and r picks a point between the minimum (0) and the
        // maximum (1).
        float t, r, expected;
        // What BuildPolynomials should return. It is false for four keys and for a pair whose
        // first key lies after 0, yet a lone key at 0.4 is accepted.
        bool polynomial;
    };
    // In the "two curves" row the maximum is 4 and the minimum at 0.5 is 1, so r = 0.5 gives 1 +
    // 0.5 × 3 = 2.5. "Two constants" reads the first keys whatever t is: (1 + 0.25 × 4) × 2 = 4,
    // and the nines at time 1 have no effect.
    const Case cases[] = {
        {"scalar", kMMCScalar, 2.5f, CurveOf({{0, 7}}), CurveOf({{0, 1}}), 0.3f, 0.9f, 2.5f, true},
        {"one key times the scalar", kMMCCurve, 2.0f, CurveOf({{0.4f, 3}}), CurveOf({}), 0.8f, 0.0f, 6.0f, true},
        {"line through two keys", kMMCCurve, 1.0f, LinearCurve({{0, 0}, {1, 4}}), CurveOf({}), 0.25f, 0.5f, 1.0f, true},
        {"three keys split at the middle key", kMMCCurve, 1.0f, LinearCurve({{0, 0}, {0.5f, 2}, {1, 0}}), CurveOf({}), 0.75f, 0.0f, 1.0f,
         true},
        {"four keys go through the curve", kMMCCurve, 2.0f, LinearCurve({{0, 0}, {0.25f, 1}, {0.5f, 2}, {1, 2}}), CurveOf({}), 0.375f, 0.0f,
         3.0f, false},
        {"first key late goes through the curve", kMMCCurve, 1.0f, LinearCurve({{0.1f, 1}, {1, 1}}), CurveOf({}), 0.5f, 0.0f, 1.0f, false},
        {"two curves", kMMCTwoCurves, 1.0f, LinearCurve({{0, 4}, {1, 4}}), LinearCurve({{0, 0}, {1, 2}}), 0.5f, 0.5f, 2.5f, true},
        {"two constants", kMMCTwoConstants, 2.0f, CurveOf({{0, 5}, {1, 9}}), CurveOf({{0, 1}, {1, 9}}), 0.7f, 0.25f, 4.0f, true},
    };
    for (const Case& c : cases)
    {
        MinMaxCurve curve;
        curve.minMaxState = c.mode;
        curve.scalar = c.scalar;
        curve.maxCurve = c.maxCurve;
        curve.minCurve = c.minCurve;
        // The build comes before Evaluate, and its result is checked apart from the value: a curve
        // that gets no polynomials must still evaluate correctly.
        EXPECT_EQ(curve.BuildPolynomials(), c.polynomial) << c.what;
        EXPECT_NEAR(curve.Evaluate(c.t, c.r), c.expected, 1e-4f) << c.what;
    }
}

TEST(MinMaxCurve, PolyCurve8FitsUpToEightSegments)
{
    PolyCurve8 poly;
    ASSERT_TRUE(poly.BuildFrom(LinearCurve({{0.2f, 1}, {0.8f, 3}}), 1.0f));
    EXPECT_EQ(poly.segmentCount, 3); // constant to 0.2, line to 0.8, constant to 1.01
    EXPECT_FLOAT_EQ(poly.times[2], 1.01f);
    EXPECT_NEAR(poly.Evaluate(0.1f), 1.0f, 1e-5f);
    // Halfway up the sloped part: 1 + (0.5 - 0.2) / 0.6 × 2 = 2.
    EXPECT_NEAR(poly.Evaluate(0.5f), 2.0f, 1e-4f);
    EXPECT_NEAR(poly.Evaluate(0.9f), 3.0f, 1e-5f);

    // Spreads the keys evenly from first to 1. It divides by count - 1, so count must be at least
    // 2.
    auto keysOn = [](int count, float first)
    {
        AnimationCurve curve;
        for (int i = 0; i < count; ++i)
            curve.AddKey(AnimationCurve::Keyframe(first + (1.0f - first) * float(i) / float(count - 1), float(i)));
        return curve;
    };
    // Nine keys from 0 to 1 bound eight segments, which is the limit, and ten bound nine. Starting
    // at 0.1 adds a constant piece before the first key, so nine keys are then too many as well.
    EXPECT_TRUE(PolyCurve8::Fits(keysOn(9, 0.0f)));
    EXPECT_FALSE(PolyCurve8::Fits(keysOn(10, 0.0f)));
    EXPECT_FALSE(PolyCurve8::Fits(keysOn(9, 0.1f)));
    // A curve without keys counts as fitting.
    EXPECT_TRUE(PolyCurve8::Fits(AnimationCurve()));
}

TEST(MinMaxCurve, RangesAndIntegratedRanges)
{
    struct Case
    {
        const char* what;
        AnimationCurve curve;
        float scalar;
        // Expected bounds over 0 to 1 of the curve itself, of its running integral and of the
        // integral of that. Both integrals start at 0, so 0 lies in their ranges: a constant -1
        // integrates to -t, giving -1 to 0, and then to -t²/2, giving -0.5 to 0.
        float lo, hi, intLo, intHi, dblLo, dblHi;
    };
    const Case cases[] = {
        {"constant -1", CurveOf({{0, -1}, {1, -1}}), 1.0f, -1, -1, -1, 0, -0.5f, 0},
        {"constant +2", CurveOf({{0, 1}, {1, 1}}), 2.0f, 2, 2, 0, 2, 0, 1},
        // 4t(1 - t) on a Hermite segment peaks at 1 in the middle.
        {"a hump", [] {
             AnimationCurve c = CurveOf({{0, 0}, {1, 0}});
             AnimationCurve::Keyframe k0 = c.GetKey(0), k1 = c.GetKey(1);
             // The derivative of 4t(1 - t) is 4 - 8t, hence 4 at the start and -4 at the end. The
             // integral ends at 2 - 4/3 = 2/3 and the second one at 2/3 - 1/3 = 1/3.
             k0.outSlope = 4.0f;
             k1.inSlope = -4.0f;
             const AnimationCurve::Keyframe keys[2] = {k0, k1};
             c.Assign(keys, keys + 2);
             return c;
         }(),
         1.0f, 0, 1, 0, 2.0f / 3.0f, 0, 1.0f / 3.0f},
    };
    for (const Case& c : cases)
    {
        for (bool polynomial : {true, false})
        {
            // A fresh curve for each round, because the flag forced below would otherwise carry
            // over into the next one.
            MinMaxCurve curve;
            curve.minMaxState = kMMCCurve;
            curve.scalar = c.scalar;
            curve.maxCurve = c.curve;
            // The flag is cleared after the build, so both rounds start from the same keys and
            // differ just in the form used; the same bounds must come out.
            curve.BuildPolynomials();
            if (!polynomial)
                curve.polynomialReady = false; // the eight-segment form then
            float lo, hi;
            curve.GetRange(lo, hi);
            EXPECT_NEAR(lo, c.lo, 1e-4f) << c.what;
            EXPECT_NEAR(hi, c.hi, 1e-4f) << c.what;
            curve.GetIntegratedRange(lo, hi);
            EXPECT_NEAR(lo, c.intLo, 1e-4f) << c.what << " polynomial " << polynomial;
            EXPECT_NEAR(hi, c.intHi, 1e-4f) << c.what << " polynomial " << polynomial;
            curve.GetDoubleIntegratedRange(lo, hi);
            EXPECT_NEAR(lo, c.dblLo, 1e-3f) << c.what << " polynomial " << polynomial;
            EXPECT_NEAR(hi, c.dblHi, 1e-3f) << c.what << " polynomial " << polynomial;
        }
    }
}

TEST(MinMaxCurve, CubicRoots)
{
    // Room for three roots, the most a cubic has. Coefficients go from the cube down to the
    // constant, and the return value says how many entries were filled.
    float roots[3];
    // (x - 1)(x - 2)(x - 3)
    ASSERT_EQ(ParticleCubicRoots(1, -6, 11, -6, roots), 3);
    // The sum does not depend on the order in which the roots are returned.
    float sum = roots[0] + roots[1] + roots[2];
    EXPECT_NEAR(sum, 6.0f, 1e-3f);
    // x² - 4: the quadratic case
    ASSERT_EQ(ParticleCubicRoots(0, 1, 0, -4, roots), 2);
    // Either of -2 and 2 may come first, so the sign is dropped.
    EXPECT_NEAR(std::fabs(roots[0]), 2.0f, 1e-5f);
    // 2x + 1: the linear case; a constant has none
    ASSERT_EQ(ParticleCubicRoots(0, 0, 2, 1, roots), 1);
    EXPECT_FLOAT_EQ(roots[0], -0.5f);
    EXPECT_EQ(ParticleCubicRoots(0, 0, 0, 1, roots), 0);
    // x² + 1 has no real root
    EXPECT_EQ(ParticleCubicRoots(0, 1, 0, 1, roots), 0);
}

// The tables a colour module prepares once per run give every particle the
// colour the gradient itself gives, in each mode (the two-gradient mode from
// both tables).
TEST(MinMaxGradient, PreparedTablesGiveTheSameColours)
{
    MinMaxGradient gradient;
    Gradient& three = gradient.maxGradient;
    // A key holds colour and alpha together, but the two have separate times, counted from 0 to
    // 65535.
    three.SetNumColorKeys(3);
    three.GetKey(0) = ColorRGBA32(0, 40, 200, 255);
    three.GetKey(1) = ColorRGBA32(250, 10, 0, 90);
    three.GetKey(2) = ColorRGBA32(30, 230, 60, 0);
    three.GetColorTime(0) = 0;
    three.GetColorTime(1) = 20000;
    three.GetColorTime(2) = 65535;
    // The alpha times differ from the colour times, so a table that took its alpha steps from the
    // colour keys would show up here.
    three.GetAlphaTime(0) = 10000;
    three.GetAlphaTime(1) = 50000;
    gradient.minGradient.GetKey(0) = ColorRGBA32(255, 0, 0, 255);
    gradient.minGradient.GetKey(1) = ColorRGBA32(0, 0, 255, 128);
    gradient.minColor = ColorRGBA32(10, 20, 30, 40);
    gradient.maxColor = ColorRGBA32(200, 150, 100, 50);
    for (int16_t mode : {kMMCScalar, kMMCCurve, kMMCTwoCurves, kMMCTwoConstants})
    {
        gradient.minMaxState = mode;
        // Fresh tables for each mode, so nothing prepared for the previous mode can hide a missing
        // entry.
        ParticleGradientTable tables[2];
        gradient.PrepareGradientTable(tables);
        for (uint32_t u : {0u, 5000u, 19999u, 20000u, 33333u, 65535u})
            for (uint32_t r8 : {0u, 77u, 255u})
                EXPECT_EQ(gradient.Evaluate(tables, u, r8), gradient.Evaluate(u, r8)) << "mode " << mode << " u " << u << " r8 " << r8;
    }
    gradient.minMaxState = kMMCTwoConstants;
    ParticleGradientTable tables[2];
    gradient.PrepareGradientTable(tables);
    EXPECT_EQ(gradient.Evaluate(tables, 0, 0), EvaluateParticleGradient(gradient.minGradient, 0)) << "r8 0: the min gradient";
    // The blend runs from 0 to 256, not 255: 256 gives the maximum gradient with nothing of the
    // minimum left.
    EXPECT_EQ(gradient.Evaluate(tables, 0, 256), EvaluateParticleGradient(gradient.maxGradient, 0));
}

TEST(MinMaxGradient, EvaluatesEachModeAndTheGradientBlend)
{
    Gradient blackToWhite;
    blackToWhite.GetKey(0) = ColorRGBA32(0, 0, 0, 255);
    blackToWhite.GetKey(1) = ColorRGBA32(255, 255, 255, 0);
    // Two keys at the same time: the span counts as 1.
    Gradient sameTimes;
    sameTimes.GetKey(0) = ColorRGBA32(10, 20, 30, 40);
    sameTimes.GetKey(1) = ColorRGBA32(50, 60, 70, 80);
    sameTimes.GetColorTime(0) = sameTimes.GetColorTime(1) = 30000;
    sameTimes.GetAlphaTime(0) = sameTimes.GetAlphaTime(1) = 30000;
    Gradient oneKey;
    // With a single colour key and a single alpha key the result is opaque white, whatever the key
    // holds.
    oneKey.SetNumColorKeys(1);
    oneKey.SetNumAlphaKeys(1);
    oneKey.GetKey(0) = ColorRGBA32(1, 2, 3, 4);

    EXPECT_EQ(EvaluateParticleGradient(oneKey, 100), ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(EvaluateParticleGradient(blackToWhite, 0), ColorRGBA32(0, 0, 0, 255));
    EXPECT_EQ(EvaluateParticleGradient(blackToWhite, 65535), ColorRGBA32(255, 255, 255, 0));
    const ColorRGBA32 middle = EvaluateParticleGradient(blackToWhite, ParticleGradientTime(0.5f));
    // Halfway lies at 127.5, so either rounding is accepted.
    EXPECT_NEAR(middle.r, 127, 1);
    EXPECT_NEAR(middle.a, 128, 1);
    EXPECT_EQ(EvaluateParticleGradient(sameTimes, 10), ColorRGBA32(10, 20, 30, 40));

    // For gradients the modes mean something else than their names suggest: kMMCCurve reads the
    // maximum gradient, kMMCTwoCurves blends the two plain colours, and kMMCTwoConstants blends
    // the two gradients.
    MinMaxGradient g;
    g.minColor = ColorRGBA32(0, 0, 0, 0);
    g.maxColor = ColorRGBA32(200, 100, 50, 250);
    g.maxGradient = blackToWhite;
    g.minMaxState = kMMCScalar;
    EXPECT_EQ(g.Evaluate(0, 0), g.maxColor);
    g.minMaxState = kMMCCurve;
    EXPECT_EQ(g.Evaluate(0, 0), ColorRGBA32(0, 0, 0, 255));
    g.minMaxState = kMMCTwoCurves;
    // 128 of 256 is one half, so 200, 100, 50, 250 blended with zeros gives 100, 50, 25, 125.
    EXPECT_EQ(g.Evaluate(0, 128), ColorRGBA32(100, 50, 25, 125));
    g.minMaxState = kMMCTwoConstants;
    g.minGradient = sameTimes;
    // The min gradient holds its first key past the keys' common time.
    EXPECT_EQ(g.Evaluate(65535, 0), ColorRGBA32(10, 20, 30, 40));
    EXPECT_EQ(g.Evaluate(0, 256), ColorRGBA32(0, 0, 0, 255));
}

TEST(ParticleRandom, PerParticleValueIsTheFirstDrawOfTheSeededGenerator)
{
    for (uint32_t seed : {0u, 1u, 12345u, 0xFFFFFFFFu})
    {
        ParticleRandom random;
        // The sum wraps round as an unsigned number, which the seed 0xFFFFFFFF relies on. The
        // comparison below is exact, so both routes must yield the same float.
        random.Seed(seed + kParticleKeyStartSpeed);
        EXPECT_EQ(ParticleRandom01(seed, kParticleKeyStartSpeed), random.Random01()) << seed;
    }
    // Seed 0 is the generator's start: x 0, y 1, z 1812433254, w 1900727103.
    ParticleRandom fresh, seeded;
    seeded.Seed(0);
    EXPECT_EQ(fresh.NextRandom(), seeded.NextRandom());
}

TEST(ParticleBuffer, KillMovesTheLastParticleAndOptionalArraysFollow)
{
    ParticleBuffer buffer;
    buffer.Resize(5);
    for (size_t i = 0; i < 5; ++i)
    {
        buffer.position[i] = Vector3f(float(i), 0, 0);
        buffer.randomSeed[i] = uint32_t(i);
    }
    // Particle 4, the last, fills the hole at 2 and the count drops to 4. The next Kill hits the
    // last slot itself, so nothing moves and seed 4 stays at 2.
    buffer.Kill(2);
    ASSERT_EQ(buffer.Count(), 4u);
    EXPECT_EQ(buffer.randomSeed[2], 4u);
    buffer.Kill(3);
    ASSERT_EQ(buffer.Count(), 3u);
    EXPECT_EQ(buffer.randomSeed[2], 4u);

    // Switched on while particles exist: the new array must cover them and start at the y axis.
    buffer.UseAxisOfRotation();
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(buffer.axisOfRotation[i], Vector3f(0, 1, 0));
    buffer.SetEmitAccumulatorCount(1);
    buffer.emitAccumulator[0][1] = 0.5f;
    buffer.SetEmitAccumulatorCount(2);
    EXPECT_EQ(buffer.emitAccumulator[0][1], 0.5f); // only the new one is zeroed
    EXPECT_EQ(buffer.emitAccumulator[1][1], 0.0f);
    // The swap has to carry the accumulators along with the seeds, or a particle would take over
    // another one's emission state.
    buffer.Swap(0, 1);
    EXPECT_EQ(buffer.emitAccumulator[0][0], 0.5f);
    EXPECT_EQ(buffer.randomSeed[0], 1u);

    ParticleBuffer empty;
    // Appending nothing must leave the count as it was.
    buffer.Append(empty, 3, true, true);
    EXPECT_EQ(buffer.Count(), 3u);
}

// An external block holds the arrays one after another, the optional ones
// only when in use; the buffer writes through it, never frees it, and
// copies out of it before growing.
TEST(ParticleBuffer, AttachExternalViewsOneBlockInArrayOrder)
{
    struct Case
    {
        bool rotationalSpeed, axis;
        int accumulators;
        // Position, velocity and animated velocity take 9 floats and six single values follow,
        // making 15. Rotational speed adds 1, the axis 3 and each accumulator 1, so the last case
        // has 15 + 1 + 3 + 2 = 21.
        size_t floats;
    };
    const Case cases[] = {{false, false, 0, 15}, {true, false, 0, 16}, {false, true, 1, 19}, {true, true, 2, 21}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.floats);
        ParticleBuffer buffer;
        // The optional arrays are chosen before attaching, since the layout of the block depends
        // on which ones are in use.
        if (c.rotationalSpeed)
            buffer.UseRotationalSpeed();
        if (c.axis)
            buffer.UseAxisOfRotation();
        buffer.SetEmitAccumulatorCount(c.accumulators);
        ASSERT_EQ(buffer.ExternalFloatsPerParticle(), c.floats);
        const size_t n = 3;
        // One float past the layout shows nothing is written beyond it.
        std::vector<float> block(n * c.floats + 1, -7.0f);
        buffer.AttachExternal(block.data(), n);
        ASSERT_EQ(buffer.Count(), n);
        const float* at = block.data();
        // Checks that an array starts at the cursor, then moves the cursor past it. The calls
        // below must therefore follow the order of the block.
        auto expectSlice = [&](const void* data, size_t floats, const char* what)
        {
            EXPECT_EQ(data, static_cast<const void*>(at)) << what;
            at += floats;
        };
        expectSlice(buffer.position.data(), 3 * n, "position");
        expectSlice(buffer.velocity.data(), 3 * n, "velocity");
        expectSlice(buffer.animatedVelocity.data(), 3 * n, "animated velocity");
        expectSlice(buffer.rotation.data(), n, "rotation");
        if (c.rotationalSpeed)
            expectSlice(buffer.rotationalSpeed.data(), n, "rotational speed");
        expectSlice(buffer.size.data(), n, "size");
        expectSlice(buffer.color.data(), n, "colour");
        expectSlice(buffer.randomSeed.data(), n, "seed");
        expectSlice(buffer.lifetime.data(), n, "lifetime");
        expectSlice(buffer.startLifetime.data(), n, "start lifetime");
        if (c.axis)
            expectSlice(buffer.axisOfRotation.data(), 3 * n, "axis");
        for (int k = 0; k < c.accumulators; ++k)
            expectSlice(buffer.emitAccumulator[k].data(), n, "accumulator");
        EXPECT_EQ(at, block.data() + n * c.floats);
        EXPECT_FALSE(buffer.position.owns_data());

        for (size_t i = 0; i < n; ++i)
        {
            buffer.position[i] = Vector3f(float(i), 0, 0);
            buffer.randomSeed[i] = uint32_t(10 + i);
            buffer.lifetime[i] = float(i);
            if (c.accumulators > 0)
                buffer.emitAccumulator[c.accumulators - 1][i] = 0.25f;
        }
        // Positions come first with three floats each, so index 3 is the x of particle 1.
        EXPECT_EQ(block[3], 1.0f) << "the second position's x";
        EXPECT_EQ(block.back(), -7.0f);
        // Particle 2 moves into slot 0 and two remain. Resize(4) then asks for more than the three
        // the block can hold.
        buffer.Kill(0);
        EXPECT_EQ(buffer.randomSeed[0], 12u);
        // Growing leaves the block: the particles are copied, the block is not freed.
        buffer.Resize(4);
        EXPECT_TRUE(buffer.position.owns_data());
        EXPECT_NE(static_cast<const void*>(buffer.position.data()), static_cast<const void*>(block.data()));
        EXPECT_EQ(buffer.position[1], Vector3f(1, 0, 0));
        EXPECT_EQ(buffer.lifetime[0], 2.0f);
        if (c.accumulators > 0)
        {
            EXPECT_EQ(buffer.emitAccumulator[c.accumulators - 1][1], 0.25f);
        }
    }
}
} // namespace MinMaxCurveTestsFile
