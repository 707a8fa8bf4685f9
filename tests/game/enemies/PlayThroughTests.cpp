// A life in the game as a separate player process: the title, a new game,
// the deer runs over the first blocks, eats the berry bush, jumps the brook
// and stops on the third block, where a wolf sees it, chases it and bites it
// to death; a second run starts a new game in the emptied slot. The wolf is the game's own
// prefab, standing on that block in a copy of the content (the blocks'
// markers spawn wolves at random, and only for a deer past its fawn stage).
// The fight's frame and the world of the next game are saved as artefacts.
#include <cstdlib>
#include <set>
#include <sstream>
#include <png.h>

#include <gtest/gtest.h>

#include "Platform/Shell/UserDefaults.h"
#include "tests/Support/ChildProcess.h"
#include "tests/game/PlayerRunSupport.h"
#include "tests/game/PlayerTrace.h"
#include "tests/game/enemies/PlayThroughScript.h"

namespace
{
using namespace PlayThrough;

// The scripts' random numbers are seeded, so a run repeats;
// VELKO_PLAYTHROUGH_SEED tries another world. The wolf patrols at random
// for the 15 s the deer takes to come, and the third block differs by
// world, so in some worlds the hunt goes otherwise: the wolf walks into
// that block's brambles and their thorns kill it (seeds 3 and 10 today), or
// wanders beyond its sight of where the deer stops (seed 2); or the deer
// dies as here but an animal killed by thorns on a later block has given
// it light karma, so its death is not the return to the save point
// (seed 17: thorns' hits count as the deer's, as the hazards' rules say).
std::string Seed()
{
    const char* seed = std::getenv("VELKO_PLAYTHROUGH_SEED");
    return seed != nullptr && *seed != '\0' ? seed : "1";
}

// Pixels of the frame that are not the sky's near-white.
size_t DrawnPixels(const std::filesystem::path& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return 0;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return 0;
    size_t drawn = 0;
    for (size_t i = 0; i + 2 < pixels.size(); i += 3)
        drawn += (pixels[i] < 200 || pixels[i + 1] < 200 || pixels[i + 2] < 200) ? 1 : 0;
    return drawn;
}

std::filesystem::path ArtefactFolder()
{
    const char* folder = std::getenv("VELKO_TEST_ARTEFACTS");
    return std::filesystem::path(folder != nullptr ? folder : "artefacts") / "playthrough";
}
} // namespace

TEST(PlayThrough, NewGameWalkEatJumpMeetAWolfDieThenPlayAgainAfterARestart)
{
    ScratchFolder scratch;
    std::string error;
    const std::filesystem::path content = scratch.Path() / "content";
    ASSERT_TRUE(ContentWithAWolf(VELKO_CONTENT_FOLDER, content, error)) << error;
    const std::string data = (scratch.Path() / "Data").string();
    const ProcessResult built = RunCommand(ContentBuildCommand(content.string(), data));
    ASSERT_EQ(0, built.exitCode) << built.output;

    const std::filesystem::path input = scratch.Path() / "life.input";
    WriteLifeInput(input);
    std::filesystem::create_directories(ArtefactFolder());
    const std::filesystem::path shot = ArtefactFolder() / "wolf_fight.png";
    std::filesystem::remove(shot);
    const std::filesystem::path home = scratch.Path() / "home";
    const ProcessResult run = RunCommand(ScratchHomeEnvironment(home) + "'" VELKO_PLAYER_PATH "' -dataPath '" + data +
                                         "' -headless -fixed-fps 60 -random-seed " + Seed() + " -frames " + std::to_string(kFrames) + " -input-script '" +
                                         input.string() + "' -screenshot '" + shot.string() + "' -screenshot-frame " +
                                         std::to_string(kFightFrame) + " -rasterize-screenshot-only");
    ASSERT_EQ(0, run.exitCode) << run.output;
    EXPECT_NE(run.output.find("menuManager: a new game in slot 1"), std::string::npos) << run.output;
    // The wolf's bites, one a second, take the deer's ten points.
    // With no karma either way, a normal game goes back to its save point.
    EXPECT_NE(run.output.find("the deer died (return to save)"), std::string::npos) << run.output;

    UserDefaults stored((home / "config" / "velko" / "player.prefs").string());
    PlayerPrefsValue value;
    ASSERT_TRUE(stored.GetValue("foodAchieve1", value));
    EXPECT_EQ(value.integer, 1) << "the bush was eaten";
    ASSERT_TRUE(stored.GetValue("playerBlock1", value));
    EXPECT_EQ(value.integer, 0) << "after its death on the third block, the deer lives again from its save point on the first";
    // The frame of the fight: the ground, the deer and the wolf drawn.
    EXPECT_GT(DrawnPixels(shot), 20000u) << shot;

    // A restart. The deer lives again at its save point on block 0, the
    // world's first block, which holds its game: the same key continues it
    // there, and the world comes back drawn.
    const std::filesystem::path again = scratch.Path() / "again.input";
    std::ofstream(again) << "30 key down space\n32 key up space\n";
    const std::filesystem::path back = ArtefactFolder() / "again.png";
    std::filesystem::remove(back);
    const ProcessResult second = RunCommand(ScratchHomeEnvironment(home) + "'" VELKO_PLAYER_PATH "' -dataPath '" + data +
                                            "' -headless -fixed-fps 60 -random-seed " + Seed() + " -frames " + std::to_string(AfterTitle(400)) + " -input-script '" +
                                            again.string() + "' -screenshot '" + back.string() + "' -screenshot-frame " +
                                            std::to_string(AfterTitle(380)) + " -rasterize-screenshot-only");
    ASSERT_EQ(0, second.exitCode) << second.output;
    EXPECT_NE(second.output.find("menuManager: continuing slot 1"), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("menuManager: a new game in slot"), std::string::npos) << second.output;
    ASSERT_TRUE(UserDefaults((home / "config" / "velko" / "player.prefs").string()).GetValue("foodAchieve1", value));
    EXPECT_EQ(value.integer, 1) << "the game went on: the bush stays eaten";
    EXPECT_GT(DrawnPixels(back), 20000u) << back;
}

// The game goes on past the first biome: a new game in a fresh slot, the
// deer running right and jumping every three quarters of a second, through the
// orchard's run and two more biomes, meeting their animals on the way; then
// a restart continues the slot where the deer left it. (The first life's
// death and rebirth are the test above; a boss reached from a prepared slot
// is BossRun's.) Runs without pictures.
TEST(PlayThrough, ThroughThreeBiomesThenTheSlotContinuesAfterARestart)
{
    const std::string& data = GameData();
    ASSERT_FALSE(data.empty());
    ScratchFolder scratch;
    const std::filesystem::path home = scratch.Path() / "home";
    const int played = 170 * 60;
    std::ostringstream script;
    script << "30 key down space\n32 key up space\n" << AfterTitle(90) << " key down right\n";
    for (int frame = AfterTitle(300); frame < AfterTitle(played); frame += 45)
        script << frame << " key down up\n" << frame + 10 << " key up up\n";
    const std::filesystem::path input = scratch.Path() / "run.input";
    std::ofstream(input) << script.str();
    const ProcessResult run = RunCommand("VELKO_COUNT_ANIMALS=1 VELKO_TRACE_OBJECTS=Player " + ScratchHomeEnvironment(home) + "'" VELKO_PLAYER_PATH "' -dataPath '" + data +
                                         "' -batchmode -fixed-fps 60 -random-seed " + Seed() + " -frames " +
                                         std::to_string(AfterTitle(played)) + " -input-script '" + input.string() + "'");
    ASSERT_EQ(0, run.exitCode) << run.output;
    EXPECT_NE(run.output.find("menuManager: a new game in slot 1"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("NullReferenceException"), std::string::npos) << run.output;

    // The biomes of the blocks the deer reached (its furthest x in the
    // trace), from the slot's world file.
    const std::map<int, PlayerTrace::Position> deer = PlayerTrace::ReadTrace(run.output)["Player"];
    float furthest = 0.0f;
    for (const auto& [frame, at] : deer)
        furthest = std::max(furthest, at.x);
    const std::string prefs = PlayerRunSuite::PrefsFile(home);
    std::ifstream world(home / "data" / "velko" / "SaveData1.xml");
    std::stringstream text;
    text << world.rdbuf();
    const std::string blocks = text.str();
    std::set<std::string> biomes;
    for (int k = 0;; ++k)
    {
        const std::string open = "<" + std::to_string(k) + "><type>";
        const size_t at = blocks.find(open);
        if (at == std::string::npos)
            break;
        const size_t x = blocks.find("<x>", at);
        if (x == std::string::npos || std::stof(blocks.substr(x + 3)) > furthest)
            break;
        biomes.insert(blocks.substr(at + open.size(), blocks.find('-', at + open.size()) - at - open.size()));
    }
    EXPECT_GE(biomes.size(), 3u) << "the deer reached x " << furthest << " of\n" << blocks;
    // Where the slot goes on: the deer's block, or its save point when the
    // run ended on its death (no deer in the last two seconds: the death
    // scene was on, and a dead deer lives again from its save point).
    const bool endedDead = deer.empty() || deer.rbegin()->first < AfterTitle(played) - 120;
    const int64_t block = PlayerRunSuite::IntKeyOf(prefs, endedDead ? "saveBlock1" : "playerBlock1");
    // The animals it met (each counted once, within 12 of it).
    size_t met = 0;
    for (size_t at = run.output.find(" met "); at != std::string::npos; at = run.output.find(" met ", at + 1))
        ++met;
    EXPECT_GE(met, 2u) << run.output;

    // A restart: the title's key continues the slot, on the deer's block.
    const std::filesystem::path again = scratch.Path() / "again.input";
    std::ofstream(again) << "30 key down space\n32 key up space\n";
    const ProcessResult second = RunCommand(ScratchHomeEnvironment(home) + "'" VELKO_PLAYER_PATH "' -dataPath '" + data +
                                            "' -batchmode -fixed-fps 60 -random-seed " + Seed() + " -frames " +
                                            std::to_string(AfterTitle(400)) + " -input-script '" + again.string() + "'");
    ASSERT_EQ(0, second.exitCode) << second.output;
    EXPECT_NE(second.output.find("menuManager: continuing slot 1"), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("menuManager: a new game"), std::string::npos) << second.output;
    EXPECT_GE(PlayerRunSuite::IntKeyOf(prefs, "playerBlock1"), block - 1)
        << "the deer goes on where it was" << (endedDead ? " (its save point)" : "");
}
