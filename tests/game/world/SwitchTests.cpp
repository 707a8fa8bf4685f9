#include <gtest/gtest.h>

#include "game/world/mechanisms/Switches.h"

TEST(SwitchTest, AQuestObjectStaysOnlyAtItsStep)
{
    const struct
    {
        int32_t questId, questStage, quest, stage;
        bool kept;
    } cases[] = {
        {4, 1, 4, 1, true},
        {4, 1, 4, 2, false},
        {4, 1, 3, 1, false},
        // Stage 0: every stage of the quest.
        {4, 0, 4, 7, true},
        {4, 0, 5, 0, false},
        {0, 0, 0, 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuestKeepsObject(c.questId, c.questStage, c.quest, c.stage), c.kept)
            << c.questId << "/" << c.questStage << " at " << c.quest << "/" << c.stage;
}

TEST(SwitchTest, AFlipbookWalksItsGridFromTheTopRow)
{
    FlipbookWindow window;
    // 4 x 4 cells, 4 frames at 10 a second: the first row, each for 0.1 s.
    const float expected[][2] = {{0.0f, 0.75f}, {0.25f, 0.75f}, {0.5f, 0.75f}, {0.75f, 0.75f}, {0.0f, 0.75f}};
    for (int frame = 0; frame < 5; ++frame)
    {
        ASSERT_TRUE(FlipbookWindowAt(0.05f + 0.1f * float(frame), 4, 4, 0, 0, 4, 10, window));
        EXPECT_FLOAT_EQ(window.offsetX, expected[frame][0]) << frame;
        EXPECT_FLOAT_EQ(window.offsetY, expected[frame][1]) << frame;
        EXPECT_FLOAT_EQ(window.scaleX, 0.25f);
        EXPECT_FLOAT_EQ(window.scaleY, 0.25f);
    }
    // Six frames wrap onto the next row; a start at row 1, column 2 shifts
    // the grid one row down and two columns right.
    ASSERT_TRUE(FlipbookWindowAt(0.55f, 4, 4, 0, 0, 6, 10, window));
    EXPECT_FLOAT_EQ(window.offsetX, 0.25f);
    EXPECT_FLOAT_EQ(window.offsetY, 0.5f);
    ASSERT_TRUE(FlipbookWindowAt(0.05f, 4, 4, 1, 2, 4, 10, window));
    EXPECT_FLOAT_EQ(window.offsetX, 0.5f);
    EXPECT_FLOAT_EQ(window.offsetY, 0.5f);
    // A grid or a frame count below 1 shows nothing.
    EXPECT_FALSE(FlipbookWindowAt(1.0f, 0, 4, 0, 0, 4, 10, window));
    EXPECT_FALSE(FlipbookWindowAt(1.0f, 4, 4, 0, 0, 0, 10, window));
}
