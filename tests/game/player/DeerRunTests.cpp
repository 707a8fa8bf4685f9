// The deer in the game, as a separate player process: a new game, the deer
// runs right over the generated blocks' ground, eats the berry bush on the
// first block, jumps the gap of the second and walks on; its condition, its
// meal and the hour of the day are in the slot's keys when the player has
// quit. A deer that stands in a bramble is hurt twice a second, dies, and
// comes back to a fresh life in the play scene.
#include <algorithm>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "Platform/Shell/UserDefaults.h"
#include "tests/Support/ChildProcess.h"
#include "tests/game/PlayerRunSupport.h"
#include "tests/game/PlayerTrace.h"

namespace
{
// Frames of the input script, at 60 a second. Control comes 4.25 s after
// "mainLevel" starts (about frame 296); a new game's fawn then runs at 11
// units a second from x 2 and jumps at 14.
const int kRightFrom = 90;
// The fawn passes the bush (x 30) at about frame 456 and reaches the gap's
// edge (x 57) at about frame 603.
const int kEatFrom = 430;
const int kEatTo = 490;
const int kJumpAt = 596;
// Past the gap, a small attack.
const int kAttackAt = 700;
// A jumper runs on to block 3; a faller lets go while it is in the gap.
const int kJumperRightTo = 1000;
const int kFallerRightTo = 640;
const int kFrames = 1650;
// The faller is put back on its block about 80 frames after it lets go.
const int kFallerFrames = 900;
// Past the brook, the deer is let stop in the bramble of the third block
// (x 84 to 90); it dies there about 8 s later, and the play scene opens again.
const int kStopInThornsAt = 760;
const int kThornFrames = 1900;

// How far the deer ("Player" in the run's trace) rises over where it stood
// at frame `from`, up to frame `to`: a small attack hops.
float RiseBetween(const std::string& output, int from, int to)
{
    const auto trace = PlayerTrace::ReadTrace(output);
    const auto deer = trace.find("Player");
    if (deer == trace.end() || deer->second.count(from) == 0)
        return 0.0f;
    const float start = deer->second.at(from).y;
    float highest = start;
    for (auto at = deer->second.lower_bound(from); at != deer->second.end() && at->first <= to; ++at)
        highest = std::max(highest, at->second.y);
    return highest - start;
}

// Runs a new game with the input script of these frames and returns the
// slot's keys after the quit.
void RunDeer(const ScratchFolder& scratch, const std::string& data, bool jumpTheGap, UserDefaults::Values& keys)
{
    // Space on the title starts a new game; then right, "down" pressed
    // again and again while the deer passes the bush, one jump at the gap.
    const std::filesystem::path input = scratch.Path() / "run.input";
    {
        std::ostringstream script;
        script << "30 key down space\n32 key up space\n" << kRightFrom << " key down right\n";
        for (int frame = kEatFrom; frame < kEatTo; frame += 4)
            script << frame << " key down down\n" << frame + 2 << " key up down\n";
        if (jumpTheGap)
            script << kJumpAt << " key down space\n" << kJumpAt + 12 << " key up space\n"
                   << kAttackAt << " key down x\n" << kAttackAt + 2 << " key up x\n";
        script << (jumpTheGap ? kJumperRightTo : kFallerRightTo) << " key up right\n";
        std::ofstream(input) << AfterTitle(script.str());
    }
    const std::filesystem::path home = scratch.Path() / (jumpTheGap ? "jumper" : "faller");
    const ProcessResult run = RunCommand("VELKO_TRACE_OBJECTS=Player " + ScratchHomeEnvironment(home) + "'" VELKO_PLAYER_PATH "' -dataPath '" + data +
                                         "' -batchmode -fixed-fps 60 -frames " + std::to_string(AfterTitle(jumpTheGap ? kFrames : kFallerFrames)) + " -input-script '" +
                                         input.string() + "'");
    ASSERT_EQ(0, run.exitCode) << run.output;
    EXPECT_EQ(run.output.find("the deer died"), std::string::npos) << run.output;
    // Every script the scenes use is listed for the script manager: one that
    // is not loads as a behaviour without its script.
    EXPECT_EQ(run.output.find("The referenced script on this Behaviour is missing!"), std::string::npos) << run.output;
    // Running right on the ground with full energy, the skill key is the
    // small attack: a hop, which logs its heading (left | right).
    if (jumpTheGap)
    {
        EXPECT_GT(RiseBetween(run.output, AfterTitle(kAttackAt), AfterTitle(kAttackAt + 30)), 0.3f);
        EXPECT_NE(run.output.find("False | True"), std::string::npos) << run.output;
    }
    UserDefaults stored((home / "config" / "velko" / "player.prefs").string());
    for (const char* key : {"playerX1", "playerY1", "playerBlock1", "foodAchieve1", "hunger1", "health1", "experience1", "startTime1",
                            "sunPos1", "sunDay1", "sunNight1", "moonPos1", "moonNight1"})
    {
        PlayerPrefsValue value;
        ASSERT_TRUE(stored.GetValue(key, value)) << key;
        keys[key] = value;
    }
}

TEST(DeerRun, RunsEatsJumpsTheGapAndKeepsItsConditionInTheSlot)
{
    ScratchFolder scratch;
    const std::string& data = GameData();
    ASSERT_FALSE(data.empty());

    // Without the jump the deer falls into the gap, is put back on its
    // block (x 37 + 2) a second later, and runs into the gap again until
    // the key is let go.
    UserDefaults::Values fallen;
    ASSERT_NO_FATAL_FAILURE(RunDeer(scratch, data, false, fallen));
    EXPECT_NEAR(fallen["playerX1"].real, 39.0, 0.5);
    EXPECT_EQ(fallen["playerBlock1"].integer, 1);

    UserDefaults::Values keys;
    ASSERT_NO_FATAL_FAILURE(RunDeer(scratch, data, true, keys));
    PlayerPrefsValue value;
    // Over 100 units right, past the gap (x 57 to 61), standing on ground
    // (a deer in the gap falls and is put back on its block).
    // The deer of height 4 (scale 2) stands with its centre 2 units over
    // the ground line, plus the controller's skin.
    EXPECT_GT(keys["playerX1"].real, 100.0);
    EXPECT_NEAR(keys["playerY1"].real, 2.08, 0.05);
    EXPECT_EQ(keys["playerBlock1"].integer, 3);
    // The bush was eaten once.
    EXPECT_EQ(keys["foodAchieve1"].integer, 1);
    // Hunger fell a step every 12 s of the new game's 26 and the berry gave
    // one back; health stayed full; the jump earned a point.
    EXPECT_EQ(keys["hunger1"].real, 9.0);
    EXPECT_EQ(keys["health1"].integer, 10);
    EXPECT_EQ(keys["experience1"].integer, 1) << "a point for the jump";
    // The scene's ten-minute day started at 8:00; 26 s later it is about 9:00.
    EXPECT_NEAR(keys["startTime1"].real, 9.0, 0.3);
    // The sky stores its course each second: the morning's sun stands where
    // the scene put it, risen, and the moon below, neither moving before
    // the day's first turn.
    EXPECT_EQ(keys["sunPos1"].real, 20.0);
    EXPECT_EQ(keys["moonPos1"].real, -20.0);
    EXPECT_EQ(keys["sunDay1"].text, "False");
    EXPECT_EQ(keys["sunNight1"].text, "False");
    EXPECT_EQ(keys["moonNight1"].text, "False");
}

// Right held and no jump: the deer falls into the brook's gap (x 57 to 61)
// and straight down it, never on under the far bank's ground; a second
// after it leaves the ground behind it is put back on its block (x 37 + 2),
// and the camera, which does not follow a deer with nothing under it, stays
// over the world's ground line all the while.
TEST(DeerRun, AFallIntoTheGapStaysInTheGapAndTheCameraOverTheGround)
{
    ScratchFolder scratch;
    const std::string& data = GameData();
    ASSERT_FALSE(data.empty());
    const std::filesystem::path input = scratch.Path() / "fall.input";
    std::ofstream(input) << AfterTitle("30 key down space\n32 key up space\n" + std::to_string(kRightFrom) + " key down right\n");
    const ProcessResult run = RunCommand("VELKO_TRACE_OBJECTS='Player,Gameplay Camera' " + ScratchHomeEnvironment(scratch.Path() / "home") +
                                         "'" VELKO_PLAYER_PATH "' -dataPath '" + data + "' -batchmode -fixed-fps 60 -frames " +
                                         std::to_string(AfterTitle(kFallerFrames)) + " -input-script '" + input.string() + "'");
    ASSERT_EQ(0, run.exitCode) << run.output;
    auto trace = PlayerTrace::ReadTrace(run.output);
    const std::map<int, PlayerTrace::Position>& deer = trace["Player"];
    const std::map<int, PlayerTrace::Position>& camera = trace["Gameplay Camera"];
    ASSERT_FALSE(deer.empty());
    ASSERT_FALSE(camera.empty());
    int fellAt = -1, putBackAt = -1;
    float deepest = 0.0f;
    for (const auto& [frame, at] : deer)
    {
        if (at.y < -4.0f)
        {
            // Under the ground (2 thick) a deer of half width 1 stays in the gap.
            EXPECT_LT(at.x, 61.0f) << "frame " << frame << " at y " << at.y;
            if (fellAt < 0)
                fellAt = frame;
            deepest = std::min(deepest, at.y);
        }
        if (fellAt >= 0 && putBackAt < 0 && at.x < 45.0f)
            putBackAt = frame;
    }
    ASSERT_GE(fellAt, 0) << "the deer never fell into the gap";
    ASSERT_GE(putBackAt, 0) << "the deer was never put back";
    EXPECT_LT(putBackAt - fellAt, 90) << "put back within a second and a half";
    EXPECT_GT(deepest, -60.0f);
    for (const auto& [frame, at] : camera)
        EXPECT_GT(at.y, -0.5f) << "frame " << frame;
}

TEST(DeerRun, ThornsHurtUntilTheDeerDiesAndIsReborn)
{
    ScratchFolder scratch;
    const std::string& data = GameData();
    ASSERT_FALSE(data.empty());

    // The deer runs right, jumps the brook and stops in the bramble of the
    // third block, where the thorns hurt it twice a second.
    const std::filesystem::path input = scratch.Path() / "thorns.input";
    {
        std::ostringstream script;
        script << "30 key down space\n32 key up space\n" << kRightFrom << " key down right\n"
               << kJumpAt << " key down space\n" << kJumpAt + 12 << " key up space\n"
               << kStopInThornsAt << " key up right\n";
        std::ofstream(input) << AfterTitle(script.str());
    }
    const std::filesystem::path home = scratch.Path() / "thorns";
    const ProcessResult run = RunCommand(ScratchHomeEnvironment(home) + "'" VELKO_PLAYER_PATH "' -dataPath '" + data +
                                         "' -batchmode -fixed-fps 60 -frames " + std::to_string(AfterTitle(kThornFrames)) + " -input-script '" +
                                         input.string() + "'");
    ASSERT_EQ(0, run.exitCode) << run.output;
    // A normal game with no karma either way goes back to the save point.
    const size_t died = run.output.find("playerHealth: the deer died (return to save)");
    ASSERT_NE(died, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("playerHealth: the deer died", died + 1), std::string::npos) << "one death in the run";
    // The way back opens the play scene again (its world file manager names
    // the slot's folder as it wakes), where the new life begins.
    EXPECT_NE(run.output.find("/data/velko", died), std::string::npos) << run.output;

    UserDefaults stored((home / "config" / "velko" / "player.prefs").string());
    PlayerPrefsValue value;
    // The fresh life: a fawn with full health and no experience.
    ASSERT_TRUE(stored.GetValue("health1", value));
    EXPECT_EQ(value.integer, 10);
    ASSERT_TRUE(stored.GetValue("deerType1", value));
    EXPECT_EQ(value.integer, 0);
    ASSERT_TRUE(stored.GetValue("reincarnationType1", value));
    EXPECT_EQ(value.integer, 0);
}

// In play the Escape key opens the pause menu: time stands still, the deer
// with it, and the game goes on to the run's last frame. The Menu key quits
// at once.
TEST(DeerRun, EscapeInPlayPausesAndTheMenuKeyQuits)
{
    ScratchFolder scratch;
    const std::string& data = GameData();
    ASSERT_FALSE(data.empty());
    const int kKeyAt = 400;
    const int kFramesRun = 520;
    const struct
    {
        const char* key;
        bool quits;
    } rows[] = {{"escape", false}, {"menu", true}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.key);
        const std::filesystem::path input = scratch.Path() / (std::string(row.key) + ".input");
        std::ofstream(input) << AfterTitle("30 key down space\n32 key up space\n" + std::to_string(kRightFrom) + " key down right\n" +
                                           std::to_string(kKeyAt) + " key down " + row.key + "\n" + std::to_string(kKeyAt + 2) + " key up " +
                                           row.key + "\n");
        const ProcessResult run = RunCommand("VELKO_TRACE_OBJECTS=Player " + ScratchHomeEnvironment(scratch.Path() / row.key) + "'" VELKO_PLAYER_PATH
                                             "' -dataPath '" + data + "' -batchmode -fixed-fps 60 -frames " + std::to_string(AfterTitle(kFramesRun)) +
                                             " -input-script '" + input.string() + "'");
        ASSERT_EQ(0, run.exitCode) << run.output;
        EXPECT_EQ(run.output.find("quit happened") != std::string::npos, row.quits) << run.output;
        const auto trace = PlayerTrace::ReadTrace(run.output);
        const auto deer = trace.find("Player");
        ASSERT_NE(deer, trace.end());
        ASSERT_FALSE(deer->second.empty());
        const int last = deer->second.rbegin()->first;
        if (row.quits)
        {
            EXPECT_LT(last, AfterTitle(kKeyAt + 10)) << "the player ended at the key";
            continue;
        }
        EXPECT_GT(last, AfterTitle(kFramesRun - 10)) << "the game went on";
        ASSERT_EQ(deer->second.count(AfterTitle(kKeyAt + 10)), 1u);
        const float paused = deer->second.at(AfterTitle(kKeyAt + 10)).x;
        EXPECT_GT(paused, 10.0f) << "the deer ran right until the pause";
        EXPECT_FLOAT_EQ(deer->second.rbegin()->second.x, paused) << "and stands still in it";
    }
}

// Touches and a game controller through the input script, on the headless
// screen of 1136 x 640 (script positions from the top left): a finger in the
// lower left places the joystick and pushes its knob right, lets go (the deer
// stops), a quick swipe right uses the skill (to the right of the middle
// third, where a finger would eat the bush the deer stands by); then a
// controller is attached, its left stick pushed half way runs the deer on at
// reduced speed, its A button jumps, and the stick let go stops the deer.
TEST(DeerRun, TouchJoystickSwipeAndStickSteerTheDeer)
{
    ScratchFolder scratch;
    const std::string& data = GameData();
    ASSERT_FALSE(data.empty());
    const std::filesystem::path input = scratch.Path() / "touch.input";
    std::ofstream(input) << AfterTitle("30 key down space\n32 key up space\n"
                                       "300 touch began 0 100 540\n302 touch moved 0 250 540\n450 touch ended 0\n"
                                       "480 touch began 1 800 300\n483 touch moved 1 900 300\n486 touch ended 1\n"
                                       "490 controller attach 1\n520 controller 1 axis leftx 0.5\n"
                                       "580 controller 1 button a down\n586 controller 1 button a up\n"
                                       "620 controller 1 axis leftx 0\n");
    const std::filesystem::path home = scratch.Path() / "touch";
    const ProcessResult run = RunCommand("VELKO_TRACE_OBJECTS=Player " + ScratchHomeEnvironment(home) + "'" VELKO_PLAYER_PATH "' -dataPath '" + data +
                                         "' -batchmode -fixed-fps 60 -frames " + std::to_string(AfterTitle(700)) + " -input-script '" + input.string() + "'");
    ASSERT_EQ(0, run.exitCode) << run.output;
    // The swipe's skill: a small attack running right, which hops.
    EXPECT_GT(RiseBetween(run.output, AfterTitle(480), AfterTitle(520)), 0.3f);
    UserDefaults stored((home / "config" / "velko" / "player.prefs").string());
    PlayerPrefsValue value;
    ASSERT_TRUE(stored.GetValue("playerX1", value));
    // About 25 units on the joystick and a few in the attack (short of 33
    // without them), about 9 on the half-pushed stick; the stick let go
    // stops the deer (running on, it would pass 47).
    EXPECT_GT(value.real, 38.0);
    EXPECT_LT(value.real, 45.0);
    // The A button's jump earned the run's one point.
    ASSERT_TRUE(stored.GetValue("experience1", value));
    EXPECT_EQ(value.integer, 1);
}
} // namespace
