/*
 * Checks the script-side colour types and the spherical-harmonics type: their constants,
 * arithmetic, conversions, text, equality and hashes. Values are mostly compared exactly, so
 * inputs are largely fractions that floats hold without rounding. The harmonics tests start from a
 * set of numbered coefficients, which makes a misplaced index visible, and the directional light
 * result is compared with the engine function called directly.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Core/Math/Color.h"
#include "Core/Math/SphericalHarmonicsL2.h"
#include "Runtime/Simulation/Scripting/ScriptingRuntime.h"
#include "scripting-api/Math/Color.h"
#include "scripting-api/Math/SphericalHarmonicsL2.h"
#include "tests/scripting-api/Math/ScriptMathTestSupport.h"

namespace ColorTestsFile {

using namespace VelkoEngine;

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The comparison has no tolerance, so expected values must round to the very same float as the
// result.
void ExpectColor(const Color& c, float r, float g, float b, float a)
{
    EXPECT_EQ(c.r, r);
    EXPECT_EQ(c.g, g);
    EXPECT_EQ(c.b, b);
    EXPECT_EQ(c.a, a);
}
} // namespace

TEST(ScriptColor, NamedColours)
{
    ExpectColor(Color::white(), 1.0f, 1.0f, 1.0f, 1.0f);
    ExpectColor(Color::red(), 1.0f, 0.0f, 0.0f, 1.0f);
    ExpectColor(Color::green(), 0.0f, 1.0f, 0.0f, 1.0f);
    ExpectColor(Color::blue(), 0.0f, 0.0f, 1.0f, 1.0f);
    ExpectColor(Color::black(), 0.0f, 0.0f, 0.0f, 1.0f);
    // Yellow is not the pure mix of red and green: its green is 235/255 and its blue 4/255.
    ExpectColor(Color::yellow(), 1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f);
    ExpectColor(Color::cyan(), 0.0f, 1.0f, 1.0f, 1.0f);
    ExpectColor(Color::magenta(), 1.0f, 0.0f, 1.0f, 1.0f);
    ExpectColor(Color::grey(), 0.5f, 0.5f, 0.5f, 1.0f);
    ExpectColor(Color::clear(), 0.0f, 0.0f, 0.0f, 0.0f);
    ExpectColor(Color(0.1f, 0.2f, 0.3f), 0.1f, 0.2f, 0.3f, 1.0f);
}

TEST(ScriptColor, ArithmeticAndLerp)
{
    // Scaling by a number also scales alpha, which is free to go above 1.
    ExpectColor(Color(1.0f, 0.5f, 0.25f, 1.0f) * 2.0f, 2.0f, 1.0f, 0.5f, 2.0f);
    ExpectColor(0.5f * Color(1.0f, 0.5f, 0.25f, 1.0f), 0.5f, 0.25f, 0.125f, 0.5f);
    ExpectColor(Color(1.0f, 0.5f, 0.25f, 1.0f) * Color(0.5f, 2.0f, 4.0f, 0.0f), 0.5f, 1.0f, 1.0f, 0.0f);
    ExpectColor(Color(1.0f, 0.5f, 0.25f, 1.0f) - Color(0.5f, 1.0f, 0.25f, 0.0f), 0.5f, -0.5f, 0.0f, 1.0f);

    Color from(0.0f, 0.0f, 0.0f, 0.0f), to(1.0f, 2.0f, 3.0f, 4.0f);
    ExpectColor(Color::Lerp(from, to, 0.5f), 0.5f, 1.0f, 1.5f, 2.0f);
    // The blend factor is clamped to 0 to 1, so 3 gives the end colour and -3 the start colour.
    // The channels themselves are not clamped.
    ExpectColor(Color::Lerp(from, to, 3.0f), 1.0f, 2.0f, 3.0f, 4.0f);
    ExpectColor(Color::Lerp(from, to, -3.0f), 0.0f, 0.0f, 0.0f, 0.0f);

    Vector4 v = Color(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(v.w, 4.0f);
    Color back = Vector4(5.0f, 6.0f, 7.0f, 8.0f);
    ExpectColor(back, 5.0f, 6.0f, 7.0f, 8.0f);
}

TEST(ScriptColor, EqualityTextAndHash)
{
    Color c(0.5f, 0.5f, 0.5f, 1.0f);
    // The operators accept tiny differences: 0.000001 in one channel still counts as equal and
    // 0.001 does not. Equals, checked below, is exact.
    EXPECT_FALSE(c == Color(0.501f, 0.5f, 0.5f, 1.0f));
    EXPECT_TRUE(c == Color(0.500001f, 0.5f, 0.5f, 1.0f));
    EXPECT_TRUE(c != Color(0.501f, 0.5f, 0.5f, 1.0f));
    EXPECT_FALSE(c.Equals(Boxed(Color(0.500001f, 0.5f, 0.5f, 1.0f))));
    EXPECT_TRUE(c.Equals(Boxed(c)));
    // Equals also demands the same type, so a boxed Vector4 with the same four numbers is unequal
    // even though its hash matches.
    EXPECT_FALSE(c.Equals(Boxed(Vector4(c))));
    EXPECT_EQ(c.GetHashCode(), Vector4(c).GetHashCode());

    EXPECT_EQ(Text(Color(1.0f, 0.5f, 0.0f, 1.0f).ToString()), "RGBA(1.000, 0.500, 0.000, 1.000)");
    EXPECT_EQ(Text(Color(0.12345f, -2.0f, 10.0f, 0.0005f).ToString()), "RGBA(0.123, -2.000, 10.000, 0.001)");
    EXPECT_EQ(Text(Color32(255, 128, 0, 7).ToString()), "RGBA(255, 128, 0, 7)");
}

TEST(ScriptColor, ByteConversions)
{
    // Channels are limited to 0 to 1, multiplied by 255 and cut off, not rounded: 0.5 gives 127.5
    // and so 127, and 0.999 gives 254.745 and so 254. NaN becomes 0.
    struct Case
    {
        float channel;
        uint8_t byte;
    } cases[] = {
        {0.999f, 254}, {1.0f, 255}, {1.5f, 255}, {-0.1f, 0}, {0.0f, 0}, {0.5f, 127}, {kNaN, 0}, {-0.0f, 0},
    };
    for (const Case& c : cases)
    {
        Color32 converted = Color(c.channel, c.channel, c.channel, c.channel);
        EXPECT_EQ(converted.r, c.byte) << c.channel;
        EXPECT_EQ(converted.a, c.byte) << c.channel;
    }
    // The loop gives all four channels one value and would miss a swap between them; distinct
    // inputs show it.
    Color32 mixed = Color(0.999f, 1.0f, 1.5f, -0.1f);
    EXPECT_EQ(mixed.r, 254);
    EXPECT_EQ(mixed.g, 255);
    EXPECT_EQ(mixed.b, 255);
    EXPECT_EQ(mixed.a, 0);

    Color fromBytes = Color32(255, 128, 0, 255);
    ExpectColor(fromBytes, 1.0f, 0.50196081f, 0.0f, 1.0f);
}

namespace
{
// The three spherical-harmonics calls are the rendering area's own.
class ScriptSphericalHarmonics : public ::testing::Test
{
protected:
    // Slot i holds i + 1, so a value read back tells which slot it came from. Filling through row
    // 0 with indexes up to 26 already depends on the combined index.
    static Rendering::SphericalHarmonicsL2 Numbered()
    {
        Rendering::SphericalHarmonicsL2 sh;
        for (int i = 0; i < 27; ++i)
            sh(0, i) = static_cast<float>(i + 1);
        return sh;
    }
};
} // namespace

TEST_F(ScriptSphericalHarmonics, IndexerTakesTheCombinedIndex)
{
    Rendering::SphericalHarmonicsL2 sh = Numbered();
    // The combined index is rgb * 9 + coefficient: 2 * 9 + 8 is 26, the last slot, which holds 27.
    EXPECT_EQ(sh(2, 8), 27.0f);
    EXPECT_EQ(sh.shb8, 27.0f);
    // Not tested separately: (0, 9) is the first green coefficient.
    EXPECT_EQ(sh(0, 9), sh.shg0);
    // Here 1 * 9 - 9 is 0, so a negative coefficient is fine as long as the sum is in range.
    EXPECT_EQ(sh(1, -9), sh.shr0);
    sh(1, 4) = -1.0f;
    EXPECT_EQ(sh.shg4, -1.0f);

    const Rendering::SphericalHarmonicsL2& constant = sh;
    // These pairs combine to 27, -1 and 27, just outside the valid 0 to 26.
    for (const std::pair<int, int>& index : {std::pair{3, 0}, std::pair{0, -1}, std::pair{2, 9}})
    {
        const int rgb = index.first;
        const int coefficient = index.second;
        EXPECT_EQ(Raised([&] { (void)constant(rgb, coefficient); }),
                  std::make_pair(std::string("System.IndexOutOfRangeException"), std::string("Invalid index!")));
        // The writable indexer is a separate overload from the const one and needs its own range
        // check.
        EXPECT_EQ(Raised([&] { sh(rgb, coefficient) = 0.0f; }).second, "Invalid index!");
    }
}

TEST_F(ScriptSphericalHarmonics, Arithmetic)
{
    Rendering::SphericalHarmonicsL2 sh = Numbered();
    Rendering::SphericalHarmonicsL2 doubled = sh * 2.0f;
    Rendering::SphericalHarmonicsL2 sum = sh + sh;
    EXPECT_TRUE(doubled == sum);
    EXPECT_TRUE(2.0f * sh == sum);
    EXPECT_EQ(sum.shb8, 54.0f);
    EXPECT_TRUE(sh != sum);

    Rendering::SphericalHarmonicsL2 withNaN = sh;
    withNaN.shg3 = kNaN;
    // NaN makes the value unequal to itself, through both the operator and Equals.
    EXPECT_FALSE(withNaN == withNaN);
    EXPECT_FALSE(withNaN.Equals(Boxed(withNaN)));
    EXPECT_TRUE(sh.Equals(Boxed(sh)));
    EXPECT_FALSE(sh.Equals(Boxed(Vector3())));

    // Exact hash values pin how the coefficients are mixed; even all zeros give a hash other than
    // 0.
    EXPECT_EQ(Rendering::SphericalHarmonicsL2().GetHashCode(), -196692169);
    Rendering::SphericalHarmonicsL2 one;
    one.shr0 = 1.0f;
    EXPECT_EQ(one.GetHashCode(), -876169417);
}

TEST_F(ScriptSphericalHarmonics, EngineCalls)
{
    Rendering::SphericalHarmonicsL2 sh = Numbered();
    sh.Clear();
    EXPECT_TRUE(sh == Rendering::SphericalHarmonicsL2());

    sh.AddAmbientLight(Color(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(sh.shr0, 0.25f);
    EXPECT_EQ(sh.shg0, 0.5f);
    EXPECT_EQ(sh.shb0, 0.75f);
    EXPECT_EQ(sh.shr1, 0.0f);

    // The engine receives the colour times twice the intensity.
    Rendering::SphericalHarmonicsL2 lit;
    // With intensity 0.75 the factor is 1.5, which turns 1, 0.5 and 0.25 into the 1.5, 0.75 and
    // 0.375 passed to the engine below.
    lit.AddDirectionalLight(Vector3(0.0f, 1.0f, 0.0f), Color(1.0f, 0.5f, 0.25f, 1.0f), 0.75f);
    ::SphericalHarmonicsL2 expected;
    SHAddDirectionalLight(expected, Vector3f(0.0f, 1.0f, 0.0f), ColorRGBAf(1.5f, 0.75f, 0.375f, 1.5f));
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(lit(0, i), expected.sh[i]) << i;
}

} // namespace ColorTestsFile
