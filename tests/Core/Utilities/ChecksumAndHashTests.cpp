#include <gtest/gtest.h>

#include <cstring>

#include "Core/Utilities/Checksum.h"
#include "Core/Utilities/HashString.h"

namespace
{
uint32_t Checksum(const char* text)
{
    return CRCDone(CRCFeed(CRCBegin(), text, std::strlen(text)));
}

TEST(Checksum, KnownValues)
{
    EXPECT_EQ(0xFFFFFFFFu, CRCBegin());
    EXPECT_EQ(0u, Checksum(""));
    // The engine's own pairing of table and update; the standard CRC-32 of
    // "abc" would be 0x352441C2.
    EXPECT_EQ(0xD9D5C2DBu, Checksum("abc"));
}

TEST(Checksum, FeedingInPiecesGivesTheSameResult)
{
    const char text[] = "The quick brown fox jumps over the lazy dog";
    const size_t length = sizeof(text) - 1;
    const uint32_t whole = Checksum(text);
    for (size_t split = 0; split <= length; split += 7)
    {
        uint32_t crc = CRCBegin();
        crc = CRCFeed(crc, text, split);
        crc = CRCFeed(crc, text + split, length - split);
        EXPECT_EQ(whole, CRCDone(crc)) << "split at " << split;
    }
    EXPECT_NE(whole, Checksum("The quick brown fox jumps over the lazy dof"));
}

TEST(Checksum, StandardCRC32KnownValues)
{
    EXPECT_EQ(0u, StandardCRC32("", 0));
    EXPECT_EQ(0x352441C2u, StandardCRC32("abc", 3));
    EXPECT_EQ(0xCBF43926u, StandardCRC32("123456789", 9));
}

TEST(HashString, KnownValues)
{
    // The avalanche of the start value alone.
    EXPECT_EQ(0x5902879Eu, HashString(""));
    EXPECT_EQ(0xD94AA0CFu, HashString("a"));
    EXPECT_EQ(0xF9FFCCC3u, HashString("Horizontal"));
    // A byte above 127 mixes in sign-extended (0xFFFFFFE9); read unsigned it
    // would give 0xBE1402CF.
    EXPECT_EQ(0xF0A9D8ECu, HashString("\xE9"));
    EXPECT_NE(HashString("Horizontal"), HashString("horizontal"));
}
} // namespace
