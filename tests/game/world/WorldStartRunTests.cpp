// The world's start in the player, as separate processes on the game's
// content: a new game's deer walking left stops at the rock face where the
// world begins, and goes down through the hollow oak's door on block 0 into
// the burrow and back up by the burrow's teleporter; the oak's outside door
// makes the deer's place its save point; the deer's attack breaks the
// treasure block beside the oak, which scatters its items; the deer shoves
// a loose stone block along the ground. The player logs
// the positions of the objects named in VELKO_TRACE_OBJECTS each frame (the
// world script's trace).
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "Platform/Shell/UserDefaults.h"
#include "tests/game/PlayerRunSupport.h"
#include "tests/game/PlayerTrace.h"

namespace WorldStartRunTestsFile
{
using PlayerTrace::Position;

struct DoorRun : PlayerRunSuite
{
    // `input` and `frames` count from the player's start; the deer takes
    // the keys about 390 frames in (the title's fade and the scene's 4.25 s).
    std::map<int, Position> Deer(const std::string& name, const std::string& input, int frames, std::string* output = nullptr)
    {
        return Trace(name, input, frames, "Player", output)["Player"];
    }

    std::map<std::string, std::map<int, Position>> Trace(const std::string& name, const std::string& input, int frames,
                                                         const std::string& objects, std::string* output = nullptr)
    {
        const std::filesystem::path home = s_Scratch->Path() / name;
        const std::filesystem::path script = s_Scratch->Path() / (name + ".input");
        std::ofstream(script) << input;
        const ProcessResult traced = RunCommand(
            "VELKO_TRACE_OBJECTS='" + objects + "' " + ScratchHomeEnvironment(home) + "'" VELKO_PLAYER_PATH "' -dataPath '" + s_Data +
            "' -batchmode -fixed-fps 60 -random-seed 5 -frames " + std::to_string(frames) + " -input-script '" + script.string() + "'");
        EXPECT_EQ(traced.exitCode, 0) << traced.output;
        if (output != nullptr)
            *output = traced.output;
        return PlayerTrace::ReadTrace(traced.output);
    }
};

TEST_F(DoorRun, ANewGamesDeerStopsAtTheWorldsLeftEndAndFindsNoMissingBlock)
{
    ASSERT_TRUE(s_Built);
    std::string output;
    const std::map<int, Position> deer =
        Deer("wall", "30 key down space\n32 key up space\n140 key down left\n560 key up left\n", 600, &output);
    ASSERT_FALSE(deer.empty());
    // Still standing on block 0's ground, its back to the rock face.
    const Position last = deer.rbegin()->second;
    EXPECT_GT(last.x, 0.5f);
    EXPECT_LT(last.x, 2.0f);
    EXPECT_NEAR(last.y, 2.08f, 0.1f);
    EXPECT_EQ(output.find("ERROR, NO PREVIOUS BLOCK WAS FOUND."), std::string::npos);
}

TEST_F(DoorRun, TheOaksDoorTakesTheDeerIntoTheBurrowAndItsTeleporterBringsItBack)
{
    ASSERT_TRUE(s_Built);
    // Run to the oak at x 12, press down, walk right into the burrow's
    // daylight.
    const std::map<int, Position> deer = Deer("door",
                                              "30 key down space\n32 key up space\n140 key down right\n448 key up right\n"
                                              "480 key down down\n484 key up down\n560 key down right\n640 key up right\n",
                                              720);
    ASSERT_FALSE(deer.empty());
    int down = 0, up = 0;
    for (const auto& [frame, at] : deer)
    {
        if (down == 0 && at.y < -30.0f)
            down = frame;
        if (down != 0 && up == 0 && at.y > 0.0f)
            up = frame;
    }
    ASSERT_NE(down, 0) << "the deer never went through the oak's door";
    // It arrives beside the burrow's arrival mark, after the fade.
    EXPECT_NEAR(deer.at(down).x, 8.0f, 0.1f);
    EXPECT_NEAR(deer.at(down).y, -38.0f, 0.2f);
    EXPECT_GE(down - 480, 20) << "the door waits 0.375 s under its fade";
    ASSERT_NE(up, 0) << "the burrow's teleporter never brought the deer back";
    EXPECT_NEAR(deer.at(up).x, 12.0f, 0.1f);
    EXPECT_NEAR(deer.at(up).y, 2.0f, 0.2f);
    // On the way it walked the burrow to its far end.
    EXPECT_GT(deer.at(up - 1).x, 17.0f);

    // A new game is in the normal mode: the oak's door is its save point.
    UserDefaults keys((s_Scratch->Path() / "door" / "config" / "velko" / "player.prefs").string());
    PlayerPrefsValue saveBlock, saveX;
    ASSERT_TRUE(keys.GetValue("saveBlock1", saveBlock));
    EXPECT_EQ(saveBlock.integer, 0);
    ASSERT_TRUE(keys.GetValue("saveX1", saveX));
    EXPECT_NEAR(saveX.real, 11.0, 1.5);
}
TEST_F(DoorRun, TheDeersAttackBreaksTheTreasureBlockAndItScattersItsItems)
{
    ASSERT_TRUE(s_Built);
    // Run past the oak and the hermit to the treasure block at x 25,
    // attacking (x) on the way.
    std::string input = "30 key down space\n32 key up space\n140 key down right\n540 key up right\n";
    for (int press = 470; press <= 530; press += 20)
        input += std::to_string(press) + " key down x\n" + std::to_string(press + 4) + " key up x\n";
    const std::string items[] = {"itemClover(Clone)", "itemPinecone(Clone)", "itemFeather(Clone)", "itemHoneycomb(Clone)"};
    std::string objects = "Player,treasure-block";
    for (const std::string& item : items)
        objects += "," + item;
    auto trace = Trace("treasure", input, 620, objects);
    const std::map<int, Position>& block = trace["treasure-block"];
    ASSERT_FALSE(block.empty()) << "no treasure block by the oak";
    EXPECT_NEAR(block.begin()->second.x, 25.0f, 0.01f);
    const int broken = block.rbegin()->first + 1;
    EXPECT_LT(broken, 600) << "the treasure block was never broken";
    // Its items come out where it stood, after it went.
    int dropped = 0;
    for (const std::string& item : items)
    {
        const std::map<int, Position>& at = trace[item];
        if (at.empty())
            continue;
        ++dropped;
        EXPECT_GE(at.begin()->first, broken - 1) << item;
        EXPECT_NEAR(at.begin()->second.x, 25.0f, 1.0f) << item;
    }
    EXPECT_GE(dropped, 1) << "nothing came out of the treasure block";
    // The deer was there and hit it.
    ASSERT_TRUE(trace["Player"].count(broken - 1));
    EXPECT_NEAR(trace["Player"].at(broken - 1).x, 25.0f, 2.0f);
}

// A cliff block has a loose stone block; this run puts one on a copy of
// block 0 past the treasure block, where a new game's deer soon runs into it.
TEST(PushRun, TheDeerShovesAStoneBlockThatSlidesNoFasterThanAWalkAndNeverRises)
{
    ScratchFolder scratch;
    const std::filesystem::path content = scratch.Path() / "content";
    std::filesystem::copy(VELKO_CONTENT_FOLDER, content, std::filesystem::copy_options::recursive);
    std::ofstream(content / "prefabs" / "traps.content", std::ios::app) << R"(
file "level1"

gameobject "PushedStone" {
    component Transform {
        m_Father = @orchard_save_large01_placed0_transform
        m_LocalPosition = [24, 0.8, 0.5]
        m_LocalScale = [1.5, 1.5, 1]
    }
    component BoxCollider {
        m_Size = [1, 1, 2]
    }
    component Rigidbody {
        m_Mass = 2
        m_UseGravity = true
        m_Constraints = 120
    }
    component TrellisBehaviour {
        m_Script = @blockDustScript
    }
}
)";
    const std::filesystem::path data = scratch.Path() / "Data";
    const ProcessResult built = RunCommand(ContentBuildCommand(content.string(), data.string()));
    ASSERT_EQ(built.exitCode, 0) << built.output;
    const std::filesystem::path input = scratch.Path() / "push.input";
    std::ofstream(input) << "30 key down space\n32 key up space\n140 key down right\n700 key up right\n";
    const ProcessResult run = RunCommand("VELKO_TRACE_OBJECTS='Player,PushedStone' " + ScratchHomeEnvironment(scratch.Path() / "home") +
                                         "'" VELKO_PLAYER_PATH "' -dataPath '" + data.string() +
                                         "' -batchmode -fixed-fps 60 -random-seed 5 -frames 720 -input-script '" + input.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto trace = PlayerTrace::ReadTrace(run.output);
    const std::map<int, Position>& block = trace["PushedStone"];
    ASSERT_FALSE(block.empty()) << "no stone block on block 0";
    const Position start = block.begin()->second;
    EXPECT_NEAR(start.x, 24.0f, 0.01f);
    const Position end = block.rbegin()->second;
    EXPECT_GT(end.x, start.x + 3.0f) << "the deer never pushed the block";
    // Pushed at the deer's push speed (4 a second, held to 3 where the
    // block's own frame comes after the push), never lifted: at most one
    // physics step of 0.02 s at 4 a frame, and far slower than the deer's 11.
    int firstMoved = 0, lastMoved = 0;
    for (auto it = std::next(block.begin()); it != block.end(); ++it)
    {
        const Position before = std::prev(it)->second;
        SCOPED_TRACE(it->first);
        EXPECT_LE(it->second.x - before.x, 4.0f * 0.02f + 0.001f);
        EXPECT_LE(it->second.y, start.y + 0.01f);
        if (it->second.x > before.x + 1e-4f)
        {
            firstMoved = firstMoved == 0 ? it->first : firstMoved;
            lastMoved = it->first;
        }
    }
    ASSERT_GT(lastMoved, firstMoved);
    const float speed = (block.at(lastMoved).x - block.at(firstMoved - 1).x) * 60.0f / float(lastMoved - firstMoved + 1);
    EXPECT_GT(speed, 2.5f);
    EXPECT_LE(speed, 4.0f);
    // The deer went along behind it.
    const Position deer = trace["Player"].rbegin()->second;
    EXPECT_LT(deer.x, end.x);
    EXPECT_GT(deer.x, end.x - 3.0f);
}
} // namespace WorldStartRunTestsFile
