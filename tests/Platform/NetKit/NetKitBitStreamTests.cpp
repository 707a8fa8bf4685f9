#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Platform/NetKit/NetKitBitStream.h"

namespace NetKitBitStreamTestsFile
{
using NetKit::BitStream;

std::vector<uint8_t> Bytes(const BitStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

// The exact bytes a field produces, so another build reads them the same.
struct FieldCase
{
    const char* name;
    void (*write)(BitStream&);
    std::vector<uint8_t> bytes;
    size_t bits;
};

TEST(NetKitBitStream, FieldsProduceTheWireBytes)
{
    const FieldCase cases[] = {
        {"bit 1 then 0 then 1", [](BitStream& s) { s.Write1(); s.Write0(); s.Write1(); }, {0xA0}, 3},
        {"uint32 most significant byte first", [](BitStream& s) { s.WriteUInt32(0x01020304u); }, {1, 2, 3, 4}, 32},
        {"int32 -2", [](BitStream& s) { s.WriteInt32(-2); }, {0xFF, 0xFF, 0xFF, 0xFE}, 32},
        {"float 1.0", [](BitStream& s) { s.WriteFloat(1.0f); }, {0x3F, 0x80, 0, 0}, 32},
        {"uint64", [](BitStream& s) { s.WriteUInt64(0x0102030405060708ull); }, {1, 2, 3, 4, 5, 6, 7, 8}, 64},
        // 4 low bits of 0xB (1011), most significant first.
        {"4 bits from an int", [](BitStream& s) { s.WriteBitsFromInt(0xB, 4); }, {0xB0}, 4},
        // 10 bits of 0x2AB: the low byte whole, then the 2 low bits of the next byte.
        {"10 bits from an int", [](BitStream& s) { s.WriteBitsFromInt(0x2AB, 10); }, {0xAB, 0x80}, 10},
        {"unaligned byte", [](BitStream& s) { s.Write1(); s.WriteUInt8(0xFF); }, {0xFF, 0x80}, 9},
    };
    for (const FieldCase& c : cases)
    {
        BitStream stream;
        c.write(stream);
        EXPECT_EQ(Bytes(stream), c.bytes) << c.name;
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), c.bits) << c.name;
    }
}

TEST(NetKitBitStream, MixedFieldsRoundTripUnaligned)
{
    BitStream stream;
    stream.Write1();
    stream.WriteInt32(-123456);
    stream.WriteBitsFromInt(0x3FF, 10);
    stream.WriteFloat(-2.5f);
    stream.WriteUInt64(0xFEDCBA9876543210ull);
    stream.WriteUInt8(7);

    BitStream reader(stream.GetData(), stream.GetNumberOfBytesUsed());
    bool bit = false;
    int32_t i = 0;
    uint32_t bits = 0;
    float f = 0;
    uint64_t t = 0;
    uint8_t b = 0;
    ASSERT_TRUE(reader.ReadBit(bit));
    ASSERT_TRUE(reader.ReadInt32(i));
    ASSERT_TRUE(reader.ReadBitsToInt(bits, 10));
    ASSERT_TRUE(reader.ReadFloat(f));
    ASSERT_TRUE(reader.ReadUInt64(t));
    ASSERT_TRUE(reader.ReadUInt8(b));
    EXPECT_TRUE(bit);
    EXPECT_EQ(i, -123456);
    EXPECT_EQ(bits, 0x3FFu);
    EXPECT_EQ(f, -2.5f);
    EXPECT_EQ(t, 0xFEDCBA9876543210ull);
    EXPECT_EQ(b, 7);
}

TEST(NetKitBitStream, ReadingPastTheEndFailsAndKeepsTheValue)
{
    BitStream stream;
    stream.WriteBitsFromInt(5, 3);
    uint32_t value = 99;
    EXPECT_FALSE(stream.ReadUInt32(value));
    EXPECT_EQ(value, 99u);
    EXPECT_EQ(stream.GetReadOffset(), 0u);
    ASSERT_TRUE(stream.ReadBitsToInt(value, 3));
    EXPECT_EQ(value, 5u);
    bool bit = true;
    EXPECT_FALSE(stream.ReadBit(bit));
    EXPECT_TRUE(bit);
}
} // namespace NetKitBitStreamTestsFile
