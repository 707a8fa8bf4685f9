// Tweens of a plain float field take the manager's packed step: frame by
// frame they must show what the same tweens through a registered setter
// show (the full step), whatever is done to them while they run.
#include <functional>
#include <string>
#include <vector>

#include "tests/kits/tween/SwooshTestSupport.h"

namespace SwooshPackedTestsFile
{
using namespace SwooshTestSupport;

struct PackedFrame
{
    float value;
    float other;
    int state;
    float totalElapsed;
    bool loopingBack;
    size_t listed;
    int handlerCalls;
    bool operator==(const PackedFrame&) const = default;
};

struct PackedRun
{
    std::vector<PackedFrame> frames;
    size_t mostPacked = 0;
};

// One scenario: it makes its tweens of `property` on `values` (and maybe
// `other`), and is told each frame number before that frame runs.
struct PackedScenario
{
    const char* name;
    int frames;
    std::function<void(const char* property, SwooshValues* values, SwooshValues* other, std::shared_ptr<SwooshTween>& tween,
                       int& handlerCalls)>
        start;
    std::function<void(int frame, const std::shared_ptr<SwooshTween>& tween)> before = [](int, const std::shared_ptr<SwooshTween>&) {};
};

struct SwooshPacked : SwooshWorld
{
    PackedRun Run(const PackedScenario& scenario, const char* property)
    {
        Swoosh::ResetForTests(false);
        SwooshValues* values = NewValues();
        SwooshValues* other = NewValues();
        std::shared_ptr<SwooshTween> tween;
        int handlerCalls = 0;
        scenario.start(property, values, other, tween, handlerCalls);
        PackedRun run;
        for (int frame = 0; frame < scenario.frames; ++frame)
        {
            scenario.before(frame, tween);
            Frames(1);
            run.frames.push_back(PackedFrame{values->value, other->value, int(tween->state.get()), tween->totalElapsedTime(),
                                             tween->isLoopoingBackOnPingPong(), Swoosh::tweens().size(), handlerCalls});
            run.mostPacked = std::max(run.mostPacked, Swoosh::PackedCountForTests());
        }
        Swoosh::ResetForTests(false);
        return run;
    }
};

std::shared_ptr<SwooshTween> Start(const char* property, SwooshValues* values, float end, SwooshEaseType ease, int iterations,
                                   SwooshLoopType loop, float duration, int& handlerCalls)
{
    SwooshTweenConfig config;
    config.floatProp(property, end).setEaseType(ease).setIterations(iterations, loop);
    config.onComplete([&handlerCalls](AbstractGoTween*) { ++handlerCalls; });
    return Swoosh::to(values, duration, config);
}

TEST_F(SwooshPacked, PlainFieldsShowWhatTheFullStepShows)
{
    using E = SwooshEaseType;
    using L = SwooshLoopType;
    const PackedScenario scenarios[] = {
        {"linear to its end", 14,
         [](const char* p, SwooshValues* v, SwooshValues*, auto& t, int& h) { t = Start(p, v, 10.0f, E::Linear, 1, L::RestartFromBeginning, 1.0f, h); }},
        {"quadratic ping-pong", 36,
         [](const char* p, SwooshValues* v, SwooshValues*, auto& t, int& h) { t = Start(p, v, 4.0f, E::QuadInOut, 3, L::PingPong, 1.0f, h); }},
        {"sine forever, settings written", 40,
         [](const char* p, SwooshValues* v, SwooshValues*, auto& t, int& h) { t = Start(p, v, 3.0f, E::SineInOut, -1, L::PingPong, 0.7f, h); },
         [](int f, const auto& t)
         {
             if (f == 5)
                 t->timeScale = 2.5f;
             if (f == 12)
                 t->isReversed = true;
             if (f == 18)
                 t->state = SwooshTweenState::Paused;
             if (f == 21)
                 t->state = SwooshTweenState::Running;
             if (f == 25)
                 t->duration = 1.3f;
             if (f == 30)
                 t->loopType = L::RestartFromBeginning;
         }},
        {"another ease, a delay and a time scale", 30,
         [](const char* p, SwooshValues* v, SwooshValues*, auto& t, int& h)
         {
             SwooshTweenConfig config;
             config.floatProp(p, 6.0f).setEaseType(E::ElasticOut).setDelay(0.35f).setTimeScale(2);
             config.onStart([&h](AbstractGoTween*) { ++h; });
             t = Swoosh::to(v, 1.5f, config);
         }},
        {"calls while it runs", 40,
         [](const char* p, SwooshValues* v, SwooshValues*, auto& t, int& h) { t = Start(p, v, 8.0f, E::QuadOut, 2, L::PingPong, 1.0f, h); },
         [](int f, const auto& t)
         {
             if (f == 4)
                 t->goTo(1.25f);
             if (f == 8)
                 t->pause();
             if (f == 10)
                 t->play();
             if (f == 13)
                 t->reverse();
             if (f == 17)
                 t->playForward();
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
             static int calls = 0;
             if (f == 6)
                 Start("plainValue", static_cast<SwooshValues*>(t->target()), -5.0f, E::QuadIn, 1, L::RestartFromBeginning, 1.0f, calls);
         }},
        {"beside a tween of another value, then destroyed", 20,
         [](const char* p, SwooshValues* v, SwooshValues* o, auto& t, int& h)
         {
             Start("value", o, 2.0f, E::Linear, -1, L::PingPong, 0.9f, h);
             t = Start(p, v, 7.0f, E::SineOut, -1, L::RestartFromBeginning, 1.1f, h);
         },
         [](int f, const auto& t)
         {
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
             if (f == 7)
                 t->updateType = SwooshUpdateType::Update;
         }},
    };
    for (const PackedScenario& scenario : scenarios)
    {
        const PackedRun full = Run(scenario, "value");
        const PackedRun packed = Run(scenario, "plainValue");
        EXPECT_EQ(full.mostPacked, 0u) << scenario.name;
        EXPECT_GT(packed.mostPacked, 0u) << scenario.name;
        ASSERT_EQ(full.frames.size(), packed.frames.size());
        for (size_t f = 0; f < full.frames.size(); ++f)
            EXPECT_TRUE(full.frames[f] == packed.frames[f])
                << scenario.name << ", frame " << f << ": " << full.frames[f].value << " / " << packed.frames[f].value << ", state "
                << full.frames[f].state << " / " << packed.frames[f].state << ", time " << full.frames[f].totalElapsed << " / "
                << packed.frames[f].totalElapsed << ", listed " << full.frames[f].listed << " / " << packed.frames[f].listed;
    }
}

// A loop's iteration end taken inside the lane: the values, loop counts,
// states and handler calls of each frame are those of the full step.
TEST_F(SwooshPacked, LoopsWrapInTheLaneAsInTheFullStep)
{
    using E = SwooshEaseType;
    using L = SwooshLoopType;
    struct LoopCase
    {
        const char* name;
        SwooshEaseType ease;
        int iterations;
        SwooshLoopType loop;
        float duration;
        bool listener;
        int timeScale;
        // A frame at which it turns back (none below 0).
        int reverseAt;
    };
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
    const int kFrames = 30;
    for (const LoopCase& c : cases)
    {
        std::vector<LoopFrame> runs[2];
        size_t mostPacked[2] = {0, 0};
        const char* properties[2] = {"value", "plainValue"};
        for (int run = 0; run < 2; ++run)
        {
            Swoosh::ResetForTests(false);
            SwooshValues* values = NewValues();
            int handlerCalls = 0;
            SwooshTweenConfig config;
            config.floatProp(properties[run], 5.0f).setEaseType(c.ease).setIterations(c.iterations, c.loop).setTimeScale(c.timeScale);
            if (c.listener)
            {
                config.onStart([&handlerCalls](AbstractGoTween*) { handlerCalls += 1; });
                config.onComplete([&handlerCalls](AbstractGoTween*) { handlerCalls += 100; });
            }
            const std::shared_ptr<SwooshTween> tween = Swoosh::to(values, c.duration, config);
            for (int frame = 0; frame < kFrames; ++frame)
            {
                if (frame == c.reverseAt)
                    tween->reverse();
                Frames(1);
                runs[run].push_back(LoopFrame{values->value, int(tween->state.get()), tween->totalElapsedTime(), tween->isLoopoingBackOnPingPong(),
                                              tween->completedIterations(), Swoosh::tweens().size(), handlerCalls});
                mostPacked[run] = std::max(mostPacked[run], Swoosh::PackedCountForTests());
            }
            Swoosh::ResetForTests(false);
        }
        EXPECT_EQ(mostPacked[0], 0u) << c.name;
        EXPECT_GT(mostPacked[1], 0u) << c.name;
        ASSERT_EQ(runs[0].size(), runs[1].size());
        for (size_t f = 0; f < runs[0].size(); ++f)
            EXPECT_TRUE(runs[0][f] == runs[1][f]) << c.name << ", frame " << f << ": " << runs[0][f].value << " / " << runs[1][f].value << ", iterations "
                                                  << runs[0][f].completedIterations << " / " << runs[1][f].completedIterations << ", time "
                                                  << runs[0][f].totalElapsed << " / " << runs[1][f].totalElapsed << ", calls "
                                                  << runs[0][f].handlerCalls << " / " << runs[1][f].handlerCalls;
    }
}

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
    EXPECT_EQ(SwooshTweenUtils::fieldForProperty<float>(values, "plainValue"), &values->value);
    // A property through accessors is no field; nor is one of another type.
    EXPECT_EQ(SwooshTweenUtils::fieldForProperty<float>(values, "value"), nullptr);
    EXPECT_EQ(SwooshTweenUtils::fieldForProperty<int>(values, "plainValue"), nullptr);
    EXPECT_TRUE(messages.empty());
}
} // namespace SwooshPackedTestsFile
