// Tweens of a float, a plain field or through a registered setter, take
// the manager's packed step: frame by frame they must show what the same
// tweens show with the packed step off (the full step), whatever is done to
// them while they run.
#include <functional>
#include <string>
#include <vector>

#include "tests/kits/tween/SwooshTestSupport.h"

namespace SwooshPackedTestsFile
{
using namespace SwooshTestSupport;

// What one frame left behind, sampled once the frame has run. The defaulted comparison is exact,
// floats included: no tolerance hides a difference in the last bit between the two steps, and a
// NaN on either side counts as a mismatch.
struct PackedFrame
{
    float value;
    // The second object's value. It stays 0 in the scenarios that leave that object alone, so a
    // write that lands on the wrong object shows here.
    float other;
    int state;
    float totalElapsed;
    bool loopingBack;
    // Length of the manager's tween list, so a tween that leaves the list a frame early or late is
    // caught even when its value no longer moves.
    size_t listed;
    // A running total since the start of the run, not the calls of this frame alone.
    int handlerCalls;
    bool operator==(const PackedFrame&) const = default;
};

struct PackedRun
{
    std::vector<PackedFrame> frames;
    // The highest packed count seen after any frame. Zero means that no tween was packed at a
    // frame's end, and then a comparison with the full step would prove nothing.
    size_t mostPacked = 0;
};

// One scenario: it makes its tweens of `property` on `values` (and maybe
// `other`), and is told each frame number before that frame runs.
struct PackedScenario
{
    // Named in each failure message, since one test body loops over all the scenarios.
    const char* name;
    int frames;
    // Must set `tween`: Run reads its state after the first frame without a null check.
    // `handlerCalls` may be captured by reference, because it is a local of Run that lives through
    // all the frames.
    std::function<void(const char* property, SwooshValues* values, SwooshValues* other, std::shared_ptr<SwooshTween>& tween,
                       int& handlerCalls)>
        start;
    // The default does nothing, so a scenario that leaves its tween alone can omit this member
    // from its braces.
    std::function<void(int frame, const std::shared_ptr<SwooshTween>& tween)> before = [](int, const std::shared_ptr<SwooshTween>&) {};
};

struct SwooshPacked : SwooshWorld
{
    // Plays a scenario once in a manager that was just reset and samples every frame. The local
    // `tween` shares ownership, so state and times can still be read after the manager has dropped
    // the tween from its list. The switch and the manager are put back at the end, as the next run
    // or test would otherwise start from this one's settings.
    PackedRun Run(const PackedScenario& scenario, const char* property, bool packedStep)
    {
        Swoosh::ResetForTests(false);
        Swoosh::SetPackedStepForTests(packedStep);
        SwooshValues* values = NewValues();
        SwooshValues* other = NewValues();
        std::shared_ptr<SwooshTween> tween;
        int handlerCalls = 0;
        scenario.start(property, values, other, tween, handlerCalls);
        PackedRun run;
        for (int frame = 0; frame < scenario.frames; ++frame)
        {
            // Runs before the frame, so a change made for frame 5 is already part of the sample at
            // index 5.
            scenario.before(frame, tween);
            Frames(1);
            run.frames.push_back(PackedFrame{values->value, other->value, int(tween->state.get()), tween->totalElapsedTime(),
                                             tween->isLoopoingBackOnPingPong(), Swoosh::tweens().size(), handlerCalls});
            // A maximum rather than the last count, because tweens that finish leave nothing
            // packed by the end of the run.
            run.mostPacked = std::max(run.mostPacked, Swoosh::PackedCountForTests());
        }
        // The manager is emptied while `handlerCalls` is still in scope, as completion handlers
        // hold a reference to it.
        Swoosh::ResetForTests(false);
        Swoosh::SetPackedStepForTests(true);
        return run;
    }
};

// Starts a tween of one float property whose completion adds one to `handlerCalls`. The counter is
// captured by reference and must outlive the tween. `duration` is the length of one iteration:
// three iterations of 1 s need about 30 frames of 0.1 s. An `iterations` of -1 never ends, so its
// completion handler is not expected to run.
std::shared_ptr<SwooshTween> Start(const char* property, SwooshValues* values, float end, SwooshEaseType ease, int iterations,
                                   SwooshLoopType loop, float duration, int& handlerCalls)
{
    SwooshTweenConfig config;
    config.floatProp(property, end).setEaseType(ease).setIterations(iterations, loop);
    config.onComplete([&handlerCalls](AbstractGoTween*) { ++handlerCalls; });
    return Swoosh::to(values, duration, config);
}

// The packed step's two writers: a plain field and a setter.
const char* const kPackedProperties[] = {"plainValue", "value"};

// Each scenario runs three times: once with the full step as the reference, then with the packed
// step through each writer. "value" and "plainValue" reach the same float of the object, which is
// why one reference serves both.
TEST_F(SwooshPacked, PackedFloatsShowWhatTheFullStepShows)
{
    using E = SwooshEaseType;
    using L = SwooshLoopType;
    // Frame counts run past the end of the finite tweens, so finishing and leaving the list are
    // compared too. The linear tween of 1 s needs about ten frames and gets 14; the ping-pong of
    // three iterations needs about 30 and gets 36.
    const PackedScenario scenarios[] = {
        {"linear to its end", 14,
         [](const char* p, SwooshValues* v, SwooshValues*, auto& t, int& h) { t = Start(p, v, 10.0f, E::Linear, 1, L::RestartFromBeginning, 1.0f, h); }},
        {"quadratic ping-pong", 36,
         [](const char* p, SwooshValues* v, SwooshValues*, auto& t, int& h) { t = Start(p, v, 4.0f, E::QuadInOut, 3, L::PingPong, 1.0f, h); }},
        {"sine forever, settings written", 40,
         [](const char* p, SwooshValues* v, SwooshValues*, auto& t, int& h) { t = Start(p, v, 3.0f, E::SineInOut, -1, L::PingPong, 0.7f, h); },
         [](int f, const auto& t)
         {
             // These are plain assignments to the tween's members, not calls of its controls, and
             // the packed step must pick them up just as the full step does. From here a frame of
             // 0.1 s is 0.25 s of tween time.
             if (f == 5)
                 t->timeScale = 2.5f;
             if (f == 12)
                 t->isReversed = true;
             // Frames 18, 19 and 20 stand still; the tween is running again in frame 21.
             if (f == 18)
                 t->state = SwooshTweenState::Paused;
             if (f == 21)
                 t->state = SwooshTweenState::Running;
             // The duration changes in the middle of an endless tween, so the place within the
             // loop has to be worked out again from the same elapsed time.
             if (f == 25)
                 t->duration = 1.3f;
             if (f == 30)
                 t->loopType = L::RestartFromBeginning;
         }},
        {"another ease, a delay and a time scale", 30,
         [](const char* p, SwooshValues* v, SwooshValues*, auto& t, int& h)
         {
             // The delay of 0.35 s counts unscaled time: three frames use 0.3 s of it and the
             // fourth ends it without moving the value. From the fifth on, each frame is 0.2 s of
             // tween time. Here it is the start handler that counts, so a start called in the
             // wrong frame shows as well.
             SwooshTweenConfig config;
             config.floatProp(p, 6.0f).setEaseType(E::ElasticOut).setDelay(0.35f).setTimeScale(2);
             config.onStart([&h](AbstractGoTween*) { ++h; });
             t = Swoosh::to(v, 1.5f, config);
         }},
        {"calls while it runs", 40,
         [](const char* p, SwooshValues* v, SwooshValues*, auto& t, int& h) { t = Start(p, v, 8.0f, E::QuadOut, 2, L::PingPong, 1.0f, h); },
         [](int f, const auto& t)
         {
             // With two ping-pong iterations of 1 s, 1.25 s lies in the second one, a quarter of
             // the way back. Unlike the scenario with written settings, this one changes the tween
             // through its methods.
             if (f == 4)
                 t->goTo(1.25f);
             // Frames 8 and 9 stay paused; play in frame 10 must go on from the same moment.
             if (f == 8)
                 t->pause();
             if (f == 10)
                 t->play();
             if (f == 13)
                 t->reverse();
             if (f == 17)
                 t->playForward();
             // Swaps the easing function under a running tween, so a curve kept from the start
             // would give wrong values from this frame on.
             if (f == 20)
                 t->set_easeType(E::SineIn);
             if (f == 24)
                 t->restart();
             if (f == 27)
                 t->rewind(false);
             if (f == 29)
                 t->play();
             if (f == 33)
                 t->complete();
         }},
        {"a second tween of the same value", 30,
         [](const char* p, SwooshValues* v, SwooshValues*, auto& t, int& h) { t = Start(p, v, 5.0f, E::Linear, -1, L::PingPong, 1.0f, h); },
         [](int f, const auto& t)
         {
             // The completion handler of the second tween keeps a reference to this counter after
             // the lambda has returned, so it has to be static. It is separate from the scenario's
             // own count and is not compared.
             static int calls = 0;
             // Both tweens now write one float, and the frame shows whichever wrote last. The
             // order of the writes must therefore match the full step, also when this tween goes
             // through the plain field and the first one through the setter.
             if (f == 6)
                 Start("plainValue", static_cast<SwooshValues*>(t->target()), -5.0f, E::QuadIn, 1, L::RestartFromBeginning, 1.0f, calls);
         }},
        {"beside a tween of another value, then destroyed", 20,
         [](const char* p, SwooshValues* v, SwooshValues* o, auto& t, int& h)
         {
             // This tween is not handed back to Run; its progress is seen through the `other`
             // value. It is endless, so it stays listed and moving after its neighbour is
             // destroyed.
             Start("value", o, 2.0f, E::Linear, -1, L::PingPong, 0.9f, h);
             t = Start(p, v, 7.0f, E::SineOut, -1, L::RestartFromBeginning, 1.1f, h);
         },
         [](int f, const auto& t)
         {
             // Removes one tween while another is still running, so the remaining one must keep
             // its own value and timing.
             if (f == 12)
                 t->destroy();
         }},
        {"late updates", 14,
         [](const char* p, SwooshValues* v, SwooshValues*, auto& t, int&)
         {
             SwooshTweenConfig config;
             config.floatProp(p, 2.0f).setUpdateType(SwooshUpdateType::LateUpdate).setIterations(-1);
             t = Swoosh::to(v, 0.8f, config);
         },
         [](int f, const auto& t)
         {
             // Moves the running tween from the late pass to the normal one. It must be stepped
             // once in each frame, neither skipped nor stepped twice, exactly as in the full step.
             if (f == 7)
                 t->updateType = SwooshUpdateType::Update;
         }},
    };
    for (const PackedScenario& scenario : scenarios)
    {
        // The reference run. The check that follows makes sure that switching the packed step off
        // really leaves nothing packed.
        const PackedRun full = Run(scenario, "value", false);
        EXPECT_EQ(full.mostPacked, 0u) << scenario.name;
        for (const char* property : kPackedProperties)
        {
            const PackedRun packed = Run(scenario, property, true);
            // Without this a tween that fell back to the full step would be compared with itself
            // and pass.
            EXPECT_GT(packed.mostPacked, 0u) << scenario.name << ", " << property;
            // Has to stop the test on failure, since the loop indexes both lists by the size of
            // the first.
            ASSERT_EQ(full.frames.size(), packed.frames.size());
            for (size_t f = 0; f < full.frames.size(); ++f)
                EXPECT_TRUE(full.frames[f] == packed.frames[f])
                    << scenario.name << ", " << property << ", frame " << f << ": " << full.frames[f].value << " / " << packed.frames[f].value
                    << ", state " << full.frames[f].state << " / " << packed.frames[f].state << ", time " << full.frames[f].totalElapsed
                    << " / " << packed.frames[f].totalElapsed << ", listed " << full.frames[f].listed << " / " << packed.frames[f].listed;
        }
    }
}

// A loop's iteration end taken inside the lane: the values, loop counts,
// states and handler calls of each frame are those of the full step.
TEST_F(SwooshPacked, LoopsWrapInTheLaneAsInTheFullStep)
{
    using E = SwooshEaseType;
    using L = SwooshLoopType;
    // Several durations are no whole number of 0.1 s frames, so an iteration ends inside a frame.
    // With 0.35 s, four frames make 0.4 s: one finished loop and 0.05 s of the next.
    struct LoopCase
    {
        const char* name;
        SwooshEaseType ease;
        int iterations;
        SwooshLoopType loop;
        float duration;
        // Runs with and without handlers are both needed, as a tween that has handlers must also
        // report its start and completion at the right frame.
        bool listener;
        int timeScale;
        // A frame at which it turns back (none below 0).
        int reverseAt;
    };
    // At time scale 3 a frame is 0.3 s, two whole iterations of 0.15 s; nine of them take 1.35 s
    // and end in the fifth frame. The turn at frame 9 comes after 0.9 s, within the third loop of
    // 0.35 s, and the one at frame 7 after 0.7 s, within the third loop of 0.25 s.
    const LoopCase cases[] = {
        {"restart forever", E::Linear, -1, L::RestartFromBeginning, 0.35f, false, 1, -1},
        {"restart three times, a listener", E::QuadIn, 3, L::RestartFromBeginning, 0.45f, true, 1, -1},
        {"ping-pong forever", E::SineInOut, -1, L::PingPong, 0.35f, false, 1, -1},
        {"ping-pong four times, a listener", E::QuadInOut, 4, L::PingPong, 0.45f, true, 1, -1},
        {"ping-pong, several iterations a frame", E::Linear, 9, L::PingPong, 0.15f, true, 3, -1},
        {"restart, turned back mid-loop", E::SineOut, 6, L::RestartFromBeginning, 0.35f, true, 1, 9},
        {"ping-pong forever, turned back", E::QuadOut, -1, L::PingPong, 0.25f, false, 1, 7},
        {"another ease, ping-pong", E::ElasticOut, 5, L::PingPong, 0.3f, true, 1, -1},
    };
    // Compared exactly, like PackedFrame, with the completed iterations added: a wrap that gives
    // the right value but a wrong loop count still fails.
    struct LoopFrame
    {
        float value;
        int state;
        float totalElapsed;
        bool loopingBack;
        int completedIterations;
        size_t listed;
        int handlerCalls;
        bool operator==(const LoopFrame&) const = default;
    };
    // Three seconds of frames, which outlast every finite case: four iterations of 0.45 s need 1.8
    // s.
    const int kFrames = 30;
    for (const LoopCase& c : cases)
    {
        // The full step, then the two writers of the packed step.
        std::vector<LoopFrame> runs[3];
        size_t mostPacked[3] = {0, 0, 0};
        // Runs 0 and 2 both use "value", so between them the packed step is the only difference.
        // Run 1 changes the writer as well.
        const char* properties[3] = {"value", kPackedProperties[0], kPackedProperties[1]};
        for (int run = 0; run < 3; ++run)
        {
            Swoosh::ResetForTests(false);
            Swoosh::SetPackedStepForTests(run != 0);
            SwooshValues* values = NewValues();
            int handlerCalls = 0;
            SwooshTweenConfig config;
            config.floatProp(properties[run], 5.0f).setEaseType(c.ease).setIterations(c.iterations, c.loop).setTimeScale(c.timeScale);
            // A start adds 1 and a completion 100, so one number tells them apart: 101 is one of
            // each, 200 would be two completions.
            if (c.listener)
            {
                config.onStart([&handlerCalls](AbstractGoTween*) { handlerCalls += 1; });
                config.onComplete([&handlerCalls](AbstractGoTween*) { handlerCalls += 100; });
            }
            const std::shared_ptr<SwooshTween> tween = Swoosh::to(values, c.duration, config);
            for (int frame = 0; frame < kFrames; ++frame)
            {
                // Frames count from 0, so a `reverseAt` of -1 never matches.
                if (frame == c.reverseAt)
                    tween->reverse();
                Frames(1);
                runs[run].push_back(LoopFrame{values->value, int(tween->state.get()), tween->totalElapsedTime(), tween->isLoopoingBackOnPingPong(),
                                              tween->completedIterations(), Swoosh::tweens().size(), handlerCalls});
                mostPacked[run] = std::max(mostPacked[run], Swoosh::PackedCountForTests());
            }
            Swoosh::ResetForTests(false);
            Swoosh::SetPackedStepForTests(true);
        }
        EXPECT_EQ(mostPacked[0], 0u) << c.name;
        for (int run = 1; run < 3; ++run)
        {
            EXPECT_GT(mostPacked[run], 0u) << c.name << ", " << properties[run];
            ASSERT_EQ(runs[0].size(), runs[run].size());
            for (size_t f = 0; f < runs[0].size(); ++f)
                EXPECT_TRUE(runs[0][f] == runs[run][f])
                    << c.name << ", " << properties[run] << ", frame " << f << ": " << runs[0][f].value << " / " << runs[run][f].value
                    << ", iterations " << runs[0][f].completedIterations << " / " << runs[run][f].completedIterations << ", time "
                    << runs[0][f].totalElapsed << " / " << runs[run][f].totalElapsed << ", calls " << runs[0][f].handlerCalls << " / "
                    << runs[run][f].handlerCalls;
        }
    }
}

// Setters that act on tweens while the packed step calls them: four tweens
// of one lane, the newest stepped first as in the walk.
struct ActingRun
{
    static constexpr int kCount = 4;
    // Index k is also the age: 0 is created first and 3 last.
    SwooshValues* objects[kCount] = {};
    std::shared_ptr<SwooshTween> tweens[kCount];
    // Setter calls per object. They reveal a second write of the same value within a frame, which
    // the value alone would not.
    int calls[kCount] = {};
    // Belongs to the run and not to the action, so the same action can be used again in the next
    // run with a fresh ActingRun.
    bool acted = false;
    // Called from inside the setter with the run, the index of the written object and the value
    // just stored.
    std::function<void(ActingRun&, int, float)> act;
};
// A property setter receives just an object and a value, so it finds the current run through this
// pointer. It must be set whenever a tween of "actingValue" can be stepped, as the setter does not
// check it for null.
ActingRun* s_Acting = nullptr;

// Stores the value before it acts, so an action already sees the new value on the object. A tween
// started by an action on one of the four objects writes through here too and is counted under
// that object's index.
void SetActingValue(Trellis::ScriptObject* o, const float& v)
{
    static_cast<SwooshValues*>(o)->value = v;
    for (int k = 0; k < ActingRun::kCount; ++k)
        if (s_Acting->objects[k] == o)
        {
            ++s_Acting->calls[k];
            s_Acting->act(*s_Acting, k, v);
        }
}

struct ActingFrame
{
    float values[ActingRun::kCount];
    int states[ActingRun::kCount];
    int calls[ActingRun::kCount];
    size_t listed;
};

// Plays one action against four endless tweens. `mostPacked` is both input and output: it is
// raised but never cleared here, so the caller starts it at 0. The fixture is passed in because
// this free function needs its frames.
std::vector<ActingFrame> RunActing(const std::function<void(ActingRun&, int, float)>& act, bool packedStep, size_t& mostPacked, SwooshWorld& world)
{
    SwooshTweenUtils::registerProperty<float>(
        "Tests.SwooshValues", "actingValue", [](Trellis::ScriptObject* o) { return static_cast<SwooshValues*>(o)->value; }, &SetActingValue);
    Swoosh::ResetForTests(false);
    Swoosh::SetPackedStepForTests(packedStep);
    ActingRun run;
    run.act = act;
    // Points at a local, so it is cleared before the return, and only after the manager has been
    // reset.
    s_Acting = &run;
    for (int k = 0; k < ActingRun::kCount; ++k)
    {
        // The object is entered before its tween exists, so that the setter finds its index from
        // the first write.
        run.objects[k] = NewValues();
        SwooshTweenConfig config;
        // The ends 5, 6, 7 and 8 give the tweens different speeds, so they pass 2 at different
        // frames. Tween 1 covers 6 in 2 s, 0.3 a frame, and first passes 2 in its seventh frame
        // with 2.1.
        config.floatProp("actingValue", 5.0f + float(k)).setIterations(-1);
        run.tweens[k] = Swoosh::to(run.objects[k], 2.0f, config);
    }
    std::vector<ActingFrame> frames;
    for (int frame = 0; frame < 20; ++frame)
    {
        world.Frames(1);
        ActingFrame f{};
        for (int k = 0; k < ActingRun::kCount; ++k)
        {
            f.values[k] = run.objects[k]->value;
            f.states[k] = int(run.tweens[k]->state.get());
            f.calls[k] = run.calls[k];
        }
        f.listed = Swoosh::tweens().size();
        frames.push_back(f);
        mostPacked = std::max(mostPacked, Swoosh::PackedCountForTests());
    }
    Swoosh::ResetForTests(false);
    Swoosh::SetPackedStepForTests(true);
    s_Acting = nullptr;
    return frames;
}

TEST_F(SwooshPacked, SettersThatChangeTweensShowWhatTheFullStepShows)
{
    struct ActingCase
    {
        const char* name;
        std::function<void(ActingRun&, int, float)> act;
    };
    // Each acts once, when its value passes 2.
    auto once = [](int who, std::function<void(ActingRun&)> action)
    {
        return [who, action](ActingRun& r, int k, float v)
        {
            if (k == who && v > 2.0f && !r.acted)
            {
                // Set before the action runs, so an action that leads back into the setter cannot
                // start it a second time.
                r.acted = true;
                action(r);
            }
        };
    };
    // The walk goes from newest to oldest. When the newest destroys the others, they have not been
    // stepped yet in that frame; when the oldest does it, they already have. Both directions are
    // needed, since the packed step must not write for a tween that was destroyed earlier in the
    // same walk.
    const ActingCase cases[] = {
        {"each destroys its own tween",
         [](ActingRun& r, int k, float v)
         {
             // No shared latch here, as each tween acts for itself. The state check keeps a tween
             // that is no longer running from being destroyed again.
             if (v > 2.0f && r.tweens[k]->state == SwooshTweenState::Running)
                 r.tweens[k]->destroy();
         }},
        {"the oldest destroys the others", once(0, [](ActingRun& r) { for (int k = 1; k < ActingRun::kCount; ++k) r.tweens[k]->destroy(); })},
        {"the newest destroys the others", once(3, [](ActingRun& r) { for (int k = 0; k < 3; ++k) r.tweens[k]->destroy(); })},
        {"one writes its own time scale", once(1, [](ActingRun& r) { r.tweens[1]->timeScale = 3.0f; })},
        {"one pauses an older one and reverses a newer one", once(2, [](ActingRun& r) {
             // Tween 0 is still to be stepped in this frame and tween 3 has already been stepped,
             // so the pause and the reversal take effect at different points of the walk.
             r.tweens[0]->pause();
             r.tweens[3]->reverse();
         })},
        {"one moves an older one", once(2, [](ActingRun& r) { r.tweens[1]->goTo(0.5f); })},
        {"one starts another tween of its own value", once(1, [](ActingRun& r) {
             // Adds to the manager's list in the middle of its walk. The new tween writes the same
             // object, so its calls are counted under index 1.
             SwooshTweenConfig config;
             config.floatProp("actingValue", -3.0f);
             Swoosh::to(r.objects[1], 1.0f, config);
         })},
        {"one drops every tween", once(2, [](ActingRun& r) { for (auto& t : r.tweens) Swoosh::killAllTweensWithTarget(t->target()); })},
    };
    for (const ActingCase& c : cases)
    {
        size_t mostPacked[2] = {0, 0};
        // The two runs share the action but not its latch: each makes its own ActingRun.
        const std::vector<ActingFrame> full = RunActing(c.act, false, mostPacked[0], *this);
        const std::vector<ActingFrame> packed = RunActing(c.act, true, mostPacked[1], *this);
        EXPECT_EQ(mostPacked[0], 0u) << c.name;
        // Exactly four, not just more than none: all four tweens must be packed together at the
        // end of some frame. The case that starts a fifth tween is held to the same peak.
        EXPECT_EQ(mostPacked[1], size_t(ActingRun::kCount)) << c.name;
        ASSERT_EQ(full.size(), packed.size());
        for (size_t f = 0; f < full.size(); ++f)
            for (int k = 0; k < ActingRun::kCount; ++k)
                EXPECT_TRUE(full[f].values[k] == packed[f].values[k] && full[f].states[k] == packed[f].states[k] &&
                            full[f].calls[k] == packed[f].calls[k] && full[f].listed == packed[f].listed)
                    << c.name << ", frame " << f << ", tween " << k << ": " << full[f].values[k] << " / " << packed[f].values[k] << ", state "
                    << full[f].states[k] << " / " << packed[f].states[k] << ", calls " << full[f].calls[k] << " / " << packed[f].calls[k]
                    << ", listed " << full[f].listed << " / " << packed[f].listed;
    }
}

// One registration by member pointer has to supply a getter, a setter and the address of the
// field, all reaching the same float.
TEST_F(SwooshPacked, AFieldRegistrationReadsAndWritesTheField)
{
    SwooshValues* values = NewValues();
    values->value = 2.5f;
    const SwooshGetter<float> get = SwooshTweenUtils::getterForProperty<float>(values, "plainValue");
    const SwooshSetter<float> set = SwooshTweenUtils::setterForProperty<float>(values, "plainValue");
    ASSERT_TRUE(get);
    ASSERT_TRUE(set);
    EXPECT_EQ(get(), 2.5f);
    set(4.0f);
    EXPECT_EQ(values->value, 4.0f);
    // The address must be that of the object's own member, not of a copy.
    EXPECT_EQ(SwooshTweenUtils::fieldForProperty<float>(values, "plainValue"), &values->value);
    // A property through accessors is no field; nor is one of another type.
    EXPECT_EQ(SwooshTweenUtils::fieldForProperty<float>(values, "value"), nullptr);
    EXPECT_EQ(SwooshTweenUtils::fieldForProperty<int>(values, "plainValue"), nullptr);
    // The two look-ups that found no field must not have logged a message either.
    EXPECT_TRUE(messages.empty());
}
} // namespace SwooshPackedTestsFile
