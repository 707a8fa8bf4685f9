/*
 * Pins down the UI kit's math helpers with worked values: index and angle wrapping, colour codes,
 * rectangle conversion, constraining, springs, picking distances, scaling by dots per inch and
 * pivots. The tests share no state and need no scene, so each stands alone. Many cases sit on
 * edges such as zero sizes, out-of-range input and degenerate segments, where callers rely on a
 * defined result.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "kits/ui/WexelMath.h"

namespace WexelMathTestsFile
{
using namespace UI;

TEST(WexelMath, IndicesAnglesAndHexCodes)
{
    EXPECT_EQ(WexelMath::RepeatIndex(-1, 4), 3);
    EXPECT_EQ(WexelMath::RepeatIndex(9, 4), 1);
    // An empty range gives 0 instead of dividing by zero.
    EXPECT_EQ(WexelMath::RepeatIndex(5, 0), 0);
    EXPECT_EQ(WexelMath::ClampIndex(7, 4), 3);
    EXPECT_EQ(WexelMath::ClampIndex(-2, 4), 0);
    // A character that is no hex digit counts as 15, and below a number over 15 is held at 'F'.
    EXPECT_EQ(WexelMath::HexToDecimal('g'), 15);
    EXPECT_EQ(WexelMath::HexToDecimal('b'), 11);
    EXPECT_EQ(WexelMath::DecimalToHexChar(20), 'F');
    EXPECT_EQ(WexelMath::DecimalToHexChar(10), 'A');
    EXPECT_EQ(WexelMath::DecimalToHex(255), "0000FF");
    // Only the low 24 bits are written, so the leading 12 is dropped.
    EXPECT_EQ(WexelMath::DecimalToHex(0x12345678), "345678");
    EXPECT_FLOAT_EQ(WexelMath::WrapAngle(370.0f), 10.0f);
    EXPECT_FLOAT_EQ(WexelMath::Wrap01(-0.25f), 0.75f);
    // The short way from 170 to -170 is 20 degrees up across 180; the step is held to 5.
    EXPECT_FLOAT_EQ(WexelMath::RotateTowards(170.0f, -170.0f, 5.0f), 175.0f);
    // Groups of eight are parted by spaces. The 8-bit text also starts with one, the 32-bit text
    // does not.
    EXPECT_EQ(WexelMath::IntToBinary(5, 8), " 00000101");
    EXPECT_EQ(WexelMath::IntToBinary(-1, 32), "11111111 11111111 11111111 11111111");
}

TEST(WexelMath, ColourCodes)
{
    EXPECT_EQ(static_cast<uint32_t>(WexelMath::ColorToInt(Color::white())), 0xFFFFFFFFu);
    // Red sits in the highest byte and alpha in the lowest.
    Color red = WexelMath::IntToColor(static_cast<int32_t>(0xFF0000FFu));
    EXPECT_EQ(red, Color(1, 0, 0, 1));
    EXPECT_EQ(WexelMath::HexToColor(0x00FF00FFu), Color(0, 1, 0, 1));
}

TEST(WexelMath, PixelAndTextureRectangles)
{
    // A pixel rectangle counts y down from the top; texture coordinates up.
    Rect tex = WexelMath::ConvertToTexCoords(Rect(16, 32, 64, 32), 128, 256);
    EXPECT_FLOAT_EQ(tex.xMin(), 0.125f);
    EXPECT_FLOAT_EQ(tex.xMax(), 0.625f);
    // The lower pixel edge, 32 + 32 = 64, becomes the smaller coordinate: 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(tex.yMin(), 1.0f - 64.0f / 256.0f);
    EXPECT_FLOAT_EQ(tex.yMax(), 1.0f - 32.0f / 256.0f);
    Rect back = WexelMath::ConvertToPixels(tex, 128, 256, true);
    EXPECT_FLOAT_EQ(back.xMin(), 16.0f);
    EXPECT_FLOAT_EQ(back.yMin(), 32.0f);
    EXPECT_FLOAT_EQ(back.width(), 64.0f);
    EXPECT_FLOAT_EQ(back.height(), 32.0f);
    // With a zero texture width there is nothing to divide by, and the rectangle comes back
    // unchanged.
    Rect same = WexelMath::ConvertToTexCoords(Rect(1, 2, 3, 4), 0, 10);
    EXPECT_EQ(same, Rect(1, 2, 3, 4));
    // Edges are rounded, not sizes: the right one, 0.4 + 2.2 = 2.6, goes to 3, so the width grows
    // from 2.2 to 3.
    Rect perfect = WexelMath::MakePixelPerfect(Rect(0.4f, 1.5f, 2.2f, 2.0f));
    EXPECT_FLOAT_EQ(perfect.xMin(), 0.0f);
    EXPECT_FLOAT_EQ(perfect.yMin(), 2.0f);
    EXPECT_FLOAT_EQ(perfect.xMax(), 3.0f);
    EXPECT_FLOAT_EQ(perfect.yMax(), 4.0f);
}

TEST(WexelMath, ConstrainRectMovesContentIntoTheArea)
{
    struct Case
    {
        Vector2 minRect, maxRect;
        Vector2 expect;
    };
    const Vector2 minArea(-146, -96), maxArea(146, 96);
    // The offset is what must be added to the content: -146 + 160 = 14 on the left, 146 - 150 = -4
    // on the right. In the last case 400 - 292 = 108 widens both sides, so the left edge is -254
    // and the offset -254 + 300 = 46.
    const Case cases[] = {
        {{-10, -10}, {10, 10}, {0, 0}},        // inside
        {{-160, 0}, {-100, 20}, {14, 0}},      // past the left edge
        {{100, 80}, {150, 100}, {-4, -4}},     // past the right and top
        {{-300, -10}, {100, 10}, {46, 0}},     // wider than the area: the area widens by 108 first
    };
    for (const Case& c : cases)
    {
        Vector2 offset = WexelMath::ConstrainRect(c.minRect, c.maxRect, minArea, maxArea);
        EXPECT_FLOAT_EQ(offset.x, c.expect.x) << c.minRect.x;
        EXPECT_FLOAT_EQ(offset.y, c.expect.y) << c.minRect.x;
    }
}

TEST(WexelMath, SpringsStepInWholeMilliseconds)
{
    // Strength 8 closes 0.008 of the gap each millisecond; after 250 of them about 0.134 is left,
    // so the result is near 0.866.
    const float expected = 1.0f - std::pow(0.992f, 250.0f);
    EXPECT_NEAR(WexelMath::SpringLerp(8.0f, 0.25f), expected, 1e-4f);
    // Time beyond one second is cut to one second.
    EXPECT_EQ(WexelMath::SpringLerp(8.0f, 3.0f), WexelMath::SpringLerp(8.0f, 1.0f));
    EXPECT_NEAR(WexelMath::SpringLerp(0.0f, 10.0f, 8.0f, 0.25f), 10.0f * expected, 1e-3f);
    Vector3 velocity(100, 0, 0);
    // The velocity is passed by reference and slowed in place, to about 40.5 here, while the
    // distance travelled is returned.
    Vector3 distance = WexelMath::SpringDampen(velocity, 9.0f, 0.1f);
    const float total = std::pow(1.0f - 0.009f, 100.0f);
    EXPECT_NEAR(velocity.x, 100.0f * total, 1e-3f);
    EXPECT_NEAR(distance.x, 100.0f * ((total - 1.0f) / std::log(0.991f)) * 0.06f, 1e-2f);
}

TEST(WexelMath, PickingDistances)
{
    const Vector2 square[4] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    EXPECT_EQ(WexelMath::DistanceToRectangle(square, Vector2(5, 5)), 0.0f);
    EXPECT_FLOAT_EQ(WexelMath::DistanceToRectangle(square, Vector2(-3, 5)), 3.0f);
    // A segment of no length is treated as a point.
    EXPECT_FLOAT_EQ(WexelMath::DistancePointToLineSegment(Vector2(5, 5), Vector2(0, 0), Vector2(0, 0)), std::sqrt(50.0f));
    // Beyond the end the nearest point is the end itself, (10, 0), giving 10 * 10 + 1 * 1 = 101
    // under the root.
    EXPECT_FLOAT_EQ(WexelMath::DistancePointToLineSegment(Vector2(20, 1), Vector2(0, 0), Vector2(10, 0)), std::sqrt(101.0f));
}

TEST(WexelMath, HeightsByDotsPerInch)
{
    EXPECT_EQ(WexelMath::AdjustByDPI(100.0f, 326.0f, true), 29);
    // When the density is unknown, given as 0, the flag decides: the height becomes 60 with it and
    // stays 100 without.
    EXPECT_EQ(WexelMath::AdjustByDPI(100.0f, 0.0f, true), 60);
    EXPECT_EQ(WexelMath::AdjustByDPI(100.0f, 0.0f, false), 100);
}

TEST(WexelMath, PivotOffsetsAndBack)
{
    // Listed in the numeric order of Pivot, row by row from the top, with (0, 0) at the bottom
    // left. Reordering the enum breaks this table.
    const Vector2 offsets[9] = {{0, 1}, {0.5f, 1}, {1, 1}, {0, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, {0, 0}, {0.5f, 0}, {1, 0}};
    for (int i = 0; i < 9; ++i)
    {
        const Pivot p = static_cast<Pivot>(i);
        EXPECT_EQ(WexelMath::GetPivotOffset(p), offsets[i]) << i;
        EXPECT_EQ(WexelMath::GetPivot(offsets[i]), p) << i;
    }
    // A value outside the enum gives (0, 0), and an offset matching none of the nine gives Center.
    EXPECT_EQ(WexelMath::GetPivotOffset(static_cast<Pivot>(12)), Vector2(0, 0));
    EXPECT_EQ(WexelMath::GetPivot(Vector2(0.3f, 0.7f)), Pivot::Center);
}
} // namespace WexelMathTestsFile
