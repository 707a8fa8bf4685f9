// The wolverine's fight in the player: a slot prepared with the snow's
// wolverine arena as block 3, the deer standing at its start. Standing still
// the deer is hunted down; attacking a wolverine of a few points it wins,
// and the defeat is written. The fight's frame, with the boss's bar, is kept
// under VELKO_SAVE_FRAMES.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "tests/game/PlayerRunSupport.h"
#include "tests/game/PlayerTrace.h"

namespace
{
struct BossRun : PlayerRunSuite
{
    static std::filesystem::path Home(const char* name) { return s_Scratch->Path() / name; }
    static std::string Prefs(const char* name) { return PrefsFile(Home(name)); }

    // A new game in slot 1, continued on the wolverine's arena (block 3).
    static void Prepare(const char* name, const std::string& data)
    {
        const ProcessResult start = PlayWith(data, Home(name), std::string(name) + "Start", "30 key down space\n32 key up space\n",
                                             AfterTitle(120), 0);
        ASSERT_EQ(0, start.exitCode) << start.output;
        std::ofstream(Home(name) / "data" / "velko" / "SaveData1.xml")
            << "<0><type>orchard-save-large01(Clone)</type><x>0</x><y>0</y><z>0</z></0>\n"
               "<1><type>orchard-brook01(Clone)</type><x>37</x><y>0</y><z>0</z></1>\n"
               "<2><type>orchard-common-large02(Clone)</type><x>74</x><y>0</y><z>0</z></2>\n"
               "<3><type>snow-uncommon-wolverine01(Clone)</type><x>111</x><y>0</y><z>0</z></3>\n"
               "<lastEndPosition><x>148.5</x><y>0</y></lastEndPosition>\n";
        ASSERT_TRUE(SetIntKeys(Prefs(name), {{"playerBlock1", 3}, {"saveBlock1", 3}}));
        ASSERT_TRUE(SetFloatKeys(Prefs(name), {{"saveX1", 115.0}, {"saveY1", 0.0}, {"playerX1", 115.0}, {"playerY1", 0.0}}));
    }

    static ProcessResult PlayWith(const std::string& data, const std::filesystem::path& home, const std::string& name,
                                  const std::string& input, int frames, int shotFrame)
    {
        const std::string saved = s_Data;
        s_Data = data;
        ProcessResult run = PlayIn(home, name, input, frames, shotFrame);
        s_Data = saved;
        return run;
    }

    static ProcessResult Continue(const std::string& data, const char* name, const std::string& input, int frames, int shotFrame)
    {
        // Drawing costs several times the run: a frame is drawn only when
        // one is to be kept.
        const char* folder = std::getenv("VELKO_SAVE_FRAMES");
        const bool keep = folder != nullptr && shotFrame > 0;
        ProcessResult run = PlayWith(data, Home(name), name, AfterTitle("30 key down space\n32 key up space\n" + input),
                                     AfterTitle(frames), keep ? AfterTitle(shotFrame) : 0);
        EXPECT_EQ(0, run.exitCode) << run.output;
        EXPECT_EQ(run.output.find("NullReferenceException"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("The referenced script on this Behaviour is missing!"), std::string::npos) << run.output;
        std::error_code ignored;
        if (keep)
            std::filesystem::copy_file(Shot(name), std::filesystem::path(folder) / (std::string(name) + ".png"),
                                       std::filesystem::copy_options::overwrite_existing, ignored);
        return run;
    }
};

// Standing in the arena, the deer is bitten (and, more often than not, run
// down within the run); the wolverine keeps its defeat key at 0.
TEST_F(BossRun, TheWolverineHuntsADeerThatStandsStill)
{
    ASSERT_TRUE(s_Built);
    Prepare("lost", s_Data);
    // A few steps right, into its sight (12 around it at x 137).
    const ProcessResult run = Continue(s_Data, "lost", "300 key down right\n380 key up right\n", 2400, 700);
    const bool died = run.output.find("playerHealth: the deer died") != std::string::npos;
    EXPECT_TRUE(died || IntKeyOf(Prefs("lost"), "health1") < 10) << run.output;
    EXPECT_NE(IntKeyOf(Prefs("lost"), "wolverineDefeated"), 1);
}

// A wolverine of four points, attacked again and again, is brought down:
// its defeat is written for every slot.
TEST_F(BossRun, AnAttackingDeerBringsDownAWeakWolverine)
{
    ASSERT_TRUE(s_Built);
    ScratchFolder scratch;
    const std::filesystem::path content = scratch.Path() / "content";
    std::error_code failure;
    std::filesystem::copy(VELKO_CONTENT_FOLDER, content, std::filesystem::copy_options::recursive, failure);
    ASSERT_FALSE(failure) << failure.message();
    ASSERT_TRUE(PlayerTrace::ReplaceLine(content / "prefabs" / "bosses.content", "        health = 40", "        health = 4"));
    const std::string data = (scratch.Path() / "Data").string();
    const ProcessResult built = RunCommand("'" VELKO_CONTENT_BUILDER_PATH "' '" + content.string() + "' '" + data + "'");
    ASSERT_EQ(0, built.exitCode) << built.output;
    Prepare("won", data);
    // Up to it, then running to and fro over it (the fight lets the deer
    // pass through) with the attack key pressed again and again.
    std::multimap<int, std::string> events{{300, "key down right"}, {1400, "key up right"}};
    for (int frame = 380; frame < 1400; frame += 48)
        events.insert({{frame, "key up right"}, {frame, "key down left"}, {frame + 24, "key up left"}, {frame + 24, "key down right"}});
    for (int frame = 330; frame < 1400; frame += 8)
        events.insert({{frame, "key down x"}, {frame + 3, "key up x"}});
    std::string input;
    for (const auto& [frame, event] : events)
        input += std::to_string(frame) + " " + event + "\n";
    const ProcessResult run = Continue(data, "won", input, 1500, 0);
    EXPECT_EQ(IntKeyOf(Prefs("won"), "wolverineDefeated"), 1) << run.output;
    EXPECT_NE(run.output.find("bar received message"), std::string::npos) << run.output;
}
} // namespace
