/*
 * Checks the deer's frame animation, facing and karma colours, the splash emitters and the skill
 * rules, each driven with plain values. The animation tests step one DeerAnimation against
 * FakeCanvas, which logs a texture id for every Show call, and then compare that log with the ids
 * expected. Timers and the current frame carry over from step to step, so the order of steps,
 * resets and log clearing is part of each test. The splash tests work the same way on a clock that
 * runs between steps, while the facing, karma and skill tests compare single calls with tables of
 * cases.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "game/player/DeerAnimation.h"
#include "game/player/DeerSkills.h"

namespace
{
// Frames as texture ids per clip; the canvas records what was shown.
class FakeCanvas final : public DeerFrameCanvas
{
public:
    // Ids differ across all clips, so one logged number tells both the clip and the frame: 32 can
    // only be the third frame of kRun. No id is 0, which leaves 0 free to mean that nothing was
    // shown.
    FakeCanvas()
    {
        frames[DeerClip::kIdle] = {1, 2};
        frames[DeerClip::kWalk] = {10, 11, 12, 13};
        frames[DeerClip::kPush] = {20, 21};
        frames[DeerClip::kRun] = {30, 31, 32, 33};
        frames[DeerClip::kJump] = {40, 41, 42, 43};
        frames[DeerClip::kMisc] = {50, 51, 52, 53, 54, 55, 56, 57};
    }
    int32_t Length(DeerClip clip) const override { return int32_t(frames.at(clip).size()); }
    // Compares textures, not indices. Two frames of a clip that share an id both count as showing,
    // which RepeatedTextureHoldsTheCycle depends on.
    bool Shows(DeerClip clip, int32_t index) const override { return showing == frames.at(clip)[size_t(index)]; }
    void Show(DeerClip clip, int32_t index) override
    {
        showing = frames.at(clip)[size_t(index)];
        // Logs each call, even one that repeats the current texture, so the length of the log
        // counts Show calls.
        shown.push_back(showing);
    }
    std::map<DeerClip, std::vector<int>> frames;
    int showing = 0;
    std::vector<int> shown;
};

DeerAnimationInput Grounded(float vx)
{
    DeerAnimationInput input;
    input.velocityX = vx;
    input.grounded = true;
    return input;
}

const float kDt = 1.0f / 60.0f;
} // namespace

TEST(DeerAnimationTest, GaitByHorizontalSpeed)
{
    struct Case
    {
        float speed;
        int32_t deerType;
        float vx;
        bool pushing;
        // The first id shown within ten steps, or 0 when the canvas stays untouched.
        int firstFrame;
    };
    // Running is over speed - 0.5, walking under it; exactly at it neither
    // plays. Before "getSpeed" (speed 0) any movement runs.
    const Case cases[] = {
        {11.0f, 0, 11.0f, false, 30}, {11.0f, 2, -11.0f, false, 30}, {11.0f, 2, 4.0f, false, 10},
        {11.0f, 2, 10.5f, false, 0},  {0.0f, 2, 3.0f, false, 30},    {11.0f, 2, 4.0f, true, 20},
    };
    for (const Case& c : cases)
    {
        // Names the failing row, since every row runs through the same expectation.
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " vx " << c.vx << " pushing " << c.pushing);
        DeerAnimation animation;
        animation.speed = c.speed;
        animation.deerType = c.deerType;
        FakeCanvas canvas;
        DeerAnimationInput input = Grounded(c.vx);
        input.pushing = c.pushing;
        // Ten steps are a sixth of a second, enough for the first frame of a gait to show. With
        // speed 11 the border is 10.5: 11 runs, 4 walks, and 10.5 itself shows nothing. Direction
        // does not matter, as the row with -11 runs too, and pushing at 4 shows the push clip
        // instead of the walk.
        for (int k = 0; k < 10; ++k)
            animation.Step(input, kDt, false, canvas);
        EXPECT_EQ(canvas.shown.empty() ? 0 : canvas.shown.front(), c.firstFrame);
    }
}

TEST(DeerAnimationTest, RunCycleRateAndWrap)
{
    // The fawn's run advances at h * 4 frames a second: at 11 units a second
    // four frames take 1/11 s, so a second shows the cycle 11 times.
    DeerAnimation fawn;
    fawn.speed = 11.0f;
    FakeCanvas canvas;
    for (int k = 0; k < 60; ++k)
        fawn.Step(Grounded(11.0f), kDt, false, canvas);
    // At h = 11 the rate is 44 frames a second, so 60 steps of 1/60 s should show about 44. The
    // bound of 30 leaves room for rounding but still lies well above the older deer's rate.
    EXPECT_GT(canvas.shown.size(), 30u);
    // An older deer runs at h * 1.5: fewer than half as many frames.
    DeerAnimation teen;
    teen.speed = 11.0f;
    teen.deerType = 1;
    FakeCanvas slower;
    for (int k = 0; k < 60; ++k)
        teen.Step(Grounded(11.0f), kDt, false, slower);
    // 11 x 1.5 is 16.5 frames in the same second, against half of about 44, which is 22.
    EXPECT_LT(slower.shown.size(), canvas.shown.size() / 2);
    // Must stop the test here, because begin() + 5 below would run past the end of a shorter log.
    ASSERT_GE(slower.shown.size(), 5u);
    // The fifth entry being 30 again is what proves the wrap after the fourth frame.
    EXPECT_EQ((std::vector<int>(slower.shown.begin(), slower.shown.begin() + 5)), (std::vector<int>{30, 31, 32, 33, 30}));
}

TEST(DeerAnimationTest, RepeatedTextureHoldsTheCycle)
{
    // Two neighbouring frames of one texture: the index does not pass the
    // first until the counter wraps.
    DeerAnimation animation;
    animation.speed = 11.0f;
    animation.deerType = 1;
    FakeCanvas canvas;
    canvas.frames[DeerClip::kRun] = {30, 31, 31, 33};
    // Two seconds at 16.5 frames a second cover about eight cycles of four, so an index that got
    // past the repeated texture would have had many chances to show 33.
    for (int k = 0; k < 120; ++k)
        animation.Step(Grounded(11.0f), kDt, false, canvas);
    for (int frame : canvas.shown)
        EXPECT_NE(frame, 33);
}

TEST(DeerAnimationTest, IdleFramesAfterTwoSeconds)
{
    DeerAnimation animation;
    FakeCanvas canvas;
    // An id outside every clip, so the first idle frame has to be shown by a real Show call.
    canvas.showing = 99;
    animation.Step(Grounded(0.0f), 1.0f, false, canvas);
    EXPECT_EQ(canvas.showing, 1);
    animation.Step(Grounded(0.0f), 1.0f, false, canvas);
    // 1.0f + 1.0f is exactly 2 in floating point, so this step lands right on the border. The log
    // still holds the single entry from the first step.
    EXPECT_EQ(canvas.shown.size(), 1u) << "exactly 2 s shows neither idle frame";
    // Brings the idle clock to 2.5 s, past the border, where the second frame shows.
    animation.Step(Grounded(0.0f), 0.5f, false, canvas);
    EXPECT_EQ(canvas.showing, 2);
    // A suspended frame (a one-shot showing) changes nothing.
    animation.Step(Grounded(0.0f), 0.5f, true, canvas);
    EXPECT_EQ(canvas.shown.size(), 2u);
}

TEST(DeerAnimationTest, JumpHalvesPlayOncePerJump)
{
    // 12 frames a second, 0.75 of a frame each step: each half shows its two
    // frames once and its last one stays.
    const float dt = 0.0625f;
    DeerAnimation animation;
    animation.speed = 11.0f;
    FakeCanvas canvas;
    DeerAnimationInput rising;
    rising.velocityY = 10.0f;
    // Six steps advance 4.5 frames, more than twice the length of a half, so a half that looped
    // would log 40 again.
    for (int k = 0; k < 6; ++k)
        animation.Step(rising, dt, false, canvas);
    EXPECT_EQ(canvas.shown, (std::vector<int>{40, 41}));
    // Empties only the log. The canvas still holds 41, and the animation keeps its own record of
    // which half has played.
    canvas.shown.clear();
    DeerAnimationInput falling;
    falling.velocityY = -5.0f;
    for (int k = 0; k < 6; ++k)
        animation.Step(falling, dt, false, canvas);
    EXPECT_EQ(canvas.shown, (std::vector<int>{42, 43}));
    // "resetJump" plays them again; a vertical speed of exactly 2 is
    // neither rising nor falling.
    canvas.shown.clear();
    // Without the reset the rising step below would show nothing, as that half has already played
    // in this test.
    animation.ResetJump();
    DeerAnimationInput level;
    level.velocityY = 2.0f;
    animation.Step(level, dt, false, canvas);
    EXPECT_TRUE(canvas.shown.empty());
    animation.Step(rising, dt, false, canvas);
    EXPECT_EQ(canvas.shown, (std::vector<int>{40}));
    // With one jump frame no jump frame shows.
    canvas.shown.clear();
    animation.ResetJump();
    canvas.frames[DeerClip::kJump] = {40};
    animation.Step(rising, dt, false, canvas);
    EXPECT_TRUE(canvas.shown.empty());
}

TEST(DeerAnimationTest, FacingMirrorsTheScale)
{
    // An empty parent means the deer has no parent scale to divide by. An empty expected value
    // means the scale is to be left as it is.
    struct Case
    {
        float vx;
        float current;
        std::optional<float> parent;
        std::optional<float> expected;
    };
    // The base scale is 2. With a parent the signed base is divided by the parent's scale: moving
    // left under 2 gives -2 / 2 = -1, moving right under 4 gives 2 / 4 = 0.5. Already facing the
    // right way, or standing still, gives no new scale, so a resting deer keeps its last facing.
    const Case cases[] = {
        {-1.0f, 2.0f, std::nullopt, -2.0f}, {1.0f, -2.0f, std::nullopt, 2.0f},  {1.0f, 2.0f, std::nullopt, std::nullopt},
        {0.0f, -2.0f, std::nullopt, std::nullopt}, {-3.0f, 1.0f, 2.0f, -1.0f}, {3.0f, -1.0f, 4.0f, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "vx " << c.vx << " current " << c.current);
        EXPECT_EQ(DeerFacing::ScaleX(c.vx, c.current, 2.0f, c.parent), c.expected);
    }
}

TEST(DeerAnimationTest, KarmaLook)
{
    struct Case
    {
        float dark;
        float light;
        float greenBlue;
        float halo;
    };
    // The dark rows lie on 1 - 0.0075 x dark: 100 gives 0.25 and 150 gives -0.125, so the result
    // is not held at zero. Light leaves that channel at 1 and moves the halo instead, with none
    // yet at 25 and a half at 75.
    const Case cases[] = {{0, 25, 1.0f, 0.0f}, {0, 75, 1.0f, 0.5f}, {100, 0, 0.25f, 0.0f}, {150, 0, -0.125f, 0.0f}, {0, 0, 1.0f, 0.0f}};
    for (const Case& c : cases)
    {
        const KarmaLook look = KarmaLookFor(c.dark, c.light);
        EXPECT_FLOAT_EQ(look.greenBlue, c.greenBlue) << c.dark << " " << c.light;
        EXPECT_FLOAT_EQ(look.haloAlpha, c.halo) << c.dark << " " << c.light;
    }
}

// In water the emitter plays while the deer moves faster than 0.25 and the
// splash sounds every half second; sand plays the same way without a sound
// of its own, and the emitters stop out of their surface.
TEST(DeerSplashTest, EmittersFollowSurfaceAndSpeed)
{
    struct Case
    {
        bool water;
        bool sand;
        float speed;
        bool waterPlays;
        bool sandPlays;
    };
    // The speed limit is strict: 0.25 is silent and 0.3 plays. The last row stands in both
    // surfaces at once, and each emitter answers for its own.
    const Case cases[] = {
        {false, false, 10.0f, false, false}, {true, false, 10.0f, true, false}, {true, false, 0.25f, false, false},
        {true, false, 0.3f, true, false},    {false, true, 5.0f, false, true},  {false, true, 0.0f, false, false},
        {true, true, 5.0f, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.water << c.sand << " " << c.speed);
        DeerSplashes splashes;
        if (c.water)
            splashes.Enter(DeerSurface::kWater);
        if (c.sand)
            splashes.Enter(DeerSurface::kSand);
        const DeerSplashes::Frame frame = splashes.Step(c.speed, 0.1f);
        EXPECT_EQ(frame.waterPlays, c.waterPlays);
        EXPECT_EQ(frame.sandPlays, c.sandPlays);
    }

    DeerSplashes wading;
    wading.Enter(DeerSurface::kWater);
    int sounds = 0;
    // Frames of 1/8 s: the clock passes 0.5 on every fifth.
    for (int frame = 0; frame < 40; ++frame)
        sounds += wading.Step(5.0f, 0.125f).waterSound ? 1 : 0;
    EXPECT_EQ(sounds, 8);
    wading.Leave(DeerSurface::kWater);
    // A full second is long enough to trigger the sound if the water still counted.
    const DeerSplashes::Frame out = wading.Step(5.0f, 1.0f);
    EXPECT_FALSE(out.waterPlays);
    EXPECT_FALSE(out.waterSound);
}

TEST(DeerSkillsTest, StatsByDeerType)
{
    struct Case
    {
        int32_t type;
        int32_t limit;
        float run;
        float jump;
    };
    const Case cases[] = {{0, 1, 11, 14}, {1, 2, 12.5f, 15}, {2, 3, 12.5f, 16}, {3, 4, 14, 17.5f}, {4, 5, 15, 19}, {5, 5, 16, 20.5f}};
    for (const Case& c : cases)
    {
        const std::optional<DeerSkills::Stats> stats = DeerSkills::StatsFor(c.type);
        // Stops the test on an empty result, since the lines below dereference it.
        ASSERT_TRUE(stats.has_value());
        EXPECT_EQ(stats->powerLimit, c.limit);
        EXPECT_EQ(stats->runSpeed, c.run);
        EXPECT_EQ(stats->jumpHeight, c.jump);
    }
    // Types outside the table yield an empty optional, not the stats of the nearest stage.
    EXPECT_FALSE(DeerSkills::StatsFor(7).has_value());
    EXPECT_FALSE(DeerSkills::StatsFor(-1).has_value());
}

TEST(DeerSkillsTest, SkillByEnergyMotionAndLearning)
{
    using DeerSkills::Skill;
    struct Case
    {
        bool moving;
        bool grounded;
        float energy;
        int32_t dash;
        int32_t razor;
        Skill expected;
    };
    // A dash needs movement and 3 energy, on the ground or in the air. Once it is learned, 2.5
    // energy gives nothing, although a small attack needs only 2. The small attack needs ground
    // under a moving deer, and the razor hoof needs a deer that is in the air and not moving.
    const Case cases[] = {
        {true, true, 3.0f, 1, 0, Skill::kDash},          {true, false, 3.0f, 1, 0, Skill::kDash},
        {true, true, 2.5f, 1, 0, Skill::kNone},          {true, true, 2.0f, 0, 0, Skill::kSmallAttack},
        {true, false, 2.0f, 0, 0, Skill::kNone},         {true, true, 1.9f, 0, 0, Skill::kNone},
        {false, false, 2.0f, 0, 1, Skill::kRazorHoof},   {false, true, 5.0f, 0, 1, Skill::kNone},
        {false, false, 5.0f, 1, 0, Skill::kNone},
    };
    for (const Case& c : cases)
    {
        DeerSkills::SkillPress press;
        press.moving = c.moving;
        press.grounded = c.grounded;
        press.energy = c.energy;
        press.dashPower = c.dash;
        press.razorPower = c.razor;
        EXPECT_EQ(DeerSkills::Choose(press), c.expected)
            << "moving " << c.moving << " grounded " << c.grounded << " energy " << c.energy;
    }
    EXPECT_FLOAT_EQ(DeerSkills::Duration(Skill::kSmallAttack), 0.15f);
    EXPECT_FLOAT_EQ(DeerSkills::Duration(Skill::kDash), 0.2f);
}

TEST(DeerSkillsTest, HitsDamageAndStops)
{
    EXPECT_EQ(DeerSkills::HitDamage(true, 1), 8);
    EXPECT_EQ(DeerSkills::HitDamage(false, 1), 3);
    EXPECT_EQ(DeerSkills::HitDamage(false, 0), 1);
    EXPECT_TRUE(DeerSkills::IsHittable("Enemy"));
    EXPECT_TRUE(DeerSkills::IsHittable("triggerobject"));
    EXPECT_FALSE(DeerSkills::IsHittable("Player"));
    // Both arguments count. Wolf and Ghost1 share "Enemy" but differ in the result, and
    // "triggerobject" can be hit, yet the crate does not stop the deer.
    EXPECT_TRUE(DeerSkills::StopsOnHit("Wolf(Clone)", "Enemy"));
    EXPECT_FALSE(DeerSkills::StopsOnHit("Ghost1(Clone)", "Enemy"));
    EXPECT_FALSE(DeerSkills::StopsOnHit("Crate", "triggerobject"));
}
