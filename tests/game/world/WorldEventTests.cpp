/*
 * Checks three small rules of world events on plain values, without a scene: counting down lost
 * objects, switching something on or off, and melting ice frame by frame.
 */
#include <gtest/gtest.h>

#include "game/world/mechanisms/WorldEvents.h"

TEST(WorldEventTest, OnlyTheLastLostObjectBroughtBackFinishesTheEvent)
{
    LostObjectsEvent event;
    for (int i = 0; i < 3; ++i)
        event.AddNode();
    // Three nodes count down 3, 2, 1, 0, and Close is true only on reaching 0.
    EXPECT_FALSE(event.Close());
    EXPECT_FALSE(event.Close());
    EXPECT_EQ(event.Open(), 1);
    EXPECT_TRUE(event.Close());
    EXPECT_EQ(event.Open(), 0);
}

TEST(WorldEventTest, ASwitchTriggerActivatesThenDeactivates)
{
    const struct
    {
        bool active, activate, deactivate, after;
    } cases[] = {
        {false, true, false, true},
        {true, false, true, false},
        {false, false, false, false},
        {true, false, false, true},
        // Both flags: activated first, then off.
        {false, true, true, false},
        {true, true, true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SwitchedActive(c.active, c.activate, c.deactivate), c.after) << c.active << c.activate << c.deactivate;
}

TEST(WorldEventTest, FullIceMeltsInTwoSeconds)
{
    float alpha = 1.0f;
    bool gone = false;
    int frames = 0;
    // Full ice loses 1/120 per frame on average. Rounding may cost a frame, and the cap ends the
    // loop if the ice never goes.
    while (!gone && frames < 1000)
    {
        alpha = MeltAlpha(alpha, 1.0f / 60.0f, gone);
        ++frames;
    }
    EXPECT_NEAR(frames, 120, 1);
    EXPECT_LE(alpha, 0.0f);
}
