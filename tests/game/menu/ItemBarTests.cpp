#include <gtest/gtest.h>

#include "game/menu/ItemBar.h"

namespace
{
ItemBar::Input Frame(float deltaTime = 1.0f / 60.0f)
{
    ItemBar::Input input;
    input.deltaTime = deltaTime;
    return input;
}

TEST(ItemBarTest, SelectionStopsAtBothEndsAndShowsTheBar)
{
    ItemBar bar;
    ItemBar::Input left = Frame();
    left.leftButton = true;
    ItemBar::Result result = bar.Update(ItemBar::kHiddenY, left);
    EXPECT_EQ(bar.AssignSlot(), 1);
    EXPECT_NEAR(result.y, ItemBar::kShownY, 1e-6f);
    ItemBar::Input key = Frame();
    key.numberKey = 6;
    bar.Update(result.y, key);
    ItemBar::Input right = Frame();
    right.rightButton = true;
    result = bar.Update(ItemBar::kHiddenY, right);
    EXPECT_EQ(bar.AssignSlot(), 6);
    EXPECT_NEAR(result.y, ItemBar::kShownY, 1e-6f);

    float y = 0.0f;
    EXPECT_FALSE(bar.SwitchAssign("slot7", y));
    EXPECT_FALSE(bar.SwitchAssign("Slot 2", y));
    EXPECT_EQ(bar.AssignSlot(), 6);
    EXPECT_TRUE(bar.SwitchAssign("slot2", y));
    EXPECT_EQ(bar.AssignSlot(), 2);
}

TEST(ItemBarTest, TheBarSlidesAwayAndTheButtonComesOnce)
{
    ItemBar bar;
    // The idle time starts at 3: the bar leaves on the first frame.
    float y = ItemBar::kShownY;
    int shown = 0;
    for (int frame = 0; frame < 90; ++frame)
    {
        const ItemBar::Result result = bar.Update(y, Frame());
        y = result.y;
        shown += result.showButton ? 1 : 0;
    }
    EXPECT_NEAR(y, ItemBar::kHiddenY, 1e-4f);
    EXPECT_EQ(shown, 1);

    // With a controller the button never shows; paused, the bar snaps away.
    ItemBar withController;
    ItemBar::Input input = Frame(1.0f);
    input.controllerConnected = true;
    EXPECT_FALSE(withController.Update(ItemBar::kShownY, input).showButton);
    ItemBar paused;
    ItemBar::Input stopped = Frame(0.0f);
    stopped.timeScale = 0.0f;
    stopped.numberKey = 3;
    EXPECT_EQ(paused.Update(ItemBar::kShownY, stopped).y, ItemBar::kHiddenY);
    EXPECT_EQ(paused.AssignSlot(), 1);
}

TEST(ItemBarTest, UseGatesAndCounts)
{
    ItemBar bar;
    ItemBar::Input power = Frame();
    power.powerButton = true;
    EXPECT_TRUE(bar.Update(0.0f, power).usePower);
    bar.SetCanUsePower(false);
    EXPECT_FALSE(bar.Update(0.0f, power).usePower);
    bar.SetCanUsePower(true);
    bar.SetReincarnationType(2);
    EXPECT_FALSE(bar.Update(0.0f, power).usePower);
    bar.SetReincarnationType(0);
    power.hasPlayer = false;
    EXPECT_FALSE(bar.Update(0.0f, power).usePower);

    EXPECT_TRUE(bar.UpdateSlotId(2, 102, 1));
    EXPECT_FALSE(bar.UpdateSlotId(6, 1, 1));
    EXPECT_EQ(bar.Entry(2), 102);
    EXPECT_EQ(ItemBar::AmountText(0), "");
    EXPECT_EQ(ItemBar::AmountText(1), "");
    EXPECT_EQ(ItemBar::AmountText(2), "2");
}
TEST(ItemBarTest, TouchZoneAndLiftedFingers)
{
    // 1136 x 640: the zone is 756 < x < 908, y < 160.
    struct Case
    {
        float x, y;
        bool inside;
    };
    const Case cases[] = {{800, 50, true}, {757, 159, true}, {756, 50, false}, {908, 50, false}, {800, 160, false}, {100, 50, false}};
    for (const Case& c : cases)
        EXPECT_EQ(ItemBar::InPowerZone(c.x, c.y, 1136, 640), c.inside) << c.x << "," << c.y;

    ItemBar bar;
    ItemBar::Input touch = Frame();
    touch.touchBeganInZone = true;
    touch.touchEnded = true;
    ItemBar::Result result = bar.Update(ItemBar::kShownY, touch);
    EXPECT_TRUE(result.usePower);
    EXPECT_TRUE(result.powerButtonUp);
    // A toad uses nothing but still lets go; another form does neither.
    bar.SetCanUsePower(false);
    result = bar.Update(result.y, touch);
    EXPECT_FALSE(result.usePower);
    EXPECT_TRUE(result.powerButtonUp);
    bar.SetCanUsePower(true);
    bar.SetReincarnationType(2);
    result = bar.Update(result.y, touch);
    EXPECT_FALSE(result.usePower);
    EXPECT_FALSE(result.powerButtonUp);
    // Paused: no input at all.
    bar.SetReincarnationType(0);
    touch.timeScale = 0.0f;
    result = bar.Update(result.y, touch);
    EXPECT_FALSE(result.usePower || result.powerButtonUp);
}

TEST(ItemBarTest, BringBackButtonFollowsTheController)
{
    ItemBarButton button;
    EXPECT_EQ(button.Update(false), 0);
    EXPECT_EQ(button.Update(true), -1);
    EXPECT_FALSE(button.IsEnabled());
    EXPECT_EQ(button.Update(true), 0);
    EXPECT_EQ(button.Update(false), 1);
    EXPECT_TRUE(button.IsEnabled());
}
} // namespace
