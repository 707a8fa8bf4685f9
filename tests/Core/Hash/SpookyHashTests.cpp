/*
 * Checks a 128-bit hash against published and separately computed results. ComputeHash128 takes
 * its two seeds through the same variables in which it returns the two halves of the hash, so the
 * tests set them afresh before an independent call and leave them alone to chain calls. The inputs
 * are counting bytes of up to 500, long enough to reach both the short and the long path of the
 * algorithm. Unaligned input must give the same result as aligned input, while hashing in pieces
 * must not be expected to match one call.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Core/Hash/SpookyHash.h"

namespace
{
// The reference test input: byte i holds i + 128.
std::vector<uint8_t> ReferenceBytes(size_t count)
{
    // The sum is cut to 8 bits, so the bytes run from 128 to 255 and go on from 0: byte 127 holds
    // 255 and byte 128 holds 0.
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(i + 128);
    return bytes;
}

// Low 32 bits of hash1 with both seeds 0 for lengths 0 to 31, as published
// with the algorithm.
const uint32_t kPublishedHash32[32] = {
    0x6bf50919, 0x70de1d26, 0xa2b37298, 0x35bc5fbf, 0x8223b279, 0x5bcb315e, 0x53fe88a1, 0xf9f1a233, 0xee193982, 0x54f86f29, 0xc8772d36,
    0x9ed60886, 0x5f23d1da, 0x1ed9f474, 0xf2ef0c89, 0x83ec01f9, 0xf274736c, 0x7e9ac0df, 0xc7aed250, 0xb1015811, 0xe23470f5, 0x48ac20c4,
    0xe2ab3cd5, 0x608f8363, 0xd0639e68, 0xc4e8e7ab, 0x863c7c5b, 0x4ea63579, 0x99ae8622, 0x170c658b, 0x149ba493, 0x027bca7c,
};

// One row gives the input length, the two seeds that go in and the two halves that must come out.
struct Hash128Case
{
    size_t length;
    // Most lengths appear once with zero seeds and once with nonzero ones, so a seed that is
    // dropped or swapped with the other shows up.
    uint64_t seed1, seed2;
    uint64_t hash1, hash2;
};

// Full 128-bit results from a separate implementation, across the short
// path's branches, the 191/192 switch and the long path's remainders.
const Hash128Case kHash128Cases[] = {
    {0, 0x0000000000000000ull, 0x0000000000000000ull, 0x232706fc6bf50919ull, 0x8b72ee65b4e851c7ull},
    {0, 0x0123456789abcdefull, 0xfedcba9876543210ull, 0x9650bc819f542799ull, 0xf0d126948b81e07full},
    {1, 0x0000000000000000ull, 0x0000000000000000ull, 0xa3bf77d970de1d26ull, 0x7585c07813503b1bull},
    {1, 0x0123456789abcdefull, 0xfedcba9876543210ull, 0xb45a80576a12350bull, 0x08ffe1ddf4e93d1bull},
    {7, 0x0000000000000000ull, 0x0000000000000000ull, 0x1db2ef15f9f1a233ull, 0x5ca241e95b7495e1ull},
    {7, 0x0123456789abcdefull, 0xfedcba9876543210ull, 0x5a27a897e75614d1ull, 0xd782295605eaca32ull},
    {8, 0x0000000000000000ull, 0x0000000000000000ull, 0x65314472ee193982ull, 0xef2a350432174b2aull},
    {8, 0x0123456789abcdefull, 0xfedcba9876543210ull, 0x4bde9c95812d61d3ull, 0x2a3ae358e60999f1ull},
    {12, 0x0000000000000000ull, 0x0000000000000000ull, 0xa8f791b35f23d1daull, 0xa13de5a092ad7b9eull},
    {12, 0x0123456789abcdefull, 0xfedcba9876543210ull, 0x19961abee7d78e80ull, 0x7d50b521ceed4142ull},
    {15, 0x0000000000000000ull, 0x0000000000000000ull, 0x68e09c3383ec01f9ull, 0x03fc84b7e6beb112ull},
    {15, 0x0123456789abcdefull, 0xfedcba9876543210ull, 0x21cd5dcc81b6ecc8ull, 0xaef4984fa0c205daull},
    {16, 0x0000000000000000ull, 0x0000000000000000ull, 0x8d4789b8f274736cull, 0x571fc8b06e34f05dull},
    {16, 0x0123456789abcdefull, 0xfedcba9876543210ull, 0x493fa3bf667514eaull, 0x476de1359b21b7bdull},
    {31, 0x0000000000000000ull, 0x0000000000000000ull, 0xf99c41b7027bca7cull, 0xb7f22776b43a1e77ull},
    {31, 0x0123456789abcdefull, 0xfedcba9876543210ull, 0x0c387ba4037418d6ull, 0x1064f9a7d13b448aull},
    {32, 0x0000000000000000ull, 0x0000000000000000ull, 0x8382f14fe5cfc8b6ull, 0x97bee62a5b8d415eull},
    {32, 0x0123456789abcdefull, 0xfedcba9876543210ull, 0xa4e3317139986223ull, 0x382fcd7743162cffull},
    {48, 0x0000000000000000ull, 0x0000000000000000ull, 0x39abf3dd390e5fdcull, 0xce330b467c0b8637ull},
    {48, 0x0123456789abcdefull, 0xfedcba9876543210ull, 0x67d016a185a87203ull, 0x2cefa26138d705a5ull},
    {95, 0x0000000000000000ull, 0x0000000000000000ull, 0x792b56723abae1cbull, 0xb490b0d4269e5fd1ull},
    {95, 0x0123456789abcdefull, 0xfedcba9876543210ull, 0xc74bfa17c83e0b8eull, 0x446ba5f9404db489ull},
    {96, 0x0000000000000000ull, 0x0000000000000000ull, 0x37d30c651499b81aull, 0x045532f32c53d362ull},
    {96, 0x0123456789abcdefull, 0xfedcba9876543210ull, 0xbe42ef3503c388fbull, 0x3d80eec18328812eull},
    {191, 0x0000000000000000ull, 0x0000000000000000ull, 0x57067b56e13d9e19ull, 0x2f4af0dc8be304d6ull},
    {191, 0x0123456789abcdefull, 0xfedcba9876543210ull, 0x00048f3f2814b6bcull, 0x714bbb0e1a7162dcull},
    {192, 0x0000000000000000ull, 0x0000000000000000ull, 0x246ed6ee77e012bdull, 0xd3aeed226839e477ull},
    {192, 0x0123456789abcdefull, 0xfedcba9876543210ull, 0x1d58c9181e4d0353ull, 0xf9be7682ec7143c3ull},
    {193, 0x0000000000000000ull, 0x0000000000000000ull, 0x2cc90c582d05114cull, 0x8d535d63e790b65cull},
    {193, 0x0123456789abcdefull, 0xfedcba9876543210ull, 0x47074611f337eba5ull, 0x9860594e96999119ull},
    {287, 0x0000000000000000ull, 0x0000000000000000ull, 0xae8b1714c22c642dull, 0x40c6aadcaa589c12ull},
    {287, 0x0123456789abcdefull, 0xfedcba9876543210ull, 0x2634f29f42912ac4ull, 0xa88d5b7b335e3eb6ull},
    {288, 0x0000000000000000ull, 0x0000000000000000ull, 0x4371099947880140ull, 0x34556b92bc6745a9ull},
    {288, 0x0123456789abcdefull, 0xfedcba9876543210ull, 0x2021e1b9c220e493ull, 0xeebca5e8eb845679ull},
    {500, 0x0000000000000000ull, 0x0000000000000000ull, 0x14b28c74d1169f87ull, 0x3c5d484ac930e8a4ull},
    {500, 0x0123456789abcdefull, 0xfedcba9876543210ull, 0x119baad09b6d064full, 0x751aee7c7f6ab72cull},
};
} // namespace

// The published list has only the low 32 bits of the first half, so this test says nothing about
// the upper bits or the second half. The full vectors in the next test cover those.
TEST(ComputeHash128, MatchesPublishedResults)
{
    const std::vector<uint8_t> bytes = ReferenceBytes(32);
    for (size_t length = 0; length < 32; ++length)
    {
        // The variables are declared inside the loop because the call overwrites them. Kept
        // outside, the result for one length would become the seed for the next.
        uint64_t h1 = 0, h2 = 0;
        ComputeHash128(bytes.data(), length, &h1, &h2);
        EXPECT_EQ(kPublishedHash32[length], static_cast<uint32_t>(h1)) << "length " << length;
    }
}

TEST(ComputeHash128, MatchesReferenceVectors)
{
    // 500 is the longest length in the table, and shorter rows hash the beginning of the same
    // buffer. On the long path it makes five 96-byte blocks with 20 bytes left over.
    const std::vector<uint8_t> bytes = ReferenceBytes(500);
    for (const Hash128Case& c : kHash128Cases)
    {
        SCOPED_TRACE(testing::Message() << "length " << c.length << " seed1 " << c.seed1);
        // The seeds are copied first, since the call writes its result over them and the table is
        // constant.
        uint64_t h1 = c.seed1, h2 = c.seed2;
        ComputeHash128(bytes.data(), c.length, &h1, &h2);
        EXPECT_EQ(c.hash1, h1);
        EXPECT_EQ(c.hash2, h2);
    }
}

// The aligned result is worked out first and serves as the expected value for all seven shifts.
TEST(ComputeHash128, ReadsUnalignedData)
{
    const std::vector<uint8_t> bytes = ReferenceBytes(500);
    std::vector<uint8_t> shifted(500 + 7);
    // 12 and 191 bytes stay on the short path and 500 takes the long one, so both are tried with
    // unaligned input.
    for (size_t length : {12u, 191u, 500u})
    {
        uint64_t a1 = 0, a2 = 0;
        ComputeHash128(bytes.data(), length, &a1, &a2);
        for (size_t offset = 1; offset < 8; ++offset)
        {
            // Only the bytes in use are copied. The 7 spare bytes of the buffer leave room for the
            // largest shift at the full 500 bytes.
            std::memcpy(shifted.data() + offset, bytes.data(), length);
            uint64_t b1 = 0, b2 = 0;
            ComputeHash128(shifted.data() + offset, length, &b1, &b2);
            EXPECT_EQ(a1, b1) << "length " << length << " offset " << offset;
            EXPECT_EQ(a2, b2) << "length " << length << " offset " << offset;
        }
    }
}

TEST(ComputeHash128, ChainingDiffersFromOneCall)
{
    // A fingerprint of pieces: zero seeds, each result seeds the next piece.
    const std::vector<uint8_t> bytes = ReferenceBytes(250);
    uint64_t h1 = 0, h2 = 0;
    ComputeHash128(bytes.data(), 100, &h1, &h2);
    // The variables still hold the hash of the first 100 bytes, which now acts as the seed for the
    // other 150. The result therefore depends on where the input was split and on the order of the
    // pieces.
    ComputeHash128(bytes.data() + 100, 150, &h1, &h2);
    EXPECT_EQ(0x0139d3fd4102269dull, h1);
    EXPECT_EQ(0x8f80064046d7f9bbull, h2);

    // The same 250 bytes in one call give a different hash. A fingerprint built from pieces can be
    // compared only with one built from the same pieces, and both values are fixed here so that
    // neither way changes unnoticed.
    uint64_t w1 = 0, w2 = 0;
    ComputeHash128(bytes.data(), 250, &w1, &w2);
    EXPECT_EQ(0x3ca34b6c91ebbc56ull, w1);
    EXPECT_EQ(0x3959b4b234ba3551ull, w2);
}
