#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Core/Serialize/GenerateTypeTreeTransfer.h"
#include "Core/Math/Gradient.h"
#include "tests/Core/Math/FakeStreamTransfer.h"

namespace
{
struct GradientKey
{
    ColorRGBA32 color;
    uint16_t time;
};

// Colour keys take r, g, b of their slot, alpha keys the a byte.
Gradient MakeGradient(std::initializer_list<GradientKey> colorKeys, std::initializer_list<GradientKey> alphaKeys)
{
    Gradient gradient;
    int i = 0;
    for (const GradientKey& key : colorKeys)
    {
        gradient.GetKey(i).r = key.color.r;
        gradient.GetKey(i).g = key.color.g;
        gradient.GetKey(i).b = key.color.b;
        gradient.GetColorTime(i++) = key.time;
    }
    gradient.SetNumColorKeys(i);
    i = 0;
    for (const GradientKey& key : alphaKeys)
    {
        gradient.GetKey(i).a = key.color.a;
        gradient.GetAlphaTime(i++) = key.time;
    }
    gradient.SetNumAlphaKeys(i);
    return gradient;
}

struct ExpectedPacked
{
    std::vector<uint32_t> times;
    std::vector<uint32_t> colors;
    std::vector<uint32_t> recips; // from index 1
};

void ExpectPacked(const Gradient& gradient, const ExpectedPacked& expected)
{
    PackedGradient packed;
    gradient.BuildPacked(packed);
    ASSERT_EQ(packed.count, expected.times.size());
    for (size_t i = 0; i < expected.times.size(); ++i)
    {
        EXPECT_EQ(packed.times[i], expected.times[i]) << i;
        EXPECT_EQ(packed.colors[i], expected.colors[i]) << std::hex << i << ": " << packed.colors[i];
        if (i > 0)
        {
            EXPECT_EQ(packed.recips[i], expected.recips[i - 1]) << i;
        }
    }
}

TEST(GradientTest, DefaultIsOpaqueWhite)
{
    ExpectPacked(Gradient(), {{0, 65535}, {0xFFFFFFFF, 0xFFFFFFFF}, {257}});
}

// Expected tables from a model of the merge, sort and integer blend.
TEST(GradientTest, ColourAndAlphaKeysMerge)
{
    // Colour and alpha keys at 0 and 65535 share entries.
    Gradient gradient = MakeGradient({{{255, 0, 0, 0}, 0}, {{0, 255, 0, 0}, 32768}, {{0, 0, 255, 0}, 65535}},
                                     {{{0, 0, 0, 255}, 0}, {{0, 0, 0, 0}, 16384}, {{0, 0, 0, 128}, 65535}});
    ExpectPacked(gradient, {{0, 16384, 32768, 65535}, {0xFF0000FF, 0x00007F7F, 0x2A00FF00, 0x80FF0000}, {1025, 1025, 513}});
}

TEST(GradientTest, KeysInsideTheRangeClampTheEnds)
{
    // The colour keys start late and end early: their ends hold outside.
    Gradient gradient =
        MakeGradient({{{10, 200, 30, 0}, 1000}, {{250, 20, 90, 0}, 20000}, {{0, 0, 0, 0}, 40000}, {{100, 150, 200, 0}, 60000}},
                     {{{0, 0, 0, 0}, 0}, {{0, 0, 0, 255}, 30000}, {{0, 0, 0, 60}, 65535}});
    // The fourth slot's alpha only enters the provisional alpha, which alpha keys replace.
    gradient.GetKey(3).a = 10;
    ExpectPacked(gradient, {{0, 1000, 20000, 30000, 40000, 60000, 65535},
                            {0x001EC80A, 0x071EC80A, 0xA95A14FA, 0xFF2D0A7D, 0xC8000000, 0x5AC89664, 0x3CC89664},
                            {16778, 884, 1678, 1678, 839, 3032}});
}

TEST(GradientTest, ChannelBlend)
{
    const struct
    {
        int a, b;
        uint32_t t0, t1, T;
        int expected;
    } cases[] = {
        {255, 0, 0, 65535, 32768, 127},                                // f = 128, rounding down
        {0, 255, 0, 65535, 32768, 127}, {200, 10, 100, 300, 100, 200}, // at the left key: f = 0
        {200, 10, 100, 300, 300, 10},                                  // at the right key: f = 256
        {200, 10, 100, 300, 200, 105},  {7, 99, 500, 500, 500, 7},     // zero span counts as 1
        {0, 255, 0, 2, 1, 127},         {255, 0, 0, 3, 1, 170},        // f = 85
    };
    for (const auto& c : cases)
        EXPECT_EQ(BlendGradientChannel(c.a, c.b, c.t0, c.t1, c.T), c.expected) << c.a << "->" << c.b << " at " << c.T;
}

TEST(GradientTest, KeysAtOneTime)
{
    // Two colour keys at the same time blend as the left key.
    Gradient gradient = MakeGradient({{{10, 20, 30, 0}, 5000}, {{90, 80, 70, 0}, 5000}}, {{{0, 0, 0, 40}, 0}, {{0, 0, 0, 40}, 65535}});
    ExpectPacked(gradient, {{0, 5000, 65535}, {0x281E140A, 0x281E140A, 0x281E140A}, {3356, 278}});
}

TEST(GradientTest, TooFewOrTooManyKeys)
{
    // Fewer than two colour keys: white, with alpha still from the alpha keys.
    Gradient gradient = MakeGradient({{{1, 2, 3, 0}, 0}}, {{{0, 0, 0, 0}, 0}, {{0, 0, 0, 200}, 65535}});
    ExpectPacked(gradient, {{0, 65535}, {0x00FFFFFF, 0xC8FFFFFF}, {257}});

    // Stored counts above eight are taken as eight.
    Gradient many;
    for (int i = 0; i < 8; ++i)
    {
        many.GetColorTime(i) = uint16_t(i * 1000);
        many.GetAlphaTime(i) = uint16_t(i * 1000 + 500);
    }
    many.SetNumColorKeys(200);
    many.SetNumAlphaKeys(9);
    PackedGradient packed;
    many.BuildPacked(packed);
    EXPECT_EQ(packed.count, 16u);
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(packed.times[i], i * 500);
}

TEST(GradientTest, TimesPassThroughTheQuantisationUnchanged)
{
    // Any 16-bit time survives the float round trip of the table.
    for (uint32_t time = 1; time < 65535; time += 7)
    {
        Gradient gradient;
        gradient.GetColorTime(1) = uint16_t(time);
        gradient.GetAlphaTime(1) = uint16_t(time);
        PackedGradient packed;
        gradient.BuildPacked(packed);
        ASSERT_EQ(packed.count, 2u);
        ASSERT_EQ(packed.times[1], time);
    }
}

// An object holding a gradient as a field.
struct GradientHolder
{
    Gradient m_Gradient;
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TRANSFER(m_Gradient); }
};

TEST(GradientTest, TypeTreeShape)
{
    GradientHolder holder;
    TypeTree tree;
    GenerateTypeTreeTransfer transfer(tree, 0, &holder, int32_t(sizeof(holder)));
    transfer.TransferRoot(holder, "Holder");

    // Base, the gradient, 8 keys of two nodes, 16 times, two counts.
    ASSERT_EQ(tree.GetNodeCount(), 2u + 16 + 16 + 2);
    TypeTreeIterator gradient(&tree, 1);
    EXPECT_STREQ(gradient.Type(), "GradientNEW");
    EXPECT_STREQ(gradient.Name(), "m_Gradient");

    TypeTreeIterator node = gradient.Children();
    for (int i = 0; i < 8; ++i, node = node.Next())
    {
        EXPECT_STREQ(node.Name(), ("key" + std::to_string(i)).c_str());
        EXPECT_STREQ(node.Type(), "ColorRGBA");
        EXPECT_EQ(node.GetNode().m_Version, 2);
        EXPECT_EQ(node.GetNode().m_ByteSize, 4);
        EXPECT_EQ(node.GetNode().m_MetaFlag, 0x200001u);
        EXPECT_STREQ(node.Children().Name(), "rgba");
        EXPECT_STREQ(node.Children().Type(), "unsigned int");
        EXPECT_EQ(node.Children().GetByteOffset(), node.GetByteOffset());
    }
    for (const char* prefix : {"ctime", "atime"})
    {
        for (int i = 0; i < 8; ++i, node = node.Next())
        {
            EXPECT_STREQ(node.Name(), (prefix + std::to_string(i)).c_str());
            EXPECT_STREQ(node.Type(), "UInt16");
            EXPECT_EQ(node.GetNode().m_MetaFlag, 0x1u);
        }
    }
    EXPECT_STREQ(node.Name(), "m_NumColorKeys");
    EXPECT_STREQ(node.Type(), "UInt8");
    node = node.Next();
    EXPECT_STREQ(node.Name(), "m_NumAlphaKeys");
    EXPECT_EQ(node.GetNode().m_MetaFlag, 0x4001u); // the stream aligns after it
    EXPECT_TRUE(node.Next().IsNull());
}

TEST(GradientTest, StoredFormAndKeyCountRepair)
{
    Gradient gradient = MakeGradient({{{255, 0, 0, 0}, 0}, {{0, 255, 0, 0}, 32768}, {{0, 0, 255, 0}, 65535}},
                                     {{{0, 0, 0, 255}, 0}, {{0, 0, 0, 0}, 16384}, {{0, 0, 0, 128}, 65535}});
    std::vector<uint8_t> bytes = MathTests::WriteToBytes(gradient);
    ASSERT_EQ(bytes.size(), 68u);
    // Keys as 32-bit values with red in the low byte.
    uint32_t key2;
    std::memcpy(&key2, bytes.data() + 8, 4);
    EXPECT_EQ(key2, 0x80FF0000u);

    Gradient read;
    MathTests::ReadFromBytes(read, bytes);
    EXPECT_EQ(read.GetNumColorKeys(), 3);
    EXPECT_EQ(read.GetKey(2), ColorRGBA32(0, 0, 255, 128));
    EXPECT_EQ(read.GetAlphaTime(1), 16384);

    // One alpha key and no colour key stored: both become two keys over the whole range.
    Gradient damaged = gradient;
    damaged.SetNumColorKeys(0);
    damaged.SetNumAlphaKeys(1);
    damaged.GetColorTime(0) = 100;
    damaged.GetAlphaTime(0) = 200;
    damaged.GetAlphaTime(1) = 300;
    bytes = MathTests::WriteToBytes(damaged);
    MathTests::ReadFromBytes(read, bytes);
    EXPECT_EQ(read.GetNumColorKeys(), 2);
    EXPECT_EQ(read.GetNumAlphaKeys(), 2);
    EXPECT_EQ(read.GetKey(1), ColorRGBA32(255, 0, 0, 255)); // key0's colour and alpha
    EXPECT_EQ(read.GetColorTime(0), 0);
    EXPECT_EQ(read.GetColorTime(1), 65535);
    EXPECT_EQ(read.GetAlphaTime(0), 0);
    EXPECT_EQ(read.GetAlphaTime(1), 65535);
    ExpectPacked(read, {{0, 65535}, {0xFF0000FF, 0xFF0000FF}, {257}});
}
} // namespace
