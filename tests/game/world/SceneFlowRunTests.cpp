// The game from boot to play, as a separate player process on the content
// the builder writes: the boot scene opens the title, a key starts a new
// game, and the world grows block by block as the stand-in walks right,
// then comes back from the world file as it walks left.
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "Platform/Shell/UserDefaults.h"
#include "game/world/terrain/WorldText.h"
#include "tests/Support/ChildProcess.h"
#include "tests/game/PlayerRunSupport.h"

namespace
{
// The climb of each kind of block, as content/prefabs/blocks.blocks has it.
float Climb(const std::string& name)
{
    if (name.find("-common-large01") != std::string::npos)
        return 2.0f;
    if (name.find("-common-large03") != std::string::npos)
        return -2.0f;
    return 0.0f;
}

TEST(SceneFlowRun, BootTitleNewGameAndAWorldThatGrowsAndComesBack)
{
    ScratchFolder scratch;
    const std::string& data = GameData();
    ASSERT_FALSE(data.empty());

    const std::filesystem::path input = scratch.Path() / "walk.input";
    // Space on the title; then right for about 35 seconds at the fawn's 11
    // units a second (some ten blocks), then left back to the start. The
    // deer jumps the brook of block 1 (x 57 to 61) on the way out; on the
    // way back it falls in and is put back on block 1, left of the brook.
    // Near x 265 a spider's web from above holds the deer for 2.5 s: the
    // walk right has those seconds on top. The walk right grows thirteen
    // blocks, and it is four seconds longer than the twelve asserted below
    // need, so a slower deer still grows them. The way back has ten seconds
    // to spare (the deer stops at the world's start): a hunter's shot holds
    // the deer for two seconds at a time.
    std::ofstream(input) << AfterTitle("30 key down space\n"
                                       "32 key up space\n"
                                       "90 key down right\n"
                                       "596 key down space\n"
                                       "608 key up space\n"
                                       "2540 key up right\n"
                                       "2550 key down left\n"
                                       "5130 key up left\n");
    const ProcessResult run = RunCommand(ScratchHomeEnvironment(scratch.Path()) + "'" VELKO_PLAYER_PATH "' -dataPath '" + data +
                                         "' -batchmode -fixed-fps 60 -random-seed 5 -frames " + std::to_string(AfterTitle(5330)) +
                                         " -input-script '" + input.string() + "'");
    ASSERT_EQ(0, run.exitCode) << run.output;
    const std::string& out = run.output;
    const size_t booted = out.find("worldBoot: the world started");
    const size_t title = out.find("menuManager: the title menu is open");
    const size_t started = out.find("menuManager: a new game in slot 1");
    ASSERT_NE(booted, std::string::npos) << out;
    ASSERT_NE(title, std::string::npos) << out;
    ASSERT_NE(started, std::string::npos) << out;
    EXPECT_LT(booted, title);
    EXPECT_LT(title, started);
    EXPECT_EQ(out.find("NO BLOCK WAS FOUND"), std::string::npos) << out;
    EXPECT_EQ(out.find("malformed"), std::string::npos) << out;
    EXPECT_EQ(out.find("could not"), std::string::npos) << out;
    EXPECT_EQ(out.find("has no \""), std::string::npos) << out;

    // The world written at quit: blocks 0 on, one line each, chained.
    std::ifstream file(scratch.Path() / "data" / "velko" / "SaveData1.xml");
    ASSERT_TRUE(file.good());
    std::map<int32_t, WorldBlockEntry> blocks;
    int endPositions = 0;
    for (std::string line; std::getline(file, line);)
    {
        if (line.empty())
            continue;
        if (line.rfind("<lastEndPosition>", 0) == 0)
        {
            ++endPositions;
            continue;
        }
        WorldBlockEntry entry;
        std::string reason;
        ASSERT_TRUE(ParseBlockEntry(line, entry, reason)) << line << ": " << reason;
        EXPECT_EQ(blocks.count(entry.number), 0u) << "block " << entry.number << " twice";
        blocks[entry.number] = entry;
    }
    EXPECT_EQ(endPositions, 1);
    ASSERT_GE(blocks.size(), 12u);
    EXPECT_EQ(blocks.rbegin()->first, int32_t(blocks.size()) - 1);
    EXPECT_EQ(blocks[3].typeName, "orchard-entrance01(Clone)");
    for (int32_t n = 1; n < int32_t(blocks.size()); ++n)
    {
        EXPECT_EQ(blocks[n].x, blocks[n - 1].x + 37.0f) << "block " << n;
        EXPECT_EQ(blocks[n].y, blocks[n - 1].y + Climb(blocks[n - 1].typeName)) << "block " << n;
    }

    // Back at the start: the player stands on block 0 again, which was
    // destroyed on the way out and came back from the world file.
    UserDefaults preferences((scratch.Path() / "config" / "velko" / "player.prefs").string());
    PlayerPrefsValue value;
    ASSERT_TRUE(preferences.GetValue("playerBlock1", value));
    EXPECT_EQ(value.integer, 0);
    ASSERT_TRUE(preferences.GetValue("playerX1", value));
    EXPECT_LT(value.real, 37.0);
    ASSERT_TRUE(preferences.GetValue("currentBiome1", value));
    EXPECT_FALSE(value.text.empty());
}
} // namespace
