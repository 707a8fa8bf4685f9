// Connection passwords: a client proves it knows the server's password by
// answering a fresh challenge with a keyed hash; the password itself never
// goes on the wire.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Platform/NetKit/NetKitPeer.h"
#include "tests/Support/NetworkTestObjects.h"

namespace
{
// Writes the high four bits of each byte first, so 0x5b becomes "5b", as digests are usually
// printed.
std::string Hex(const std::vector<uint8_t>& bytes)
{
    static const char* const kDigits = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : bytes)
        text += {kDigits[byte >> 4], kDigits[byte & 15]};
    return text;
}

// One try at joining: the password the client offers, and whether the server is expected to let it
// in.
struct PasswordCase
{
    const char* given;
    bool joins;
};
} // namespace

TEST(NetworkPassword, TheAnswerIsTheStandardKeyedHashOfTheChallenge)
{
    // A well-known HMAC-SHA-256 test vector with "Jefe" as the key, so the answer is held against
    // the standard and not against this code's own output.
    const std::string data = "what do ya want for nothing?";
    EXPECT_EQ(Hex(NetKit::PasswordAnswer("Jefe", reinterpret_cast<const uint8_t*>(data.data()), data.size())),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST(NetworkPassword, OnlyAClientWithTheRightPasswordJoinsAndTheOthersHearWhy)
{
    TestNetworkManager server;
    server->SetIncomingPassword("open sesame");
    EXPECT_TRUE(server->IsPasswordProtected());
    ASSERT_EQ(server->InitializeServer(4, 0), 0);

    // The second password lacks just the last letter, so a comparison that accepted a matching
    // beginning would show up here. Each case gets a new client, while the server stays the same.
    for (const PasswordCase& test : {PasswordCase{"", false}, PasswordCase{"open sesam", false},
                                     PasswordCase{"open sesame", true}})
    {
        SCOPED_TRACE(test.given);
        TestNetworkManager client;
        std::vector<std::string> heard;
        client->SetNotificationListener([&](const std::string& message, int argument, bool) {
            heard.push_back(message + " " + std::to_string(argument));
        });
        ASSERT_EQ(client->ClientConnect("127.0.0.1", server->GetPort(), test.given), 0);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        // Ends on a join, on any notification or after three seconds; the checks below tell these
        // apart.
        while (std::chrono::steady_clock::now() < deadline && !client->IsClient() && heard.empty())
        {
            server->NetworkUpdate();
            client->NetworkUpdate();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(client->IsClient(), test.joins);
        if (!test.joins)
        {
            // The full list is compared, so a refused client must hear exactly one message.
            EXPECT_EQ(heard, std::vector<std::string>{"OnFailedToConnect 23"});
        }
        client->Disconnect(0, true);
    }
    // Only the one who knew it became a player; a refused one never did.
    EXPECT_EQ(server->GetRefusedPacketCount(), 0);

    server->Disconnect(0, true);
    // Disconnecting also drops the password, so it has to be set again before the server is next
    // started.
    EXPECT_FALSE(server->IsPasswordProtected());
}
