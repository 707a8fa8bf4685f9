#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "Platform/Trellis/TrellisRuntime.h"
#include "scripting-api/Math/Mathf.h"
#include "tests/scripting-api/Math/ScriptMathTestSupport.h"

namespace MathfTestsFile {

using namespace VelkoEngine;

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

Trellis::ScriptArrayOf<float>* FloatArray(std::initializer_list<float> values)
{
    auto* array = static_cast<Trellis::ScriptArrayOf<float>*>(Trellis::NewArray(Trellis::ClassOf<float>(), values.size()));
    size_t i = 0;
    for (float v : values)
        array->Data()[i++] = v;
    return array;
}
} // namespace

TEST(ScriptMathf, Constants)
{
    EXPECT_EQ(Mathf::Epsilon, 1.40129846e-45f);
    EXPECT_EQ(VelkoEngineInternal::MathfInternal::FloatMinNormal, std::numeric_limits<float>::min());
    EXPECT_EQ(VelkoEngineInternal::MathfInternal::FloatMinDenormal, std::numeric_limits<float>::denorm_min());
    EXPECT_FALSE(VelkoEngineInternal::MathfInternal::IsFlushToZeroEnabled);
}

TEST(ScriptMathf, Rounding)
{
    struct Case
    {
        float value;
        float round, floor, ceil;
        int32_t roundToInt, floorToInt, ceilToInt;
    } cases[] = {
        {0.5f, 1.0f, 0.0f, 1.0f, 1, 0, 1},
        {1.5f, 2.0f, 1.0f, 2.0f, 2, 1, 2},
        {2.5f, 3.0f, 2.0f, 3.0f, 3, 2, 3},
        {-0.5f, -1.0f, -1.0f, -0.0f, -1, -1, 0},
        {-2.5f, -3.0f, -3.0f, -2.0f, -3, -3, -2},
        {3e9f, 3e9f, 3e9f, 3e9f, INT32_MAX, INT32_MAX, INT32_MAX},
        {-3e9f, -3e9f, -3e9f, -3e9f, INT32_MIN, INT32_MIN, INT32_MIN},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Mathf::Round(c.value), c.round) << c.value;
        EXPECT_EQ(Mathf::Floor(c.value), c.floor) << c.value;
        EXPECT_EQ(Mathf::Ceil(c.value), c.ceil) << c.value;
        EXPECT_EQ(Mathf::RoundToInt(c.value), c.roundToInt) << c.value;
        EXPECT_EQ(Mathf::FloorToInt(c.value), c.floorToInt) << c.value;
        EXPECT_EQ(Mathf::CeilToInt(c.value), c.ceilToInt) << c.value;
    }
    EXPECT_EQ(Mathf::RoundToInt(kNaN), 0);
    EXPECT_EQ(Mathf::CeilToInt(kInf), INT32_MAX);
    EXPECT_EQ(Mathf::FloorToInt(-kInf), INT32_MIN);
}

TEST(ScriptMathf, SignClampAndMinMax)
{
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(kNaN), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.1f), -1.0f);

    // With min greater than max.
    EXPECT_EQ(Mathf::Clamp(5.0f, 10.0f, 0.0f), 10.0f);
    EXPECT_EQ(Mathf::Clamp(15.0f, 10.0f, 0.0f), 0.0f);
    EXPECT_EQ(Mathf::Clamp(5, 10, 0), 10);
    EXPECT_EQ(Mathf::Clamp(15, 10, 0), 0);
    EXPECT_EQ(Mathf::Clamp(3, 0, 5), 3);
    EXPECT_TRUE(std::isnan(Mathf::Clamp(kNaN, 0.0f, 1.0f)));
    EXPECT_TRUE(std::isnan(Mathf::Clamp01(kNaN)));
    EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);

    // With a NaN the second operand wins.
    EXPECT_EQ(Mathf::Min(kNaN, 1.0f), 1.0f);
    EXPECT_TRUE(std::isnan(Mathf::Min(1.0f, kNaN)));
    EXPECT_EQ(Mathf::Max(kNaN, 1.0f), 1.0f);
    EXPECT_EQ(Mathf::Max(-3, 2), 2);
    EXPECT_EQ(Mathf::Abs(INT32_MIN), INT32_MIN);
    EXPECT_EQ(Mathf::Abs(-7), 7);
    EXPECT_EQ(Mathf::Abs(-0.5f), 0.5f);

    EXPECT_EQ(Mathf::Min(FloatArray({})), 0.0f);
    EXPECT_EQ(Mathf::Max(FloatArray({})), 0.0f);
    EXPECT_EQ(Mathf::Max(FloatArray({3.0f, 7.0f, 7.0f, 1.0f})), 7.0f);
    EXPECT_EQ(Mathf::Min(FloatArray({3.0f, 7.0f, -2.0f, 1.0f})), -2.0f);
    // A NaN first element stays: nothing compares smaller or larger than it.
    EXPECT_TRUE(std::isnan(Mathf::Max(FloatArray({kNaN, 7.0f}))));
    EXPECT_EQ(Raised([] { Mathf::Min(nullptr); }).first, "System.NullReferenceException");
    EXPECT_EQ(Raised([] { Mathf::Max(nullptr); }).first, "System.NullReferenceException");
}

TEST(ScriptMathf, InterpolationAndAngles)
{
    EXPECT_EQ(Mathf::Lerp(0.0f, 10.0f, 1.5f), 10.0f);
    EXPECT_EQ(Mathf::Lerp(0.0f, 10.0f, -1.0f), 0.0f);
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 0.5f), 3.0f);
    EXPECT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
    EXPECT_EQ(Mathf::LerpAngle(10.0f, 350.0f, 0.5f), 0.0f);
    EXPECT_EQ(Mathf::LerpAngle(0.0f, 90.0f, 2.0f), 90.0f);

    struct Case
    {
        float current, target, delta;
    } deltas[] = {
        {10.0f, 350.0f, -20.0f}, {0.0f, 180.0f, 180.0f}, {0.0f, -180.0f, 180.0f},
        {0.0f, 181.0f, -179.0f}, {720.0f, 5.0f, 5.0f},   {350.0f, 10.0f, 20.0f},
    };
    for (const Case& c : deltas)
        EXPECT_EQ(Mathf::DeltaAngle(c.current, c.target), c.delta) << c.current << " -> " << c.target;

    EXPECT_EQ(Mathf::Repeat(-1.0f, 360.0f), 359.0f);
    EXPECT_EQ(Mathf::Repeat(725.0f, 360.0f), 5.0f);
    EXPECT_EQ(Mathf::Repeat(3.0f, 3.0f), 0.0f);
    EXPECT_TRUE(std::isnan(Mathf::Repeat(5.0f, 0.0f)));
}

TEST(ScriptMathf, Approximately)
{
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0000001f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-20f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    // The floor of the tolerance is eight smallest steps.
    EXPECT_TRUE(Mathf::Approximately(0.0f, 7.0f * Mathf::Epsilon));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 8.0f * Mathf::Epsilon));
    EXPECT_TRUE(Mathf::Approximately(1000000.0f, 1000000.5f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    EXPECT_FALSE(Mathf::Approximately(kNaN, kNaN));
}

TEST(ScriptMathf, SmoothDamp)
{
    struct Case
    {
        float current, target, velocity, smoothTime, maxSpeed, deltaTime;
        float output, velocityAfter;
    } cases[] = {
        // Values of an independent single-precision model of the steps.
        {0.0f, 10.0f, 0.0f, 0.3f, kInf, 0.02f, 0.0795717239f, 7.78072786f},
        // The change is clamped to smoothTime * maxSpeed.
        {0.0f, 10.0f, 0.0f, 1.0f, 2.0f, 0.1f, 0.034526825f, 0.655157745f},
        {5.0f, 10.0f, 3.0f, 0.5f, kInf, 0.05f, 5.20915937f, 5.24126196f},
        // A step that would pass the target stops on it.
        {9.99f, 10.0f, 1000.0f, 0.3f, kInf, 0.1f, 10.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        float velocity = c.velocity;
        float output = Mathf::SmoothDamp(c.current, c.target, velocity, c.smoothTime, c.maxSpeed, c.deltaTime);
        EXPECT_FLOAT_EQ(output, c.output) << c.current << " -> " << c.target;
        EXPECT_FLOAT_EQ(velocity, c.velocityAfter) << c.current << " -> " << c.target;
    }

    // A smooth time of 0 behaves exactly as 0.0001.
    float v0 = 1.0f, v1 = 1.0f;
    float a = Mathf::SmoothDamp(0.0f, 100.0f, v0, 0.0f, 50.0f, 0.00001f);
    float b = Mathf::SmoothDamp(0.0f, 100.0f, v1, 0.0001f, 50.0f, 0.00001f);
    EXPECT_EQ(Bits(a), Bits(b));
    EXPECT_EQ(Bits(v0), Bits(v1));

    // Overshoot with a zero step divides by zero.
    float v = 1.0f;
    EXPECT_EQ(Mathf::SmoothDamp(5.0f, 5.0f, v, 0.3f, kInf, 0.0f), 5.0f);
    EXPECT_TRUE(std::isnan(v));
}

TEST(ScriptMathf, DoublePrecisionFunctions)
{
    EXPECT_EQ(Mathf::Sin(1.0f), static_cast<float>(std::sin(1.0)));
    EXPECT_EQ(Mathf::Cos(2.0f), static_cast<float>(std::cos(2.0)));
    EXPECT_EQ(Mathf::Tan(0.5f), static_cast<float>(std::tan(0.5)));
    EXPECT_EQ(Mathf::Acos(0.25f), static_cast<float>(std::acos(0.25)));
    EXPECT_EQ(Mathf::Atan2(1.0f, -1.0f), static_cast<float>(std::atan2(1.0, -1.0)));
    EXPECT_EQ(Mathf::Pow(2.0f, 10.0f), 1024.0f);
    EXPECT_EQ(Mathf::Sqrt(9.0f), 3.0f);
    EXPECT_TRUE(std::isnan(Mathf::Sqrt(-1.0f)));
    EXPECT_EQ(Mathf::Log(8.0f, 2.0f), 3.0f);
    EXPECT_FLOAT_EQ(Mathf::Log(static_cast<float>(M_E)), 1.0f);
    // A zero quotient is +0, also when the divisor's log is negative.
    EXPECT_EQ(Bits(Mathf::Log(1.0f, 0.5f)), 0u);
    EXPECT_EQ(Bits(Mathf::Log(1.0f, 10.0f)), 0u);
}

} // namespace MathfTestsFile
