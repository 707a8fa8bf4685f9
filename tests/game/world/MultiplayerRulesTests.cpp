// The multiplayer game's score, markers and connection tester lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/multiplayer/MultiplayerRules.h"

namespace
{
// Checks the score as a number and as text, then the ratings alone, then the lines that report
// each part.
TEST(MultiplayerScore, PartsAreCappedAndTheLineShowsTheWholePartAndRating)
{
    struct Case
    {
        float traveled;
        int32_t powers, skills, enemies;
        float total;
        const char* line;
    };
    // Each of the four parts gives at most 25 points, reached at 50000 traveled, 10 powers, 4
    // skills and 200 enemies. The first row is 12.5 + 10 + 12.5 + 12.5 = 47.5. The second is past
    // two caps and stays at 25 + 25 = 50.
    const Case cases[] = {
        {25000, 4, 2, 100, 47.5f, "You scored 47 out of 100. \nPretty good."},
        {60000, 0, 0, 300, 50.0f, "You scored 50 out of 100. \nPretty good."},
        {50000, 10, 4, 200, 100.0f, "You scored 100 out of 100. \nYOU MUST BE THE VARNHOLT."},
        {0, 0, 0, 0, 0.0f, "You scored 0 out of 100. \n"},
        {2000, 0, 0, 0, 1.0f, "You scored 1 out of 100. \nOuch."},
        // Between 99 and 100 there is no rating.
        {49800, 10, 4, 200, 99.9f, "You scored 99 out of 100. \n"},
    };
    for (const Case& c : cases)
    {
        const GameOverScore score = ScoreGameOver(c.traveled, c.powers, c.skills, c.enemies);
        EXPECT_NEAR(score.total, c.total, 1e-3f) << c.traveled;
        // The line cuts the fraction off for display but rates the uncut total: 99.9 reads as 99
        // yet gets no rating, though an exact 99 has one.
        EXPECT_EQ(ScoreLine(score.total), c.line) << c.traveled;
    }
    struct Rating
    {
        float score;
        const char* rating;
    };
    // A rating includes its upper end: 30 is still the lowest one and 30.5 already the next.
    // Scores below 0 or above 100 get an empty string, not a null pointer.
    const Rating ratings[] = {{-1, ""},           {30, "Ouch."},      {30.5f, "You did OK..."}, {40, "You did OK..."},
                              {65, "Nice work."}, {75, "Very nice!"}, {90, "You're a master!"}, {99, "Absolutely amazing!"},
                              {100.5f, ""}};
    for (const Rating& r : ratings)
        EXPECT_STREQ(ScoreRating(r.score), r.rating) << r.score;
    // A half rounds up here, 1234.5 to 1235. A distance that rounds to 0 prints no digit at all,
    // which leaves two spaces in the next line's text.
    EXPECT_EQ(TraveledLine(1234.5f), "You traveled 1235 meters.");
    EXPECT_EQ(TraveledLine(0.2f), "You traveled  meters.");
    EXPECT_EQ(PowersLine(3), "You found 3 of 10 powers.");
    EXPECT_EQ(SkillsLine(2), "You found 2 of 4 skills.");
    EXPECT_EQ(EnemiesLine(7), "You collectively killed 7 enemies.");
}

TEST(SharedObjectRole, OnlyObjectsTheHostMadeThroughTheNetworkAreTheHosts)
{
    struct Case
    {
        bool isServer;
        bool isClient;
        bool hasView;
        SharedObjectRole role;
    };
    // Neither a view without a connection nor a connection without a view is enough: the object
    // stays local unless it has both, and then the peer's side decides between host and client.
    for (const Case& c : {Case{false, false, false, SharedObjectRole::kLocal}, Case{false, false, true, SharedObjectRole::kLocal},
                          Case{true, false, false, SharedObjectRole::kLocal}, Case{false, true, false, SharedObjectRole::kLocal},
                          Case{true, false, true, SharedObjectRole::kHost}, Case{false, true, true, SharedObjectRole::kClient}})
    {
        SCOPED_TRACE(testing::Message() << c.isServer << c.isClient << c.hasView);
        EXPECT_EQ(SharedObjectRoleOf(c.isServer, c.isClient, c.hasView), c.role);
    }
}

// Update compares the two positions with what is already showing and returns only the changes as
// bits, so a caller can switch markers without tracking them itself.
TEST(PartnerMarkers, EachCrossingChangesAMarkerOnce)
{
    using M = PartnerMarkers;
    struct Step
    {
        float partnerX;
        uint32_t changes;
    };
    // This deer stands at 100.
    const Step steps[] = {
        {80.0f, M::kNone},     // exactly 20 to the left: no arrow
        {79.9f, M::kLeftOn},   // past it
        {70.0f, M::kNone},     // still out there
        {80.1f, M::kLeftOff},  // back within
        {120.5f, M::kRightOn}, //
        {96.5f, M::kRightOff | M::kNameOn},
        {96.0f, M::kNone},    // exactly 4 away: the name stays
        {95.9f, M::kNameOff}, //
        {104.0f, M::kNone},   // exactly 4 away again: the name stays off
    };
    // One object goes through all the steps, so their order matters: 70 changes nothing only
    // because 79.9 has already turned the left arrow on.
    M markers;
    // One call can report two changes: going from 120.5 to 96.5 brings the partner from 20.5 to
    // 3.5 away, which takes the right arrow off and puts the name on.
    for (const Step& step : steps)
        EXPECT_EQ(markers.Update(step.partnerX, 100.0f), step.changes) << step.partnerX;
    // Puts the left arrow up again, so that losing the partner has something to take down. The
    // second loss finds nothing showing and reports no change.
    markers.Update(0.0f, 100.0f);
    EXPECT_EQ(markers.Lost(), uint32_t(M::kLeftOff));
    EXPECT_EQ(markers.Lost(), uint32_t(M::kNone));
}

// Each GUI pass shows the three lines in order, then runs the test again
// until it has its final result.
TEST(ConnectionTestLines, EachGuiPassShowsTheThreeLinesAndTestsUntilDone)
{
    ConnectionTestLines lines;
    std::vector<std::string> shown;
    int tests = 0;
    // Stands in for one GUI pass: the first callback collects the lines in the order drawn, the
    // second counts the requests to run the test.
    auto pass = [&] { lines.GuiPass([&](const std::string& line) { shown.push_back(line); }, [&] { ++tests; }); };
    pass();
    EXPECT_EQ(shown,
              (std::vector<std::string>{"Current Status: Testing network connection capabilities.", "Test result : Test in progress", ""}));
    EXPECT_EQ(tests, 1);
    // Result 2 is final, so this ends the testing; the probe is passed but its value plays no part
    // in the lines expected below.
    lines.Pass(2, 0.0f, [] { return -1; });
    // Without this the next comparison would also see the first pass's three lines.
    shown.clear();
    pass();
    EXPECT_EQ(shown, (std::vector<std::string>{"Current Status: Done testing", "Test result : Directly connectable public IP address.",
                                               "NAT punchthrough not needed"}));
    EXPECT_EQ(tests, 1) << "done, the pass shows the lines and tests no more";
}

TEST(ConnectionTestLines, ABlockedPortProbesForTenSecondsThenAdvisesNat)
{
    ConnectionTestLines lines;
    int probes = 0;
    auto probe = [&]
    {
        ++probes;
        return -1;
    };
    // The first blocked result starts the probe at once and hands back what the probe returned.
    EXPECT_EQ(lines.Pass(3, 1.0f, probe), -1);
    EXPECT_EQ(lines.testStatus, "Testing if blocked public IP can be circumvented");
    EXPECT_EQ(lines.testMessage, "Non-connectable public IP address (port 9999 blocked), running a server is impossible.");
    EXPECT_FALSE(lines.doneTesting);
    lines.Pass(3, 6.0f, probe);
    // The wait began at 1.0, so 11.0 is exactly ten seconds later and still not enough; the time
    // has to be past it, as 11.5 is.
    lines.Pass(3, 11.0f, probe);
    EXPECT_FALSE(lines.doneTesting);
    lines.Pass(3, 11.5f, probe);
    // The probe ran on the first pass alone; the later ones only watched the clock.
    EXPECT_EQ(probes, 1);
    EXPECT_TRUE(lines.doneTesting);
    EXPECT_TRUE(lines.useNat);
    EXPECT_EQ(lines.testStatus, "Done testing");
    EXPECT_EQ(lines.shouldEnableNatMessage, "When starting a server the NAT punchthrough feature should be enabled (useNat parameter)");

    struct Case
    {
        int32_t result;
        bool done;
        const char* message;
    };
    // An undetermined result leaves the test running, while a failure to determine ends it. Result
    // 0 has no message of its own and falls to the error text, which names the result and also
    // leaves the test unfinished.
    const Case cases[] = {
        {-2, true, "Problem determining NAT capabilities"},
        {-1, false, "Undetermined NAT capabilities"},
        {2, true, "Directly connectable public IP address."},
        {0, false, "Error in test routine, got PrivateIPNoNATPunchthrough"},
        {6, true,
         "Limited NAT punchthrough capabilities. Cannot connect to all types of NAT servers. Running a server is ill "
         "advised as not everyone can connect."},
    };
    for (const Case& c : cases)
    {
        // Fresh lines for each row, because the done flag and the message stay in the object
        // between passes.
        ConnectionTestLines fresh;
        fresh.Pass(c.result, 0.0f, [] { return -1; });
        EXPECT_EQ(fresh.doneTesting, c.done) << c.result;
        EXPECT_EQ(fresh.testMessage, c.message) << c.result;
    }
}
} // namespace
