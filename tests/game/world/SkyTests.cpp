/*
 * Drives the sky's rule types directly with hand-picked time steps, without a running scene, and
 * checks the heights, opacities, events and flags they give back. The sun's course, the stars and
 * the parallax layer take the current value and return the next, so each test feeds a result into
 * the following call. The fades also report an event at each stage's end, after which the test
 * sets the next flag itself, as a caller must. The night shade and cloud tint are plain functions
 * checked against tables.
 */
#include <gtest/gtest.h>

#include "tests/game/GameScriptChecks.h"

#include "game/world/weather/Sky.h"

namespace SkyTestsFile
{
// Runs `seconds` of the course in steps of `step`, from `height`.
float RunCourse(SkyBodyCourse& course, float height, float seconds, float step)
{
    // Stopping half a step early keeps rounding in the summed time from adding or losing a step:
    // 3980 seconds in steps of 10 give 398 moves. The height is carried from move to move because
    // the course itself does not hold it.
    for (float t = 0.0f; t < seconds - step * 0.5f; t += step)
        height = course.Move(height, step, 1.0f);
    return height;
}

TEST(SkyBody, ARisingSunReachesItsHeightIn4000SecondsAndASettingOneSinksIn12000)
{
    SkyBodyCourse rising;
    rising.StartRising();
    // Each step eases from where the body is by the progress so far.
    float height = RunCourse(rising, -20.0f, 10.0f, 10.0f);
    // One step of 10 s out of 4000 is a progress of 0.0025, and 0.0025 of the 40 units from -20 to
    // 20 is 0.1.
    EXPECT_FLOAT_EQ(height, -19.9f);
    height = RunCourse(rising, height, 3980.0f, 10.0f);
    // After 3990 s the progress is still short of 1; the last step completes it, and easing by a
    // full 1 lands on the target from any height.
    EXPECT_LT(rising.goTime, 1.0f);
    height = RunCourse(rising, height, 10.0f, 10.0f);
    EXPECT_FLOAT_EQ(height, 20.0f);
    // Progress is a sum of 400 small additions, so it is compared with a tolerance.
    EXPECT_NEAR(rising.goTime, 1.0f, 1e-4f);

    SkyBodyCourse setting;
    setting.StartSetting();
    height = RunCourse(setting, 20.0f, 12.0f, 12.0f);
    // Setting runs the progress down from 1 to 0. The first 12 s of 12000 use up 0.001 of it,
    // which moves the body 0.04 of the 40 units.
    EXPECT_FLOAT_EQ(height, 19.96f);
    height = RunCourse(setting, height, 11988.0f, 12.0f);
    EXPECT_NEAR(height, -20.0f, 1e-3f);
    EXPECT_NEAR(setting.goTime, 0.0f, 1e-4f);
}

TEST(SkyBody, APausedGameHoldsTheSkyAndTheBodyGrowsAsItSinks)
{
    SkyBodyCourse course;
    course.StartRising();
    // The third argument scales time. At 0 even a step of 100 s, which would otherwise add 0.025
    // of progress, changes neither the height nor the progress.
    EXPECT_EQ(course.Move(5.0f, 100.0f, 0.0f), 5.0f);
    EXPECT_EQ(course.goTime, 0.0f);
    // Neither rising nor setting: it stays.
    SkyBodyCourse idle;
    EXPECT_EQ(idle.Move(5.0f, 100.0f, 1.0f), 5.0f);

    // Size falls by one eighth of the height from 20 at the horizon line: at height 20 it is 20 -
    // 2.5 = 17.5, at -20 it is 22.5.
    const struct
    {
        float height;
        float size;
    } sizes[] = {{20.0f, 17.5f}, {0.0f, 20.0f}, {-20.0f, 22.5f}};
    for (const auto& c : sizes)
        EXPECT_FLOAT_EQ(SkyBodyCourse::SizeAt(c.height), c.size) << c.height;
}

TEST(SkyBody, DayMessagesMoveTheSunAndTheMoonOppositeWays)
{
    // "doDay" raises the sun after its delay and sets the moon at once;
    // "doNight" the reverse.
    const struct
    {
        // A body rises, and waits first, exactly when invert and night are equal; the moon is the
        // inverted body, so night raises it.
        bool invert;
        bool night;
        bool delayed;
        bool rising;
    } cases[] = {
        {false, false, true, true},
        {false, true, false, false},
        {true, false, false, false},
        {true, true, true, true},
    };
    for (const auto& c : cases)
    {
        SkyBodyCourse course;
        course.invert = c.invert;
        // Both flags start opposite to the expected result, so the row fails if Apply leaves
        // either one untouched.
        course.doingDay = !c.rising;
        course.doingNight = c.rising;
        EXPECT_EQ(course.DelaysFor(c.night), c.delayed) << c.invert << c.night;
        course.Apply(c.night);
        // For both bodies doingDay means rising, whatever the message was: the moon has it set
        // after a night message.
        EXPECT_EQ(course.doingDay, c.rising) << c.invert << c.night;
        EXPECT_EQ(course.doingNight, !c.rising) << c.invert << c.night;
        // Apply also puts the progress at the start of its direction, 0 for rising and 1 for
        // setting; a leftover value would make the body jump.
        EXPECT_EQ(course.goTime, c.rising ? 0.0f : 1.0f);
    }
}

TEST(SkyBody, TheCourseIsStoredOnceASecondUnderTheBodysKeys)
{
    SkyBodyCourse course;
    EXPECT_FALSE(course.StoreDue(0.6f));
    EXPECT_FALSE(course.StoreDue(0.4f)); // exactly 1 s is not past it
    EXPECT_TRUE(course.StoreDue(0.1f));
    // The counter restarts from 0 and drops the 0.1 s by which it passed the second.
    EXPECT_EQ(course.posCounter, 0.0f);

    EXPECT_EQ(course.PositionKey(), "sunPos");
    EXPECT_EQ(course.GoTimeKey(), "sunGoTime");
    EXPECT_EQ(course.DayKey(), "sunDay");
    EXPECT_EQ(course.NightKey(), "sunNight");
    course.invert = true;
    // The same course type serves both bodies, so the keys must differ by invert or the sun and
    // moon would overwrite each other's stored state.
    EXPECT_EQ(course.PositionKey(), "moonPos");
    EXPECT_EQ(course.GoTimeKey(), "moonGoTime");
    EXPECT_EQ(course.DayKey(), "moonDay");
    EXPECT_EQ(course.NightKey(), "moonNight");

    // The text is matched with its capital letter: "True" sets the flag, while "true" does not
    // turn a false flag on.
    const struct
    {
        const char* text;
        bool before;
        bool after;
    } flags[] = {{"True", false, true}, {"False", true, false}, {"", true, true}, {"", false, false}, {"true", false, false}};
    for (const auto& c : flags)
    {
        bool flag = c.before;
        ReadStoredFlag(c.text, flag);
        EXPECT_EQ(flag, c.after) << c.text;
    }
}

TEST(Stars, FadeInToHalfIn16SecondsAndOutByDay)
{
    StarsFade night;
    night.doingNight = true;
    float alpha = 0.0f;
    int steps = 0;
    // The step limit ends the loop if the opacity stops growing, so a broken fade fails the count
    // below instead of hanging the run.
    while (alpha < 0.5f && steps < 1000)
    {
        alpha = night.Step(alpha, 0.5f);
        ++steps;
    }
    // Each half second adds 1/64, which floats hold exactly, so the count can be compared without
    // a tolerance.
    EXPECT_EQ(steps, 32); // 16 s
    EXPECT_EQ(night.Step(alpha, 0.5f), alpha) << "half opacity at most";

    StarsFade day;
    day.doingDay = true;
    // Fading out runs at the same rate, 1/32 a second: 8 s take 0.25 off. The next checks hold the
    // floor at 0 and leave the opacity alone when neither flag is set.
    EXPECT_FLOAT_EQ(day.Step(0.5f, 8.0f), 0.25f);
    EXPECT_EQ(day.Step(0.0f, 8.0f), 0.0f);
    EXPECT_EQ(StarsFade().Step(0.3f, 8.0f), 0.3f);
}

TEST(Parallax, LayersFollowTheCameraAndLeapfrogIt)
{
    // A layer more than 400 from the camera jumps 800 to its other side and asks for new textures
    // once: -1 is 401 left of 400 and lands on 799. The limit itself does not count. Height is the
    // start height plus the camera's, 6 + 30 = 36, or plus two thirds of it, 6 + 20 = 26, when
    // lockY is off.
    const struct
    {
        const char* what;
        bool canScroll;
        bool lockX;
        bool lockY;
        bool hasCamera;
        float x;
        float cameraX;
        float expectedX;
        float expectedY;
        int32_t newTextures;
    } cases[] = {
        // The camera at (cameraX, 30); the layer's height at start 6.
        {"401 left of the camera", false, false, true, true, -1.0f, 400.0f, 799.0f, 36.0f, 1},
        {"exactly 400 left stays", false, false, true, true, 0.0f, 400.0f, 0.0f, 36.0f, 0},
        {"401 right of the camera", false, false, true, true, 801.0f, 400.0f, 1.0f, 36.0f, 1},
        {"two thirds of the camera's height", false, false, false, true, 10.0f, 0.0f, 10.0f, 26.0f, 0},
        {"locked to the camera", false, true, true, true, -900.0f, 350.0f, 350.0f, 36.0f, 0},
        {"drifting 0.5 a second", true, false, true, true, 10.0f, 0.0f, 9.0f, 36.0f, 0},
        {"no camera: wraps around 0", false, false, true, false, -401.0f, 0.0f, 399.0f, 5.0f, 1},
        {"no camera and locked: stays", false, true, true, false, -401.0f, 0.0f, -401.0f, 5.0f, 0},
    };
    for (const auto& c : cases)
    {
        ParallaxLayer layer;
        layer.canScroll = c.canScroll;
        layer.lockX = c.lockX;
        layer.lockY = c.lockY;
        layer.origY = 6.0f;
        // The layer is at height 5 before the step, which is what the rows without a camera must
        // return; the last argument is the 2 s over which the drifting layer moves 1 to the left.
        const ParallaxLayer::Result result = layer.Step(c.x, 5.0f, c.hasCamera, c.cameraX, 30.0f, 2.0f);
        EXPECT_FLOAT_EQ(result.x, c.expectedX) << c.what;
        EXPECT_FLOAT_EQ(result.y, c.expectedY) << c.what;
        EXPECT_EQ(result.newTextures, c.newTextures) << c.what;
    }
}

TEST(LightRay, FadesInForThreeSecondsAndOutForThree)
{
    // Steps of 0.375 s add exactly 1/16 of opacity each.
    LightRayFade fade;
    float seconds = 0.0f;
    LightRayFade::Event event = LightRayFade::kNone;
    // Eight steps of 1/16 reach the half opacity that ends the fade in, hence 3 s.
    while (event == LightRayFade::kNone && seconds < 100.0f)
    {
        event = fade.Step(0.375f);
        seconds += 0.375f;
    }
    EXPECT_EQ(event, LightRayFade::kWait);
    EXPECT_FLOAT_EQ(seconds, 3.0f);
    EXPECT_FLOAT_EQ(fade.LightIntensity(), 2.0f);
    // kWait is reported once. Until fadeOut is set, further steps do nothing, so whoever receives
    // the event has to time the wait and set the flag.
    EXPECT_EQ(fade.Step(1.0f), LightRayFade::kNone) << "it waits for its wait";
    EXPECT_FLOAT_EQ(fade.alphaCounter, 0.5f);

    fade.fadeOut = true;
    seconds = 0.0f;
    event = LightRayFade::kNone;
    while (event == LightRayFade::kNone && seconds < 100.0f)
    {
        event = fade.Step(0.375f);
        seconds += 0.375f;
    }
    EXPECT_EQ(event, LightRayFade::kGone);
    EXPECT_FLOAT_EQ(seconds, 3.0f);
    // Step clears the flag itself when the ray is gone, so the same fade does not start out with a
    // stale request.
    EXPECT_FALSE(fade.fadeOut);

    const LightRayTint tint = LightRayTintAt(0.25f);
    EXPECT_FLOAT_EQ(tint.r, 0.016f);
    EXPECT_FLOAT_EQ(tint.g, 0.016f);
    EXPECT_FLOAT_EQ(tint.b, 0.008f);
    EXPECT_FLOAT_EQ(tint.a, 0.25f);
}

TEST(ObjectFader, OnceFadesInStaysFadesOutAndGoesInALoopHidesAndComesBack)
{
    // Fade time 2: half opacity in 1 s either way.
    const struct
    {
        // canLoop changes only how the fade out ends: kGone for an object shown once, kHidden for
        // one that will come back.
        bool canLoop;
        ObjectFade::Event last;
    } cases[] = {{false, ObjectFade::kGone}, {true, ObjectFade::kHidden}};
    for (const auto& c : cases)
    {
        ObjectFade fade;
        fade.canLoop = c.canLoop;
        fade.fadeIn = true;
        float alpha = 0.0f;
        float seconds = 0.0f;
        ObjectFade::Event event = ObjectFade::kNone;
        while (event == ObjectFade::kNone && seconds < 100.0f)
        {
            // Step changes alpha in place and returns only the event. With a fade time of 2, each
            // 0.125 s moves it by 1/16, so half opacity takes eight steps.
            event = fade.Step(alpha, 0.125f);
            seconds += 0.125f;
        }
        EXPECT_EQ(event, ObjectFade::kShown);
        EXPECT_FLOAT_EQ(seconds, 1.0f);
        // fadeIn has to be off by now, otherwise the idle step below would go on fading in.
        EXPECT_FALSE(fade.fadeIn);
        // Shown until the wait on screen ends.
        EXPECT_EQ(fade.Step(alpha, 4.0f), ObjectFade::kNone);
        EXPECT_FLOAT_EQ(alpha, 0.5f);

        fade.fadeOut = true;
        seconds = 0.0f;
        event = ObjectFade::kNone;
        while (event == ObjectFade::kNone && seconds < 100.0f)
        {
            event = fade.Step(alpha, 0.125f);
            seconds += 0.125f;
        }
        EXPECT_EQ(event, c.last) << c.canLoop;
        EXPECT_FLOAT_EQ(seconds, 1.0f);
        // The bound is an inequality because the final step may carry the opacity slightly below
        // 0.
        EXPECT_LE(alpha, 0.0f);
    }
}

// The components that carry the rules, with the messages they answer.
TEST(SkyScriptTest, SkyLayersAreGameScripts)
{
    // Scripts and messages are named by strings here, so the compiler does not catch a rename;
    // these rows must change along with it.
    ExpectGameScriptMethods({
        {"sun", "doDay", 0},
        {"sun", "doNight", 0},
        {"stars", "doDay", 0},
        {"stars", "doNight", 0},
        {"stars", "Update", 0},
        {"parallax", "Update", 0},
        {"lightrayfader", "waitForFade", 0},
        {"lightrayspawner", "fakeDeath", 0},
        {"lightrayspawner", "Start", 0},
        {"objectFader", "doFadeOut", 0},
        {"objectFader", "doFadeIn", 0},
        {"objectFader", "Start", 0},
    });
}
} // namespace SkyTestsFile

// The shade follows the day's light: none at noon, darker through the
// afternoon, well on its way at nightfall (18:00, the light at 0.35 of its
// 0.9) and full once the light is out (21:49) until midnight; the morning
// light comes back from midnight as it does.
TEST(SkyBody, TheNightShadeFollowsTheDaysLight)
{
    // Expected alpha is the maximum times (1 - light / 0.9). At 18:00 the light is 0.35, giving
    // 0.6 * 0.611 = 0.367; at 6:00 it is 0.45, half of full, giving 0.3. The function takes the
    // hour as a fraction of the day.
    const struct
    {
        float hour, alpha;
    } cases[] = {{12.0f, 0.0f},
                 {16.0f, 0.6f * (1.0f - 0.5333333f / 0.9f)},
                 {18.0f, 0.6f * (1.0f - 0.35f / 0.9f)},
                 {20.0f, 0.6f * (1.0f - 0.1666667f / 0.9f)},
                 {22.0f, 0.6f},
                 {23.9f, 0.6f},
                 {0.0f, 0.6f},
                 {6.0f, 0.3f},
                 {8.0f, 0.6f * (1.0f - 0.6f / 0.9f)}};
    for (const auto& c : cases)
        EXPECT_NEAR(NightShadeAlpha(c.hour / 24.0f, 0.6f), c.alpha, 1e-4f) << c.hour;
    // Under the moon, just after nightfall, the land is more than half way to its darkest.
    EXPECT_GT(NightShadeAlpha(18.5f / 24.0f, 1.0f), 0.6f);
}

// A cloud under the shade: white by day, the shade's own colour at full
// shade, in between in proportion; an alpha outside 0 to 1 is held to it.
TEST(SkyBody, CloudsDarkenWithTheNightShade)
{
    const NightColour navy{0.2f, 0.26f, 0.5f};
    const struct
    {
        float alpha, r, g, b;
    } cases[] = {{0.0f, 1.0f, 1.0f, 1.0f},  {0.5f, 0.6f, 0.63f, 0.75f}, {0.85f, 0.32f, 0.371f, 0.575f},
                 {1.0f, 0.2f, 0.26f, 0.5f}, {-1.0f, 1.0f, 1.0f, 1.0f},  {2.0f, 0.2f, 0.26f, 0.5f}};
    for (const auto& c : cases)
    {
        // Each channel goes from 1 towards the shade's colour by alpha: at 0.85 red is 1 - 0.85 *
        // 0.8 = 0.32. The rows at -1 and 2 must equal those at 0 and 1.
        const NightColour tint = NightTint(navy, c.alpha);
        EXPECT_NEAR(tint.r, c.r, 1e-5f) << c.alpha;
        EXPECT_NEAR(tint.g, c.g, 1e-5f) << c.alpha;
        EXPECT_NEAR(tint.b, c.b, 1e-5f) << c.alpha;
    }
}
