// The story's quest blocks in the player, on the content the builder
// writes: a slot prepared as the generator leaves it when the quest roll
// finds the swamp's church and the witch's cave (blocks 3 and 4), continued
// on the church's block.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/game/PlayerRunSupport.h"

namespace
{
struct StoryFigureRun : PlayerRunSuite
{
    static std::filesystem::path Home(const char* name) { return s_Scratch->Path() / name; }
    static std::string Prefs(const char* name) { return PrefsFile(Home(name)); }
    static int64_t IntKey(const char* name, const char* key) { return IntKeyOf(Prefs(name), key); }

    // A new game in slot 1, then its world and place as a continued game
    // standing on block `block` at x `x`, at quest `quest` stage `stage`.
    static void Prepare(const char* name, int32_t block, float x, int32_t quest, int32_t stage)
    {
        const ProcessResult start = PlayIn(Home(name), std::string(name) + "Start", "30 key down space\n32 key up space\n", AfterTitle(120), 0);
        ASSERT_EQ(0, start.exitCode) << start.output;
        std::ofstream(Home(name) / "data" / "velko" / "SaveData1.xml")
            << "<0><type>orchard-save-large01(Clone)</type><x>0</x><y>0</y><z>0</z></0>\n"
               "<1><type>orchard-brook01(Clone)</type><x>37</x><y>0</y><z>0</z></1>\n"
               "<2><type>orchard-common-large02(Clone)</type><x>74</x><y>0</y><z>0</z></2>\n"
               "<3><type>swamp-priest01(Clone)</type><x>111</x><y>0</y><z>0</z></3>\n"
               "<4><type>cave-witch1(Clone)</type><x>148</x><y>0</y><z>0</z></4>\n"
               "<lastEndPosition><x>185.5</x><y>0</y></lastEndPosition>\n";
        ASSERT_TRUE(SetIntKeys(Prefs(name), {{"playerBlock1", block}, {"saveBlock1", block}, {"questNum1", quest}, {"questStage1", stage}}));
        ASSERT_TRUE(SetFloatKeys(Prefs(name), {{"saveX1", x}, {"saveY1", 0.0}, {"playerX1", x}, {"playerY1", 0.0}}));
    }

    // Continues the prepared slot on `input`; the frame `shotFrame` is kept
    // under VELKO_SAVE_FRAMES to be looked at. The run must end cleanly.
    static ProcessResult Continue(const char* name, const std::string& input, int frames, int shotFrame)
    {
        ProcessResult run = PlayIn(Home(name), name, AfterTitle("30 key down space\n32 key up space\n" + input), AfterTitle(frames),
                                   AfterTitle(shotFrame));
        EXPECT_EQ(0, run.exitCode) << run.output;
        EXPECT_EQ(run.output.find("NullReferenceException"), std::string::npos) << run.output;
        std::error_code ignored;
        if (const char* folder = std::getenv("VELKO_SAVE_FRAMES"))
            std::filesystem::copy_file(Shot(name), std::filesystem::path(folder) / (std::string(name) + ".png"),
                                       std::filesystem::copy_options::overwrite_existing, ignored);
        return run;
    }
};

// The flower given, then lost a step further: the heart breaks and the
// church door opens; back through it, the couple run in and the slot has
// its congregation.
TEST_F(StoryFigureRun, TheLostFlowerBringsTheCoupleToChurch)
{
    ASSERT_TRUE(s_Built);
    Prepare("church", 3, 113.0f, 5, 1);
    // Right past the flower (x 130) to the couple (135, 138) and the thief
    // (141); then back left through the church door (125).
    const ProcessResult run =
        Continue("church", "300 key down right\n470 key up right\n540 key down left\n700 key up left\n", 800, 480);
    EXPECT_EQ(IntKey("church", "congregation1"), 1) << run.output;
    EXPECT_EQ(IntKey("church", "questNum1"), 5);
    EXPECT_EQ(IntKey("church", "questStage1"), 1);
}

// The witch's first words start her fight: 0.8 s later her first fireball
// grows in her hand (the frame kept).
TEST_F(StoryFigureRun, TheWitchThrowsFireballsAfterHerFirstWords)
{
    ASSERT_TRUE(s_Built);
    Prepare("witch", 4, 160.0f, 9, 1);
    const ProcessResult run = Continue(
        "witch", "300 key down right\n345 key up right\n380 key down down\n382 key up down\n700 key down down\n702 key up down\n", 900, 790);
    EXPECT_EQ(run.output.find("no dialogueBox"), std::string::npos) << run.output;
}
} // namespace
