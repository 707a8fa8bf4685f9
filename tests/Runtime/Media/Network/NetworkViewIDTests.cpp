/*
 * Pins down how network view identifiers are packed into bits and how blocks of numbers are handed
 * out to peers. An identifier is a level prefix, a number and a type; the first tests write it to
 * a bit stream, read it back and check sizes, exact bits, refusals and short input. The allocator
 * tests then play server and client by hand: the server allocates a batch to an owner, the client
 * is fed the batch numbers, and single identifiers are drawn from them. No connection is involved,
 * so the order of the calls in each test is the whole protocol.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/NetKit/NetKitBitStream.h"
#include "Runtime/Media/Network/NetworkViewID.h"
#include "Runtime/Media/Network/NetworkViewIDAllocator.h"

namespace NetworkViewIDTestsFile
{
using NetKit::BitStream;

struct CompactCase
{
    NetworkViewID id;
    size_t bits;
    NetworkViewID readBack;
};

TEST(NetworkViewID, CompactFormSizesAndRoundTrips)
{
    // The values sit on the edges of the two forms. A scene identifier fits 16 bits up to prefix
    // 15 and number 1023; 1024 or prefix 16 needs 32. An allocated one changes over between 16383
    // and 16384.
    const CompactCase cases[] = {
        {{15, 1023, 1}, 16, {15, 1023, 1}},
        {{0, 1024, 1}, 32, {0, 1024, 1}},
        {{32767, 16383, 1}, 32, {32767, 16383, 1}},
        {{16, 5, 1}, 32, {16, 5, 1}},
        {{0, 16383, 0}, 16, {0, 16383, 0}},
        {{0, 16384, 0}, 32, {0, 16384, 0}},
        {{0, 536870911, 0}, 32, {0, 536870911, 0}},
        // Any type but 0 is written as a scene identifier and reads back as one.
        {{3, 9, 7}, 16, {3, 9, 1}},
        {{0, 0, 0}, 16, {0, 0, 0}},
    };
    for (const CompactCase& c : cases)
    {
        BitStream stream;
        ASSERT_TRUE(c.id.WriteCompact(stream)) << c.id.Describe();
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), c.bits) << c.id.Describe();
        // Starts with values no case uses, so a field the read leaves untouched shows up as a
        // mismatch.
        NetworkViewID read{9, 9, 9};
        ASSERT_TRUE(read.ReadCompact(stream)) << c.id.Describe();
        EXPECT_EQ(read, c.readBack) << c.id.Describe();
        EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
    }
}

TEST(NetworkViewID, CompactFormWireBits)
{
    // Allocated 5 in the short form: 0, 1, then 5 in 14 bits (low byte whole, then 6 low bits).
    BitStream stream;
    NetworkViewID::MakeAllocated(5).WriteCompact(stream);
    // Put together, 01 00000101 000000 falls into the bytes 01000001 and 01000000.
    ASSERT_EQ(stream.GetNumberOfBytesUsed(), 2u);
    EXPECT_EQ(stream.GetData()[0], 0x41); // 01 000001
    EXPECT_EQ(stream.GetData()[1], 0x40); // 01 000000
}

TEST(NetworkViewID, IdentifiersBeyondTheFormAreRefused)
{
    // Each goes one past a limit of the long form: scene number 16383, prefix 32767, allocated
    // number 536870911.
    const NetworkViewID refused[] = {{0, 16384, 1}, {32768, 1, 1}, {0, 536870912, 0}};
    for (const NetworkViewID& id : refused)
    {
        BitStream stream;
        EXPECT_FALSE(id.WriteCompact(stream)) << id.Describe();
        // A refusal must come before the first bit is written, or the stream would hold half an
        // identifier.
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), 0u);
    }
}

TEST(NetworkViewID, ShortStreamsFailWithNone)
{
    BitStream fifteen;
    // One bit less than the shortest form. The identifier starts out set, so finding it empty
    // shows that a failed read clears it.
    fifteen.WriteBitsFromInt(0x7FFF, 15);
    NetworkViewID id{1, 2, 1};
    EXPECT_FALSE(id.ReadCompact(fifteen));
    EXPECT_TRUE(id.IsNone());

    // A long form cut after 16 bits consumes its two leading bits and fails.
    BitStream cut;
    // 100000 is above 16383 and takes the 32-bit form, so two bytes hold only half of it.
    NetworkViewID::MakeAllocated(100000).WriteCompact(cut);
    BitStream first16(cut.GetData(), 2);
    EXPECT_FALSE(id.ReadCompact(first16));
    EXPECT_TRUE(id.IsNone());
    EXPECT_EQ(first16.GetReadOffset(), 2u);
}

TEST(NetworkViewID, Describe)
{
    EXPECT_EQ(NetworkViewID({4, 12, 1}).Describe(), "SceneID: 12 Level Prefix: 4");
    EXPECT_EQ(NetworkViewID({0, 12, 0}).Describe(), "AllocatedID: 12");
    EXPECT_EQ(NetworkViewID({4, 12, 2}).Describe(), "AllocatedID: 12");
}

struct AllocatorCase
{
    const char* name;
    uint32_t number;
    int serverOwner; // owner as the server sees it
    int clientOwner; // owner as client 1 (holding batches 1 and 2) sees it
};

TEST(NetworkViewIDAllocator, OwnersOnServerAndClient)
{
    NetworkViewIDAllocator server;
    server.Initialize(50, 100, 0, -1);
    server.AddAvailableBatch(server.AllocateBatch(0));
    EXPECT_EQ(server.AllocateBatch(1), 1u);
    EXPECT_EQ(server.AllocateBatch(1), 2u);
    EXPECT_EQ(server.AllocateBatch(2), 3u);

    NetworkViewIDAllocator client;
    client.Initialize(50, 100, 0, 1);
    client.FeedAvailableBatch(1);
    client.FeedAvailableBatch(2);

    // With 50 numbers to a batch the batch is the number divided by 50: 149 falls in batch 2, 150
    // in batch 3, 400 in batch 8. The server answers -1 for a batch it never gave out; the client
    // knows only its own batches and answers 0 for the rest.
    const AllocatorCase cases[] = {
        {"server's batch 0", 3, 0, 0},
        {"client's first batch", 50, 1, 1},
        {"client's second batch", 149, 1, 1},
        {"another client's batch", 150, 2, 0},
        {"beyond every batch", 400, -1, 0},
    };
    for (const AllocatorCase& c : cases)
    {
        EXPECT_EQ(server.FindOwner(NetworkViewID::MakeAllocated(c.number)), c.serverOwner) << c.name;
        EXPECT_EQ(client.FindOwner(NetworkViewID::MakeAllocated(c.number)), c.clientOwner) << c.name;
    }
    EXPECT_EQ(client.FindOwner(NetworkViewID::MakeScene(3)), 0);
}

TEST(NetworkViewIDAllocator, ServerBatchZeroSkipsNumberZero)
{
    NetworkViewIDAllocator server;
    server.AddAvailableBatch(server.AllocateBatch(0));
    NetworkViewID first = server.AllocateViewID();
    EXPECT_EQ(first, NetworkViewID::MakeAllocated(1));
    NetworkViewID last;
    // Batch 0 covers 0 to 49. Number 1 is already taken, so 48 more draws end at 49 and the next
    // one finds nothing.
    for (int i = 0; i < 48; ++i)
        last = server.AllocateViewID();
    EXPECT_EQ(last, NetworkViewID::MakeAllocated(49));
    EXPECT_TRUE(server.AllocateViewID().IsNone());
}

TEST(NetworkViewIDAllocator, ClientRefillsOnlyBelowTheMinimum)
{
    NetworkViewIDAllocator client;
    client.Initialize(50, 100, 0, 1);
    client.FeedAvailableBatch(1);
    client.FeedAvailableBatch(2);
    // Two batches make 100 numbers, exactly the minimum. One draw leaves 99 and calls for a batch;
    // counting that one as pending brings the total to 149, so nothing more is asked for.
    EXPECT_EQ(client.ShouldRequestMoreBatches(), 0);
    EXPECT_EQ(client.AllocateViewID(), NetworkViewID::MakeAllocated(50));
    EXPECT_EQ(client.ShouldRequestMoreBatches(), 1);
    client.PendingBatches() += 1;
    EXPECT_EQ(client.ShouldRequestMoreBatches(), 0);

    NetworkViewIDAllocator empty;
    empty.Initialize(30, 100, 0, 1);
    // 100 divided by 30 is rounded up to 4. A batch size of 0 must not be divided by, and still
    // yields a request for one.
    EXPECT_EQ(empty.ShouldRequestMoreBatches(), 4);
    empty.Initialize(0, 100, 0, 1);
    EXPECT_EQ(empty.ShouldRequestMoreBatches(), 1);
}
} // namespace NetworkViewIDTestsFile
