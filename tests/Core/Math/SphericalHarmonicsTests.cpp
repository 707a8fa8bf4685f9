#include <cmath>

#include <gtest/gtest.h>

#include "Core/Math/SphericalHarmonicsL2.h"

namespace
{
// Expected values from a double-precision model of the formulas; the
// products in the gamma conversion use triple-product integrals computed by
// exact integration of the polynomial basis over the sphere.
const Vector3f kDirection(0.26726124f, 0.53452248f, 0.80178373f); // (1, 2, 3) normalised

const float kBasisAtDirection[9] = {0.28209481f,  -0.26116903f, 0.39175355f,  -0.13058452f, 0.15607836f,
                                    -0.46823507f, 0.29286358f,  -0.23411753f, -0.11705877f};

// Ambient (0.5, 0.25, 1) plus a light from kDirection of colour (1, 0.5, 0.25).
const float kAmbientAndDirectional[27] = {
    0.73529412f, 0.25153997f,  0.37730995f,  0.12576998f,  0.12605042f,  0.37815126f,  0.068277308f, 0.18907563f,  -0.047268907f,
    0.36764706f, 0.12576998f,  0.18865498f,  0.062884992f, 0.06302521f,  0.18907563f,  0.034138654f, 0.094537815f, -0.023634454f,
    1.0588235f,  0.062884992f, 0.094327488f, 0.031442496f, 0.031512605f, 0.094537815f, 0.017069327f, 0.047268907f, -0.011817227f};

// kAmbientAndDirectional converted from linear to gamma.
const float kAmbientAndDirectionalGamma[27] = {
    1.1509347f,  0.28728729f,  0.43093094f, 0.14364364f,  0.16293624f,  0.48880873f, 0.088257127f, 0.24440436f,  -0.061101089f,
    0.69276758f, 0.20550218f,  0.30825327f, 0.10275109f,  0.10888466f,  0.32665399f, 0.05897919f,  0.16332699f,  -0.040831748f,
    1.8418595f,  0.073654984f, 0.11048248f, 0.036827492f, 0.038050504f, 0.11415151f, 0.020610689f, 0.057075756f, -0.014268939f};

SphericalHarmonicsL2 AmbientAndDirectional()
{
    SphericalHarmonicsL2 sh;
    SHAddAmbient(sh, ColorRGBAf(0.5f, 0.25f, 1.0f, 0.3f));
    SHAddDirectionalLight(sh, kDirection, ColorRGBAf(1.0f, 0.5f, 0.25f, 0.9f));
    return sh;
}

TEST(SphericalHarmonicsTest, BasisAtADirection)
{
    float basis[9];
    SHEvaluateBasis(kDirection, basis);
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(basis[k], kBasisAtDirection[k], 1e-6f) << k;
}

TEST(SphericalHarmonicsTest, AmbientPlusDirectionalLight)
{
    SphericalHarmonicsL2 sh = AmbientAndDirectional();
    for (int i = 0; i < 27; ++i)
        EXPECT_NEAR(sh.sh[i], kAmbientAndDirectional[i], 1e-6f) << i;
}

TEST(SphericalHarmonicsTest, AmbientOnlyTouchesBandZero)
{
    SphericalHarmonicsL2 sh;
    for (int i = 0; i < 27; ++i)
        sh.sh[i] = static_cast<float>(i);
    SHAddAmbient(sh, ColorRGBAf(0.5f, 1.5f, 2.5f));
    for (int i = 0; i < 27; ++i)
    {
        float added = i == 0 ? 0.5f : i == 9 ? 1.5f : i == 18 ? 2.5f : 0.0f;
        EXPECT_EQ(sh.sh[i], static_cast<float>(i) + added) << i;
    }
}

TEST(SphericalHarmonicsTest, LightAlongZ)
{
    SphericalHarmonicsL2 sh;
    SHAddDirectionalLight(sh, Vector3f(0, 0, 1), ColorRGBAf(1, 1, 1));
    for (int ch = 0; ch < 3; ++ch)
    {
        EXPECT_NEAR(sh.Get(ch, 0), 2.95679307f * 0.282094806f * 0.282094777f, 1e-7f);
        EXPECT_NEAR(sh.Get(ch, 2), 2.95679307f * 0.488602519f * 0.325734973f, 1e-7f);
        EXPECT_NEAR(sh.Get(ch, 6), 2.95679307f * 0.946174681f * (1.0f - 0.333333343f) * 0.0788478926f, 1e-7f);
        for (int k : {1, 3, 4, 5, 7, 8})
            EXPECT_EQ(std::fabs(sh.Get(ch, k)), 0.0f) << k;
    }
}

TEST(SphericalHarmonicsTest, LinearToGamma)
{
    SphericalHarmonicsL2 sh = AmbientAndDirectional();
    SHConvertLinearToGamma(sh);
    for (int i = 0; i < 27; ++i)
        EXPECT_NEAR(sh.sh[i], kAmbientAndDirectionalGamma[i], 2e-6f) << i;

    SphericalHarmonicsL2 zero;
    SHConvertLinearToGamma(zero);
    for (float v : zero.sh)
        EXPECT_EQ(v, 0.0f);
}

TEST(SphericalHarmonicsTest, AddScaledAndClear)
{
    SphericalHarmonicsL2 a = AmbientAndDirectional();
    SphericalHarmonicsL2 sum;
    SHAdd(sum, a);
    SHAddScaled(sum, a, 0.5f);
    for (int i = 0; i < 27; ++i)
        EXPECT_FLOAT_EQ(sum.sh[i], a.sh[i] * 1.5f);
    SHClear(sum);
    EXPECT_EQ(sum, SphericalHarmonicsL2());
}

TEST(SphericalHarmonicsTest, AddScaledL1WidensTheRecord)
{
    SphericalHarmonicsL1 l1;
    for (int i = 0; i < 12; ++i)
        l1.sh[i] = static_cast<float>(i + 1);

    SphericalHarmonicsL2 sh = AmbientAndDirectional();
    SphericalHarmonicsL2 before = sh;
    SHAddScaledL1(sh, l1, 0.0f);
    EXPECT_EQ(sh, before);

    SphericalHarmonicsL2 widened;
    SHAddScaledL1(widened, l1, 2.0f);
    for (int ch = 0; ch < 3; ++ch)
    {
        float base = static_cast<float>(ch * 4 + 1);
        EXPECT_EQ(widened.Get(ch, 0), 2.0f * base);       // band 0
        EXPECT_EQ(widened.Get(ch, 3), 2.0f * (base + 1)); // x
        EXPECT_EQ(widened.Get(ch, 1), 2.0f * (base + 2)); // y
        EXPECT_EQ(widened.Get(ch, 2), 2.0f * (base + 3)); // z
        for (int k = 4; k < 9; ++k)
            EXPECT_EQ(widened.Get(ch, k), 0.0f);
    }
}
} // namespace
