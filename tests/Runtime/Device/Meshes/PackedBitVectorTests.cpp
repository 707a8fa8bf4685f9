/*
 * Round-trips small arrays through the float, integer and quaternion bit vectors, checking the
 * packed bytes and bit sizes between Encode and Decode. Vectors are encoded again in place, so the
 * later cases also show that a new Encode replaces the earlier contents.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Device/Meshes/PackedBitVector.h"

TEST(PackedBitVector, FloatsQuantiseOverTheirRange)
{
    const float values[3] = {0.0f, 0.5f, 1.0f};
    PackedBitVectorFloat v;
    v.Encode(values, 1, 4, 3, 8, false);
    EXPECT_EQ(v.m_BitSize, 8);
    EXPECT_EQ(v.m_Start, 0.0f);
    EXPECT_EQ(v.m_Range, 1.0f);
    // 0.5 x 255 is 127.5, which rounds up to 128, so it decodes as 128/255 and not as 0.5.
    EXPECT_EQ(v.m_Data, (std::vector<uint8_t>{0, 128, 255}));
    float out[3];
    v.Decode(out, 1, 4);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[1], 128.0f / 255.0f);
    EXPECT_EQ(out[2], 1.0f);

    const float equal[3] = {2.5f, 2.5f, 2.5f};
    v.Encode(equal, 3, 12, 1, 16, false);
    // Equal values have no range, so no bits are stored and Decode rebuilds them from the start
    // value alone.
    EXPECT_EQ(v.m_BitSize, 0);
    EXPECT_TRUE(v.m_Data.empty());
    v.Decode(out, 3, 12);
    EXPECT_EQ(out[2], 2.5f);

    const float wide[2] = {0.0f, 4.0f};
    v.Encode(wide, 2, 8, 1, 16, true);
    // The last argument lets the range adjust the bit size: a range of 4 adds log2(4) = 2 to 16.
    EXPECT_EQ(v.m_BitSize, 18);
    // A tiny range cannot push the bit size below zero.
    const float tiny[2] = {0.0f, 1e-6f};
    v.Encode(tiny, 2, 8, 1, 8, true);
    EXPECT_EQ(v.m_BitSize, 0);
}

TEST(PackedBitVector, IntegersUseTheLargestValuesBits)
{
    const uint32_t values[4] = {0, 1, 2, 3};
    PackedBitVectorInt v;
    v.Encode(values, 4);
    EXPECT_EQ(v.m_BitSize, 2);
    // Items fill each byte from its low bits: 0 | 1 << 2 | 2 << 4 | 3 << 6 = 0xE4.
    EXPECT_EQ(v.m_Data, (std::vector<uint8_t>{0xE4}));
    uint32_t out[4];
    v.Decode(out);
    EXPECT_EQ(out[3], 3u);
    const uint16_t wide[2] = {65535, 7};
    v.Encode(wide, 2);
    EXPECT_EQ(v.m_BitSize, 16);
    uint16_t out16[2];
    v.Decode(out16);
    EXPECT_EQ(out16[0], 65535);
    EXPECT_EQ(out16[1], 7);
    // A vector whose data is shorter than its items need is inconsistent.
    v.m_Data.pop_back();
    EXPECT_FALSE(v.IsConsistent());
}

TEST(PackedBitVector, QuaternionsTakeThirtyTwoBits)
{
    const float q[8] = {0, 0, 0, 1, 0, -1, 0, 0};
    PackedBitVectorQuat v;
    v.Encode(q, 2);
    EXPECT_EQ(v.m_Data.size(), 8u);
    // The low two bits name the largest component and the next bit its sign: w = 1 gives 3, y = -1
    // gives 1 + 4 = 5.
    EXPECT_EQ(v.m_Data[0] & 7, 3);
    EXPECT_EQ(v.m_Data[4] & 7, 5);
    float out[8];
    v.Decode(out);
    EXPECT_NEAR(out[0], -0.002f, 0.001f);
    EXPECT_NEAR(out[3], 1.0f, 1e-3f);
    EXPECT_NEAR(out[5], -1.0f, 1e-5f);
}
