// The deer wades into the swamp's water, its head over it, and jumps out again, in the player
// as a separate process. The game's own content starts in the orchard, so
// the run uses a copy whose world starts in the swamp: its entrance block
// (the fourth block, from x 111) has water from 16 to 24, 2.5 deep. The
// player logs the deer's position each frame (the world script's trace).
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/Support/ChildProcess.h"
#include "tests/Support/GameContent.h"
#include "tests/game/PlayerTrace.h"
#include "tests/game/TitleFade.h"

namespace DeerWaterRunTestsFile
{
namespace fs = std::filesystem;

using PlayerTrace::Position;

// The fawn runs right from the start (jumping the orchard's brook) into the
// water, walks on to its far side and stays there until it jumps four
// times, which takes it out and on.
std::string WadeAndJumpOut()
{
    std::string script = "30 key down space\n32 key up space\n90 key down right\n596 key down space\n608 key up space\n";
    for (int press = 1102; press <= 1162; press += 20)
        script += std::to_string(press) + " key down space\n" + std::to_string(press + 15) + " key up space\n";
    return AfterTitle(script);
}

TEST(DeerWaterRun, TheDeerWadesIntoTheSwampsWaterAndJumpsOut)
{
    ScratchFolder scratch;
    const fs::path content = scratch.Path() / "content";
    fs::copy(VELKO_CONTENT_FOLDER, content, fs::copy_options::recursive);
    ASSERT_TRUE(PlayerTrace::ReplaceLine(content / "scenes" / "mainLevel.content", "        useOrchard = 1",
                                         "        useOrchard = 0\n        useSwamp = 1"));
    const fs::path data = scratch.Path() / "Data";
    const ProcessResult built = RunCommand(ContentBuildCommand(content.string(), data.string()));
    ASSERT_EQ(built.exitCode, 0) << built.output;

    const fs::path input = scratch.Path() / "water.input";
    std::ofstream(input) << WadeAndJumpOut();
    const ProcessResult run =
        RunCommand("VELKO_TRACE_OBJECTS='Player,Oxygen Bar' " + ScratchHomeEnvironment(scratch.Path() / "home") +
                   "'" VELKO_PLAYER_PATH "' -dataPath '" + data.string() + "' -batchmode -fixed-fps 60 -random-seed 5 -frames " +
                   std::to_string(AfterTitle(1250)) + " -input-script '" + input.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::map<int, Position> deer = PlayerTrace::ReadTrace(run.output)["Player"];
    ASSERT_FALSE(deer.empty());

    // On the ground its middle stands about 2 above the ground line (0):
    // where it is just before the water.
    float standing = 0.0f;
    for (const auto& [frame, at] : deer)
    {
        if (at.x > 120.0f && at.x < 126.0f)
            standing = at.y;
    }
    int inWater = -1;
    float deepest = standing;
    for (const auto& [frame, at] : deer)
    {
        if (at.x > 127.0f && at.x < 135.0f && at.y < deepest)
        {
            deepest = at.y;
            inWater = frame;
        }
    }
    ASSERT_GE(inWater, 0) << "the deer never went down into the water";
    EXPECT_NEAR(deepest, standing - 2.5f, 0.1f) << "down to the basin's floor, 2.5 below the ground";
    // Wading is slow: a second in the water covers well under the 11 a
    // second it runs on land.
    ASSERT_TRUE(deer.count(inWater + 60));
    EXPECT_LT(deer.at(inWater + 60).x - deer.at(inWater).x, 5.0f);
    // The pool is shallower than the deer is tall: wading on the floor, its
    // head stays over the water, so its air never runs down and the oxygen
    // bar (shown only while the air is counted) stays hidden.
    const std::map<int, Position> bar = PlayerTrace::ReadTrace(run.output)["Oxygen Bar"];
    ASSERT_FALSE(bar.empty());
    int waded = 0;
    for (const auto& [frame, at] : deer)
    {
        if (at.x > 127.0f && at.x < 135.0f && at.y < standing - 1.0f && bar.count(frame))
        {
            ++waded;
            EXPECT_FALSE(bar.at(frame).shown) << "frame " << frame << ": the air runs down with the head over the water";
        }
    }
    EXPECT_GT(waded, 60) << "a second in the water at least";
    // And it comes out on the far side, back on the ground.
    const Position last = deer.rbegin()->second;
    EXPECT_GT(last.x, 140.0f) << "out of the water and on";
}
} // namespace DeerWaterRunTestsFile
