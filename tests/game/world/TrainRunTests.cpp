// The desert's train block in the player, as separate processes on the
// game's content: a slot prepared with the train block next to the deer's
// save point. The train shunts on its looping clip; the robber gets up as
// the deer comes near, follows it after their talk, leaps when it walks on
// and lies dead where he lands, and the hermit is thrown off the train;
// the rail cart carries the deer over the block's gap. The player logs the
// positions of the objects named in VELKO_TRACE_OBJECTS each frame.
#include <algorithm>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "tests/game/PlayerRunSupport.h"
#include "tests/game/PlayerTrace.h"

namespace TrainRunTestsFile
{
using PlayerTrace::Position;

struct TrainRun : PlayerRunSuite
{
    static std::filesystem::path Home() { return s_Scratch->Path() / s_Home; }
    inline static std::string s_Home = "train";

    // A new game's slot whose block 3 (the first the world file makes,
    // level like the block a new world has there) is the train block, with
    // the deer's save point at its start.
    static void Prepare(const std::string& home)
    {
        s_Home = home;
        const ProcessResult first = PlayIn(Home(), "trainStart", "30 key down space\n32 key up space\n", AfterTitle(120), 0);
        ASSERT_EQ(0, first.exitCode) << first.output;
        ASSERT_TRUE(PlayerTrace::PutOnBlockThree(Home() / "data" / "velko" / "SaveData1.xml", "desert-uncommon-large06train(Clone)"))
            << first.output;
        const std::string prefs = PrefsFile(Home());
        ASSERT_TRUE(SetIntKeys(prefs, {{"playerBlock1", 3}, {"saveBlock1", 3}}));
        ASSERT_TRUE(SetFloatKeys(prefs, {{"saveX1", 114.0}, {"saveY1", 1.08}}));
    }

    std::map<std::string, std::map<int, Position>> Trace(const std::string& name, const std::string& input, int frames,
                                                         const std::string& objects, std::string& output)
    {
        const std::filesystem::path script = s_Scratch->Path() / (name + ".input");
        std::ofstream(script) << input;
        const ProcessResult traced = RunCommand(
            "VELKO_TRACE_OBJECTS='" + objects + "' " + ScratchHomeEnvironment(Home()) + "'" VELKO_PLAYER_PATH "' -dataPath '" + s_Data +
            "' -batchmode -fixed-fps 60 -random-seed 5 -frames " + std::to_string(frames) + " -input-script '" + script.string() + "'");
        EXPECT_EQ(traced.exitCode, 0) << traced.output;
        output = traced.output;
        return PlayerTrace::ReadTrace(traced.output);
    }
};

// The first frame at which `track` is at or past `x` (0 when never).
int FirstFrameAt(const std::map<int, Position>& track, float x)
{
    for (const auto& [frame, at] : track)
        if (at.x >= x)
            return frame;
    return 0;
}

TEST_F(TrainRun, TheRobberFollowsLeapsAndFallsTheTrainShuntsAndTheCartCarriesTheDeer)
{
    ASSERT_TRUE(s_Built);
    Prepare("train");
    if (HasFatalFailure())
        return;
    // Continue at the block's start (x 114); run right to x 121, short of
    // the robber at 123 (his zone reaches out 3.6); down to talk, down again
    // after his three lines; then on to the leave zone (x 133) and the bank
    // of the gap (x 136), where the cart comes over to carry the deer.
    const std::string input = AfterTitle("30 key down space\n32 key up space\n300 key down right\n337 key up right\n"
                                         "360 key down down\n362 key up down\n560 key down down\n562 key up down\n"
                                         "600 key down right\n675 key up right\n1002 key down right\n1024 key up right\n"
                                         "1242 key down right\n1290 key up right\n");
    std::string output;
    auto trace =
        Trace("trainRun", input, AfterTitle(1400), "Player,Robber,RobberFallen,Train,TrainSteam,RailCart,ThrownHermit,Passenger", output);
    EXPECT_EQ(output.find("NullReferenceException"), std::string::npos) << output;
    EXPECT_EQ(output.find("no \"train-loop\""), std::string::npos) << output;
    const std::map<int, Position>& deer = trace["Player"];
    const std::map<int, Position>& robber = trace["Robber"];
    const std::map<int, Position>& train = trace["Train"];
    ASSERT_FALSE(deer.empty()) << output;
    ASSERT_FALSE(robber.empty()) << "no robber on the train block\n" << output;
    ASSERT_FALSE(train.empty()) << "no train on the train block";

    // The train moves on its clip (it starts out at the block, x 129).
    float trainLeast = train.begin()->second.x, trainMost = trainLeast;
    for (const auto& [frame, at] : train)
    {
        trainLeast = std::min(trainLeast, at.x);
        trainMost = std::max(trainMost, at.x);
    }
    EXPECT_GT(trainMost - trainLeast, 5.0f) << "the train stood still";
    // Always the whole 18-wide train over the block's rails (x 111 to 148).
    EXPECT_GE(trainLeast - 9.0f, 111.0f);
    EXPECT_LE(trainMost + 9.0f, 148.0f);
    // Its steam, standing in the block, keeps over the chimney (6.6 behind
    // the train's middle, 5.85 up) as it shunts: where the chimney was in
    // this frame or the one before (the clip moves the train after the
    // scripts' update).
    const std::map<int, Position>& steam = trace["TrainSteam"];
    ASSERT_FALSE(steam.empty()) << "no steam on the train";
    int followed = 0;
    for (const auto& [frame, at] : steam)
    {
        if (train.count(frame) == 0 || train.count(frame - 1) == 0)
            continue;
        const float now = train.at(frame).x - 6.6f, before = train.at(frame - 1).x - 6.6f;
        EXPECT_GE(at.x, std::min(now, before) - 0.01f) << frame;
        EXPECT_LE(at.x, std::max(now, before) + 0.01f) << frame;
        EXPECT_NEAR(at.y, train.at(frame).y + 5.85f, 0.01f) << frame;
        ++followed;
    }
    EXPECT_GT(followed, 100);

    // The robber followed the deer to the right, then was put at his jump
    // point (x 132, 6 up) and lies where he landed, left of it.
    EXPECT_GT(FirstFrameAt(robber, 125.0f), 0) << "the robber never followed the deer";
    const int leapt = [&]
    {
        for (const auto& [frame, at] : robber)
            if (at.y > 5.0f)
                return frame;
        return 0;
    }();
    ASSERT_GT(leapt, 0) << "the robber never leapt";
    EXPECT_NEAR(robber.at(leapt).x, 132.0f, 0.3f);
    const std::map<int, Position>& fallen = trace["RobberFallen"];
    ASSERT_FALSE(fallen.empty()) << "the robber never died";
    EXPECT_GT(fallen.begin()->first, leapt);
    EXPECT_LT(fallen.rbegin()->second.x, 132.0f);
    EXPECT_LT(fallen.rbegin()->second.y, 2.0f);

    // The hermit is thrown off the train and is away into the distance.
    const std::map<int, Position>& hermit = trace["ThrownHermit"];
    ASSERT_FALSE(hermit.empty()) << "the hermit was never thrown";
    float highest = 0.0f;
    for (const auto& [frame, at] : hermit)
        highest = std::max(highest, at.y);
    EXPECT_GT(highest, hermit.begin()->second.y + 10.0f);

    // The cart shuttles over the gap (x 136 to 144) and the deer crosses it
    // on the cart, never falling below the ground.
    const std::map<int, Position>& cart = trace["RailCart"];
    ASSERT_FALSE(cart.empty());
    float cartLeast = 1e9f, cartMost = -1e9f;
    for (const auto& [frame, at] : cart)
    {
        cartLeast = std::min(cartLeast, at.x);
        cartMost = std::max(cartMost, at.x);
    }
    EXPECT_NEAR(cartLeast, 138.0f, 0.2f);
    EXPECT_NEAR(cartMost, 142.0f, 0.2f);
    // Stepped on at the near bank, the deer stands still while the cart
    // goes over and keeps its place on the deck; it walks off on the far
    // bank, the ride earning the train achievement.
    const int boarded = AfterTitle(1090), across = AfterTitle(1240);
    ASSERT_TRUE(deer.count(boarded) && deer.count(across) && cart.count(boarded) && cart.count(across));
    EXPECT_NEAR(deer.at(boarded).x - cart.at(boarded).x, deer.at(across).x - cart.at(across).x, 0.05f);
    EXPECT_GT(cart.at(across).x - cart.at(boarded).x, 3.5f);
    for (int frame = boarded; frame <= across; ++frame)
    {
        if (deer.count(frame))
        {
            EXPECT_NEAR(deer.at(frame).y, 2.08f, 0.05f) << frame;
        }
    }
    EXPECT_GT(deer.rbegin()->second.x, 145.0f) << "the deer never reached the far bank";
    EXPECT_NEAR(deer.rbegin()->second.y, 2.08f, 0.05f);
    EXPECT_NE(output.find("achievement \"trainRider\" at 100 percent"), std::string::npos);
    EXPECT_EQ(IntKeyOf(PrefsFile(Home()), "trainRider"), 1);
}
// The passenger keeps silent while the robber lives; once he lies dead the
// deer walks back to her, she speaks, and gives the matches: they pop out
// at her feet, and the deer, standing in them as they come, takes them only
// when it comes back to them. They go with the item's notice, and the
// slot's "matchesPickup" is 1, on which the world leaves this block out.
TEST_F(TrainRun, ThePassengerSpeaksOnceTheRobberIsDeadAndGivesTheMatches)
{
    ASSERT_TRUE(s_Built);
    Prepare("passenger");
    if (HasFatalFailure())
        return;
    // As the first run up to the leave zone; then back left to her (x 127,
    // her zone 124 to 130), down to talk, down again after her lines; a
    // step right, away from the matches, and back left over them.
    const std::string input = AfterTitle("30 key down space\n32 key up space\n300 key down right\n337 key up right\n"
                                         "360 key down down\n362 key up down\n560 key down down\n562 key up down\n"
                                         "600 key down right\n675 key up right\n720 key down left\n750 key up left\n"
                                         "770 key down down\n772 key up down\n940 key down down\n942 key up down\n"
                                         "1000 key down right\n1015 key up right\n1030 key down left\n1055 key up left\n");
    std::string output;
    auto trace = Trace("passengerRun", input, AfterTitle(1100), "Player,RobberFallen,matchesPickup(Clone),itemNotice(Clone)", output);
    EXPECT_EQ(output.find("NullReferenceException"), std::string::npos) << output;
    const std::map<int, Position>& fallen = trace["RobberFallen"];
    ASSERT_FALSE(fallen.empty()) << "the robber never died";
    const std::map<int, Position>& matches = trace["matchesPickup(Clone)"];
    ASSERT_FALSE(matches.empty()) << "the passenger gave nothing\n" << output;
    EXPECT_GT(matches.begin()->first, fallen.begin()->first);
    EXPECT_NEAR(matches.begin()->second.x, 127.0f, 2.0f);
    // Given to the deer standing by her, they stay until it comes back.
    EXPECT_GT(matches.rbegin()->first, AfterTitle(1015)) << "taken before the deer came back to them";
    EXPECT_LT(matches.rbegin()->first, AfterTitle(1099)) << "never taken";
    const std::map<int, Position>& notice = trace["itemNotice(Clone)"];
    ASSERT_FALSE(notice.empty()) << "no notice of the matches";
    EXPECT_GE(notice.begin()->first, matches.rbegin()->first);
    EXPECT_EQ(IntKeyOf(PrefsFile(Home()), "matchesPickup1"), 1);
}
} // namespace TrainRunTestsFile
