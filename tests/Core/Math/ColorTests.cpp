#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "Core/Serialize/GenerateTypeTreeTransfer.h"
#include "Core/Math/Color.h"

namespace
{
// Float colours become bytes clamped to [0, 1], scaled by 255 and rounded
// half up; out-of-range and NaN components must not wrap around.
TEST(ColorTests, FromColorRGBAfClampsScalesAndRounds)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float value;
        uint8_t byte;
    };
    const Case cases[] = {
        {0.0f, 0},      {1.0f, 255},         {0.5f, 128}, // 127.5 + 0.5 truncates to 128
        {0.25f, 64},    {1.0f / 255.0f, 1},  {0.001f, 0},  {-0.5f, 0},
        {1.5f, 255},    {inf, 255},          {-inf, 0},    {nan, 0},
    };
    for (const Case& c : cases)
    {
        const ColorRGBA32 color = ColorRGBA32::FromColorRGBAf(ColorRGBAf(c.value, 0.0f, 1.0f, c.value));
        EXPECT_EQ(color, ColorRGBA32(c.byte, 0, 255, c.byte)) << c.value;
    }
    EXPECT_EQ(ColorRGBA32::FromColorRGBAf(ColorRGBAf(0.2f, 0.4f, 0.6f, 0.8f)), ColorRGBA32(51, 102, 153, 204));
}

// A byte colour packed after a byte sits at an odd address: its type tree
// records the stored 32-bit value at the colour's offset without reading or
// binding a 32-bit value there (the sanitizers' build stops on that).
struct PackedColorHolder
{
    uint8_t m_Flag = 0;
    ColorRGBA32 m_Color;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Flag);
        TRANSFER(m_Color);
    }
};

TypeTreeIterator ChildNamed(TypeTreeIterator father, const char* name)
{
    for (TypeTreeIterator child = father.Children(); child; child = child.Next())
        if (std::strcmp(child.Name(), name) == 0)
            return child;
    return TypeTreeIterator();
}

TEST(ColorTests, ByteColourTypeTreeAtAnOddOffset)
{
    static_assert(offsetof(PackedColorHolder, m_Color) == 1);
    PackedColorHolder holder;
    TypeTree tree;
    GenerateTypeTreeTransfer generate(tree, 0, &holder, int32_t(sizeof(holder)));
    generate.TransferRoot(holder, "PackedColorHolder");
    const TypeTree& result = generate.GetTypeTree();
    const TypeTreeIterator color = ChildNamed(result.Root(), "m_Color");
    ASSERT_FALSE(color.IsNull());
    EXPECT_EQ(color.GetByteOffset(), 1);
    const TypeTreeIterator rgba = ChildNamed(color, "rgba");
    ASSERT_FALSE(rgba.IsNull());
    EXPECT_EQ(rgba.GetByteOffset(), 1);
    EXPECT_EQ(rgba.GetNode().m_ByteSize, 4);
}
} // namespace
