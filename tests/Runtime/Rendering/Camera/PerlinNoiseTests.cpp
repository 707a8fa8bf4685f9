/*
 * Checks PerlinNoise2D by its properties instead of stored values: zero at whole coordinates,
 * equal results for negated inputs, and a spread that stays within -1 to 1.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Runtime/Rendering/Camera/PerlinNoise.h"

TEST(PerlinNoise, IntegerPointsGiveZero)
{
    // Far beyond the int range too: the cell index wraps at 256 there as well.
    for (float x : {0.0f, 1.0f, 7.0f, 255.0f, 256.0f, 1000.0f, 3e9f, 1e20f})
        for (float y : {0.0f, 3.0f, 42.0f})
            EXPECT_EQ(PerlinNoise2D(x, y), 0.0f) << x << " " << y;
}

TEST(PerlinNoise, NegatedInputsGiveTheSameValue)
{
    // Fractional points only, since at whole ones zero would match zero.
    for (float x : {0.3f, 1.7f, 12.25f})
        for (float y : {0.6f, 5.5f})
        {
            const float value = PerlinNoise2D(x, y);
            EXPECT_EQ(PerlinNoise2D(-x, -y), value);
            EXPECT_EQ(PerlinNoise2D(-x, y), value);
        }
}

TEST(PerlinNoise, ValuesVaryAndStayInRange)
{
    // Each starts at the far end, so the first in-range sample replaces it.
    float lo = 1.0f, hi = -1.0f;
    for (int i = 0; i < 400; ++i)
    {
        const float v = PerlinNoise2D(float(i) * 0.37f, float(i) * 0.11f);
        lo = std::fmin(lo, v);
        hi = std::fmax(hi, v);
    }
    EXPECT_LT(lo, -0.1f);
    EXPECT_GT(hi, 0.1f);
    EXPECT_GE(lo, -1.0f);
    EXPECT_LE(hi, 1.0f);
}
