// Real-time matches: the answers' work in the match service, and the search
// without a matchmaker. Two processes meeting through the matchmaker program
// are the player's (MatchDemoRunTests): sides forked from this threaded test
// process do not always get through.
#include "Platform/Services/GameCenterPlugin.h"
#include "Platform/Services/RealTimeMatchPlugin.h"
#include "kits/platform-services/GameCenter_RTM.h"
#include "tests/kits/platform-services/ServicesTestSupport.h"

namespace RealTimeMatchTestsFile
{
using namespace ServicesTestSupport;

// The tests add handlers to the service's static actions, and those handlers capture locals by
// reference. The service is therefore reset after each test, while the base fixture's settings and
// database still stand.
class RealTimeMatch : public ServicesTest
{
protected:
    void TearDown() override
    {
        GameCenter_RTM::ResetForTests();
        ServicesTest::TearDown();
    }
};

TEST_F(RealTimeMatch, MatchAnswersKeepTheCurrentMatch)
{
    // Makes G:111 a known player. G:222 is left unknown on purpose, to show what a match does with
    // an id it cannot look up.
    GameCenterManager::HandleAnswer("OnUserInfoLoadedEvent", "G:111|One|One");
    GameCenter_RTM* service = GameCenter_RTM::instance();
    ASSERT_NE(service, nullptr);
    std::vector<bool> started;
    GameCenter_RTM::ActionMatchStarted.Add([&](const GK_RTM_MatchStartedResult& r) { started.push_back(r.IsSucceeded()); });
    int changes = 0;
    GK_PlayerConnectionState lastState = GK_PlayerConnectionState::Unknown;
    GameCenter_RTM::ActionPlayerStateChanged.Add(
        [&](const std::shared_ptr<GK_Player>&, GK_PlayerConnectionState state, const std::shared_ptr<GK_RTM_Match>& match)
        {
            ++changes;
            lastState = state;
            EXPECT_EQ(match, service->CurrentMatch());
        });
    // The text is the number of players still expected, the mark |%|, the player ids and
    // endofline. Here two are expected and none has joined.
    service->HandleAnswer("OnMatchStarted", "2|%|endofline");
    ASSERT_NE(service->CurrentMatch(), nullptr);
    EXPECT_EQ(service->CurrentMatch()->ExpectedPlayerCount(), 2);
    EXPECT_TRUE(service->CurrentMatch()->Players().empty());
    service->HandleAnswer("OnMatchStarted", "1|%|G:111|G:222|endofline");
    ASSERT_EQ(service->CurrentMatch()->Players().size(), 2u);
    EXPECT_EQ(service->CurrentMatch()->Players()[0]->Alias(), "One");
    // An unknown id keeps its place as a null entry, so the list still has two entries and its
    // users must check each for null.
    EXPECT_EQ(service->CurrentMatch()->Players()[1], nullptr);
    service->HandleAnswer("OnMatchPlayerStateChanged", "G:111|2");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(lastState, GK_PlayerConnectionState::Disconnected);
    // A failed start reports a result that did not succeed but leaves the current match alone.
    service->HandleAnswer("OnMatchStartFailed", "0|User Cancelled");
    EXPECT_NE(service->CurrentMatch(), nullptr);
    // With nobody expected and nobody listed the match is over, so the update clears it.
    service->HandleAnswer("OnMatchInfoUpdated", "0|%|endofline");
    EXPECT_EQ(service->CurrentMatch(), nullptr);
    // With no current match a player's state has nothing to belong to: the action is not raised
    // and the count stays at 1.
    service->HandleAnswer("OnMatchPlayerStateChanged", "G:111|1");
    EXPECT_EQ(changes, 1);
    // Malformed answers leave the match and raise nothing.
    service->HandleAnswer("OnMatchStarted", "two|%|endofline");
    service->HandleAnswer("OnMatchStarted", "3");
    // Two good starts and one failure make three entries; the two malformed texts added none.
    EXPECT_EQ(started, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(service->CurrentMatch(), nullptr);
    service->HandleAnswer("OnMatchStarted", "1|%|endofline");
    service->Disconnect();
    EXPECT_EQ(service->CurrentMatch(), nullptr);
}

TEST_F(RealTimeMatch, DataAndNearbyPlayersArriveWithTheirPlayers)
{
    GameCenter_RTM* service = GameCenter_RTM::instance();
    std::vector<uint8_t> received;
    // Starts as true, so that only a call of the handler with a null sender can make it false.
    bool senderKnown = true;
    GameCenter_RTM::ActionDataReceived.Add(
        [&](const std::shared_ptr<GK_Player>& sender, const std::vector<uint8_t>& bytes)
        {
            senderKnown = sender != nullptr;
            received = bytes;
        });
    // The bytes come as base64, here "deer". They are handed on even though nobody knows G:999.
    service->HandleAnswer("OnMatchDataReceived", "G:999|ZGVlcg==");
    EXPECT_FALSE(senderKnown);
    EXPECT_EQ(std::string(received.begin(), received.end()), "deer");
    int nearby = 0;
    GameCenter_RTM::ActionNearbyPlayerStateUpdated.Add([&](const std::shared_ptr<GK_Player>&, bool) { ++nearby; });
    service->HandleAnswer("OnNearbyPlayerInfoReceived", "G:5|1");
    service->HandleAnswer("OnNearbyPlayerInfoReceived", "G:5|1");
    EXPECT_EQ(service->NearbyPlayers().size(), 1u);
    service->HandleAnswer("OnNearbyPlayerInfoReceived", "G:5|0");
    EXPECT_TRUE(service->NearbyPlayers().empty());
    // Each of the three answers raises the action, though the repeated one adds no second entry to
    // the list.
    EXPECT_EQ(nearby, 3);
}

TEST_F(RealTimeMatch, WithoutAMatchmakerTheSearchFails)
{
    _initGameCenter();
    // Drops the sign-in's answers, so that the single answer counted below is the search's.
    TakeAnswers();
    _PAV_RTM_FindMatch(2, 2, "", "");
    const std::vector<Answer> answers = TakeAnswers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].method, "OnMatchStartFailed");
    EXPECT_EQ(answers[0].payload, "7|No matchmaker is set: the settings name none as host:port");
}

} // namespace RealTimeMatchTestsFile
