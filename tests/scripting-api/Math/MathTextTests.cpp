#include <gtest/gtest.h>

#include <limits>

#include "scripting-api/Math/MathText.h"

namespace MathTextTestsFile {

using namespace VelkoEngine;

// Singles print from their seven significant digits, rounding halves away
// from zero, and a zero result has no sign.
TEST(ScriptMathText, FixedForm)
{
    struct Case
    {
        float value;
        int decimals;
        const char* expected;
    } cases[] = {
        {1.0f, 1, "1.0"},
        {2.5f, 1, "2.5"},
        {0.45f, 1, "0.5"},
        {0.25f, 1, "0.3"},
        {2.5f, 0, "3"},
        {-2.5f, 0, "-3"},
        {9.96f, 1, "10.0"},
        {-0.04f, 1, "0.0"},
        {-0.0f, 1, "0.0"},
        {-0.05f, 1, "-0.1"},
        {0.000001f, 5, "0.00000"},
        {1234567.0f, 2, "1234567.00"},
        {12345678.0f, 1, "12345680.0"},
        {1.1f, 9, "1.100000000"},
        {std::numeric_limits<float>::quiet_NaN(), 1, "NaN"},
        {std::numeric_limits<float>::infinity(), 1, "Infinity"},
        {-std::numeric_limits<float>::infinity(), 3, "-Infinity"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatSingleFixed(c.value, c.decimals), c.expected) << c.value << " F" << c.decimals;
}

TEST(ScriptMathText, StandardNumericFormats)
{
    struct Case
    {
        float value;
        const char* format;
        const char* expected;
    } cases[] = {
        {1.0f, "F", "1.00"},
        {1.0f, "f4", "1.0000"},
        {1234567.5f, "N2", "1,234,568.00"},
        {1000.0f, "N0", "1,000"},
        {-999.5f, "N0", "-1,000"},
        {1234.5f, "E", "1.234500E+003"},
        {0.000123f, "e2", "1.23e-004"},
        {0.0f, "E1", "0.0E+000"},
        {1e-5f, "G", "1E-05"},
        {1e10f, "G", "1E+10"},
        {123456.7f, "G", "123456.7"},
        {1234.5f, "G3", "1.23E+03"},
        {0.0001f, "G", "0.0001"},
        {-0.0f, "G", "0"},
        {-1.5f, "g", "-1.5"},
        {0.1f, "G9", "0.100000001"},
        {2.0f, nullptr, "2"},
        {2.0f, "", "2"},
        // Not a standard format: the general form.
        {2.25f, "0.00", "2.25"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatSingle(c.value, c.format), c.expected) << c.value << " " << (c.format != nullptr ? c.format : "(null)");
}

} // namespace MathTextTestsFile
