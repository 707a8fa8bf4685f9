/*
 * Checks the rules behind the dialogue box without running a scene: lines are joined into pages,
 * fades and indicators advance by the time passed to them, and touches and stick positions are
 * turned into yes or no answers. The fade, indicator and latch objects keep state between steps,
 * so the order of the calls within those tests matters. The save rule runs against preferences
 * held in memory, so no stored keys are touched.
 */
#include <gtest/gtest.h>

#include "game/story/Dialogue.h"
#include "tests/game/world/WorldTestSupport.h"

namespace DialogueTestsFile
{
TEST(DialoguePages, SixLinesAPageAndNoEmptyLastPage)
{
    // Empty lines count towards the six and are kept inside a page, so "1", "", "3" keeps its gap.
    // Only a last page without text is dropped: six empty lines followed by "x" still give a first
    // page of five line breaks.
    const struct
    {
        std::vector<std::string> lines;
        std::vector<std::string> pages;
    } cases[] = {
        {{}, {}},
        {{""}, {}},
        {{"a"}, {"a"}},
        {{"1", "2", "3", "4", "5", "6"}, {"1\n2\n3\n4\n5\n6"}},
        {{"1", "2", "3", "4", "5", "6", "7"}, {"1\n2\n3\n4\n5\n6", "7"}},
        {{"1", "", "3"}, {"1\n\n3"}},
        {{"1", "2", "3", "4", "5", "6", ""}, {"1\n2\n3\n4\n5\n6"}},
        {{"", "", "", "", "", "", "x"}, {"\n\n\n\n\n", "x"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PaginateDialogue(c.lines), c.pages) << c.lines.size() << " lines";
}

TEST(DialogueFades, TheTextIsTwiceTheBackgroundAndBothSettle)
{
    DialogueFade fade;
    fade.fadeIn = true;
    int frames = 0;
    // The background gains 0.1 a step and reaches 0.5 on the fifth, which clears fadeIn. The limit
    // of 100 stops the loop if the flag is never cleared.
    while (fade.fadeIn && frames < 100)
    {
        fade.Step(0.1f);
        ++frames;
        if (fade.fadeIn)
        {
            EXPECT_FLOAT_EQ(fade.text, 2.0f * fade.background);
        }
    }
    EXPECT_EQ(frames, 5) << "about half a second";
    // Exact comparison is meant here: the end values are set outright, not left at the sum of five
    // rounded steps.
    EXPECT_EQ(fade.background, 0.5f);
    EXPECT_EQ(fade.text, 1.0f);
    fade.fadeOut = true;
    fade.Step(0.2f);
    EXPECT_FLOAT_EQ(fade.background, 0.3f);
    EXPECT_FLOAT_EQ(fade.text, 0.6f);
    // A full second would take the background from 0.3 to well below zero. The step stops at 0 and
    // clears fadeOut.
    fade.Step(1.0f);
    EXPECT_FALSE(fade.fadeOut);
    EXPECT_EQ(fade.background, 0.0f);
    EXPECT_EQ(fade.text, 0.0f);
}

TEST(DialogueIndicators, TheArrowBlinksWhilePagesFollowAndOkShowsOnTheLast)
{
    DialogueIndicators indicators;
    indicators.Step(0.2f, 1, 2);
    EXPECT_FALSE(indicators.downArrow) << "0.2 s is not yet past the blink";
    indicators.Step(0.05f, 1, 2);
    EXPECT_TRUE(indicators.downArrow);
    EXPECT_EQ(indicators.arrowCounter, 0.0f);
    indicators.Step(0.25f, 1, 2);
    EXPECT_FALSE(indicators.downArrow);
    // Another blink interval has passed, yet the arrow stays off because page 2 of 2 has nothing
    // after it.
    indicators.Step(0.25f, 2, 2);
    EXPECT_FALSE(indicators.downArrow);
    EXPECT_TRUE(indicators.okButton);
}

TEST(DialogueInput, TouchZonesAndTheStickLatch)
{
    // Both edges are outside the zone, and thirds are whole pixels: 1000 / 3 is 333, so the middle
    // third runs from 334 to 665. With fractions 666 would still be inside, as two thirds is
    // 666.67.
    const struct
    {
        float x;
        int32_t width;
        bool half, third;
    } touches[] = {
        {10.0f, 1000, false, false}, {250.0f, 1000, false, false}, {251.0f, 1000, true, false}, {333.0f, 1000, true, false},
        {334.0f, 1000, true, true},  {665.0f, 1000, true, true},   {666.0f, 1000, true, false}, {749.0f, 1000, true, false},
        {750.0f, 1000, false, false}, {2.0f, 7, true, false},
    };
    for (const auto& t : touches)
    {
        EXPECT_EQ(InMiddleHalf(t.x, t.width), t.half) << t.x << " of " << t.width;
        EXPECT_EQ(InMiddleThird(t.x, t.width), t.third) << t.x << " of " << t.width;
    }

    // Held: once. Released on one axis but held on another: still latched.
    StickLatch latch;
    EXPECT_TRUE(latch.Step(0.9f, 0.0f, 0.0f, true));
    EXPECT_FALSE(latch.Step(0.9f, 0.0f, 0.0f, true));
    EXPECT_FALSE(latch.Step(0.0f, 0.3f, 0.0f, true));
    EXPECT_FALSE(latch.Step(0.0f, 0.0f, 0.8f, true));
    EXPECT_FALSE(latch.Step(0.0f, 0.0f, 0.0f, true));
    EXPECT_TRUE(latch.Step(0.0f, 0.8f, 0.0f, true)) << "acts again after all three came back";
    StickLatch idle;
    EXPECT_FALSE(idle.Step(1.0f, 1.0f, 1.0f, false)) << "nothing acts outside a conversation";
    EXPECT_FALSE(idle.down);
}

TEST(DialogueSave, OnlyTheNormalModeMovesTheSavePoint)
{
    for (int32_t mode : {0, 1, 2})
    {
        MemoryPreferences keys;
        keys.ints["gameMode2"] = mode;
        keys.floats["playerX2"] = 12.5f;
        keys.floats["playerY2"] = 3.0f;
        keys.ints["playerBlock2"] = 7;
        // The save block starts at 1 and the player's block at 7, so a copy made in the wrong mode
        // would show. The save coordinates start absent and read as 0.
        keys.ints["saveBlock2"] = 1;
        EXPECT_EQ(SaveConversationPosition(keys, 2), mode == 1);
        EXPECT_EQ(keys.GetInt("saveBlock2"), mode == 1 ? 7 : 1);
        EXPECT_EQ(keys.GetFloat("saveX2"), mode == 1 ? 12.5f : 0.0f);
        EXPECT_EQ(keys.GetFloat("saveY2"), mode == 1 ? 3.0f : 0.0f);
    }
}

TEST(DialogueLetters, EachLetterWholeWhateverItsBytes)
{
    EXPECT_EQ(SplitLetters("a b"), (std::vector<std::string>{"a", " ", "b"}));
    // The letter in the middle takes two bytes in UTF-8 and has to stay in one piece, or typing
    // would show half a character. The escape ends before the "o" because that is not a
    // hexadecimal digit.
    EXPECT_EQ(SplitLetters("n\xC3\xB1o"), (std::vector<std::string>{"n", "\xC3\xB1", "o"}));
    EXPECT_TRUE(SplitLetters("").empty());
}
} // namespace DialogueTestsFile
