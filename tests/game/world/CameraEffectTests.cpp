/*
 * Steps each camera effect by hand with fixed times and checks the numbers it returns, so no scene
 * is needed.
 */
#include <gtest/gtest.h>

#include "game/world/camera/CameraEffects.h"

TEST(CameraEffectTest, TheCutsceneOverlayDarkensToHalfAndClearsOverTheFadeTime)
{
    CutsceneOverlay overlay;
    overlay.fadeOut = false;
    overlay.fadeIn = true;
    float alpha = 0.0f;
    int frames = 0;
    while (overlay.fadeIn && frames < 1000)
    {
        // The alpha goes back in on every step, and the overlay clears its own flag at the end of
        // the fade. The cap of 1000 frames keeps a fade that never ends from hanging the test.
        alpha = overlay.Update(alpha, 1.0f / 60.0f, 2.0f);
        ++frames;
    }
    // Half opacity in fadeSpeed seconds, and held there.
    EXPECT_NEAR(frames, 120, 1);
    EXPECT_EQ(alpha, 0.5f);
    overlay.fadeOut = true;
    frames = 0;
    while (overlay.fadeOut && frames < 1000)
    {
        alpha = overlay.Update(alpha, 1.0f / 60.0f, 2.0f);
        ++frames;
    }
    EXPECT_NEAR(frames, 120, 1);
    EXPECT_EQ(alpha, 0.0f);
}

TEST(CameraEffectTest, AShotShowsItsCameraCountedFromOneAndNoneOutsideThem)
{
    // With three cameras, number 1 gives index 0 and 3 gives index 2. Numbers outside 1 to 3, and
    // fractions such as 1.5, give -1.
    const struct
    {
        float number;
        int32_t camera;
    } shots[] = {{1, 0}, {2, 1}, {3, 2}, {0, -1}, {4, -1}, {1.5f, -1}};
    for (const auto& shot : shots)
        EXPECT_EQ(ShotCamera(shot.number, 3), shot.camera) << shot.number;
}

TEST(CameraEffectTest, AScrolledTextureMovesHalfItsWidthASecondAtTheDefaultSpeed)
{
    float offset = 0.0f;
    for (int frame = 0; frame < 60; ++frame)
        offset = ScrolledOffset(offset, 0.5f, 1.0f / 60.0f);
    EXPECT_NEAR(offset, 0.5f, 1e-4f);
    // A step of more than a width is taken modulo one.
    EXPECT_NEAR(ScrolledOffset(0.0f, 3.0f, 0.5f), 0.5f, 1e-6f);
}
