// A life in the game as a separate player process: the title, a new game,
// the deer runs over the first blocks, eats the berry bush, jumps the brook
// and stops on the third block, where a wolf sees it, chases it and bites it
// to death; a second run starts a new game in the emptied slot. The wolf is the game's own
// prefab, standing on that block in a copy of the content (the blocks'
// markers spawn wolves at random, and only for a deer past its fawn stage).
// The fight's frame and the world of the next game are saved as artefacts.
#include <cstdlib>
#include <png.h>

#include <gtest/gtest.h>

#include "Platform/Shell/UserDefaults.h"
#include "tests/Support/ChildProcess.h"
#include "tests/game/enemies/PlayThroughScript.h"

namespace
{
using namespace PlayThrough;

// The scripts' random numbers are seeded, so a run repeats;
// VELKO_PLAYTHROUGH_SEED tries another world. In some worlds (seeds 3 and
// 17 today) the deer outlives the wolf's hunt within the run's frames.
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
    const ProcessResult built = RunCommand("'" VELKO_CONTENT_BUILDER_PATH "' '" + content.string() + "' '" + data + "'");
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
                                         std::to_string(kFightFrame));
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

    // A restart. The deer lives again at its save point on block 0, and a
    // slot whose deer stands on block 0 holds no game to continue: the title
    // shows it empty, the same key starts a new game there, and the world
    // comes back drawn.
    const std::filesystem::path again = scratch.Path() / "again.input";
    std::ofstream(again) << "30 key down space\n32 key up space\n";
    const std::filesystem::path back = ArtefactFolder() / "again.png";
    std::filesystem::remove(back);
    const ProcessResult second = RunCommand(ScratchHomeEnvironment(home) + "'" VELKO_PLAYER_PATH "' -dataPath '" + data +
                                            "' -headless -fixed-fps 60 -random-seed " + Seed() + " -frames " + std::to_string(AfterTitle(400)) + " -input-script '" +
                                            again.string() + "' -screenshot '" + back.string() + "' -screenshot-frame " +
                                            std::to_string(AfterTitle(380)));
    ASSERT_EQ(0, second.exitCode) << second.output;
    EXPECT_NE(second.output.find("menuManager: a new game in slot 1"), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("menuManager: continuing slot"), std::string::npos) << second.output;
    EXPECT_GT(DrawnPixels(back), 20000u) << back;
}
