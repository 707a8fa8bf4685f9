/*
 * Checks how the tutorial picks a control scheme, what each hint says under it, and how its box
 * fades. ChooseTutorialScheme yields a scheme, TutorialHintFor turns a hint number and scheme into
 * text, a chained number and a flash target, and TutorialFade is stepped by frame time until it
 * returns an event. The hint tests walk tables and number ranges, while the fade test carries one
 * object from shown to hidden.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/menu/Tutorial.h"

namespace TutorialTestsFile
{
using S = TutorialScheme;

TEST(Tutorial, TheSchemeAndTheHintsWording)
{
    // With the first flag set the result is kController whatever the second flag holds. With it
    // off, the second flag decides between the touch schemes and the keys.
    EXPECT_EQ(ChooseTutorialScheme(true, true, 0, 1), S::kController);
    EXPECT_EQ(ChooseTutorialScheme(false, true, 0, 0), S::kSwipe);
    EXPECT_EQ(ChooseTutorialScheme(false, true, 0, 1), S::kButtons) << "buttons override swipe";
    EXPECT_EQ(ChooseTutorialScheme(false, true, 1, 0), S::kTouchOther);
    EXPECT_EQ(ChooseTutorialScheme(true, false, 0, 0), S::kController);
    EXPECT_EQ(ChooseTutorialScheme(false, false, 0, 1), S::kKeyboard) << "no touch screen: the keys";

    // The same hint can differ by scheme in more than wording: hint 2 flashes a target under
    // kButtons but none under kSwipe.
    const struct
    {
        int32_t hint;
        S scheme;
        const char* line1;
        int32_t chained;
        const char* flash;
    } hints[] = {
        {1, S::kController, "Press Y to open inventory", 5, ""},
        {1, S::kSwipe, "Press stats in the top left", 5, ""},
        {2, S::kSwipe, "To attack, swipe left or", 0, ""},
        {2, S::kButtons, "To attack, move toward an", 0, "GUI/skill-mobile"},
        {3, S::kButtons, "Tap middle of screen", 0, ""},
        {5, S::kController, "Assign items and powers to 1-6", 6, ""},
        {6, S::kSwipe, "Press 1-6 to select items and", 0, "GUI/power-mobile"},
        {6, S::kController, "Use bumpers to select items", 0, ""},
        {7, S::kSwipe, "You respawn as the baby if you", 8, ""},
        {9, S::kController, "Assign powers to one of the", 10, ""},
        {10, S::kSwipe, "Click gold arrow below, select", 0, ""},
        {11, S::kSwipe, "You found your first relic!", 0, ""},
        {12, S::kController, "You'll respawn once a player", 0, ""},
    };
    for (const auto& h : hints)
    {
        const TutorialHint hint = TutorialHintFor(h.hint, h.scheme);
        EXPECT_TRUE(hint.setsText) << h.hint;
        EXPECT_EQ(hint.line1, h.line1) << h.hint;
        EXPECT_EQ(hint.chained, h.chained) << h.hint;
        EXPECT_STREQ(hint.flashTarget, h.flash) << h.hint;
    }
    // Two ways to get no text: a scheme that hint 2 has no wording for, and a number past the last
    // hint, 12.
    EXPECT_FALSE(TutorialHintFor(2, S::kTouchOther).setsText);
    EXPECT_EQ(TutorialHintFor(6, S::kKeyboard).line2, "powers. Press C to use.");
    EXPECT_EQ(TutorialHintFor(1, S::kKeyboard).chained, 5);
    EXPECT_FALSE(TutorialHintFor(13, S::kController).setsText);
    EXPECT_EQ(TutorialHintFor(4, S::kController).line2, "interact with others.");
}

// A player at the keys is told keys: no hint speaks of tapping, swiping or
// on-screen buttons, none flashes a touch control, and those that name a
// control name one of the keys the game reads.
TEST(Tutorial, KeyboardHintsNameTheKeysAndNoTouch)
{
    // The search is case-sensitive and matches parts of words, so "Tap" and "tap" are both listed
    // while "button" also covers "buttons".
    const char* const touchWords[] = {"Tap", "tap", "swipe", "Click", "button", "stats", "screen", "controller", "bumper"};
    const char* const keys[] = {"I or Tab", "X or Return", "down or S", "Press 1-6", "Q or E", "C to use"};
    for (int32_t hint = 1; hint <= 12; ++hint)
    {
        SCOPED_TRACE(hint);
        const TutorialHint shown = TutorialHintFor(hint, S::kKeyboard);
        ASSERT_TRUE(shown.setsText);
        // Joining with a space lets a phrase that wraps from one line to the next still be found.
        const std::string text = shown.line1 + " " + shown.line2;
        for (const char* word : touchWords)
            EXPECT_EQ(text.find(word), std::string::npos) << text;
        EXPECT_STREQ(shown.flashTarget, "");
        EXPECT_EQ(shown.chained, TutorialHintFor(hint, S::kSwipe).chained);
        // Hints 5, 7, 9, 11 and 12 must name no key and the rest must name one; the equality below
        // fails either way round.
        const bool namesAControl = hint != 5 && hint != 7 && hint != 9 && hint != 11 && hint != 12;
        bool namesAKey = false;
        for (const char* key : keys)
            namesAKey = namesAKey || text.find(key) != std::string::npos;
        EXPECT_EQ(namesAKey, namesAControl) << text;
    }
}

TEST(Tutorial, TheBoxFadesInInAThirdOfASecondAndOutTheSame)
{
    TutorialFade fade;
    fade.fadeIn = true;
    int frames = 0;
    TutorialFade::Event event = TutorialFade::kNone;
    // The cap makes a fade that never ends fail the test instead of hanging it.
    while (event == TutorialFade::kNone && frames < 1000)
    {
        event = fade.Step(1.0f / 60.0f);
        ++frames;
    }
    EXPECT_EQ(event, TutorialFade::kShown);
    EXPECT_NEAR(frames, 20, 1);
    // Twenty equal steps from 0 to 1 are 0.05 each, so 0.06 allows being one step short or over.
    EXPECT_NEAR(fade.text, 1.0f, 0.06f);
    fade.fadeOut = true;
    frames = 0;
    // The body must run first because event still holds kShown, which would end a plain while loop
    // before any step.
    do
    {
        event = fade.Step(1.0f / 60.0f);
        ++frames;
    } while (event == TutorialFade::kNone && frames < 1000);
    EXPECT_EQ(event, TutorialFade::kHidden);
    EXPECT_NEAR(frames, 20, 1);
}
} // namespace TutorialTestsFile
