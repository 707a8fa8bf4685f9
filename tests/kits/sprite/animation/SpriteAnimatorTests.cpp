/*
 * Drives the sprite animator with chosen time steps and checks the frames it shows, the events it
 * raises and the clock it keeps. A recorder acts as sprite target and callback receiver and
 * collects the kit's error log through a file-wide pointer; the fixture joins library, animator
 * and recorder before each test. Frame i of a test clip shows sprite 10 + i, so a recorded sprite
 * number tells the frame. The log sink, the global pause and the random source outlive a test and
 * are put back afterwards.
 */
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kits/sprite/animation/vexoSpriteAnimator.h"
#include "kits/sprite/vexoKitLog.h"

namespace SpriteAnimatorTestsFile
{
using namespace VexoKit;
using WrapMode = vexoSpriteAnimationClip::WrapMode;

// The sink lambdas capture nothing and find the current test's list here, so it has to be set
// before a sink is installed.
std::vector<std::string>* s_Errors = nullptr;

// Records what the animator shows and reports, with the kit's errors.
struct Recorder : vexoAnimatorSpriteTarget
{
    std::vector<int> shown;
    std::vector<int> events;
    std::vector<std::string> errors;
    int completions = 0;
    // This and the -1 below are values a proper completion overwrites, so the Once test also fails
    // if the callback never runs.
    bool playingAtCompletion = true;
    int eventsAtCompletion = -1;
    VexoLogSink savedSink = nullptr;

    Recorder()
    {
        s_Errors = &errors;
        savedSink = SetVexoLogSink([](const std::string& m) { s_Errors->push_back(m); });
    }
    ~Recorder() override
    {
        // The old sink returns first, because the lambda dereferences s_Errors without a check.
        SetVexoLogSink(savedSink);
        s_Errors = nullptr;
    }
    void SetSprite(vexoSpriteCollectionData*, int spriteId) override { shown.push_back(spriteId); }

    void Attach(vexoSpriteAnimator& animator)
    {
        animator.SetTarget(this);
        animator.AnimationEventTriggered = [](void* user, vexoSpriteAnimator&, vexoSpriteAnimationClip*, int frame)
        { static_cast<Recorder*>(user)->events.push_back(frame); };
        animator.animationEventUser = this;
        // Samples the animator from inside the callback, which shows the order of things: whether
        // playing had already ended and how many events had arrived by then.
        animator.AnimationCompleted = [](void* user, vexoSpriteAnimator& a, vexoSpriteAnimationClip*)
        {
            auto* self = static_cast<Recorder*>(user);
            ++self->completions;
            self->playingAtCompletion = a.Playing();
            self->eventsAtCompletion = static_cast<int>(self->events.size());
        };
        animator.animationCompletedUser = this;
    }
    // Leaves completions and errors alone, so those go on counting over the whole test.
    void Reset()
    {
        shown.clear();
        events.clear();
    }
};

// A clip whose frame i shows sprite 10 + i and carries an event on every frame.
vexoSpriteAnimationClip& AddClip(vexoSpriteAnimation& library, const char* name, int frames, float fps, WrapMode mode, int loopStart = 0)
{
    vexoSpriteAnimationClip& clip = library.AddClip(name);
    // The collection may be null here, as the recorder looks only at the sprite number.
    for (int i = 0; i < frames; ++i)
        clip.AddFrame(nullptr, 10 + i).triggerEvent = true;
    clip.fps = fps;
    clip.wrapMode = mode;
    clip.loopStart = loopStart;
    return clip;
}

// Holds a fresh library, animator and recorder for each test. The global pause is static, so
// TearDown lifts it even when a failed assertion ended the test early.
struct AnimatorFixture : testing::Test
{
    vexoSpriteAnimation library;
    vexoSpriteAnimator animator;
    Recorder rec;
    void SetUp() override
    {
        animator.library = &library;
        rec.Attach(animator);
    }
    void TearDown() override { vexoSpriteAnimator::set_g_Paused(false); }

    // Steps of fake time; the frames shown after each.
    std::vector<int> Frames(std::initializer_list<float> steps)
    {
        std::vector<int> frames;
        for (float dt : steps)
        {
            // PreviousFrame is read after the step, so a clip that has just finished would add -1,
            // not its last frame.
            animator.UpdateAnimation(dt);
            frames.push_back(animator.PreviousFrame());
        }
        return frames;
    }
};

TEST_F(AnimatorFixture, LoopReportsEverySkippedFrameAndWrapsWithoutRepeating)
{
    vexoSpriteAnimationClip& clip = AddClip(library, "walk", 4, 10, WrapMode::Loop);
    animator.Play("walk");
    EXPECT_EQ(rec.shown, (std::vector<int>{10}));
    EXPECT_EQ(rec.events, (std::vector<int>{0}));
    rec.Reset();
    // At 10 frames a second 0.35 s brings the clock to 3.5. Only frame 3 is shown, but the events
    // of the skipped frames 1 and 2 are raised as well, in order.
    animator.UpdateAnimation(0.35f);
    EXPECT_EQ(rec.shown, (std::vector<int>{13}));
    EXPECT_EQ(rec.events, (std::vector<int>{1, 2, 3}));
    rec.Reset();
    // The clock reaches 5.5, and 5 mod 4 is frame 1, passed to through frame 0: two events, one
    // sprite.
    animator.UpdateAnimation(0.2f);
    EXPECT_EQ(rec.shown, (std::vector<int>{11}));
    EXPECT_EQ(rec.events, (std::vector<int>{0, 1}));
    rec.Reset();
    // Staying on a frame does not touch the sprite.
    animator.UpdateAnimation(0.01f);
    EXPECT_TRUE(rec.shown.empty());
    EXPECT_TRUE(animator.IsPlaying(&clip));
}

TEST_F(AnimatorFixture, PingPongTurnsAtTheEndsWithoutRepeatingThem)
{
    AddClip(library, "pp", 4, 1, WrapMode::PingPong);
    animator.Play("pp");
    // Four frames give a cycle of 2 x 4 - 2 = 6 steps, 0 1 2 3 2 1, since neither end is repeated.
    // Step 6 is therefore frame 0 again and step 8 is frame 2.
    EXPECT_EQ(Frames({1, 1, 1, 1, 1, 1, 1, 1}), (std::vector<int>{1, 2, 3, 2, 1, 0, 1, 2}));

    AddClip(library, "two", 2, 1, WrapMode::PingPong);
    animator.Play("two");
    rec.Reset();
    EXPECT_EQ(Frames({1, 1, 1}), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(rec.events, (std::vector<int>{1, 0, 1}));

    // With one frame 2 x 1 - 2 is 0, which cannot serve as a divisor, so this length needs its own
    // answer: frame 0 throughout.
    AddClip(library, "one", 1, 1, WrapMode::PingPong);
    animator.Play("one");
    EXPECT_EQ(Frames({1, 1, 1}), (std::vector<int>{0, 0, 0}));
}

TEST_F(AnimatorFixture, OnceReportsTheLastEventBeforeCompletionAndStops)
{
    AddClip(library, "die", 3, 1, WrapMode::Once);
    animator.Play("die");
    rec.Reset();
    EXPECT_EQ(Frames({1, 1}), (std::vector<int>{1, 2}));
    // The clock reaches 3, the frame count. No further sprite or event comes, completion runs
    // after both recorded events, and CurrentFrame reads 3, one past the last frame.
    animator.UpdateAnimation(1);
    EXPECT_EQ(rec.completions, 1);
    EXPECT_FALSE(rec.playingAtCompletion);
    EXPECT_EQ(rec.eventsAtCompletion, 2);
    EXPECT_EQ(rec.shown, (std::vector<int>{11, 12}));
    EXPECT_EQ(animator.PreviousFrame(), -1);
    EXPECT_EQ(animator.CurrentFrame(), 3);
}

TEST_F(AnimatorFixture, OnceStartedAtOrPastItsEndShowsTheLastFrameAndStopsQuietly)
{
    AddClip(library, "die", 4, 10, WrapMode::Once);
    // 0.5 s is 5 frames, past the 4-frame end: the last frame, no completion.
    animator.PlayFrom("die", 0.5f);
    EXPECT_EQ(rec.shown, (std::vector<int>{13}));
    EXPECT_FALSE(animator.Playing());
    EXPECT_EQ(rec.completions, 0);
    // Just inside the end still plays.
    rec.Reset();
    animator.PlayFrom("die", 0.35f);
    EXPECT_EQ(rec.shown, (std::vector<int>{13}));
    EXPECT_TRUE(animator.Playing());
    // From the start the first frame shows once.
    rec.Reset();
    // The clip is still running from 0.35 s; stopping it makes the next call a fresh start.
    animator.Stop();
    animator.PlayFrom("die", 0.0f);
    // Half a frame on, still frame 0, so the sprite must not be set a second time.
    animator.UpdateAnimation(0.05f);
    EXPECT_EQ(rec.shown, (std::vector<int>{10}));
}

TEST_F(AnimatorFixture, LoopSectionRepeatsFromItsStartAndReportsAcrossTheFold)
{
    AddClip(library, "sec", 6, 1, WrapMode::LoopSection, 2);
    animator.Play("sec");
    // Frames 0 and 1 play once, then the four frames 2 to 5 repeat. Clock 6 folds to 2 + (6 - 2)
    // mod 4 = 2, and clock 9 to 2 + 7 mod 4 = 5.
    EXPECT_EQ(Frames({1, 1, 1, 1, 1, 1, 1, 1, 1}), (std::vector<int>{1, 2, 3, 4, 5, 2, 3, 4, 5}));
    rec.Reset();
    // From 5, two frames on: 2 and 3.
    animator.UpdateAnimation(2);
    EXPECT_EQ(animator.PreviousFrame(), 3);
    EXPECT_EQ(rec.events, (std::vector<int>{2, 3}));
}

TEST_F(AnimatorFixture, PlayingTheRunningClipKeepsItsClockAndAStartTimeRestartsIt)
{
    AddClip(library, "run", 8, 10, WrapMode::Loop);
    animator.Play("run");
    animator.UpdateAnimation(0.25f);
    animator.Play("run");
    // The clock counts frames, not seconds: 0.25 s at 10 frames a second is 2.5, and the second
    // Play left it there.
    EXPECT_FLOAT_EQ(animator.ClipTime(), 2.5f);
    animator.PlayFrom("run", 0.5f);
    EXPECT_FLOAT_EQ(animator.ClipTime(), 5.0f);
    animator.PlayFromFrame(3);
    // The start lies a thousandth of a frame past 3, so a small rounding error still floors to
    // frame 3 and not to 2.
    EXPECT_NEAR(animator.ClipTime(), 3.001f, 1e-4f);
    EXPECT_EQ(rec.shown.back(), 13);
}

TEST_F(AnimatorFixture, MissingClipLogsTwiceRunsCompletionAndStops)
{
    AddClip(library, "run", 2, 10, WrapMode::Loop);
    animator.Play("run");
    // The lookup fails and Play goes on with a null clip, hence two messages. Completion runs
    // although "run" never came to an end.
    animator.Play("swim");
    ASSERT_EQ(rec.errors.size(), 2u);
    EXPECT_EQ(rec.errors[0], "Unable to find clip 'swim' in library");
    EXPECT_EQ(rec.errors[1], "Calling clip.Play() with a null clip");
    EXPECT_EQ(rec.completions, 1);
    EXPECT_FALSE(animator.Playing());
    // PlayFrom words its lookup error differently, with "named".
    animator.PlayFrom("swim", 1.0f);
    EXPECT_EQ(rec.errors.back(), "Unable to find clip named 'swim' in library");
}

TEST_F(AnimatorFixture, PauseStopAndGlobalPauseHoldTheClock)
{
    AddClip(library, "run", 4, 10, WrapMode::Loop);
    animator.Play("run");
    animator.Pause();
    EXPECT_TRUE(animator.Playing());
    animator.UpdateAnimation(1);
    EXPECT_FLOAT_EQ(animator.ClipTime(), 0.0f);
    animator.Stop();
    // The pause outlasts Stop and a new start. PlayFrom sets the clock to 0.1 x 10 = 1 and shows
    // frame 1 at once, but the update after it adds nothing.
    animator.PlayFrom("run", 0.1f);
    EXPECT_EQ(rec.shown.back(), 11);
    animator.UpdateAnimation(1);
    EXPECT_FLOAT_EQ(animator.ClipTime(), 1.0f);
    animator.Resume();

    // The global pause acts the same way: a start at 0.2 s shows frame 2, and the clock stays at 2
    // until the pause is lifted.
    vexoSpriteAnimator::set_g_Paused(true);
    animator.PlayFrom("run", 0.2f);
    EXPECT_EQ(rec.shown.back(), 12);
    animator.UpdateAnimation(1);
    EXPECT_FLOAT_EQ(animator.ClipTime(), 2.0f);
    vexoSpriteAnimator::set_g_Paused(false);
    animator.UpdateAnimation(0.1f);
    EXPECT_FLOAT_EQ(animator.ClipTime(), 3.0f);
}

TEST_F(AnimatorFixture, SetFrameFoldsAndReportsOnlyItsOwnEvent)
{
    AddClip(library, "five", 5, 10, WrapMode::Loop);
    // Nothing is playing, so SetFrame takes its clip from this id. Frame 7 of 5 folds to 7 mod 5 =
    // 2, and frames 0 and 1 raise no events on the way.
    animator.defaultClipId = 0;
    animator.SetFrame(7);
    EXPECT_EQ(rec.shown, (std::vector<int>{12}));
    EXPECT_EQ(rec.events, (std::vector<int>{2}));
    rec.Reset();
    // Frame 2 is already showing and events are turned off, so neither list gains an entry.
    animator.SetFrame(2, false);
    EXPECT_TRUE(rec.shown.empty());
    EXPECT_TRUE(rec.events.empty());
}

TEST_F(AnimatorFixture, StopAndResetFrameShowsFrameZeroOnlyAfterPlaying)
{
    // No clip has been played and the library is empty, so there is no frame 0 to show.
    animator.StopAndResetFrame();
    EXPECT_TRUE(rec.shown.empty());
    AddClip(library, "run", 4, 10, WrapMode::Loop);
    animator.Play("run");
    // Frame 0 is set again although it is already showing, which gives the second 10 below.
    animator.StopAndResetFrame();
    EXPECT_EQ(rec.shown, (std::vector<int>{10, 10}));
    EXPECT_FALSE(animator.Playing());
}

TEST_F(AnimatorFixture, RandomAndSingleModesShowOneFrameAndStop)
{
    // Replaces chance by the highest index: count - 1 is 2 for three frames, which is sprite 12.
    vexoSpriteAnimator::SetRandomRange([](int count) { return count - 1; });
    AddClip(library, "rnd", 3, 10, WrapMode::RandomFrame);
    animator.Play("rnd");
    EXPECT_EQ(rec.shown.back(), 12);
    EXPECT_FALSE(animator.Playing());
    EXPECT_EQ(animator.PreviousFrame(), -1);
    AddClip(library, "rloop", 3, 1, WrapMode::RandomLoop);
    animator.Play("rloop");
    // The random start was frame 2; one step on wraps to frame 0, sprite 10.
    animator.UpdateAnimation(1);
    EXPECT_EQ(rec.shown.back(), 10);
    // The source is static, and left in place it would serve later tests too.
    vexoSpriteAnimator::SetRandomRange(nullptr);

    AddClip(library, "one", 1, 10, WrapMode::Single);
    animator.Play("one");
    EXPECT_EQ(rec.shown.back(), 10);
    EXPECT_FALSE(animator.Playing());
}

TEST_F(AnimatorFixture, ARateThatIsNotAPositiveNumberShowsTheFirstFrameAndDoesNotPlay)
{
    for (float fps : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()})
    {
        // Stops before the clips are cleared, so the animator is not left playing a clip that is
        // gone.
        animator.Stop();
        library.clips.clear();
        AddClip(library, "hop", 3, fps, WrapMode::Loop);
        rec.Reset();
        rec.errors.clear();
        animator.Play("hop");
        // Asks for frame 2 but gets frame 0, as Play did: these two calls give the two 10s, and
        // the update adds none.
        animator.PlayFromFrame(2);
        animator.UpdateAnimation(0.5f);
        EXPECT_FALSE(animator.Playing()) << fps;
        EXPECT_EQ(animator.CurrentFrame(), 0) << fps;
        EXPECT_EQ(rec.shown, (std::vector<int>{10, 10})) << fps;
        ASSERT_FALSE(rec.errors.empty()) << fps;
        EXPECT_NE(rec.errors[0].find("The clip 'hop' has a frame rate of"), std::string::npos) << rec.errors[0];
    }
}

TEST_F(AnimatorFixture, AClockPastWhatAFrameNumberHoldsStaysOnAFrameOfTheClip)
{
    // 3e38 frames a second passes every frame number in one step.
    AddClip(library, "once", 3, 3e38f, WrapMode::Once);
    animator.Play("once");
    // 0.02 s moves the clock by 6e36 frames. That fits a float but not an int, and converting it
    // directly is undefined in C++, so the end has to be noticed before the conversion.
    animator.UpdateAnimation(0.02f);
    EXPECT_EQ(rec.completions, 1);
    EXPECT_EQ(rec.shown.back(), 12);
    EXPECT_FALSE(animator.Playing());

    // A clock that is never folded would grow by 1.5e38 a step and pass the largest float, about
    // 3.4e38, on the third. Four steps thus cover both huge and infinite values. The loop start of
    // 1 matters to LoopSection.
    for (WrapMode mode : {WrapMode::Loop, WrapMode::PingPong, WrapMode::LoopSection})
    {
        animator.Stop();
        library.clips.clear();
        AddClip(library, "fast", 3, 3e38f, mode, 1);
        animator.Play("fast");
        for (int step = 0; step < 4; ++step)
        {
            animator.UpdateAnimation(0.5f);
            EXPECT_GE(animator.CurrentFrame(), 0);
            EXPECT_LT(animator.CurrentFrame(), 3);
            EXPECT_GE(animator.PreviousFrame(), 0);
            EXPECT_LT(animator.PreviousFrame(), 3);
        }
    }
}

TEST(SpriteAnimationData, LookupsCopiesAndTheSingleFixUp)
{
    std::vector<std::string> errors;
    s_Errors = &errors;
    // No Recorder is used here, so the sink is installed and put back by hand.
    VexoLogSink saved = SetVexoLogSink([](const std::string& m) { s_Errors->push_back(m); });

    vexoSpriteAnimationClip fresh;
    EXPECT_TRUE(fresh.Empty());
    fresh.Clear();
    EXPECT_TRUE(fresh.Empty());
    EXPECT_TRUE(fresh.frames != nullptr);

    vexoSpriteAnimation library;
    library.AddClip("empty");
    AddClip(library, "a", 2, 10, WrapMode::Loop);
    AddClip(library, "a", 3, 10, WrapMode::Loop);
    // A clip without frames counts as missing by id, yet the lookup by name still returns it. Of
    // two clips named "a" the name finds the first, index 1.
    EXPECT_EQ(library.GetClipById(0), nullptr);
    EXPECT_EQ(library.GetClipByName("empty"), library.clips[0].get());
    EXPECT_EQ(library.GetClipIdByName("a"), 1);
    // Lookup by pointer goes by identity: the second "a" is found at 2, while a copy with the same
    // contents gives -1.
    EXPECT_EQ(library.GetClipIdByName(library.clips[2].get()), 2);
    vexoSpriteAnimationClip copy(*library.clips[2]);
    EXPECT_EQ(library.GetClipIdByName(&copy), -1);
    // A frame without collection is not a valid first clip.
    EXPECT_EQ(library.FirstValidClip(), nullptr);

    // A copied clip has frames of its own, so changing one must leave the original's sprite 10.
    copy.GetFrame(0)->spriteId = 99;
    EXPECT_EQ(library.clips[2]->GetFrame(0)->spriteId, 10);

    vexoSpriteAnimationClip single;
    single.name = "idle";
    single.wrapMode = WrapMode::Single;
    single.AddFrame(nullptr, 1);
    vexoSpriteAnimationClip one(single);
    EXPECT_TRUE(errors.empty());
    single.AddFrame(nullptr, 2);
    single.AddFrame(nullptr, 3);
    // Copying is what trims the clip: three frames in Single mode become one, with a message. The
    // earlier copy, made with one frame, logged nothing.
    vexoSpriteAnimationClip fixed(single);
    EXPECT_EQ(fixed.FrameCount(), 1);
    EXPECT_EQ(fixed.GetFrame(0)->spriteId, 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Clip: 'idle' Fixed up frames for WrapMode.Single");

    SetVexoLogSink(saved);
    s_Errors = nullptr;
}
} // namespace SpriteAnimatorTestsFile
