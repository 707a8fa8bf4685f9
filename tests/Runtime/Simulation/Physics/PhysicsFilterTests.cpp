/*
 * Exercises the pair filter and the layer matrix as plain functions, without building a scene.
 * Packed filter words go in, and what comes back is compared: the result code with its pair flags,
 * the requests derived from a mask of supported messages, and a collider address carried inside
 * the words. The matrix checks read raw rows as well as answers, so they also pin down the bit
 * layout of a stored matrix.
 */
#include <gtest/gtest.h>

#include "Runtime/Simulation/Physics/PhysicsFilter.h"

namespace PhysicsFilterTestsFile
{
using namespace PhysicsFilter;
using PhysicsKit::FilterData;

namespace
{
// Words one and three carry the collider address and keep their defaults here, since the pair
// table varies just words zero and two.
FilterData Words(uint32_t word0, uint32_t word2)
{
    FilterData data;
    data.word0 = word0;
    data.word2 = word2;
    return data;
}

TEST(PhysicsFilterShader, PairFlagsTable)
{
    const uint32_t trigger = PhysicsKit::kFilterObjectTrigger;
    struct Case
    {
        const char* what;
        uint32_t attributes0, word0_0, word2_0, attributes1, word0_1, word2_1;
        bool layersIgnored, pairIgnored;
        uint32_t result, flags;
    } cases[] = {
        {"plain pair", 0, 0, kDynamicActor, 0, 0, kStaticActor, false, false, 0, 1025},
        {"trigger pair", trigger, 0, kStaticActor, 0, 0, kDynamicActor, false, false, 0, 20},
        {"requested stay", 0, kRequestTouchStay, kDynamicActor, 0, 0, kStaticActor, false, false, 0, 1025 | 0x21C},
        {"requested enter on trigger", trigger, kRequestTouchEnterExit, kStaticActor, 0, 0, kDynamicActor, false, false, 0, 20 | 0x214},
        {"layers ignored", 0, 0, kDynamicActor, 0, 0, kStaticActor, true, false, 2, 77},
        {"pair ignored", 0, 0, kDynamicActor, 0, 0, kStaticActor, false, true, 2, 77},
        {"no detection", 0, 0, kDynamicActor | kNoDetection, 0, 0, kStaticActor, false, false, 2, 77},
        {"continuous against static", 0, 0, kDynamicActor | kContinuousAgainstStatic, 0, 0, kStaticActor, false, false, 0, 1025 | 2049},
        {"continuous only static, other dynamic", 0, 0, kDynamicActor | kContinuousAgainstStatic, 0, 0, kDynamicActor, false, false, 0,
         1025},
        {"continuous dynamic against dynamic", 0, 0, kDynamicActor, 0, 0,
         kDynamicActor | kContinuousAgainstStatic | kContinuousAgainstDynamic, false, false, 0, 1025 | 2049},
        {"continuous dynamic against static", 0, 0, kStaticActor, 0, 0,
         kDynamicActor | kContinuousAgainstStatic | kContinuousAgainstDynamic, false, false, 0, 1025 | 2049},
    };
    for (const Case& c : cases)
    {
        // 77 is a marker, not a flag set: the cases with result 2 expect it back, which shows that
        // DecidePair leaves the flags unwritten when it drops a pair.
        uint32_t flags = 77;
        uint32_t result = DecidePair(c.attributes0, Words(c.word0_0, c.word2_0), c.attributes1, Words(c.word0_1, c.word2_1),
                                     c.layersIgnored, c.pairIgnored, flags);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(flags, c.flags) << c.what;
    }
}

TEST(PhysicsFilterShader, RequestedFlagsFromSupportedMessages)
{
    EXPECT_EQ(RequestedPairFlags(0), 0u);
    EXPECT_EQ(RequestedPairFlags(kMessageCollisionEnterExitBit), kRequestTouchEnterExit);
    // With both bits set the answer is exactly kRequestTouchStay. Nothing is lost by that, as the
    // table above gives it 0x21C, which contains the 0x214 of enter and exit.
    EXPECT_EQ(RequestedPairFlags(kMessageCollisionStayBit | kMessageCollisionEnterExitBit), kRequestTouchStay);
    EXPECT_EQ(RequestedPairFlags(kMessageTriggerStayBit), 0u);
}

TEST(PhysicsFilterShader, ColliderAddressRoundTripsThroughWordsOneAndThree)
{
    int object = 0;
    FilterData data;
    SetColliderWords(data, &object);
    EXPECT_EQ(ColliderOfWords(data), &object);
    EXPECT_EQ(ColliderOfWords(FilterData()), nullptr);
}

TEST(LayerCollisionMatrix, SetIsSymmetricAndShortStoredMatricesCollide)
{
    LayerCollisionMatrix matrix;
    matrix.Set(3, 5, false);
    EXPECT_FALSE(matrix.Collide(3, 5));
    EXPECT_FALSE(matrix.Collide(5, 3));
    // Row 3 keeps layer 5 in bit 5, so clearing it leaves 0xFFFFFFDF.
    EXPECT_EQ(matrix.Data()[3], ~(1u << 5));
    matrix.Set(4, 4, false);
    EXPECT_EQ(matrix.Data()[4], ~(1u << 4));

    // A stored matrix of four rows: the missing rows collide with everything.
    matrix.Load({0u, 0u, 0u, 0u});
    // Collide reads the row of its first argument, and Load does not mirror. Row 2 was loaded as
    // zero and row 9 was filled with ones, so the same two layers give different answers by order.
    EXPECT_FALSE(matrix.Collide(2, 9));
    EXPECT_TRUE(matrix.Collide(9, 2));
    EXPECT_TRUE(matrix.Collide(31, 31));
    // Forty rows are eight too many; Load keeps the first 32.
    std::vector<uint32_t> long_(40, 0u);
    matrix.Load(long_);
    EXPECT_FALSE(matrix.Collide(31, 0));
    EXPECT_EQ(matrix.Rows().size(), 32u);
}
} // namespace
} // namespace PhysicsFilterTestsFile
