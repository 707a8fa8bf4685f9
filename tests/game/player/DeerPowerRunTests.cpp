// The deer's powers, items, form and family in the player, as separate
// player processes on the content the builder writes: a game in slot 1 is
// made once, and each case continues a copy of it prepared with what the
// case needs (powers on the bar, a grown deer, a form to be reborn as).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>

#include "Platform/Shell/UserDefaults.h"
#include "tests/game/PlayerRunSupport.h"
#include "tests/game/PlayerTrace.h"

namespace DeerPowerRunTestsFile
{
namespace fs = std::filesystem;
using PlayerTrace::Position;

struct DeerPowerRun : PlayerRunSuite
{
    static void SetUpTestSuite()
    {
        PlayerRunSuite::SetUpTestSuite();
        if (!s_Built)
            return;
        const ProcessResult made = PlayIn(Base(), "base", "30 key down space\n32 key up space\n", AfterTitle(120), 0);
        s_BaseReady = made.exitCode == 0;
        if (!s_BaseReady)
            std::cerr << made.output;
    }

    static fs::path Base() { return s_Scratch->Path() / "base"; }
    static std::string Keys(const std::string& name) { return PrefsFile(s_Scratch->Path() / name); }

    // A copy of the base game continued on block `block` at x `x` (its
    // save point too), with the keys `ints` set.
    static fs::path Prepared(const std::string& name, int64_t block, double x, std::initializer_list<std::pair<const char*, int64_t>> ints)
    {
        const fs::path home = s_Scratch->Path() / name;
        fs::remove_all(home);
        fs::copy(Base(), home, fs::copy_options::recursive);
        EXPECT_TRUE(SetIntKeys(Keys(name), {{"playerBlock1", block}, {"saveBlock1", block}, {"isBeginning1", 1}}));
        EXPECT_TRUE(SetFloatKeys(Keys(name), {{"playerX1", x}, {"playerY1", 1.5}, {"saveX1", x}, {"saveY1", 1.5}}));
        EXPECT_TRUE(SetIntKeys(Keys(name), ints));
        return home;
    }

    // Continues `name`'s game for `frames` on `input` (frames counted from
    // the start of the run), logging where the objects `traced` are.
    static ProcessResult Continue(const std::string& name, const std::string& input, int frames, const std::string& traced)
    {
        const fs::path script = s_Scratch->Path() / (name + ".input");
        std::ofstream(script) << "30 key down space\n32 key up space\n" << input;
        return RunCommand("VELKO_TRACE_OBJECTS='" + traced + "' " + ScratchHomeEnvironment(s_Scratch->Path() / name) +
                          "'" VELKO_PLAYER_PATH "' -dataPath '" + s_Data + "' -batchmode -fixed-fps 60 -random-seed 1 -frames " +
                          std::to_string(frames) + " -input-script '" + script.string() + "'");
    }

    // A grown deer on block 1 with energy to spare, so that each power is
    // paid from it in turn, and the six bar slots holding `bar`, one each.
    static void GrownWithABar(const std::string& name, std::initializer_list<int64_t> bar)
    {
        Prepared(name, 1, 45.0, {{"deerType1", 2}});
        ASSERT_TRUE(SetFloatKeys(Keys(name), {{"energy1", 60.0}}));
        int slot = 0;
        for (int64_t id : bar)
        {
            ++slot;
            const std::string place = "assign" + std::to_string(slot);
            ASSERT_TRUE(SetIntKeys(Keys(name), {{(place + "Id1").c_str(), id}, {(place + "Amount1").c_str(), 1}}));
        }
    }

    static size_t Count(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }

    inline static bool s_BaseReady = false;
};

// The play scene opens about frame 140 of a continued game; the bar answers
// 4.25 s later, from about frame 396. Each bar slot is chosen by its
// number key and used by the power key.
std::string UseSlots(int firstFrame, int count, int apart)
{
    std::string input;
    for (int slot = 1; slot <= count; ++slot)
    {
        const int at = firstFrame + (slot - 1) * apart;
        input += std::to_string(at) + " key down " + std::to_string(slot) + "\n" + std::to_string(at + 2) + " key up " +
                 std::to_string(slot) + "\n" + std::to_string(at + 4) + " key down c\n" + std::to_string(at + 6) + " key up c\n";
    }
    return input;
}

void ExpectCleanRun(const ProcessResult& run)
{
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("The referenced script on this Behaviour is missing!"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("NullReferenceException"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("has no powers entry"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("has no items entry"), std::string::npos) << run.output;
}

TEST_F(DeerPowerRun, EachPowerMakesItsEffectAndPaysItsCostOnceTheBarAnswers)
{
    ASSERT_TRUE(s_BaseReady);
    // The first press comes before the bar answers.
    ASSERT_NO_FATAL_FAILURE(GrownWithABar("powers1", {101, 102, 103, 104, 105, 106}));
    const ProcessResult first = Continue("powers1", "300 key down c\n302 key up c\n" + UseSlots(420, 6, 40), 700,
                                         "fireball(Clone),iceball(Clone),hailstorm(Clone),FireShield,lightning(Clone)");
    ExpectCleanRun(first);
    const struct
    {
        const char* paid;
        const char* effect;
    } firstPowers[] = {{"power 101 for 3", "fireball(Clone)"},  {"power 102 for 5", "iceball(Clone)"},
                       {"power 103 for 6", "hailstorm(Clone)"}, {"power 104 for 6", "FireShield"},
                       {"power 105 for 7", "lightning(Clone)"}, {"power 106 for 2", nullptr}};
    const auto trace = PlayerTrace::ReadTrace(first.output);
    for (const auto& power : firstPowers)
    {
        EXPECT_EQ(Count(first.output, std::string("playerPowers: ") + power.paid), 1u) << power.paid << "\n" << first.output;
        if (power.effect != nullptr)
        {
            EXPECT_TRUE(trace.count(power.effect)) << power.effect << " never showed";
        }
    }
    // The shield is the deer's own child, off until the power.
    ASSERT_TRUE(trace.count("FireShield"));
    EXPECT_GT(trace.at("FireShield").begin()->first, 500);

    // The other four, and three items that put something in the world.
    ASSERT_NO_FATAL_FAILURE(GrownWithABar("powers2", {107, 108, 109, 110, 10, 15}));
    const ProcessResult second =
        Continue("powers2", UseSlots(420, 6, 40), 740,
                 "Player,vineplatform(Clone),divineHeal(Clone),tameAnimal(Clone),toadstool(Clone),lavender(Clone),doe(Clone)");
    ExpectCleanRun(second);
    for (const char* paid : {"power 107 for 3", "power 108 for 4", "power 109 for 10", "power 110 for 7"})
        EXPECT_EQ(Count(second.output, std::string("playerPowers: ") + paid), 1u) << paid << "\n" << second.output;
    const auto trace2 = PlayerTrace::ReadTrace(second.output);
    for (const char* effect :
         {"vineplatform(Clone)", "divineHeal(Clone)", "tameAnimal(Clone)", "toadstool(Clone)", "lavender(Clone)", "doe(Clone)"})
        EXPECT_TRUE(trace2.count(effect)) << effect << " never showed\n" << second.output;
    // The teleport (slot 2, pressed at frame 464) puts the deer 10 ahead.
    ASSERT_TRUE(trace2.count("Player"));
    const std::map<int, Position>& deer = trace2.at("Player");
    ASSERT_TRUE(deer.count(460) && deer.count(480));
    EXPECT_NEAR(deer.at(480).x - deer.at(460).x, 10.0f, 0.5f);
    // The placed items left the bar: the toadstool and the lavender are used up.
    EXPECT_EQ(IntKeyOf(Keys("powers2"), "assign5Id1"), 0);
    EXPECT_EQ(IntKeyOf(Keys("powers2"), "assign6Id1"), 0);
}

// The vine grown under a standing deer lifts it: the platform comes up out
// of the ground under it (from about frame 430) and, in 5.1 s, carries it
// up with it.
TEST_F(DeerPowerRun, TheVineLiftsTheDeerStandingOnIt)
{
    ASSERT_TRUE(s_BaseReady);
    ASSERT_NO_FATAL_FAILURE(GrownWithABar("vine", {107}));
    const ProcessResult run = Continue("vine", UseSlots(420, 1, 40), 840, "Player,vinePlatform(Clone)");
    ExpectCleanRun(run);
    EXPECT_EQ(Count(run.output, "playerPowers: power 107 for 3"), 1u) << run.output;
    const auto trace = PlayerTrace::ReadTrace(run.output);
    ASSERT_TRUE(trace.count("Player") && trace.count("vinePlatform(Clone)")) << run.output;
    const std::map<int, Position>& deer = trace.at("Player");
    const std::map<int, Position>& platform = trace.at("vinePlatform(Clone)");
    ASSERT_TRUE(deer.count(420) && deer.count(700) && deer.count(839) && platform.count(700) && platform.count(839));
    EXPECT_GT(deer.at(839).y - deer.at(420).y, 4.0f) << "lifted";
    EXPECT_NEAR(deer.at(839).y - platform.at(839).y, deer.at(700).y - platform.at(700).y, 0.05f) << "riding the platform";
    EXPECT_NEAR(deer.at(839).x, deer.at(420).x, 0.05f);
}

// An elder's lesson: the quest has reached the elder of the double jump
// (quest 2, stage 3), whose block is block 3. The deer walks up to it,
// talks ("down"), pages through its two lines and learns the double jump
// once the heart has filled; the quest moves on to 3, 1.
TEST_F(DeerPowerRun, AnEldersLessonTeachesItsSkillAndMovesTheQuestOn)
{
    ASSERT_TRUE(s_BaseReady);
    const fs::path home = Prepared("elder", 3, 131.0, {{"deerType1", 2}, {"questNum1", 2}, {"questStage1", 3}});
    ASSERT_TRUE(PrepareWorldWithBlock3(home, "orchard-elder01", 131.0));
    // The deer stops 2 short of the elder, inside its reach.
    std::string input = "420 key down right\n440 key up right\n";
    for (int frame = 480; frame < 1000; frame += 60)
        input += std::to_string(frame) + " key down down\n" + std::to_string(frame + 4) + " key up down\n";
    const ProcessResult run = Continue("elder", input, 1200, "");
    ExpectCleanRun(run);
    EXPECT_EQ(Count(run.output, "learned: Learned Double Jump"), 1u) << run.output;
    EXPECT_EQ(IntKeyOf(Keys("elder"), "jumpPower1"), 1);
    EXPECT_EQ(IntKeyOf(Keys("elder"), "questNum1"), 3);
    EXPECT_EQ(IntKeyOf(Keys("elder"), "questStage1"), 1);
}

// Reborn as the wolf, the player runs it with the on-screen stick: nothing
// moves it before the stick goes right, and then it runs right.
TEST_F(DeerPowerRun, TheWolfFormRunsWhereTheStickPoints)
{
    ASSERT_TRUE(s_BaseReady);
    Prepared("wolf", 1, 45.0, {{"reincarnationType1", 2}});
    // Game-view points from the top left: the stick's side is the lower left.
    const ProcessResult run =
        Continue("wolf", "520 touch began 1 100 500\n522 touch moved 1 200 500\n580 touch moved 1 200 500\n600 touch ended 1\n", 660,
                 "Player,wolfForm(Clone)");
    ExpectCleanRun(run);
    const auto trace = PlayerTrace::ReadTrace(run.output);
    EXPECT_FALSE(trace.count("Player")) << "the deer gave its place to the form";
    ASSERT_TRUE(trace.count("wolfForm(Clone)")) << run.output;
    const std::map<int, Position>& wolf = trace.at("wolfForm(Clone)");
    ASSERT_TRUE(wolf.count(510) && wolf.count(520) && wolf.count(560));
    EXPECT_NEAR(wolf.at(510).x, 45.0f, 0.5f) << "reborn where the deer was";
    EXPECT_FLOAT_EQ(wolf.at(520).x, wolf.at(510).x) << "standing until the stick moves";
    EXPECT_GT(wolf.at(560).x, wolf.at(520).x + 4.0f) << "runs right";
}

// A grown deer staying beside the doe of block 1 brings a fawn, who
// follows the deer when it walks away.
TEST_F(DeerPowerRun, AGrownDeerBesideTheDoeBringsAFawnThatFollows)
{
    ASSERT_TRUE(s_BaseReady);
    Prepared("doe", 1, 39.5, {{"deerType1", 2}, {"isBeginning1", 0}});
    const ProcessResult run = Continue("doe", "800 key down left\n900 key up left\n", 1100, "Player,doe,babyDeer");
    ExpectCleanRun(run);
    const auto trace = PlayerTrace::ReadTrace(run.output);
    ASSERT_TRUE(trace.count("doe") && trace.count("babyDeer")) << run.output;
    const std::map<int, Position>& fawn = trace.at("babyDeer");
    const int born = fawn.begin()->first;
    // The play scene opens about frame 140: five seconds of courting
    // beside the doe, then the birth.
    EXPECT_GT(born, 140 + 5 * 60 - 10);
    EXPECT_LT(born, 140 + 7 * 60);
    EXPECT_NEAR(fawn.begin()->second.x, trace.at("doe").at(born).x, 1.0f) << "born beside the doe";
    // The deer walks some 15 units left; the fawn comes after it.
    const Position deerAtEnd = trace.at("Player").rbegin()->second;
    const Position fawnAtEnd = fawn.rbegin()->second;
    EXPECT_LT(deerAtEnd.x, 30.0f);
    EXPECT_LT(std::abs(fawnAtEnd.x - deerAtEnd.x), 6.0f) << "the fawn follows";
    EXPECT_EQ(IntKeyOf(Keys("doe"), "babyDeerCount1"), 1);
}
// A deer with nothing under it is put back on its block a second later:
// one that runs into its block's gap, and one continued from a slot saved
// while it fell (a quit mid-fall stores its place under the world). The
// world puts it 2 into the block and 6 up; it then stands on the ground.
TEST_F(DeerPowerRun, ADeerWithNothingUnderItIsPutBackOnItsBlock)
{
    ASSERT_TRUE(s_BaseReady);
    const struct
    {
        const char* name;
        const char* block;
        double x, y;
        const char* input;
        int frames;
    } cases[] = {
        {"gap", "swamp-lesscommon-large01", 115.0, 0.0, "420 key down right\n520 key up right\n", 700},
        {"underWorld", "cliff-lesscommon-large01", 144.0, -40.0, "", 400},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path home = Prepared(c.name, 3, c.x, {});
        ASSERT_TRUE(PrepareWorldWithBlock3(home, c.block, c.x));
        ASSERT_TRUE(SetFloatKeys(Keys(c.name), {{"playerY1", c.y}, {"saveY1", c.y}}));
        const ProcessResult run = Continue(c.name, c.input, c.frames, "Player");
        ExpectCleanRun(run);
        const auto trace = PlayerTrace::ReadTrace(run.output);
        ASSERT_TRUE(trace.count("Player")) << run.output;
        const std::map<int, Position>& deer = trace.at("Player");
        // The first frame with nothing under it: below the ground's top.
        const auto fell = std::find_if(deer.begin(), deer.end(), [](const auto& at) { return at.second.y < 0.0f; });
        ASSERT_NE(fell, deer.end()) << "the deer is under the ground at some frame";
        const auto back = std::find_if(fell, deer.end(), [](const auto& at) { return at.second.y > 0.0f; });
        ASSERT_NE(back, deer.end()) << "put back";
        EXPECT_LT(back->first - fell->first, 90) << "within a second and a half";
        EXPECT_NEAR(back->second.x, 113.0f, 0.5f) << "2 into block 3";
        for (auto at = back; at != deer.end(); ++at)
            ASSERT_GT(at->second.y, 1.5f) << "stays on the ground, frame " << at->first;
        EXPECT_NEAR(deer.rbegin()->second.y, 2.08f, 0.05f) << "stands on the ground";
        EXPECT_GT(FloatKeyOf(Keys(c.name), "playerY1"), 1.5) << "the slot keeps a place on the ground";
    }
}
} // namespace DeerPowerRunTestsFile
