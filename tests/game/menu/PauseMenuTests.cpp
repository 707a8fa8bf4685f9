/*
 * Drives the pause menu and the scene fade directly, then the fade's script inside a small
 * scripted world. PauseMenu::Update takes one frame of input and returns the action the caller has
 * to carry out, while the paused state and the focused entry stay in the menu. SceneFade is told
 * which fade to run by its Do and Start calls, and each Step then takes the current alpha and
 * returns the next one with up to two endings. The alpha belongs to the caller, who must feed it
 * back into the following Step.
 */
#include <gtest/gtest.h>

#include "game/menu/PauseMenu.h"
#include "game/world/WorldScriptSupport.h"
#include "tests/game/ConsoleLines.h"
#include "tests/game/ScriptWorld.h"
#include "tests/game/world/WorldTestSupport.h"

namespace
{
using Action = PauseMenu::Action;

TEST(PauseMenuTest, TheKeyPausesAndResumes)
{
    MemoryPreferences preferences;
    PauseMenu pause;
    PauseMenu::Input key;
    key.pauseKey = true;
    EXPECT_EQ(pause.Update(key, preferences, 1), Action::kPaused);
    EXPECT_TRUE(pause.Paused());
    // A frame without input leaves the menu paused; it takes a second key press to resume.
    EXPECT_EQ(pause.Update({}, preferences, 1), Action::kNone);
    EXPECT_EQ(pause.Update(key, preferences, 1), Action::kResumed);
    EXPECT_FALSE(pause.Paused());

    // Closed to pausing while the inventory is open: every key does nothing.
    pause.Update(key, preferences, 1);
    // Closing the menu to use does not unpause it: the paused state is held, and the same key
    // resumes once use is allowed again.
    pause.SetCanUse(false);
    PauseMenu::Input down;
    down.downButton = true;
    EXPECT_EQ(pause.Update(down, preferences, 1), Action::kNone);
    EXPECT_EQ(pause.ControllerPos(), 0);
    EXPECT_EQ(pause.Update(key, preferences, 1), Action::kNone);
    EXPECT_TRUE(pause.Paused());
    pause.SetCanUse(true);
    EXPECT_EQ(pause.Update(key, preferences, 1), Action::kResumed);
}

TEST(PauseMenuTest, NavigationAndConfirm)
{
    MemoryPreferences preferences;
    PauseMenu pause;
    PauseMenu::Input start;
    start.startButton = true;
    // Navigation and confirming need an open menu, so the test stops here if the start button did
    // not pause.
    ASSERT_EQ(pause.Update(start, preferences, 2), Action::kPaused);
    PauseMenu::Input input;
    input.vertical = 1.0f;
    // Positive vertical moves down, from 0 to 1. Holding it for three frames still leaves the
    // focus on 1, the last entry.
    for (int i = 0; i < 3; ++i)
        pause.Update(input, preferences, 2);
    EXPECT_EQ(pause.ControllerPos(), 1);
    input.vertical = -1.0f;
    pause.Update(input, preferences, 2);
    pause.Update(input, preferences, 2);
    EXPECT_EQ(pause.ControllerPos(), 0);
    PauseMenu::Input confirm;
    confirm.confirm = true;
    // Confirm acts on the focused entry: position 0 resumes and position 1, below, goes to the
    // title.
    EXPECT_EQ(pause.Update(confirm, preferences, 2), Action::kResumed);

    pause.Update(start, preferences, 2);
    PauseMenu::Input down;
    down.downButton = true;
    pause.Update(down, preferences, 2);
    pause.Update(down, preferences, 2);
    EXPECT_EQ(pause.ControllerPos(), 1);
    EXPECT_EQ(pause.Update(confirm, preferences, 2), Action::kToTitle);
}

TEST(PauseMenuTest, TheTitleMovesTheSavePointInNormalModeOnly)
{
    // Mode 1 is normal: the player's position and block are copied over the save point. In mode 0
    // the old save point stays, so saveX3 keeps 2.0.
    for (int32_t mode : {1, 0})
    {
        MemoryPreferences preferences;
        preferences.ints["gameMode3"] = mode;
        preferences.floats["playerX3"] = 120.5f;
        preferences.floats["playerY3"] = 4.0f;
        preferences.ints["playerBlock3"] = 3;
        preferences.floats["saveX3"] = 2.0f;
        preferences.ints["saveBlock3"] = 0;
        PauseMenu pause;
        EXPECT_EQ(pause.LoadMenu(preferences, 3), Action::kToTitle);
        EXPECT_EQ(preferences.floats["saveX3"], mode == 1 ? 120.5f : 2.0f);
        // saveY3 is not stored beforehand, so in mode 0 it reads as the default 0.
        EXPECT_EQ(preferences.floats["saveY3"], mode == 1 ? 4.0f : 0.0f);
        EXPECT_EQ(preferences.ints["saveBlock3"], mode == 1 ? 3 : 0);
    }
}

using Ending = SceneFade::Ending;

// Steps a fade of 1/60 s frames from `alpha` until an ending comes or
// `limit` seconds pass; the seconds taken.
float RunFade(SceneFade& fade, float& alpha, SceneFade::Result& last, float limit, bool network = false, bool server = false)
{
    float seconds = 0.0f;
    // Both the alpha and the last result go back to the caller, so a later call can carry on from
    // where this one stopped.
    while (seconds < limit)
    {
        last = fade.Step(alpha, 1.0f / 60.0f, network, server);
        alpha = last.alpha;
        seconds += 1.0f / 60.0f;
        // Looking at the first ending is enough to stop, since a step without an ending has kNone
        // there.
        if (last.endings[0] != Ending::kNone)
            break;
    }
    return seconds;
}

TEST(SceneFadeTest, ClearsThenDarkensIntoTheNextScene)
{
    SceneFade fade;
    float alpha = 0.5f;
    SceneFade::Result last;
    fade.StartClearing();
    // Clearing from 0.5 is not finished after 2.4 s but is after 0.2 s more, so it takes about 2.5
    // s.
    EXPECT_NEAR(RunFade(fade, alpha, last, 2.4f), 2.4f, 0.02f);
    EXPECT_GT(alpha, 0.0f);
    RunFade(fade, alpha, last, 0.2f);
    EXPECT_LE(alpha, 0.0f);

    fade.DoFade();
    // Clearing may leave alpha slightly below zero, so it is reset to give the 4.5 s of darkening
    // an exact start.
    alpha = 0.0f;
    EXPECT_NEAR(RunFade(fade, alpha, last, 10.0f), 4.5f, 0.05f);
    EXPECT_EQ(last.endings[0], Ending::kDeathScene);
    EXPECT_EQ(last.endings[1], Ending::kNone);
}

TEST(SceneFadeTest, EndingsByTheFlagsSet)
{
    struct Case
    {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers and each row can
        // set its own flags on a new fade.
        void (*send)(SceneFade&);
        bool network, server;
        Ending first, second;
    };
    // Two rows show precedence. With both the end and return flags set, only kEndGame comes out;
    // and a death fade in a network game reaches the dark without any ending.
    const Case cases[] = {
        {"punish", [](SceneFade& f) { f.DoPunishFade(); }, false, false, Ending::kPunish, Ending::kNone},
        {"delete", [](SceneFade& f) { f.DoDeleteFade(); }, false, false, Ending::kDeleteGame, Ending::kNone},
        {"end and return", [](SceneFade& f) { f.DoEndFade(); f.DeerReturnFade(); }, false, false, Ending::kEndGame, Ending::kNone},
        {"return", [](SceneFade& f) { f.DeerReturnFade(); }, false, false, Ending::kDeerReturn, Ending::kNone},
        {"network death", [](SceneFade& f) { f.DoFade(); }, true, false, Ending::kNone, Ending::kNone},
        {"network server", [](SceneFade& f) { f.NetworkFade(); }, true, true, Ending::kNetworkGameOver, Ending::kNone},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SceneFade fade;
        c.send(fade);
        // From 0.49 a single one-second step reaches 0.5, so the ending comes in the same result
        // and no loop is needed.
        float alpha = 0.49f;
        const SceneFade::Result result = fade.Step(alpha, 1.0f, c.network, c.server);
        EXPECT_GE(result.alpha, 0.5f);
        EXPECT_EQ(result.endings[0], c.first);
        EXPECT_EQ(result.endings[1], c.second);
    }
    // After a deleted game the fader never acts again.
    SceneFade fade;
    fade.DoDeleteFade();
    fade.Step(0.49f, 1.0f, false, false);
    EXPECT_TRUE(fade.Finished());
    // A new fade request after the deletion is ignored: alpha comes back as the 0.5 passed in, and
    // no ending follows.
    fade.DoFade();
    const SceneFade::Result after = fade.Step(0.5f, 1.0f, false, false);
    EXPECT_EQ(after.alpha, 0.5f);
    EXPECT_EQ(after.endings[0], Ending::kNone);
}
// Deleting the game needs the world's saver: without it the ending stops
// with a null-reference error before the title menu is loaded.
TEST(SceneFaderScript, ADeletedGameWithoutTheWorldSaverStopsBeforeTheTitleMenu)
{
    // The world gets just the fader's object, so nothing in it can supply the saver that the
    // ending looks for.
    ScriptWorld world;
    GameObject& cover = world.Make("Fade");
    ASSERT_NE(world.AddScript(cover, "sceneFader"), nullptr);
    world.RunFrame(0.02);
    // The counter has to exist before loadMenu is sent, or the error could be logged before
    // anything is listening.
    ConsoleLines errors("NullReferenceException");
    WorldScripts::Send(static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&cover)), "loadMenu");
    world.RunFrame(0.02);
    // Exactly one error also shows that the stopped ending is not tried again during the frame
    // that follows.
    EXPECT_EQ(errors.Seen(), 1);
}
} // namespace
