#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "game/menu/GuiElementFaders.h"
#include "game/world/WorldScriptSupport.h"
#include "tests/game/ConsoleLines.h"
#include "tests/game/GameScriptChecks.h"
#include "tests/game/ScriptWorld.h"

namespace GuiElementFaderTestsFile
{
// Frames of `dt` until `step` says done; the number of frames taken.
template <class Step> int FramesUntil(float& alpha, float dt, Step step)
{
    for (int frame = 1; frame < 10000; ++frame)
    {
        bool done = false;
        alpha = step(alpha, dt, done);
        if (done)
            return frame;
    }
    return -1;
}

// With the defaults a hint text takes 2 s (16 frames of 1/8 s) to appear and
// 2 s to vanish; a texture is full at half the alpha, so it takes 1 s; the
// speed scales both.
TEST(GuiElementFaderTest, HintsFadeInToFullStrengthAndOut)
{
    struct Case
    {
        bool isText;
        float speed;
        int framesIn;
        int framesOut;
    } cases[] = {{true, 1.0f, 16, 16}, {false, 1.0f, 8, 8}, {true, 2.0f, 8, 8}, {false, 0.5f, 16, 16}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.isText ? "text" : "texture") + " at speed " + std::to_string(c.speed));
        float alpha = 0.0f;
        EXPECT_EQ(FramesUntil(alpha, 0.125f, [&](float a, float dt, bool& done) { return HintFadeIn(a, dt, c.speed, c.isText, done); }),
                  c.framesIn);
        EXPECT_EQ(FramesUntil(alpha, 0.125f, [&](float a, float dt, bool& done) { return HintFadeOut(a, dt, c.speed, done); }),
                  c.framesOut);
        EXPECT_LE(alpha, 0.0f);
    }
}

// The saved notice: 0.5 s in and 0.5 s out at twice the frame time.
TEST(GuiElementFaderTest, SavedNoticeTakesHalfASecondEachWay)
{
    float alpha = 0.0f;
    EXPECT_EQ(FramesUntil(alpha, 0.0625f, [](float a, float dt, bool& done) { return SavedNoticeStep(a, dt, true, done); }), 8);
    EXPECT_EQ(FramesUntil(alpha, 0.0625f, [](float a, float dt, bool& done) { return SavedNoticeStep(a, dt, false, done); }), 8);
}

TEST(GuiElementFaderTest, ButtonsDimToTheirRestingAlpha)
{
    struct Case
    {
        float alpha;
        float dt;
        float expected;
    } cases[] = {{0.75f, 0.25f, 0.5f}, {0.1f, 0.25f, 0.075f}, {0.075f, 0.25f, 0.075f}, {0.05f, 0.25f, 0.05f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(DimButton(c.alpha, c.dt, 0.075f), c.expected) << c.alpha;
}

// Proportions in pixels: on a 1136 x 640 screen a text's y scale is its x
// scale times the aspect; a texture's is divided by its picture's aspect.
// A screen or picture without size leaves the scale as x.
TEST(GuiElementFaderTest, RescalingKeepsProportions)
{
    EXPECT_FLOAT_EQ(RescaledTextY(0.1f, 1136.0f, 640.0f), 0.1f * 1136.0f / 640.0f);
    EXPECT_FLOAT_EQ(RescaledTextureY(0.1f, 1136.0f, 640.0f, 128.0f, 64.0f), 0.1f * (1136.0f / 640.0f) / 2.0f);
    EXPECT_FLOAT_EQ(RescaledTextY(0.1f, 1136.0f, 0.0f), 0.1f);
    EXPECT_FLOAT_EQ(RescaledTextureY(0.1f, 1136.0f, 640.0f, 0.0f, 64.0f), 0.1f);
}

// The pointer hides once more than 3 s pass without motion, and shows on
// the first motion after.
TEST(GuiElementFaderTest, IdlePointerHidesAfterThreeSecondsAndShowsWhenMoved)
{
    PointerIdle idle;
    bool hide = false, show = false;
    for (int frame = 0; frame < 30; ++frame)
    {
        idle.Step(0.1f, false, hide, show);
        ASSERT_FALSE(hide) << frame;
    }
    idle.Step(0.1f, false, hide, show);
    EXPECT_TRUE(hide);
    EXPECT_FALSE(idle.mouseOn);
    idle.Step(0.1f, false, hide, show);
    EXPECT_FALSE(hide || show) << "hidden once";
    idle.Step(0.1f, true, hide, show);
    EXPECT_TRUE(show);
    EXPECT_TRUE(idle.mouseOn);
    EXPECT_FLOAT_EQ(idle.mouseCounter, 0.0f);
    idle.Step(0.1f, true, hide, show);
    EXPECT_FALSE(show) << "already shown";
}

TEST(GuiElementFaderTest, ScriptsAnswerTheirMessages)
{
    ExpectGameScriptMethods({
        {"guiFader", "doFadeOut", 0},        {"savedGUIFader", "savedGameFade", 0}, {"savedGUIFader", "waitForFadeOut", 0},
        {"buttonFader", "doFlash", 0},       {"buttonFader", "doTextureFlash", 0},  {"fadeColorSwitch", "Start", 0},
        {"GUIrescaler", "checkRescale", 0},  {"mouseManager", "Update", 0},         {"multiplayerDrop", "OnMouseEnter", 0},
        // The title menu's pointer handling.
        {"pointerOver", "OnMouseEnter", 0},  {"pointerOver", "OnMouseExit", 0},     {"menuButton", "OnMouseDown", 0},
        {"backButton", "OnMouseUp", 0},
    });
}

// The menus' waits are coroutines of their own names.
TEST(GuiElementFaderTest, TheMenusTimersAreCoroutines)
{
    ExpectGameScriptCoroutines({{"menuManager", "CheckForControllers", 0}, {"tutorialManager", "CheckForControllers", 0},
                                {"sceneFader", "fadeInDelay", 0}, {"varnholtFader", "doFadeOut", 0},
                                {"gameplaySelector", "CheckForControllers", 0}, {"gameplaySelector", "playerIsToad", 0},
                                {"inventoryManager", "Start", 0}, {"inventoryManager", "turnOffInventory", 1},
                                {"inventoryManager", "playerDied", 0}, {"addPowerGUI", "setMoveFade", 0}});
}
} // namespace GuiElementFaderTestsFile

namespace GuiElementFaderTestsFile
{
// The splash's cover clears from full (0.5) in 2.5 s and darkens back in as
// long, a fifth of the frame time a frame.
TEST(GuiElementFaderTest, SplashCoverClearsAndDarkensInTwoAndAHalfSeconds)
{
    float alpha = 0.5f;
    EXPECT_EQ(FramesUntil(alpha, 0.125f, [](float a, float dt, bool& done) { return SplashFadeStep(a, dt, true, done); }), 20);
    EXPECT_EQ(FramesUntil(alpha, 0.125f, [](float a, float dt, bool& done) { return SplashFadeStep(a, dt, false, done); }), 20);
    ExpectGameScriptMethods({{"varnholtFader", "doFadeOut", 0}, {"prophecyText", "Update", 0}, {"creditsText", "Start", 0}});
}
} // namespace GuiElementFaderTestsFile

namespace GuiElementFaderTestsFile
{
// A splash left as it is made goes on to "mainLevel" once cleared, held
// and darkened (2.5 + 2 + 2.5 s); one told an empty scene stays. The test
// has no scenes to load, so the load shows as the engine's report.
TEST(GuiElementFaderTest, TheSplashGoesOnToItsSceneByDefault)
{
    const struct
    {
        const char* loadLevel; // null: left as made
        const char* report;
        int reports;
    } cases[] = {{nullptr, "Level 'mainLevel'", 1}, {"", "Level '", 0}, {"credits", "Level 'credits'", 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.loadLevel != nullptr ? c.loadLevel : "left as made");
        ScriptWorld world;
        GameObject& splash = world.Make("Splash");
        AddComponentsByName(splash, "GUITexture", nullptr);
        TrellisBehaviour* fader = world.AddScript(splash, "varnholtFader");
        ASSERT_NE(fader, nullptr);
        auto& loadLevel = ScriptField<Trellis::ScriptString*>(fader, "loadLevel");
        if (c.loadLevel != nullptr)
            loadLevel = WorldScripts::Text(c.loadLevel);
        else
            EXPECT_EQ(WorldScripts::ToText(loadLevel), "mainLevel");
        ConsoleLines reports(c.report);
        world.RunFor(6.5);
        EXPECT_EQ(reports.Seen(), 0);
        world.RunFor(1.0);
        EXPECT_EQ(reports.Seen(), c.reports);
    }
}
} // namespace GuiElementFaderTestsFile
