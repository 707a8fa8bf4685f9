// The matchmaker's and the players' messages come from the network: every
// layout read over any bytes must stay inside them, and a text or byte block
// it returns must fit its bound.
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Services/MatchWire.h"
#include "tests/fuzz/FuzzSupport.h"

namespace
{
void CheckMatchText(const std::string& text)
{
    if (text.size() > Services::kMaxMatchText)
        std::abort();
}

// The layout of each message, as the matchmaker and the client read it.
void ReadMatchMessage(const std::vector<uint8_t>& bytes)
{
    Services::MatchReader reader(bytes);
    switch (bytes[0])
    {
    case Services::kMatchFind:
        reader.U8();
        reader.U8();
        reader.I32();
        CheckMatchText(reader.Text());
        CheckMatchText(reader.Text());
        break;
    case Services::kMatchSend:
    {
        reader.U8();
        const int count = reader.U8();
        for (int i = 0; i < count && reader.Ok(); ++i)
            CheckMatchText(reader.Text());
        if (reader.Bytes().size() > Services::kMaxMatchBytes)
            std::abort();
        break;
    }
    case Services::kMatchStarted:
    case Services::kMatchUpdated:
    {
        reader.I32();
        const int count = reader.U8();
        for (int i = 0; i < count && reader.Ok(); ++i)
        {
            CheckMatchText(reader.Text());
            CheckMatchText(reader.Text());
        }
        if (bytes[0] == Services::kMatchUpdated)
        {
            CheckMatchText(reader.Text());
            reader.U8();
        }
        break;
    }
    case Services::kMatchData:
        CheckMatchText(reader.Text());
        if (reader.Bytes().size() > Services::kMaxMatchBytes)
            std::abort();
        break;
    default:
        break;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The message as received, then as each layout would read it.
    std::vector<uint8_t> bytes(data, data + size);
    ReadMatchMessage(bytes);
    for (const uint8_t id :
         {Services::kMatchFind, Services::kMatchSend, Services::kMatchStarted, Services::kMatchUpdated, Services::kMatchData})
    {
        bytes[0] = id;
        ReadMatchMessage(bytes);
    }
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzRuntime();
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}

FuzzSeeds VelkoFuzzSeeds()
{
    using namespace Services;
    MatchWriter find(kMatchFind), send(kMatchSend), started(kMatchStarted), updated(kMatchUpdated), received(kMatchData);
    find.U8(2).U8(2).I32(0).Text("G:One").Text("One");
    send.U8(0).U8(1).Text("G:Two").Bytes({'h', 'i'});
    started.I32(0).U8(1).Text("G:Two").Text("Two");
    updated.I32(0).U8(0).Text("G:Two").U8(2);
    received.Text("G:One").Bytes({'h', 'e', 'l', 'l', 'o'});
    // The peer-to-peer game's packages travel as a match's bytes: a sphere
    // at (1, 2) and one cut short.
    MatchWriter sphere(kMatchData), cut(kMatchData);
    sphere.Text("G:Two").Bytes({0x01, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40});
    cut.Text("G:Two").Bytes({0x01, 0, 0, 0, 0, 0});
    return {find.Data(), send.Data(), started.Data(), updated.Data(), received.Data(), sphere.Data(), cut.Data()};
}
