// Real-time matches: the answers' work in the match service, and a match
// between two processes through the matchmaker program on loopback.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

#include "Platform/Services/GameCenterPlugin.h"
#include "Platform/Services/RealTimeMatchPlugin.h"
#include "kits/platform-services/GameCenter_RTM.h"
#include "tests/kits/platform-services/ServicesTestSupport.h"

namespace RealTimeMatchTestsFile
{
using namespace ServicesTestSupport;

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
    service->HandleAnswer("OnMatchStarted", "2|%|endofline");
    ASSERT_NE(service->CurrentMatch(), nullptr);
    EXPECT_EQ(service->CurrentMatch()->ExpectedPlayerCount(), 2);
    EXPECT_TRUE(service->CurrentMatch()->Players().empty());
    service->HandleAnswer("OnMatchStarted", "1|%|G:111|G:222|endofline");
    ASSERT_EQ(service->CurrentMatch()->Players().size(), 2u);
    EXPECT_EQ(service->CurrentMatch()->Players()[0]->Alias(), "One");
    EXPECT_EQ(service->CurrentMatch()->Players()[1], nullptr);
    service->HandleAnswer("OnMatchPlayerStateChanged", "G:111|2");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(lastState, GK_PlayerConnectionState::Disconnected);
    service->HandleAnswer("OnMatchStartFailed", "0|User Cancelled");
    EXPECT_NE(service->CurrentMatch(), nullptr);
    service->HandleAnswer("OnMatchInfoUpdated", "0|%|endofline");
    EXPECT_EQ(service->CurrentMatch(), nullptr);
    service->HandleAnswer("OnMatchPlayerStateChanged", "G:111|1");
    EXPECT_EQ(changes, 1);
    // Malformed answers leave the match and raise nothing.
    service->HandleAnswer("OnMatchStarted", "two|%|endofline");
    service->HandleAnswer("OnMatchStarted", "3");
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
    bool senderKnown = true;
    GameCenter_RTM::ActionDataReceived.Add(
        [&](const std::shared_ptr<GK_Player>& sender, const std::vector<uint8_t>& bytes)
        {
            senderKnown = sender != nullptr;
            received = bytes;
        });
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
    EXPECT_EQ(nearby, 3);
}

// One side of a match in a process of its own: signs in as `alias`, finds a
// match, sends its greeting and waits for the other's.
int RunMatchSide(const std::string& alias, const std::string& database, uint16_t port)
{
    Services::GetServicesSettings().playerAlias = alias;
    Services::GetServicesSettings().databasePath = database;
    Services::GetServicesSettings().matchmaker = "127.0.0.1:" + std::to_string(port);
    Services::CloseServicesStore();
    TakeAnswers();
    _initGameCenter();
    _PAV_RTM_FindMatch(2, 2, "", "");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool started = false;
    while (std::chrono::steady_clock::now() < until)
    {
        Services::PumpRealTimeMatch();
        for (const Answer& answer : TakeAnswers())
        {
            if (answer.method == "OnMatchStartFailed")
                return 3;
            if (answer.method == "OnMatchStarted")
            {
                if (answer.payload.find("|%|G:") == std::string::npos)
                    return 4;
                started = true;
                const std::string hello = "hello from " + alias;
                PAV_RTM_SendDataToAll(Services::Base64Encode(reinterpret_cast<const uint8_t*>(hello.data()), hello.size()).c_str(), 0);
            }
            if (answer.method == "OnMatchDataReceived")
            {
                const size_t bar = answer.payload.find('|');
                std::vector<uint8_t> bytes;
                if (!started || bar == std::string::npos || !Services::Base64Decode(answer.payload.substr(bar + 1), bytes))
                    return 5;
                const std::string text(bytes.begin(), bytes.end());
                if (text != "hello from " + std::string(alias == "One" ? "Two" : "One") ||
                    answer.payload.substr(0, bar) != (alias == "One" ? "G:Two" : "G:One"))
                    return 6;
                Services::CloseRealTimeMatch();
                return 0;
            }
        }
        usleep(2000);
    }
    return 7;
}

// The matchmaker program, started on any free port; its process and port.
struct MatchmakerProcess
{
    pid_t pid = -1;
    unsigned port = 0;

    MatchmakerProcess()
    {
        int out[2];
        if (pipe(out) != 0)
            return;
        pid = fork();
        if (pid == 0)
        {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            execl(VELKO_MATCHMAKER_PROGRAM, VELKO_MATCHMAKER_PROGRAM, "-port", "0", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        FILE* reader = fdopen(out[0], "r");
        if (reader == nullptr || std::fscanf(reader, "matchmaker listening on %u", &port) != 1)
            port = 0;
        if (reader != nullptr)
            std::fclose(reader);
    }
    ~MatchmakerProcess()
    {
        if (pid > 0)
        {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

TEST_F(RealTimeMatch, TwoProcessesMeetThroughTheMatchmakerAndExchangeBytes)
{
    MatchmakerProcess matchmaker;
    ASSERT_NE(matchmaker.port, 0u);
    std::vector<pid_t> sides;
    for (const char* alias : {"One", "Two"})
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            _exit(RunMatchSide(alias, (m_Folder / (std::string(alias) + ".sqlite")).string(), uint16_t(matchmaker.port)));
        sides.push_back(child);
    }
    for (const pid_t side : sides)
    {
        int status = 0;
        ASSERT_EQ(waitpid(side, &status, 0), side);
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "a side ended with " << WEXITSTATUS(status);
    }
}

TEST_F(RealTimeMatch, WithoutAMatchmakerTheSearchFails)
{
    _initGameCenter();
    TakeAnswers();
    _PAV_RTM_FindMatch(2, 2, "", "");
    const std::vector<Answer> answers = TakeAnswers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].method, "OnMatchStartFailed");
    EXPECT_EQ(answers[0].payload, "7|No matchmaker is set: the settings name none as host:port");
}

} // namespace RealTimeMatchTestsFile
