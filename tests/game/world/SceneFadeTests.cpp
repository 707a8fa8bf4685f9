#include <gtest/gtest.h>

#include "game/world/scenes/SceneFades.h"

namespace SceneFadeTestsFile
{
TEST(SceneFades, OverlaysLoadAtTheirThresholds)
{
    struct Case
    {
        const char* name;
        float (*step)(float, float, bool&);
        float alpha;
        float deltaTime;
        float expected;
        bool load;
    };
    const Case cases[] = {
        // A third of the time step; 0.6 loads, just below does not.
        {"fade to load", FadeToLoadStep, 0.0f, 0.3f, 0.1f, false},
        {"fade to load reaches 0.6", FadeToLoadStep, 0.5f, 0.3f, 0.6f, true},
        // An overlay already covered loads in the first frame.
        {"fade to load already covered", FadeToLoadStep, 0.7f, 0.0f, 0.7f, true},
        // A quarter of the time step; only above 0.75 loads.
        {"cutscene", CutsceneFadeStep, 0.5f, 0.4f, 0.6f, false},
        {"cutscene at 0.75", CutsceneFadeStep, 0.75f, 0.0f, 0.75f, false},
        {"cutscene already covered", CutsceneFadeStep, 0.8f, 0.0f, 0.8f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        bool load = !c.load;
        EXPECT_NEAR(c.step(c.alpha, c.deltaTime, load), c.expected, 1e-6f);
        EXPECT_EQ(load, c.load);
    }
}

TEST(SceneFades, AnObjectFadesOverItsSpeedAndIsGoneAtZero)
{
    bool gone = true;
    EXPECT_FLOAT_EQ(ObjectFadeStep(1.0f, 0.5f, 2.0f, gone), 0.75f);
    EXPECT_FALSE(gone);
    // Two seconds at a speed of 2 take alpha 1 to 0.
    float alpha = 1.0f;
    int frames = 0;
    for (gone = false; !gone; ++frames)
        alpha = ObjectFadeStep(alpha, 0.125f, 2.0f, gone);
    EXPECT_EQ(frames, 16);
    EXPECT_LE(alpha, 0.0f);
    // No speed: gone at once rather than dividing by zero.
    EXPECT_EQ(ObjectFadeStep(1.0f, 0.0f, 0.0f, gone), 0.0f);
    EXPECT_TRUE(gone);
}
} // namespace SceneFadeTestsFile
