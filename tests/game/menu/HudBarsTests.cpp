#include <gtest/gtest.h>

#include "game/menu/HudBars.h"
#include "game/world/WorldScriptSupport.h"
#include "tests/game/ConsoleLines.h"
#include "tests/game/ScriptWorld.h"

namespace
{
// Runs `seconds` of frames of 1/60 s.
void RunFrames(HudBars& bars, float seconds)
{
    for (int frame = 0; frame < int(seconds * 60.0f + 0.5f); ++frame)
        bars.Step(1.0f / 60.0f);
}

TEST(HudBarsTest, BarsGrowFromEmptyAndFollowEachUpdate)
{
    HudBars bars;
    bars.Step(0.1f);
    EXPECT_NEAR(bars.Width(HudBars::kHealth), 0.5f, 1e-5f); // halfway from 0 to 10
    RunFrames(bars, 0.5f);
    bars.UpdateHealth(5);
    RunFrames(bars, 0.25f);
    bars.Step(0.0f);
    EXPECT_LT(bars.Width(HudBars::kHealth), 0.0f); // at rest: the bar keeps its shape
    bars.UpdateHealth(5);
    bars.Step(0.3f);
    EXPECT_FLOAT_EQ(bars.Width(HudBars::kHealth), 0.5f);
    EXPECT_FLOAT_EQ(HudBars::PositionFor(0.5f), 0.465f);

    // A second update inside 0.2 s blends from the first one's value.
    bars.UpdateHealth(8);
    bars.Step(0.05f);
    bars.UpdateHealth(2);
    bars.Step(0.0f);
    EXPECT_FLOAT_EQ(bars.Width(HudBars::kHealth), 0.8f);
}

TEST(HudBarsTest, NegativeValues)
{
    HudBars bars;
    RunFrames(bars, 0.5f);
    bars.UpdateHealth(-3);
    bars.Step(0.3f);
    EXPECT_FLOAT_EQ(bars.Width(HudBars::kHealth), 0.0f);
    EXPECT_FLOAT_EQ(bars.Amount(HudBars::kHealth), 0.0f);
    bars.UpdateHunger(-1.0f);
    bars.Step(0.3f);
    EXPECT_LT(bars.Width(HudBars::kHunger), 0.0f); // keeps its last shape
    // Empty hunger swings its background between grey and red.
    EXPECT_NEAR(bars.HungerFlash(), 0.2f, 1e-5f);
    bars.Step(0.25f);
    EXPECT_LE(bars.HungerFlash(), 0.0f);
    bars.Step(0.25f);
    EXPECT_NEAR(bars.HungerFlash(), 0.2f, 1e-5f);
    bars.UpdateHunger(3.0f);
    bars.Step(0.01f);
    EXPECT_FLOAT_EQ(bars.HungerFlash(), 0.5f);
}

TEST(HudBarsTest, EnergyRefillsOnlyWithADeer)
{
    HudBars bars;
    bars.UpdateEnergy(4.0f);
    RunFrames(bars, 3.0f);
    EXPECT_FLOAT_EQ(bars.Amount(HudBars::kEnergy), 4.0f);
    bars.SetTarget(true);
    RunFrames(bars, 1.02f);
    EXPECT_FLOAT_EQ(bars.Amount(HudBars::kEnergy), 5.0f);
    RunFrames(bars, 10.0f);
    EXPECT_FLOAT_EQ(bars.Amount(HudBars::kEnergy), 10.0f);

    // Above 10 it is cut with a deer, drawn wider without one.
    HudBars attached;
    attached.SetTarget(true);
    attached.UpdateEnergy(12.0f);
    attached.Step(0.5f);
    EXPECT_FLOAT_EQ(attached.Width(HudBars::kEnergy), 1.0f);
    HudBars alone;
    alone.UpdateEnergy(12.0f);
    alone.Step(0.5f);
    EXPECT_FLOAT_EQ(alone.Width(HudBars::kEnergy), 1.2f);
}

TEST(HudBarsTest, ExperienceRingFrames)
{
    struct Case
    {
        int32_t value, deerType, frame;
    };
    const Case cases[] = {
        {0, 0, 0},  {11, 0, 0}, {12, 0, 1},  {99, 0, 8},  {100, 0, 9}, {500, 0, 9}, {22, 1, 0},  {23, 1, -1},
        {24, 1, 1}, {44, 1, 1}, {200, 1, 9}, {199, 1, -1}, {-1, 0, -1}, {50, 4, -1}, {400, 3, 9}, {250, 2, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExperienceFrame(c.value, c.deerType), c.frame) << c.value << " at stage " << c.deerType;
}
// The HUD's bars, day notice, karma, buffs and item bar, the pause, the
// options, the inventory and the new item and power notices need their
// elements: without them each step that shows one stops with a
// null-reference error (the bars' in every frame of their first animation,
// the day notice's at its start and at a new day, the notices' every frame
// and at a new icon, the inventory's at its start and its opening, the
// others' at start).
struct HudScripts : KeysClearedTest
{
    // The day notice counts the days of slot 0 (no slot chosen); the
    // options write their defaults at a first start.
    HudScripts()
        : KeysClearedTest({"days0", "grainSet", "dofSet", "contrastSet", "bloomSet", "sunshaftSet", "vignetteSet", "volumeSet"})
    {
    }
};

TEST_F(HudScripts, AMissingElementStopsTheStepThatShowsIt)
{
    const struct
    {
        const char* script;
        const char* message; // sent after the first frame, or null
        int errors;          // at least, over the first frame and the message
    } cases[] = {{"deerGuiManager", nullptr, 1}, {"deerGuiManager", "updateExp", 2}, {"dayGUIFader", nullptr, 1}, {"dayGUIFader", "addDay", 2},
                 {"pauseManager", nullptr, 1},    {"karmaManager", nullptr, 1},  {"buffManager", nullptr, 1},
                 {"optionsManager", nullptr, 1}, {"optionsManager", "turnOnOptions", 2}, {"gameplaySelector", nullptr, 1},
                 {"addItemGUI", nullptr, 1},     {"addPowerGUI", nullptr, 1},            {"addPowerGUI", "updateIcon", 3},
                 {"inventoryManager", nullptr, 1}, {"inventoryManager", "turnOnInventory", 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.script) + " " + (c.message != nullptr ? c.message : "start"));
        ScriptWorld world;
        GameObject& hud = world.Make("Hud");
        ASSERT_NE(world.AddScript(hud, c.script), nullptr);
        ConsoleLines errors("NullReferenceException");
        world.RunFrame(0.02);
        if (c.message != nullptr)
        {
            auto* wrapped = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&hud));
            if (std::string(c.message) == "updateExp" || std::string(c.message) == "updateIcon")
                WorldScripts::Send(wrapped, c.message, WorldScripts::Boxed<int32_t>(0));
            else
                WorldScripts::Send(wrapped, c.message);
        }
        EXPECT_GE(errors.Seen(), c.errors);
    }
}
} // namespace
