#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Platform/NetKit/NetKitBitStream.h"
#include "Runtime/Media/Network/NetworkBitstreamPacker.h"

namespace NetworkBitstreamPackerTestsFile
{
using NetKit::BitStream;

// One view's state: every kind of value the packer carries.
struct State
{
    bool flag = false;
    uint8_t byte = 0;
    int32_t number = 0;
    float speed = 0;
    float position[3] = {};
    float rotation[4] = {0, 0, 0, 1};
    NetworkViewID target;

    void Serialize(NetworkBitstreamPacker& packer)
    {
        packer.SerializeBool(flag);
        packer.SerializeByte(byte);
        packer.SerializeInt(number);
        packer.SerializeFloat(speed, 0.1f);
        packer.SerializeVector3(position, 0.01f);
        packer.SerializeQuaternion(rotation, 0.001f);
        packer.SerializeViewID(target);
    }
    bool operator==(const State& o) const
    {
        return flag == o.flag && byte == o.byte && number == o.number && speed == o.speed &&
               std::memcmp(position, o.position, sizeof position) == 0 &&
               std::memcmp(rotation, o.rotation, sizeof rotation) == 0 && target == o.target;
    }
};

// 1 bool byte, 1 byte, 4 int, 4 float, 12 vector, 16 quaternion, 12 identifier.
const size_t kStateBytes = 50;

// Sends a sequence of states in delta mode, each against the baseline the
// previous pass left on both sides, and checks what arrives and its cost.
struct DeltaStep
{
    const char* name;
    void (*change)(State&);
    size_t bits;       // bits on the wire
    bool changed;
};

TEST(NetworkBitstreamPacker, DeltaRoundTripsAgainstTheBaseline)
{
    const DeltaStep steps[] = {
        // From an all-zero baseline: every field but the zero ones goes out.
        {"first", [](State& s) { s.flag = true; s.number = 7; s.rotation[3] = 1; s.target = NetworkViewID::MakeAllocated(60); },
         1 + 1 + 33 + 1 + 3 + 3 + 33 + 17, true},
        {"nothing moves", [](State&) {}, 1 + 1 + 1 + 1 + 3 + 4 + 1, false},
        {"speed within its delta", [](State& s) { s.speed = 0.05f; }, 1 + 1 + 1 + 1 + 3 + 4 + 1, false},
        {"speed drifts past it", [](State& s) { s.speed = 0.11f; }, 1 + 1 + 1 + 33 + 3 + 4 + 1, true},
        {"one axis and the byte", [](State& s) { s.position[1] = 2; s.byte = 9; }, 1 + 9 + 1 + 1 + 35 + 4 + 1, true},
        {"bool flips alone", [](State& s) { s.flag = false; }, 1 + 1 + 1 + 1 + 3 + 4 + 1, true},
        {"identifier to a scene one", [](State& s) { s.target = NetworkViewID::MakeScene(2000); }, 1 + 1 + 1 + 1 + 3 + 4 + 33, true},
    };
    State sender, receiver;
    std::vector<uint8_t> senderBase, receiverBase;
    for (const DeltaStep& step : steps)
    {
        State previousSent = sender;
        step.change(sender);
        BitStream stream;
        std::vector<uint8_t> senderNext;
        NetworkBitstreamPacker pack(stream, &senderNext, senderBase.data(), senderBase.size(), false);
        sender.Serialize(pack);
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), step.bits) << step.name;
        EXPECT_EQ(pack.HasChanged(), step.changed) << step.name;
        EXPECT_EQ(senderNext.size(), kStateBytes) << step.name;

        BitStream wire(stream.GetData(), stream.GetNumberOfBytesUsed());
        std::vector<uint8_t> receiverNext;
        NetworkBitstreamPacker unpack(wire, &receiverNext, receiverBase.data(), receiverBase.size(), true);
        receiver.Serialize(unpack);
        EXPECT_TRUE(unpack.IsOk()) << step.name;
        EXPECT_EQ(receiverNext, senderNext) << step.name;

        // A float within its delta arrives as the last value sent, not the new one.
        State expected = sender;
        if (std::string(step.name) == "speed within its delta")
            expected.speed = previousSent.speed;
        EXPECT_TRUE(receiver == expected) << step.name;
        senderBase = senderNext;
        receiverBase = receiverNext;
    }
}

TEST(NetworkBitstreamPacker, PlainRoundTripWritesEverything)
{
    State sent;
    sent.flag = true;
    sent.byte = 200;
    sent.number = -5;
    sent.speed = 3.25f;
    sent.position[2] = -1;
    sent.target = NetworkViewID::MakeScene(3);
    BitStream stream;
    auto pack = NetworkBitstreamPacker::NetworkBitstreamPackerNoDelta(stream, false);
    sent.Serialize(pack);
    EXPECT_TRUE(pack.HasChanged());
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 1u + 8 + 32 + 32 + 96 + 128 + 16);

    State received;
    auto unpack = NetworkBitstreamPacker::NetworkBitstreamPackerNoDelta(stream, true);
    received.Serialize(unpack);
    EXPECT_TRUE(unpack.IsOk());
    EXPECT_TRUE(received == sent);
}

TEST(NetworkBitstreamPacker, FloatChangeRules)
{
    struct FloatCase
    {
        float previous, value;
        bool changed;
    } cases[] = {
        {1.0f, 1.25f, false},   // exactly the delta (0.25 is exact in binary)
        {1.0f, 1.26f, true},
        {1.0f, std::numeric_limits<float>::quiet_NaN(), true},
        {0.0f, -0.3f, true},
    };
    for (const FloatCase& c : cases)
    {
        BitStream stream;
        std::vector<uint8_t> next;
        float value = c.value;
        NetworkBitstreamPacker pack(stream, &next, reinterpret_cast<const uint8_t*>(&c.previous), 4, false);
        pack.SerializeFloat(value, 0.25f);
        EXPECT_EQ(pack.HasChanged(), c.changed) << c.previous << " -> " << c.value;
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), c.changed ? 33u : 1u);
    }
}

TEST(NetworkBitstreamPacker, EmptyStreamFallsBackToTheBaseline)
{
    State base;
    base.flag = true;
    base.number = 42;
    base.speed = 1.5f;
    base.target = NetworkViewID::MakeAllocated(77);
    BitStream baseStream;
    std::vector<uint8_t> baseline;
    NetworkBitstreamPacker write(baseStream, &baseline, nullptr, 0, false);
    base.Serialize(write);

    BitStream empty;
    State received;
    received.flag = false;
    std::vector<uint8_t> next;
    NetworkBitstreamPacker read(empty, &next, baseline.data(), baseline.size(), true);
    received.Serialize(read);
    EXPECT_FALSE(read.IsOk());
    EXPECT_EQ(received.number, 42);
    EXPECT_EQ(received.speed, 1.5f);
    EXPECT_EQ(received.target, base.target);
    // A bool has no change bit: it keeps its own value and stores that.
    EXPECT_FALSE(received.flag);
    EXPECT_EQ(next[0], 0);
    EXPECT_EQ(next.size(), baseline.size());
}

TEST(NetworkBitstreamPacker, CutValueKeepsTheOldOneAndACutIdentifierBecomesNone)
{
    BitStream stream;
    stream.Write1();            // integer changed, but its bits are missing
    stream.WriteBitsFromInt(0, 8);
    int32_t number = 5;
    std::vector<uint8_t> next;
    NetworkBitstreamPacker read(stream, &next, nullptr, 0, true);
    read.SerializeInt(number);
    EXPECT_FALSE(read.IsOk());
    EXPECT_EQ(number, 5);

    BitStream idStream;
    idStream.Write1();
    NetworkViewID id = NetworkViewID::MakeAllocated(3);
    NetworkBitstreamPacker readId(idStream, &next, nullptr, 0, true);
    readId.SerializeViewID(id);
    EXPECT_FALSE(readId.IsOk());
    EXPECT_TRUE(id.IsNone());
}
} // namespace NetworkBitstreamPackerTestsFile
