#include <gtest/gtest.h>

#include "game/player/SmartCamera.h"

TEST(SmartCameraTest, FollowsWithASpringPerAxis)
{
    SmartCameraState state;
    SmartCameraSettings settings;
    settings.offsetY = 2.0f;
    StepSmartCamera(state, settings, 10.0f, 10.0f, false, 0.0f, 0.1f);
    EXPECT_FLOAT_EQ(state.x, 3.0f);
    EXPECT_FLOAT_EQ(state.y, 2.4f);
    // A long frame does not overshoot.
    StepSmartCamera(state, settings, 10.0f, 10.0f, false, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(state.x, 10.0f);
    EXPECT_FLOAT_EQ(state.y, 12.0f);
}

// A target with nothing under it is falling out of the world: the camera
// goes on along with it but stays at its height, and follows again once
// the target is back over ground.
TEST(SmartCameraTest, KeepsItsHeightWhileNothingIsUnderTheTarget)
{
    SmartCameraState state;
    state.y = 2.0f;
    SmartCameraSettings settings;
    for (int frame = 0; frame < 60; ++frame)
        StepSmartCamera(state, settings, 60.0f + frame * 0.2f, 2.0f - frame, true, 12.0f, 1.0f / 60.0f, false);
    EXPECT_FLOAT_EQ(state.y, 2.0f);
    EXPECT_GT(state.x, 20.0f);
    StepSmartCamera(state, settings, 40.0f, 8.0f, true, 12.0f, 0.25f, true);
    EXPECT_FLOAT_EQ(state.y, 5.0f);
}

// A target rising faster than the spring (carried up by an eagle) is held
// within the band of the view's centre; a slow one leaves the spring alone.
TEST(SmartCameraTest, HoldsAFastRisingTargetWithinItsBand)
{
    SmartCameraState state;
    SmartCameraSettings settings;
    for (int frame = 1; frame <= 120; ++frame)
    {
        const float targetY = frame * 0.25f;
        StepSmartCamera(state, settings, 0.0f, targetY, true, 0.0f, 1.0f / 60.0f, true, 3.0f);
        EXPECT_LE(targetY - state.y, 3.0f + 1e-4f) << frame;
    }
    SmartCameraState slow, free;
    for (int frame = 1; frame <= 60; ++frame)
    {
        StepSmartCamera(slow, settings, 0.0f, frame * 0.01f, true, 0.0f, 1.0f / 60.0f, true, 3.0f);
        StepSmartCamera(free, settings, 0.0f, frame * 0.01f, true, 0.0f, 1.0f / 60.0f, true);
    }
    EXPECT_FLOAT_EQ(slow.y, free.y);
}

TEST(SmartCameraTest, ZoomsInOnTheThirtiethStandingFrameAndOutWhileMoving)
{
    SmartCameraState state;
    SmartCameraSettings settings;
    for (int frame = 1; frame < 30; ++frame)
        StepSmartCamera(state, settings, 0, 0, true, 0.0f, 0.1f);
    EXPECT_FLOAT_EQ(state.fieldOfView, 60.0f);
    StepSmartCamera(state, settings, 0, 0, true, 0.0f, 0.1f);
    EXPECT_FLOAT_EQ(state.fieldOfView, 60.0f + (25.0f - 60.0f) * 0.05f);
    StepSmartCamera(state, settings, 0, 0, true, 5.0f, 0.1f);
    EXPECT_FLOAT_EQ(state.timer, 0.0f);
    EXPECT_GT(state.fieldOfView, 60.0f + (25.0f - 60.0f) * 0.05f);
}

TEST(SmartCameraTest, ZoomTriggerCountsFromThirtyAndCancelClearsTheOffset)
{
    SmartCameraState state;
    SmartCameraSettings settings;
    settings.offsetX = 4.0f;
    ZoomOut(state, settings, 1.0f, 2.0f, 10.0f);
    EXPECT_FLOAT_EQ(settings.offsetX, 1.0f);
    StepSmartCamera(state, settings, 0, 0, true, 3.0f, 0.1f);
    EXPECT_FLOAT_EQ(state.timer, 30.0f);
    StepSmartCamera(state, settings, 0, 0, true, 0.0f, 0.1f);
    EXPECT_LT(state.fieldOfView, 70.0f) << "zooms in at once toward 25 + 10";
    CancelZoom(state, settings);
    EXPECT_FLOAT_EQ(settings.offsetX, 0.0f);
    EXPECT_FLOAT_EQ(state.tempZoomZ, 0.0f);

    SmartCameraState standing;
    InstantZoom(standing);
    StepSmartCamera(standing, settings, 0, 0, true, 0.0f, 0.1f);
    EXPECT_LT(standing.fieldOfView, 60.0f);
}
