/*
 * Checks the easing functions against tabulated values and at their edges, then the smoothed
 * values against a clock that is set by hand. An ease takes the elapsed time, the start value, the
 * change and the duration, and is looked up by its type. The smoothed values read the time from
 * SwooshClock, whose source is swapped for FakeTime during that test. That source is shared by the
 * whole process, so the test has to put the old one back at its end.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "kits/tween/SwooshEasing.h"
#include "kits/tween/SwooshProperties.h"
#include "kits/tween/SwooshSmoothed.h"

namespace SwooshEasingTestsFile
{
using namespace SwooshKit;

// Every ease at a fifth, a quarter ... of a 2-second tween from 1 by 3: the
// values worked out from the formulas in double precision.
TEST(SwooshEasing, EveryFunctionAtFivePoints)
{
    struct Row
    {
        SwooshEaseType type;
        // The results at 0, 0.5, 1, 1.5 and 2 s. The third argument is a change, not an end value,
        // so a tween from 1 by 3 finishes at 4. QuadIn at 0.5 s, for example, is 1 + 3 * 0.25 *
        // 0.25 = 1.1875.
        float expected[5];
    };
    // Values outside 1 to 4 are intended for the Elastic and Back rows, which swing past their
    // ends. The Punch row moves about 0 and takes no account of the start value.
    const Row rows[] = {
        {SwooshEaseType::Linear, {1.0f, 1.75f, 2.5f, 3.25f, 4.0f}},
        {SwooshEaseType::SineIn, {1.0f, 1.228361f, 1.87868f, 2.85195f, 4.0f}},
        {SwooshEaseType::SineOut, {1.0f, 2.14805f, 3.12132f, 3.771639f, 4.0f}},
        {SwooshEaseType::SineInOut, {1.0f, 1.43934f, 2.5f, 3.56066f, 4.0f}},
        {SwooshEaseType::QuadIn, {1.0f, 1.1875f, 1.75f, 2.6875f, 4.0f}},
        {SwooshEaseType::QuadOut, {1.0f, 2.3125f, 3.25f, 3.8125f, 4.0f}},
        {SwooshEaseType::QuadInOut, {1.0f, 1.375f, 2.5f, 3.625f, 4.0f}},
        {SwooshEaseType::CubicIn, {1.0f, 1.046875f, 1.375f, 2.265625f, 4.0f}},
        {SwooshEaseType::CubicOut, {1.0f, 2.734375f, 3.625f, 3.953125f, 4.0f}},
        {SwooshEaseType::CubicInOut, {1.0f, 1.1875f, 2.5f, 3.8125f, 4.0f}},
        {SwooshEaseType::QuartIn, {1.0f, 1.011719f, 1.1875f, 1.949219f, 4.0f}},
        {SwooshEaseType::QuartOut, {1.0f, 3.050781f, 3.8125f, 3.988281f, 4.0f}},
        {SwooshEaseType::QuartInOut, {1.0f, 1.09375f, 2.5f, 3.90625f, 4.0f}},
        {SwooshEaseType::QuintIn, {1.0f, 1.00293f, 1.09375f, 1.711914f, 4.0f}},
        {SwooshEaseType::QuintOut, {1.0f, 3.288086f, 3.90625f, 3.99707f, 4.0f}},
        {SwooshEaseType::QuintInOut, {1.0f, 1.046875f, 2.5f, 3.953125f, 4.0f}},
        {SwooshEaseType::ExpoIn, {1.0f, 1.016573f, 1.09375f, 1.53033f, 4.0f}},
        {SwooshEaseType::ExpoOut, {1.0f, 3.46967f, 3.90625f, 3.983427f, 4.0f}},
        {SwooshEaseType::ExpoInOut, {1.0f, 1.046875f, 2.5f, 3.953125f, 4.0f}},
        {SwooshEaseType::CircIn, {1.0f, 1.095262f, 1.401924f, 2.015687f, 4.0f}},
        {SwooshEaseType::CircOut, {1.0f, 2.984313f, 3.598076f, 3.904738f, 4.0f}},
        {SwooshEaseType::CircInOut, {1.0f, 1.200962f, 2.5f, 3.799038f, 4.0f}},
        {SwooshEaseType::ElasticIn, {1.0f, 0.9834272f, 0.953125f, 1.265165f, 4.0f}},
        {SwooshEaseType::ElasticOut, {1.0f, 3.734835f, 4.046875f, 4.016573f, 4.0f}},
        {SwooshEaseType::ElasticInOut, {1.0f, 1.035908f, 2.5f, 3.964092f, 4.0f}},
        {SwooshEaseType::Punch, {0.0f, -0.4592793f, -0.08118988f, 1.014792e-17f, 0.0f}},
        {SwooshEaseType::BackIn, {1.0f, 0.8075903f, 0.7369075f, 1.547771f, 4.0f}},
        {SwooshEaseType::BackOut, {1.0f, 3.452229f, 4.263092f, 4.19241f, 4.0f}},
        {SwooshEaseType::BackInOut, {1.0f, 0.7009545f, 2.5f, 4.299046f, 4.0f}},
        {SwooshEaseType::BounceIn, {1.0f, 1.082031f, 1.703125f, 2.582031f, 4.0f}},
        {SwooshEaseType::BounceOut, {1.0f, 2.417969f, 3.296875f, 3.917969f, 4.0f}},
        {SwooshEaseType::BounceInOut, {1.0f, 1.351562f, 2.5f, 3.648438f, 4.0f}},
    };
    // Catches a row lost in editing; a new ease needs both its row and a higher count here.
    EXPECT_EQ(sizeof(rows) / sizeof(rows[0]), 32u);
    for (const Row& row : rows)
    {
        const SwooshEaseFunction f = SwooshTweenUtils::easeFunctionForType(row.type);
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(f(2.0f * 0.25f * float(i), 1.0f, 3.0f, 2.0f), row.expected[i], 2e-5f) << int(row.type) << " at " << i;
    }
}

TEST(SwooshEasing, EdgesAndUnknownTypes)
{
    // Outside the enumeration: linear.
    EXPECT_EQ(SwooshTweenUtils::easeFunctionForType(SwooshEaseType(40)), &SwooshEaseLinear::EaseNone);
    // A lookup by index needs both bounds checked; a negative type tests the lower one.
    EXPECT_EQ(SwooshTweenUtils::easeFunctionForType(SwooshEaseType(-1)), &SwooshEaseLinear::EaseNone);
    // Punch ends at 0 whatever the start.
    EXPECT_EQ(SwooshEaseElastic::Punch(0, 5, 1, 1), 0.0f);
    // Both ends must be exactly 0, not merely close, even with a start value of 5.
    EXPECT_EQ(SwooshEaseElastic::Punch(1, 5, 1, 1), 0.0f);
    // Back dips below the start and overshoots the end.
    float lowest = 1.0f, highest = 0.0f;
    for (int i = 0; i <= 100; ++i)
    {
        // Each extreme is seeded from the opposite end of the 0 to 1 range, so the first samples
        // replace it.
        lowest = std::min(lowest, SwooshEaseBack::EaseIn(float(i) / 100.0f, 0, 1, 1));
        highest = std::max(highest, SwooshEaseBack::EaseOut(float(i) / 100.0f, 0, 1, 1));
    }
    EXPECT_NEAR(lowest, -0.1f, 0.01f);
    EXPECT_GT(highest, 1.05f);
    // Bounce touches the end at its branch limits and is continuous there.
    for (double edge : {1.0 / 2.75, 2.0 / 2.75, 2.5 / 2.75})
    {
        const float x = float(edge);
        // At 1 / 2.75 the first parabola gives 7.5625 / 2.75² = 1, and the later branches also
        // meet at 1. nextafter takes the closest float below the limit, which lands in the branch
        // before it, so the two sides of each joint are compared.
        EXPECT_NEAR(SwooshEaseBounce::EaseOut(x, 0, 1, 1), 1.0f, 1e-5f);
        EXPECT_NEAR(SwooshEaseBounce::EaseOut(std::nextafter(x, 0.0f), 0, 1, 1), SwooshEaseBounce::EaseOut(x, 0, 1, 1), 1e-4f);
    }
}

// FakeTime is a plain function with no arguments, so the time it reports has to live outside it.
// The test moves time by assigning here.
float gFakeTime = 0.0f;
float FakeTime()
{
    return gFakeTime;
}

TEST(SwooshSmoothed, GlidesOverItsDurationFromWhereItIs)
{
    gFakeTime = 10.0f;
    const SwooshClock::Source saved = SwooshClock::SetSource(&FakeTime);
    SwooshSmoothedVector3 v(Vector3(0, 0, 0));
    EXPECT_EQ(v.smoothValue(), Vector3(0, 0, 0));
    v.set_smoothValue(Vector3(2, 0, 0));
    // Time standing still: no movement.
    EXPECT_EQ(v.smoothValue(), Vector3(0, 0, 0));
    gFakeTime = 10.1f;
    // 0.1 s of the default 0.2 s has passed, so the value is halfway to 2.
    EXPECT_NEAR(v.smoothValue().x, 1.0f, 1e-4f);
    // A new target mid-glide starts from the value reached.
    v.set_smoothValue(Vector3(1, 2, 3));
    EXPECT_NEAR(v.smoothValue().x, 1.0f, 1e-4f);
    // 0.2 s after the second target was set at 10.1: the duration is counted afresh from each new
    // target, not from the first one.
    gFakeTime = 10.3f;
    EXPECT_EQ(v.smoothValue(), Vector3(1, 2, 3));
    // Changes one component of the target; x and z keep the values set before.
    v.set_y(5);
    EXPECT_EQ(v.target(), Vector3(1, 5, 3));
    // No duration: at the target at once, never NaN.
    SwooshSmoothedVector3 now(Vector3(0, 0, 0));
    // No time passes between setting the target and reading it, so dividing elapsed time by
    // duration would be 0 / 0.
    now.duration = 0;
    now.set_smoothValue(Vector3(4, 4, 4));
    EXPECT_EQ(now.smoothValue(), Vector3(4, 4, 4));
    SwooshSmoothedQuaternion q(Quaternion::identity());
    // A half turn about z, with w at 0; by 11.0 the glide is long over, so both components must
    // have arrived.
    q.set_smoothValue(Quaternion(0, 0, 1, 0));
    gFakeTime = 11.0f;
    EXPECT_NEAR(q.smoothValue().z, 1.0f, 1e-5f);
    EXPECT_NEAR(q.w(), 0.0f, 1e-5f);
    // Without this, later tests in the same process would see time frozen at 11. The checks above
    // are EXPECTs, which carry on after a failure; an ASSERT would return early and skip the
    // restore.
    SwooshClock::SetSource(saved);
}
} // namespace SwooshEasingTestsFile
