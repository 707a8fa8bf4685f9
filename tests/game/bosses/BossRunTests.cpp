// The bosses' fights in the player: a slot prepared with a boss's arena as
// block 3, the deer standing at its start. Standing still the deer is
// hunted down; attacking a boss of a few points it wins, and the defeat is
// written. The fight's frame, with the boss's bar, is kept under
// VELKO_SAVE_FRAMES.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "tests/Runtime/Rendering/Camera/GoldenImage.h"
#include "tests/Support/FileBytes.h"

#include "tests/game/PlayerRunSupport.h"
#include "tests/game/PlayerTrace.h"

namespace
{
struct BossRun : PlayerRunSuite
{
    static std::filesystem::path Home(const char* name) { return s_Scratch->Path() / name; }
    static std::string Prefs(const char* name) { return PrefsFile(Home(name)); }

    // A new game in slot 1, continued on the arena `arena` (block 3).
    static void Prepare(const char* name, const std::string& data, const std::string& arena = "snow-uncommon-wolverine01")
    {
        const ProcessResult start =
            PlayWith(data, Home(name), std::string(name) + "Start", "30 key down space\n32 key up space\n", AfterTitle(120), 0);
        ASSERT_EQ(0, start.exitCode) << start.output;
        ASSERT_TRUE(PrepareWorldWithBlock3(Home(name), arena, 115.0));
    }

    static ProcessResult PlayWith(const std::string& data, const std::filesystem::path& home, const std::string& name,
                                  const std::string& input, int frames, int shotFrame, int seed = 0)
    {
        const std::string saved = s_Data;
        s_Data = data;
        ProcessResult run = PlayIn(home, name, input, frames, shotFrame, seed);
        s_Data = saved;
        return run;
    }

    static ProcessResult Continue(const std::string& data, const char* name, const std::string& input, int frames, int shotFrame,
                                  int seed = 0)
    {
        // Drawing costs several times the run: a frame is drawn only when
        // one is to be kept.
        const char* folder = std::getenv("VELKO_SAVE_FRAMES");
        const bool keep = folder != nullptr && shotFrame > 0;
        ProcessResult run = PlayWith(data, Home(name), name, AfterTitle("30 key down space\n32 key up space\n" + input), AfterTitle(frames),
                                     keep ? AfterTitle(shotFrame) : 0, seed);
        EXPECT_EQ(0, run.exitCode) << run.output;
        EXPECT_EQ(run.output.find("NullReferenceException"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("The referenced script on this Behaviour is missing!"), std::string::npos) << run.output;
        std::error_code ignored;
        if (keep)
            std::filesystem::copy_file(Shot(name), std::filesystem::path(folder) / (std::string(name) + ".png"),
                                       std::filesystem::copy_options::overwrite_existing, ignored);
        return run;
    }

    // The content with one line of a prefab file replaced, built apart.
    static std::string DataWith(ScratchFolder& scratch, const char* file, const std::string& from, const std::string& to)
    {
        const std::filesystem::path content = scratch.Path() / "content";
        std::error_code failure;
        std::filesystem::copy(VELKO_CONTENT_FOLDER, content, std::filesystem::copy_options::recursive, failure);
        EXPECT_FALSE(failure) << failure.message();
        EXPECT_TRUE(PlayerTrace::ReplaceLine(content / "prefabs" / file, from, to));
        const std::string data = (scratch.Path() / "Data").string();
        const ProcessResult built = RunCommand(ContentBuildCommand(content.string(), data));
        EXPECT_EQ(0, built.exitCode) << built.output;
        return data;
    }

    // Up to the boss from frame `from`, then running to and fro over it
    // until `until` with the attack key pressed again and again.
    static std::string AttackScript(int from, int until)
    {
        std::multimap<int, std::string> events{{300, "key down right"}, {until, "key up right"}};
        for (int frame = from; frame < until; frame += 48)
            events.insert({{frame, "key up right"}, {frame, "key down left"}, {frame + 24, "key up left"}, {frame + 24, "key down right"}});
        for (int frame = 330; frame < until; frame += 8)
            events.insert({{frame, "key down x"}, {frame + 3, "key up x"}});
        std::string input;
        for (const auto& [frame, event] : events)
            input += std::to_string(frame) + " " + event + "\n";
        return input;
    }
};

// Every fight is seeded, so each run meets the same game: unseeded, the
// bosses' and the animals' random moves changed from run to run.

// Standing in the arena, the deer is bitten (and, more often than not, run
// down within the run); the wolverine keeps its defeat key at 0.
TEST_F(BossRun, TheWolverineHuntsADeerThatStandsStill)
{
    ASSERT_TRUE(s_Built);
    Prepare("lost", s_Data);
    // A few steps right, into its sight (12 around it at x 137). Seeded:
    // unseeded, the wolverine's random turns now and then led it away.
    const ProcessResult run = Continue(s_Data, "lost", "300 key down right\n380 key up right\n", 2400, 700, 1);
    const bool died = run.output.find("playerHealth: the deer died") != std::string::npos;
    EXPECT_TRUE(died || IntKeyOf(Prefs("lost"), "health1") < 10) << run.output;
    EXPECT_NE(IntKeyOf(Prefs("lost"), "wolverineDefeated"), 1);
}

// The fight has its song: the playlist fades out as the wolverine sees
// the deer and the boss theme fades in 2.5 s later and goes on looping.
// Heard through the player's own mix at a fixed frame rate, every half
// second from then on holds music, not the silence between bites. Seeded
// where no rain falls: its loop would be heard under any song.
TEST_F(BossRun, TheFightIsHeardWithItsOwnSong)
{
    ASSERT_TRUE(s_Built);
    Prepare("song", s_Data);
    const std::filesystem::path heard = Home("song") / "heard.wav";
    const std::filesystem::path script = s_Scratch->Path() / "song.input";
    std::ofstream(script) << AfterTitle("30 key down space\n32 key up space\n300 key down right\n380 key up right\n");
    const ProcessResult run = RunCommand(ScratchHomeEnvironment(Home("song")) + "'" VELKO_PLAYER_PATH "' -dataPath '" + s_Data +
                                         "' -batchmode -fixed-fps 60 -random-seed 4 -frames " + std::to_string(AfterTitle(1000)) +
                                         " -input-script '" + script.string() + "' -audio-out '" + heard.string() + "'");
    ASSERT_EQ(0, run.exitCode) << run.output;
    const std::vector<uint8_t> bytes = ReadWholeFile<std::vector<uint8_t>>(heard);
    AudioKit::DecodedAudio mix;
    ASSERT_EQ(AudioKit::kOK, AudioKit::DecodeWav(bytes.data(), bytes.size(), mix));
    // The deer sees the wolverine by frame 380 of the play scene; the boss
    // theme is at full volume 4.5 s later. The mix runs in game time from
    // the player's start, the title's frames first.
    const size_t frameSamples = size_t(mix.frequency) / 60 * size_t(mix.channels);
    const size_t from = size_t(AfterTitle(380 + 300)) * frameSamples;
    const size_t window = frameSamples * 30;
    ASSERT_GT(mix.samples.size(), from + 8 * window) << "the mix is " << mix.samples.size() / frameSamples << " frames long";
    int silent = 0;
    for (size_t at = from; at + window <= mix.samples.size(); at += window)
    {
        double sum = 0.0;
        for (size_t i = at; i < at + window; ++i)
            sum += double(mix.samples[i]) * mix.samples[i];
        silent += std::sqrt(sum / double(window)) < 0.03 ? 1 : 0;
    }
    EXPECT_EQ(silent, 0) << "half seconds of the fight without its song";
}

// The bar's red filling in a frame: pixels of the bar's place (x 0.375 to
// 0.625, y 0.85 to 0.88) that are plainly red.
int RedBarPixels(const std::string& shot)
{
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    if (!ReadFramePng(shot, pixels, width, height))
        return -1;
    int red = 0;
    for (int y = int(height * 0.85f); y < int(height * 0.88f); ++y)
        for (int x = int(width * 0.375f); x < int(width * 0.625f); ++x)
        {
            const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
            red += p[0] > 150 && p[1] < 90 && p[2] < 90 ? 1 : 0;
        }
    return red;
}

// The bar stands for the boss on screen: in sight of the wolverine it
// shows; run far away (the fight still on: it gives up only past 60) it
// hides, and no bar hangs over a screen without its boss.
TEST_F(BossRun, TheBarShowsOnlyWhileItsBossIsInView)
{
    ASSERT_TRUE(s_Built);
    Prepare("barNear", s_Data);
    const std::string input = AfterTitle("30 key down space\n32 key up space\n300 key down right\n380 key up right\n");
    ProcessResult near = PlayWith(s_Data, Home("barNear"), "barNear", input, AfterTitle(460), AfterTitle(450), 4);
    ASSERT_EQ(0, near.exitCode) << near.output;
    EXPECT_GT(RedBarPixels(Shot("barNear")), 200);
    Prepare("barFar", s_Data);
    ProcessResult far = PlayWith(s_Data, Home("barFar"), "barFar", input + AfterTitle("400 key down left\n760 key up left\n"),
                                 AfterTitle(760), AfterTitle(750), 4);
    ASSERT_EQ(0, far.exitCode) << far.output;
    EXPECT_EQ(RedBarPixels(Shot("barFar")), 0);
    if (const char* folder = std::getenv("VELKO_SAVE_FRAMES"))
        for (const char* name : {"barNear", "barFar"})
        {
            std::error_code ignored;
            std::filesystem::copy_file(Shot(name), std::filesystem::path(folder) / (std::string(name) + ".png"),
                                       std::filesystem::copy_options::overwrite_existing, ignored);
        }
}

// A wolverine of four points, attacked again and again, is brought down:
// its defeat is written for every slot.
TEST_F(BossRun, AnAttackingDeerBringsDownAWeakWolverine)
{
    ASSERT_TRUE(s_Built);
    ScratchFolder scratch;
    const std::string data = DataWith(scratch, "bosses.content", "        health = 40", "        health = 4");
    Prepare("won", data);
    // The fight lets the deer pass through the wolverine.
    const ProcessResult run = Continue(data, "won", AttackScript(380, 1400), 1500, 0, 1);
    EXPECT_EQ(IntKeyOf(Prefs("won"), "wolverineDefeated"), 1) << run.output;
    EXPECT_NE(run.output.find("bar received message"), std::string::npos) << run.output;
}

// Before the giant toad the deer is struck by its tongue (and bitten by its
// baby toads); the toad keeps its defeat key at 0.
TEST_F(BossRun, TheToadWearsDownADeerThatStandsBeforeIt)
{
    ASSERT_TRUE(s_Built);
    Prepare("toadLost", s_Data, "swamp-uncommon-toad01");
    // Into its sight (16 around it at x 139), then standing 8 to its left.
    // Seeded, as the other fights: the toad's random moves make it repeat.
    const ProcessResult run = Continue(s_Data, "toadLost", "300 key down right\n400 key up right\n", 1800, 700, 1);
    // The tongue's tip tells the toad each time it reaches the deer (the
    // deer's health grows back between the strikes, unless it dies).
    size_t struck = 0;
    for (size_t at = run.output.find("hit worked"); at != std::string::npos; at = run.output.find("hit worked", at + 1))
        ++struck;
    const bool died = run.output.find("playerHealth: the deer died") != std::string::npos;
    EXPECT_TRUE(died || struck >= 1) << run.output;
    EXPECT_NE(IntKeyOf(Prefs("toadLost"), "toadDefeated"), 1);
}

// A toad of one point, attacked again and again, is brought down by the
// first hit that lands while its mouth is open (its tongue and its babies
// wear a fawn down within the half minute).
TEST_F(BossRun, AnAttackingDeerBringsDownAWeakToad)
{
    ASSERT_TRUE(s_Built);
    ScratchFolder scratch;
    const std::string data = DataWith(scratch, "arenas.content", "        health = 30", "        health = 1");
    Prepare("toadWon", data, "swamp-uncommon-toad01");
    // At the toad's right, where it spits its babies with its mouth open
    // for 3.4 s (its tongue, shot at a deer on its left, knocks the deer
    // away in the moment its mouth is open), running to and fro attacking.
    std::multimap<int, std::string> events{{300, "key down right"}, {460, "key up right"}};
    for (int frame = 460; frame < 2000; frame += 48)
        events.insert(
            {{frame, "key down left"}, {frame + 20, "key up left"}, {frame + 24, "key down right"}, {frame + 44, "key up right"}});
    for (int frame = 460; frame < 2000; frame += 8)
        events.insert({{frame, "key down x"}, {frame + 3, "key up x"}});
    std::string input;
    for (const auto& [frame, event] : events)
        input += std::to_string(frame) + " " + event + "\n";
    // Seeded: unseeded, about one fight in five ended with no hit landed
    // while the toad's mouth was open.
    const ProcessResult run = Continue(data, "toadWon", input, 2100, 0, 1);
    EXPECT_EQ(IntKeyOf(Prefs("toadWon"), "toadDefeated"), 1) << run.output;
}

// The snapping turtle bites a deer that stands near it; one of three points
// is brought down by hits between its hides.
TEST_F(BossRun, TheSnappingTurtleBitesAStandingDeerAndAWeakOneFalls)
{
    ASSERT_TRUE(s_Built);
    Prepare("turtleLost", s_Data, "jungle-uncommon-turtle01");
    const ProcessResult lost = Continue(s_Data, "turtleLost", "300 key down right\n380 key up right\n", 1500, 700, 1);
    EXPECT_TRUE(lost.output.find("playerHealth: the deer died") != std::string::npos || IntKeyOf(Prefs("turtleLost"), "health1") < 10)
        << lost.output;
    EXPECT_NE(IntKeyOf(Prefs("turtleLost"), "turtleDefeated"), 1);

    ScratchFolder scratch;
    const std::string data = DataWith(scratch, "arenas.content", "        health = 40 speed = 6", "        health = 3 speed = 6");
    Prepare("turtleWon", data, "jungle-uncommon-turtle01");
    const ProcessResult won = Continue(data, "turtleWon", AttackScript(380, 1600), 1700, 0, 1);
    EXPECT_EQ(IntKeyOf(Prefs("turtleWon"), "turtleDefeated"), 1) << won.output;
}

// The cobra lunges at a deer that stands before it; it cannot be hurt until
// a stalactite the deer brought down falls on its head: a cobra of one
// point under the stalactite the deer jumped into is dazed and struck.
TEST_F(BossRun, TheCobraBitesAStandingDeerAndFallsWhenAStalactiteDazesIt)
{
    ASSERT_TRUE(s_Built);
    Prepare("cobraLost", s_Data, "cave-uncommon-cobra01");
    const ProcessResult lost = Continue(s_Data, "cobraLost", "300 key down right\n380 key up right\n", 1500, 700, 1);
    EXPECT_TRUE(lost.output.find("playerHealth: the deer died") != std::string::npos || IntKeyOf(Prefs("cobraLost"), "health1") < 10)
        << lost.output;
    EXPECT_NE(IntKeyOf(Prefs("cobraLost"), "cobraDefeated"), 1);

    ScratchFolder scratch;
    const std::string data = DataWith(scratch, "arenas.content", "        health = 40", "        health = 1");
    Prepare("cobraWon", data, "cave-uncommon-cobra01");
    // Right to the stalactite at x 128 with a jump into it, then standing
    // under it while the cobra comes; once it has fallen on the cobra, the
    // deer runs to and fro over it attacking (its attack is a running one).
    std::multimap<int, std::string> events{{300, "key down right"}, {358, "key down space"}, {366, "key up space"}, {372, "key up right"}};
    for (int frame = 500; frame < 1500; frame += 24)
        events.insert(
            {{frame, "key down right"}, {frame + 12, "key up right"}, {frame + 12, "key down left"}, {frame + 24, "key up left"}});
    for (int frame = 500; frame < 1500; frame += 8)
        events.insert({{frame, "key down x"}, {frame + 3, "key up x"}});
    std::string input;
    for (const auto& [frame, event] : events)
        input += std::to_string(frame) + " " + event + "\n";
    const ProcessResult won = Continue(data, "cobraWon", input, 1600, 560, 1);
    EXPECT_EQ(IntKeyOf(Prefs("cobraWon"), "cobraDefeated"), 1) << won.output;
}

// While its chicks live, the eagle seizes a deer that comes under its perch
// and carries it up by its first nest point to the nest, where it lets go.
TEST_F(BossRun, TheEagleCarriesTheDeerToItsNest)
{
    ASSERT_TRUE(s_Built);
    Prepare("eagle", s_Data, "cliff-uncommon-eagle01");
    setenv("VELKO_TRACE_OBJECTS", "Player,Gameplay Camera", 1);
    const ProcessResult run = Continue(s_Data, "eagle", "300 key down right\n400 key up right\n", 1300, 336, 1);
    unsetenv("VELKO_TRACE_OBJECTS");
    auto trace = PlayerTrace::ReadTrace(run.output);
    const std::map<int, PlayerTrace::Position>& deer = trace["Player"];
    const std::map<int, PlayerTrace::Position>& camera = trace["Gameplay Camera"];
    ASSERT_FALSE(deer.empty()) << run.output;
    float highest = -100.0f;
    // The camera keeps the carried deer in view, below the HUD: at most half
    // of the view's half height above its centre (60 degrees, 20.5 away).
    const float band = 0.5f * 20.5f * std::tan(30.0f * 3.14159265f / 180.0f) + 0.05f;
    for (const auto& [frame, at] : deer)
    {
        highest = std::max(highest, at.y);
        if (auto seen = camera.find(frame); seen != camera.end())
        {
            EXPECT_LE(at.y - seen->second.y, band) << "frame " << frame;
        }
    }
    EXPECT_GT(highest, 6.0f) << "carried up to the first nest point";
    EXPECT_LT(deer.rbegin()->second.x, 126.0f) << "let go at the nest, at x 119";
}

// The whale asleep in the snow's icy lake rises under a deer that wades
// onto its back, and once surfaced carries the deer that steps onto it
// again (a hop) across the lake. The slot has its matches, as a world that
// made the whale's block has.
TEST_F(BossRun, TheWhaleRisesUnderTheDeerAndCarriesItAcross)
{
    ASSERT_TRUE(s_Built);
    Prepare("whale", s_Data, "snow-uncommon-iceberg-large05");
    ASSERT_TRUE(SetIntKeys(Prefs("whale"), {{"matchesPickup1", 1}}));
    setenv("VELKO_TRACE_OBJECTS", "Player,Whale", 1);
    const ProcessResult run =
        Continue(s_Data, "whale", "300 key down right\n420 key up right\n800 key down space\n808 key up space\n", 1700, 1100, 1);
    unsetenv("VELKO_TRACE_OBJECTS");
    auto trace = PlayerTrace::ReadTrace(run.output);
    const std::map<int, PlayerTrace::Position>& whale = trace["Whale"];
    const std::map<int, PlayerTrace::Position>& deer = trace["Player"];
    ASSERT_FALSE(whale.empty()) << run.output;
    ASSERT_FALSE(deer.empty());
    EXPECT_GT(whale.rbegin()->second.y, whale.begin()->second.y + 2.0f) << "it surfaced";
    EXPECT_GT(whale.rbegin()->second.x, whale.begin()->second.x + 10.0f) << "it swam across" << run.output;
    EXPECT_GT(deer.rbegin()->second.x, 128.0f) << "the deer rode it";
}

} // namespace
