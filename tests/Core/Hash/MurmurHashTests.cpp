/*
 * Checks the 32-bit and 64-bit Murmur hashes against fixed expected values. Tables cover many
 * input lengths and seeds, and further tests repeat known inputs at unaligned addresses or pass a
 * negative length. The exact values matter: a change that still hashes well but gives other
 * numbers fails here.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/Hash/MurmurHash.h"

namespace
{
// Expected values come from a separate implementation of the algorithms, not
// from this code.
struct Murmur2Case
{
    const char* text;
    uint32_t seed;
    uint32_t expected;
};

// The short texts leave 0, 1, 2 and 3 bytes after the last full 4-byte word, so each tail length
// is met. The repeated empty text shows that the seed alone changes the result.
const Murmur2Case kMurmur2Cases[] = {
    {"", 0x9747b28cu, 0xe37c4f59u},
    {"", 0xd00dd00du, 0xe4263f0fu},
    {"", 0x00000000u, 0x00000000u},
    {"a", 0x9747b28cu, 0x541bc5c9u},
    {"ab", 0x9747b28cu, 0x2c0e0366u},
    {"abc", 0x9747b28cu, 0x4e0e2aa7u},
    {"abcd", 0x9747b28cu, 0xbfd2bf11u},
    {"abcde", 0x9747b28cu, 0xac0d40a0u},
    {"abcdefgh", 0x00000000u, 0x70a13d30u},
    {"The quick brown fox jumps over the lazy dog", 0x9747b28cu, 0xe5809c92u},
    {"ClassNotFound", 0xd00dd00du, 0xca838bdau},
};

struct Murmur64Case
{
    // Lengths 0 to 9 pass through every tail size of an 8-byte block, first without a full block
    // and then with one.
    int32_t length;
    uint64_t seed;
    uint64_t expected;
};

// Inputs are the first `length` bytes of 1, 2, 3, ...
const Murmur64Case kMurmur64Cases[] = {
    {0, 0xdeadbeef186726feull, 0xe2ef2636501701d7ull},  {1, 0xdeadbeef186726feull, 0x77f10bec70e9916cull},
    {2, 0xdeadbeef186726feull, 0x8862e76270f4f8f6ull},  {3, 0xdeadbeef186726feull, 0x752b873715e56d72ull},
    {4, 0xdeadbeef186726feull, 0x2d5e33d4a77eaf1dull},  {5, 0xdeadbeef186726feull, 0x3256ddf99283db11ull},
    {6, 0xdeadbeef186726feull, 0x450b83f2013a46f4ull},  {7, 0xdeadbeef186726feull, 0x4d65bdd0c55d3ee1ull},
    {8, 0xdeadbeef186726feull, 0x13d3c8c351324d93ull},  {9, 0xdeadbeef186726feull, 0x5a8eef6c79a033d7ull},
    {15, 0xdeadbeef186726feull, 0xb6621afd6c1f80dfull}, {16, 0xdeadbeef186726feull, 0x22d79c39c22b590cull},
    {17, 0xdeadbeef186726feull, 0xce7df93aa7663014ull}, {31, 0xdeadbeef186726feull, 0x3a4d573f2710ff11ull},
    {0, 0x0000000000000000ull, 0x0000000000000000ull},  {13, 0x0000000000000001ull, 0xc9393931f2e1bc6aull},
};

// Byte i holds i + 1, so the bytes differ from each other and a skipped or swapped one changes the
// hash.
std::vector<uint8_t> CountingBytes(size_t count)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(i + 1);
    return bytes;
}
} // namespace

TEST(MurmurHash2, MatchesReferenceVectors)
{
    for (const Murmur2Case& c : kMurmur2Cases)
    {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        // strlen leaves out the terminating zero, so only the visible characters are hashed.
        EXPECT_EQ(c.expected, MurmurHash2(c.text, static_cast<int32_t>(std::strlen(c.text)), c.seed));
    }
}

TEST(MurmurHash2, EmptyInputMixesTailAndLengthUnlikePlainMurmur2)
{
    // Seed times m for the empty tail, times m again for the length block,
    // then the avalanche; plain MurmurHash2 of nothing gives 0x106e08d9.
    const uint32_t m = 0x5bd1e995u;
    // Repeats the steps for empty input by hand, which shows where the value comes from. It is the
    // same 0xe37c4f59 that the table lists for this seed.
    uint32_t h = kMurmurHashSeedShaderState;
    h *= m; // empty tail: the mixed zero block is zero
    h *= m; // length 0 likewise
    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    EXPECT_EQ(h, MurmurHash2("", 0, kMurmurHashSeedShaderState));
    EXPECT_NE(0x106e08d9u, MurmurHash2("", 0, kMurmurHashSeedShaderState));
}

TEST(MurmurHash2, ReadsUnalignedData)
{
    const char* text = "The quick brown fox jumps over the lazy dog";
    const size_t length = std::strlen(text);
    // The 3 spare bytes make room for the largest offset. Offsets 1 to 3 cover all the misaligned
    // positions within a 4-byte word.
    std::vector<char> shifted(length + 3);
    for (size_t offset = 1; offset < 4; ++offset)
    {
        std::memcpy(shifted.data() + offset, text, length);
        EXPECT_EQ(0xe5809c92u, MurmurHash2(shifted.data() + offset, static_cast<int32_t>(length), kMurmurHashSeedShaderState));
    }
}

TEST(MurmurHash64, MatchesReferenceVectors)
{
    const std::vector<uint8_t> bytes = CountingBytes(32);
    for (const Murmur64Case& c : kMurmur64Cases)
    {
        SCOPED_TRACE(testing::Message() << "length " << c.length);
        EXPECT_EQ(c.expected, MurmurHash64(bytes.data(), c.length, c.seed));
    }
}

// Three 32-bit coordinates are hashed as 12 raw bytes, one full 8-byte block and a 4-byte tail.
// The inputs take in zeros, the largest value and a negative number.
TEST(MurmurHash64, CellGridMarkers)
{
    const uint64_t seed = 0xdeadbeef186726feull;
    const int32_t origin[3] = {0, 0, 0};
    const int32_t farthest[3] = {2147483647, 2147483647, 2147483647};
    const int32_t mixed[3] = {1, -2, 3};
    EXPECT_EQ(0x463564b6713e957bull, MurmurHash64(origin, sizeof(origin), seed));
    EXPECT_EQ(0x3555cd51212c1f9cull, MurmurHash64(farthest, sizeof(farthest), seed));
    EXPECT_EQ(0xd2ad8be2b102975aull, MurmurHash64(mixed, sizeof(mixed), seed));
}

TEST(MurmurHash64, ReadsUnalignedData)
{
    const std::vector<uint8_t> bytes = CountingBytes(31);
    std::vector<uint8_t> shifted(31 + 7);
    // Offsets 1 to 7 cover all the misaligned positions within an 8-byte block. The expected value
    // is the table's entry for length 31 with the same seed.
    for (size_t offset = 1; offset < 8; ++offset)
    {
        std::memcpy(shifted.data() + offset, bytes.data(), bytes.size());
        EXPECT_EQ(0x3a4d573f2710ff11ull, MurmurHash64(shifted.data() + offset, 31, 0xdeadbeef186726feull));
    }
}

// The null pointer proves the point: reading even one byte through it would normally crash the
// test.
TEST(MurmurHash, NegativeLengthReadsNothing)
{
    // Only the length itself enters the hash; no byte is read.
    EXPECT_EQ(0x03970995u, MurmurHash2(nullptr, -5, 7));
    EXPECT_EQ(0xb0f470f487e7e4fdull, MurmurHash64(nullptr, -5, 7));
}
