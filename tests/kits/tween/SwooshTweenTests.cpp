// The tween manager in script frames: lifecycle, delays, loops, the manager
// object, duplicates, targets that go away, and the property kinds.
#include <cmath>

#include "scripting-api/Application/Time.h"
#include "scripting-api/Object/GameObject.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "kits/tween/SwooshDummyPath.h"
#include "tests/kits/tween/SwooshTestSupport.h"

namespace SwooshTweenTestsFile
{
using namespace SwooshTestSupport;

// Follows the manager over a whole cycle: made by the first tween, the same object on each later
// request, disabled once its list is empty and enabled again by the next tween.
TEST_F(SwooshWorld, TheManagerIsMadeOnFirstUseAndSleepsWithoutTweens)
{
    SwooshValues* values = NewValues();
    SwooshTweenConfig config;
    config.floatProp("value", 10.0f);
    auto tween = Swoosh::to(values, 1.0f, config);
    Swoosh* manager = Swoosh::instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(Trellis::StringToUTF8(manager->gameObject()->name()), "Swoosher");
    EXPECT_TRUE(manager->enabled());
    EXPECT_EQ(Swoosh::instance(), manager);

    // Driven by the engine's frames: a tenth of the way each 0.1 s frame.
    Frames(3);
    EXPECT_NEAR(values->value, 3.0f, 1e-3f);
    // Eleven frames in all, one more than 1 s needs, so rounding in the summed steps cannot leave
    // the tween just short. A finished tween lands exactly on its end, hence the check without
    // tolerance.
    Frames(8);
    EXPECT_EQ(values->value, 10.0f);
    // The local shared pointer keeps the tween readable after the manager has let it go.
    EXPECT_EQ(tween->state, SwooshTweenState::Destroyed);
    EXPECT_TRUE(Swoosh::tweens().empty());
    EXPECT_FALSE(manager->enabled());

    Swoosh::to(values, 1.0f, config);
    EXPECT_TRUE(manager->enabled());
    EXPECT_FALSE(Swoosh::tweensWithId(7).has_value());
}

// Five frames use up the 0.5 s delay, and the fifth itself moves nothing. The sixth is the first
// to move: 0.2 s of a 2 s tween is a tenth of the way, 0.1. The start handler runs when the
// movement begins, not when the tween is added.
TEST_F(SwooshWorld, DelaysCountUnscaledTimeAndTheirLastFrameDoesNotMove)
{
    SwooshValues* values = NewValues();
    SwooshTweenConfig config;
    config.floatProp("value", 1.0f).setDelay(0.5f).setTimeScale(2);
    int starts = 0;
    config.onStart([&](AbstractGoTween*) { ++starts; });
    auto tween = Swoosh::to(values, 2.0f, config);
    // Each 0.1 s frame is 0.2 s of tween time, but the delay waits 0.5 s.
    Frames(5);
    EXPECT_EQ(values->value, 0.0f);
    EXPECT_EQ(starts, 0);
    Frames(1);
    EXPECT_EQ(starts, 1);
    EXPECT_NEAR(values->value, 0.1f, 1e-4f);
}

// `endValue` is what remains when all iterations are done. An even number of ping-pong iterations
// ends at the start value, an odd number at the end value; a restarting loop ends at the end
// value.
struct LoopCase
{
    int iterations;
    SwooshLoopType loop;
    float endValue;
};

TEST_F(SwooshWorld, LoopsEndAtTheirEndOrStartAndInfiniteTweensRunOn)
{
    const LoopCase cases[] = {
        {2, SwooshLoopType::PingPong, 0.0f},
        {3, SwooshLoopType::PingPong, 4.0f},
        {2, SwooshLoopType::RestartFromBeginning, 4.0f},
    };
    for (const LoopCase& c : cases)
    {
        SwooshValues* values = NewValues();
        SwooshTweenConfig config;
        config.floatProp("value", 4.0f).setIterations(c.iterations, c.loop);
        int completions = 0;
        config.onComplete([&](AbstractGoTween*) { ++completions; });
        auto tween = Swoosh::to(values, 1.0f, config);
        // One and a half iterations: in both ping-pong cases the value is halfway back.
        Frames(15);
        if (c.loop == SwooshLoopType::PingPong)
        {
            // Both arms come to 2; they only write the same point in two ways.
            EXPECT_NEAR(values->value, c.iterations == 2 ? 4.0f - 4.0f * 0.5f : 4.0f * 0.5f, 1e-3f) << c.iterations;
        }
        // Now 3.5 s have passed, more than the longest case needs, and the completion handler must
        // have run once for the whole tween, not once per iteration.
        Frames(20);
        EXPECT_EQ(values->value, c.endValue) << c.iterations;
        EXPECT_EQ(completions, 1) << c.iterations;
        EXPECT_EQ(tween->state, SwooshTweenState::Destroyed);
    }

    SwooshValues* values = NewValues();
    SwooshTweenConfig forever;
    forever.floatProp("value", 1.0f).setIterations(-1);
    auto tween = Swoosh::to(values, 1.0f, forever);
    EXPECT_TRUE(std::isinf(tween->totalDuration));
    // Completing an endless tween has no end to jump to: it must still be running afterwards.
    tween->complete();
    // 2.5 s is halfway through the third loop, which gives 0.5 of an end value of 1.
    Frames(25);
    EXPECT_EQ(tween->state, SwooshTweenState::Running);
    EXPECT_NEAR(values->value, 0.5f, 1e-3f);
    tween->destroy();
    Frames(1);
    EXPECT_TRUE(Swoosh::tweens().empty());
}

TEST_F(SwooshWorld, ATweenOfNoDurationFinishesAtOnce)
{
    // Dividing by the duration would make every value NaN.
    SwooshValues* values = NewValues();
    SwooshTweenConfig config;
    config.floatProp("value", 5.0f).setEaseType(SwooshEaseType::QuadInOut);
    int completions = 0;
    config.onComplete([&](AbstractGoTween*) { ++completions; });
    auto tween = Swoosh::to(values, 0.0f, config);
    Frames(1);
    EXPECT_EQ(values->value, 5.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(Swoosh::tweens().empty());

    SwooshValues* punched = NewValues();
    SwooshTweenConfig punch;
    // Endless iterations of no length must not hang the frame or divide by zero either; the
    // punched value stays at its start.
    punch.floatProp("value", 5.0f).setEaseType(SwooshEaseType::Punch).setIterations(-1);
    Swoosh::to(punched, 0.0f, punch);
    Frames(1);
    EXPECT_EQ(punched->value, 0.0f);
    EXPECT_FALSE(std::isnan(punched->value));
}

// Takes two tweens from one config through the controls. The handlers belong to the config, so
// `starts` and `completions` count for both tweens.
TEST_F(SwooshWorld, ControlsJumpRewindRestartAndReverse)
{
    SwooshValues* values = NewValues();
    SwooshTweenConfig config;
    int starts = 0;
    int completions = 0;
    config.floatProp("value", 10.0f).startPaused().onStart([&](AbstractGoTween*) { ++starts; }).onComplete([&](AbstractGoTween*) {
        ++completions;
    });
    auto tween = Swoosh::to(values, 1.0f, config);
    Frames(3);
    EXPECT_EQ(values->value, 0.0f);
    // A jump shows that moment at once, also while paused.
    tween->goTo(0.25f);
    EXPECT_NEAR(values->value, 2.5f, 1e-4f);
    EXPECT_EQ(tween->state, SwooshTweenState::Paused);
    tween->play();
    // The jump left 0.75 s to play, so ten frames go well past the end.
    Frames(10);
    EXPECT_EQ(values->value, 10.0f);
    EXPECT_EQ(completions, 1);
    // The config lends clones of its properties to the next tween.
    values->value = 0.0f;
    // Made and added by hand instead of through `Swoosh::to`, so adding an existing tween is
    // covered as well.
    auto again = std::make_shared<SwooshTween>(values, 1.0f, config);
    Swoosh::addTween(again);
    // 1.0 is the full duration, so the tween is complete at once, without a frame, and restart
    // must bring it back to running.
    again->goToAndPlay(1.0f);
    EXPECT_EQ(again->state, SwooshTweenState::Complete);
    again->restart();
    EXPECT_EQ(again->state, SwooshTweenState::Running);
    // Remembered here because a restart must not call the start handler again; the count has to be
    // the same after five frames.
    const int startsBefore = starts;
    Frames(5);
    EXPECT_NEAR(values->value, 5.0f, 1e-3f);
    EXPECT_EQ(starts, startsBefore);
    // From 5, two frames back at 1 a frame give 3. Three more reach 0, and the fourth leaves room
    // for rounding. Arriving at the start while playing backwards finishes the tween, and it
    // leaves the list.
    again->playBackwards();
    Frames(2);
    EXPECT_NEAR(values->value, 3.0f, 1e-3f);
    Frames(4);
    EXPECT_EQ(values->value, 0.0f);
    EXPECT_TRUE(Swoosh::tweens().empty());
}

// A from tween swaps the ends: it starts at the configured value and runs to the value the object
// had when the tween was added.
TEST_F(SwooshWorld, AFromTweenShowsItsStartOnTheFrameItIsAdded)
{
    SwooshValues* values = NewValues();
    values->wide = Vector4(1, 1, 1, 1);
    SwooshTweenConfig config;
    config.vector4Prop("wide", Vector4(5, 6, 7, 8));
    Swoosh::from(values, 1.0f, config);
    EXPECT_EQ(values->wide, Vector4(5, 6, 7, 8));
    Frames(11);
    EXPECT_EQ(values->wide, Vector4(1, 1, 1, 1));

    SwooshValues* later = NewValues();
    SwooshTweenConfig delayed;
    // The delay of 0.25 s is used up in the third frame. While it lasts the object keeps its own
    // value, without a jump to the start value of 3.
    delayed.floatProp("value", 3.0f).setDelay(0.25f);
    Swoosh::from(later, 1.0f, delayed);
    EXPECT_EQ(later->value, 0.0f);
    // The frame that ends the delay shows nothing; the next one starts near 3.
    Frames(3);
    EXPECT_EQ(later->value, 0.0f);
    Frames(1);
    // The first moving frame goes a tenth of the way from 3 to 0, which is 2.7.
    EXPECT_NEAR(later->value, 2.7f, 1e-4f);
}

TEST_F(SwooshWorld, ATweenWhoseTargetIsDestroyedWarnsOnceAndGoes)
{
    VelkoEngine::Transform* transform = MakeTransform("mover");
    auto tween = SwoosherTweenExtensions::positionTo(transform, 1.0f, Vector3(4, 0, 0));
    Frames(2);
    // Destroys the target between two frames, so the next step is the first to meet a target that
    // is gone.
    VelkoEngine::Object::DestroyImmediate(transform->gameObject());
    Frames(1);
    EXPECT_EQ(MessagesContaining("target validation failed. destroying the tween to avoid errors. Target type: VelkoEngine.Transform"), 1);
    EXPECT_TRUE(Swoosh::tweens().empty());
    Frames(2);
    // Still one message after two more frames: the tween was removed, so there is nothing left to
    // warn again.
    EXPECT_EQ(MessagesContaining("target validation failed"), 1);
}

// Goes through the rules in turn on one transform. The rule is a static setting of the manager,
// and the fixture's TearDown puts it back to None.
TEST_F(SwooshWorld, DuplicatePropertiesFollowTheRule)
{
    VelkoEngine::Transform* transform = MakeTransform("mover");
    Swoosh::duplicatePropertyRule = SwooshDuplicatePropertyRuleType::RemoveRunningProperty;
    auto first = SwoosherTweenExtensions::positionTo(transform, 1.0f, Vector3(4, 0, 0));
    auto second = SwoosherTweenExtensions::localPositionTo(transform, 1.0f, Vector3(0, 4, 0));
    // The local and world flags differ: not the same property.
    EXPECT_EQ(first->allTweenProperties().size(), 1u);
    auto third = SwoosherTweenExtensions::positionTo(transform, 1.0f, Vector3(0, 0, 4));
    // The running tween loses the property to the newcomer but stays listed, now empty, which is
    // why three tweens are counted.
    EXPECT_EQ(first->allTweenProperties().size(), 0u);
    EXPECT_EQ(Swoosh::tweens().size(), 3u);

    Swoosh::duplicatePropertyRule = SwooshDuplicatePropertyRuleType::DontAddCurrentProperty;
    // The newcomer's only property is refused, so the tween itself does not join the list.
    auto refused = SwoosherTweenExtensions::positionTo(transform, 1.0f, Vector3(1, 1, 1));
    EXPECT_EQ(Swoosh::tweens().size(), 3u);
    EXPECT_EQ(Swoosh::tweensWithTarget(transform).size(), 3u);
    Swoosh::killAllTweensWithTarget(transform);
    Frames(1);
    EXPECT_TRUE(Swoosh::tweens().empty());

    // Two components of one named vector are one property.
    SwooshValues* values = NewValues();
    SwooshTweenConfig config;
    // X claims "vector" first, so Y is turned away as a duplicate. Z names "count", an integer and
    // not a vector, so it finds no property to drive. Only X is left, and the vector ends at (1,
    // 0, 0).
    config.vector3XProp("vector", 1.0f).vector3YProp("vector", 2.0f).vector3ZProp("count", 1.0f);
    auto tween = Swoosh::to(values, 1.0f, config);
    EXPECT_EQ(tween->allTweenProperties().size(), 1u);
    EXPECT_EQ(MessagesContaining("not adding tween property because one already exists: Vector3YTweenProperty"), 1);
    EXPECT_EQ(MessagesContaining("could not find property with name: count"), 1);
    EXPECT_EQ(MessagesContaining("tween failed to validate target: Vector3ZTweenProperty"), 1);
    Frames(11);
    EXPECT_EQ(values->vector, Vector3(1, 0, 0));
}

TEST_F(SwooshWorld, TransformKindsMoveRelativeTurnShortAndOvershoot)
{
    VelkoEngine::Transform* mover = MakeTransform("mover", Vector3(1, 1, 1));
    // The last argument makes the goal relative: (1, 1, 1) plus (0, 2, 0) ends at (1, 3, 1).
    SwoosherTweenExtensions::positionTo(mover, 1.0f, Vector3(0, 2, 0), true);
    Frames(11);
    ExpectNear(mover->position(), Vector3(1, 3, 1));
    // Relative in the other direction: it starts 2 above the current place, at y 5, without
    // waiting for a frame, and comes back to y 3.
    SwoosherTweenExtensions::positionFrom(mover, 1.0f, Vector3(0, 2, 0), true);
    ExpectNear(mover->position(), Vector3(1, 5, 1));
    Frames(11);
    ExpectNear(mover->position(), Vector3(1, 3, 1));

    // 350 to 10 degrees: 20 forwards, not 340 back.
    VelkoEngine::Transform* turner = MakeTransform("turner");
    turner->set_eulerAngles(Vector3(0, 350, 0));
    SwooshTweenConfig turn;
    turn.rotation(Vector3(0, 10, 0));
    Swoosh::to(turner, 1.0f, turn);
    // Halfway along the 20 degrees is 350 + 10 = 360, which reads as 0. The long way round would
    // be at 180 here.
    Frames(5);
    EXPECT_NEAR(turner->eulerAngles().y, 0.0f, 0.01f);
    Frames(6);
    EXPECT_NEAR(turner->eulerAngles().y, 10.0f, 0.01f);

    VelkoEngine::Transform* springy = MakeTransform("springy");
    SwooshTweenConfig back;
    back.localPosition(Vector3(10, 0, 0)).setEaseType(SwooshEaseType::BackOut);
    Swoosh::to(springy, 1.0f, back);
    // The overshoot is over by the time the tween ends, so the greatest x is gathered frame by
    // frame.
    float furthest = 0.0f;
    for (int i = 0; i < 11; ++i)
    {
        Frames(1);
        furthest = std::max(furthest, springy->localPosition().x);
    }
    EXPECT_GT(furthest, 10.5f);
    EXPECT_NEAR(springy->localPosition().x, 10.0f, 1e-3f);

    VelkoEngine::Transform* grower = MakeTransform("grower");
    // One number scales all three axes.
    SwoosherTweenExtensions::scaleTo(grower, 1.0f, 3.0f);
    Frames(11);
    ExpectNear(grower->localScale(), Vector3(3, 3, 3));
}

TEST_F(SwooshWorld, IntegersRoundHalvesAwayFromZero)
{
    SwooshValues* values = NewValues();
    SwooshTweenConfig config;
    config.intProp("count", 3);
    Swoosh::to(values, 3.0f, config);
    // 0.5 s of 3 s on the way from 0 to 3 is exactly 0.5. Rounding away from zero gives 1, where
    // rounding to even or cutting off would give 0.
    Frames(5);
    EXPECT_EQ(values->count, 1);
    Frames(30);
    EXPECT_EQ(values->count, 3);
}

// Five frames fill the 0.5 s. The first four are sampled while shaking: x may stray at most 1 from
// its start, and the axes with no magnitude must not change at all. After the end the position
// must be exactly the starting one, with no offset left over.
TEST_F(SwooshWorld, TheCameraShakeComesToRestWhereItStarted)
{
    // As the game's camera shakes its parent: position, every frame, world space.
    VelkoEngine::Transform* rig = MakeTransform("rig", Vector3(2, 3, -10));
    auto tween = SwoosherTweenExtensions::shake(rig, 0.5f, Vector3(1, 0, 0), SwooshShakeType::Position, 1, false);
    // Gathered over the frames, as it is enough that one of them shows an offset.
    bool moved = false;
    for (int i = 0; i < 4; ++i)
    {
        Frames(1);
        const Vector3 at = rig->position();
        moved = moved || at.x != 2.0f;
        EXPECT_LE(std::fabs(at.x - 2.0f), 1.0f);
        EXPECT_EQ(at.y, 3.0f);
        EXPECT_EQ(at.z, -10.0f);
    }
    EXPECT_TRUE(moved);
    Frames(3);
    EXPECT_EQ(rig->position(), Vector3(2, 3, -10));
    EXPECT_TRUE(Swoosh::tweens().empty());
}

TEST_F(SwooshWorld, RealTimeTweensIgnoreTheTimeScale)
{
    SwooshValues* values = NewValues();
    SwooshTweenConfig config;
    config.floatProp("value", 1.0f).setUpdateType(SwooshUpdateType::TimeScaleIndependentUpdate);
    VelkoEngine::Time::set_timeScale(0.0f);
    // A tween this long turns a little real time into a tiny value: staying below 0.01 means that
    // less than 10 s passed. The bounds are wide because real time differs from run to run.
    Swoosh::to(values, 1000.0f, config);
    EXPECT_TRUE(Swoosh::instance()->_timeScaleIndependentUpdateIsRunning);
    Frames(3);
    // The time scale is global, so it goes back to 1 before the checks.
    VelkoEngine::Time::set_timeScale(1.0f);
    // Real time passed while frames ran: the value moved although game time stood.
    EXPECT_GT(values->value, 0.0f);
    EXPECT_LT(values->value, 0.01f);
}

TEST_F(SwooshWorld, ADummyPathHasTwoNodesAndItsDefaultsAndDrawsOnlyInAnEditor)
{
    GameObject& go = world.Make("path");
    ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(kSwooshAssemblyName), "", "SwooshDummyPath");
    ASSERT_NE(klass, nullptr);
    std::string error;
    auto* behaviour = dynamic_cast<TrellisBehaviour*>(AddComponent(go, ClassID::TrellisBehaviour, klass, &error));
    ASSERT_NE(behaviour, nullptr) << error;
    // The behaviour was created from the class found above, which is what makes this cast of its
    // instance valid.
    auto* path = reinterpret_cast<SwooshDummyPath*>(behaviour->GetInstance());
    EXPECT_EQ(path->pathColor, Color::magenta());
    EXPECT_EQ(path->pathResolution, 50);
    EXPECT_FALSE(path->forceStraightLinePath);
    ASSERT_NE(path->nodes, nullptr);
    // Stops the test on a wrong length, because the lines below index node 1.
    ASSERT_EQ(path->nodes->Length(), 2u);
    EXPECT_EQ(path->nodes->At(1), Vector3(0, 0, 0));
    // Gizmos draw only in an editor: here drawing, forced straight or not,
    // leaves the nodes as they were.
    path->nodes->At(1) = Vector3(1, 2, 0);
    for (bool straight : {true, false})
    {
        path->forceStraightLinePath = straight;
        path->OnDrawGizmos();
        EXPECT_EQ(path->nodes->At(1), Vector3(1, 2, 0));
    }
}
} // namespace SwooshTweenTestsFile
