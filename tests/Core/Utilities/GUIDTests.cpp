/*
 * Checks the two hexadecimal text forms of a 16-byte identifier, the clearing of such a block and
 * the generation of new ones.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Core/Utilities/GUID.h"

namespace
{
TEST(GUID, TextFormsFollowWordsOrBytes)
{
    unsigned char bytes[16] = {1, 2, 3, 4};
    uint32_t words[4];
    std::memcpy(words, bytes, sizeof(words));

    EXPECT_EQ("01020304000000000000000000000000", BytesToHexString(bytes));
    // Words are written by value: on this little-endian machine the first
    // word reads 0x04030201.
    EXPECT_EQ("04030201000000000000000000000000", GUIDToString(words));

    // Each word takes eight lowercase digits with leading zeros, so 0xF becomes 0000000f.
    const uint32_t valueWords[4] = {0xDEADBEEFu, 0x0u, 0xFu, 0x12345678u};
    EXPECT_EQ("deadbeef000000000000000f12345678", GUIDToString(valueWords));
}

TEST(GUID, ClearHash128ZeroesSixteenBytes)
{
    // One guard byte on either side of the sixteen shows a write outside them, and the odd start
    // shows that no alignment is needed.
    unsigned char memory[18];
    std::memset(memory, 0xAB, sizeof(memory));
    ClearHash128(memory + 1);
    EXPECT_EQ(0xAB, memory[0]);
    EXPECT_EQ(0xAB, memory[17]);
    for (int i = 1; i <= 16; ++i)
        EXPECT_EQ(0, memory[i]) << i;
}

TEST(GUID, GeneratedIdentifiersDiffer)
{
    unsigned char a[16];
    unsigned char b[16];
    const unsigned char zero[16] = {};
    GenerateGUID(a);
    GenerateGUID(b);
    EXPECT_NE(0, std::memcmp(a, b, 16));
    EXPECT_NE(0, std::memcmp(a, zero, 16));
    EXPECT_EQ(32u, BytesToHexString(a).size());
}
} // namespace
