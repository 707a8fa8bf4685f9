// The on-screen controls' logic on scripted touches: the tracker's pool, the
// joystick's axes, dead zone, radius and taps, the buttons' presses and
// releases, and the directional pad in both modes.
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/controls/VirtualControls.h"

namespace VirtualControlsTestsFile
{
using namespace VirtualControls;

// A screen rectangle that answers hit tests, edges inside.
struct Area
{
    // The default rectangle is the single point (0, 0), because the edges count as inside.
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    bool Contains(VCVec2 p) const { return p.x >= minX && p.y >= minY && p.x <= maxX && p.y <= maxY; }
};

// A joystick view without graphics: it answers hit tests from a rectangle and stores what the
// logic asks it to show, so a test can read the outcome from its fields.
struct FakeStick final : VCJoystickView
{
    // The area is 100 pixels square around the knob's rest point, so a finger landing at (100,
    // 100) starts with no deflection, whether measured from the touch or from the centre.
    Area area{50.0f, 50.0f, 150.0f, 150.0f};
    VCVec2 knobRest{100.0f, 100.0f};
    VCVec2 knobOffset;
    // Starts off the screen, so a placement by the logic cannot be mistaken for the initial value.
    VCVec2 movedTo{-1.0f, -1.0f};
    bool stickShown = true, knobShown = true;
    void InitOriginValues() override {}
    // An ended touch does not count as on the stick, even if its last position lies inside the
    // area.
    bool Colliding(const VCTouchWrapper& touch) override { return touch.Active() && area.Contains(touch.position); }
    VCVec2 KnobScreenPoint() override { return knobRest; }
    void MoveTo(VCVec2 p) override
    {
        movedTo = p;
        // The area keeps its size and is centred on the new point: moving to (300, 400) gives x
        // 250 to 350 and y 350 to 450. The rest point follows, so hit tests and centre
        // measurements stay in step.
        const float w = area.maxX - area.minX, h = area.maxY - area.minY;
        area = {p.x - w / 2, p.y - h / 2, p.x + w / 2, p.y + h / 2};
        knobRest = p;
    }
    void SetKnobOffset(VCVec2 offset) override { knobOffset = offset; }
    void ShowStick(bool visible) override { stickShown = visible; }
    void ShowKnob(bool visible) override { knobShown = visible; }
};

struct FakeButton final : VCButtonView
{
    Area area{500.0f, 100.0f, 560.0f, 160.0f};
    // Keeps every call in order rather than the last state, so a needless repeat of the same state
    // shows up as an extra entry.
    std::vector<bool> shown;
    // Unlike the stick's view this looks at the position alone, so a button has to notice a lifted
    // finger by the touch's phase.
    bool Colliding(const VCTouchWrapper& touch) override { return area.Contains(touch.position); }
    void ShowPressedState(bool pressed) override { shown.push_back(pressed); }
};

// One platform frame of fingers: (id, phase, x, y).
std::vector<VCPlatformTouch> Fingers(std::initializer_list<VCPlatformTouch> touches)
{
    // Gives a braced list of touches a type, so that it can be written directly as an argument to
    // Frame.
    return touches;
}

VCPlatformTouch Finger(int id, int phase, float x, float y)
{
    // The last pair stays zero: a movement that a pool record reports has to come from comparing
    // the positions of two frames.
    return VCPlatformTouch{id, phase, {x, y}, {0.0f, 0.0f}};
}

// The fixture holds one touch pool and one clock for the controls of a test. A test first feeds a
// frame of touches and then updates its controls, which read the pool's records.
struct Controls : testing::Test
{
    VCTouchPool pool;
    std::vector<std::string> warnings;
    double now = 0.0;
    void Frame(const std::vector<VCPlatformTouch>& touches, double dt = 1.0 / 60.0)
    {
        // The clock moves before the pool is updated, so a joystick updated afterwards sees the
        // new touches together with their time.
        now += dt;
        pool.Update(touches, [this](const char* w) { warnings.push_back(w); });
    }
    // The list of touches in use is static and shared by all joysticks. A finger still held when a
    // test ends would otherwise remain taken in the next test.
    void TearDown() override { VCAnalogJoystickLogic::TouchesInUse().clear(); }
};

TEST_F(Controls, ATouchKeepsOneRecordUntilTheFrameAfterItEnds)
{
    EXPECT_TRUE(pool.ActiveTouches().empty()) << "before the first update";
    Frame(Fingers({Finger(7, kVCBegan, 10, 20)}));
    // The pointer is kept through the whole sequence to show that the finger stays in the same
    // record while it moves and ends.
    VCTouchWrapper* record = pool.GetTouch(7);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record, &pool.Records()[0]);
    Frame(Fingers({Finger(7, kVCMoved, 14, 23)}));
    EXPECT_EQ(pool.GetTouch(7), record);
    // From (10, 20) to (14, 23) is a movement of (4, 3).
    EXPECT_FLOAT_EQ(record->deltaPosition.x, 4.0f);
    EXPECT_FLOAT_EQ(record->deltaPosition.y, 3.0f);
    Frame(Fingers({Finger(7, kVCEnded, 14, 23)}));
    EXPECT_EQ(record->phase, kVCEnded);
    EXPECT_EQ(record->fingerId, 7);
    // In the frame of its end the touch is no longer active, yet its record keeps finger and
    // phase, so controls get one update in which to see the lift.
    EXPECT_TRUE(pool.ActiveTouches().empty());
    // The next frame, without the finger, frees the record: its id becomes -1 while its phase
    // stays at ended.
    Frame({});
    EXPECT_EQ(record->fingerId, -1);
    EXPECT_EQ(record->phase, kVCEnded);
    // Free records carry the id -1, so asking for -1 finds a free record and not null.
    EXPECT_EQ(pool.GetTouch(-1), record) << "the first free record";

    // Six fingers: five held, one warning a frame for the sixth.
    for (int frame = 0; frame < 2; ++frame)
        Frame(Fingers(
            {Finger(1, 0, 1, 1), Finger(2, 0, 2, 2), Finger(3, 0, 3, 3), Finger(4, 0, 4, 4), Finger(5, 0, 5, 5), Finger(6, 0, 6, 6)}));
    // The pool holds five touches. The sixth finger is turned away again in the second frame,
    // hence two warnings for two frames.
    EXPECT_EQ(pool.ActiveTouches().size(), 5u);
    EXPECT_EQ(pool.GetTouch(6), nullptr);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], VCTouchPool::kNoFreeRecordWarning);
}

TEST_F(Controls, NamesInUseAreCopiedAndAGoneControlGivesItsNameUp)
{
    std::map<std::string, int*> registry;
    std::vector<std::string> heard;
    int a = 1, b = 2, c = 3, d = 4;
    // In this test a control counts as gone once its number is 0.
    const auto gone = [](int* control) { return *control == 0; };
    const auto warn = [&](const std::string& w) { heard.push_back(w); };
    std::string names[] = {"A", "A", "A", ""};
    AddVCInstance(registry, names[0], &a, gone, warn);
    AddVCInstance(registry, names[1], &b, gone, warn);
    // "A" and "A_copy" are both taken by now, so the suffix is added twice. The name is passed by
    // reference and the caller's string is rewritten.
    AddVCInstance(registry, names[2], &c, gone, warn);
    AddVCInstance(registry, names[3], &d, gone, warn);
    EXPECT_EQ(names[1], "A_copy");
    EXPECT_EQ(names[2], "A_copy_copy");
    EXPECT_EQ(registry.size(), 3u) << "an empty name is not registered";
    // One warning for each renaming step: one for the second control and two for the third, which
    // passes through "A_copy" first.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[2],
              "Attempting to add instance with duplicate VCName!\nVCNames must be unique -- renaming this instance to A_copy_copy");
    // Nothing is unregistered here. The old entry stays in the map until the name is next claimed,
    // and is then replaced without a rename.
    a = 0;
    std::string again = "A";
    int e = 5;
    AddVCInstance(registry, again, &e, gone, warn);
    EXPECT_EQ(again, "A");
    EXPECT_EQ(registry["A"], &e);
}

TEST_F(Controls, RangeAdjustGivesTheDeadZoneAndSaturation)
{
    // The sign is kept and the magnitude is rescaled from min..max to 0..1, then clamped. For 0.6
    // in 0.2 to 1.0 that is 0.4 / 0.8 = 0.5; 0.9 lies past a maximum of 0.8 and gives 1. A value
    // equal to the minimum still reads 0.
    const struct
    {
        float value, min, max, expected;
    } cases[] = {
        {0.5f, 0.0f, 1.0f, 0.5f}, {-0.5f, 0.0f, 1.0f, -0.5f}, {0.1f, 0.2f, 1.0f, 0.0f}, {0.2f, 0.2f, 1.0f, 0.0f},
        {0.6f, 0.2f, 1.0f, 0.5f}, {-0.6f, 0.2f, 1.0f, -0.5f}, {0.9f, 0.2f, 0.8f, 1.0f}, {-0.9f, 0.2f, 0.8f, -1.0f},
        {0.8f, 0.2f, 0.8f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(RangeAdjust(c.value, c.min, c.max), c.expected, 1e-6f) << c.value << " in " << c.min << ".." << c.max;
    // Zero counts as positive, so the result is never 0 for it.
    EXPECT_EQ(GetSign(0.0f), 1.0f);
    EXPECT_EQ(GetSign(-0.0001f), -1.0f);
    VelkoEngine::Rect rect(10.0f, 20.0f, 40.0f, 10.0f);
    // The rectangle is scaled about its centre (30, 25): the width becomes 20 and the height 30,
    // which puts the corner at (20, 10).
    ScaleRect(rect, 0.5f, 3.0f);
    EXPECT_EQ(rect.m_XMin, 20.0f);
    EXPECT_EQ(rect.m_YMin, 10.0f);
    EXPECT_EQ(rect.m_Width, 20.0f);
    EXPECT_EQ(rect.m_Height, 30.0f);
}

// A finger lands on the stick's area at (100, 100) and moves; the axes,
// raw values and knob offset for each position.
TEST_F(Controls, JoystickAxesForTouchPositions)
{
    // An axis is the offset from the landing point divided by 50 pixels, with the length limited
    // first so that the direction survives: (60, 80) is 100 long, is cut to (30, 40) and reads 0.6
    // and 0.8. The dead zone works on each axis by itself: 21.2132 / 50 = 0.424264, and (0.424264
    // - 0.2) / 0.8 = 0.28033. Raw values and the knob ignore it, so a 5 pixel offset still shows
    // while the axes read 0.
    const struct
    {
        float x, y;
        VCVec2 rangeMin;
        float axisX, axisY, rawX, rawY, knobX, knobY;
    } cases[] = {
        // Defaults: 50 pixels is full deflection, the knob stops at 50.
        {125, 100, {0, 0}, 0.5f, 0.0f, 0.5f, 0.0f, 25, 0},
        {200, 100, {0, 0}, 1.0f, 0.0f, 1.0f, 0.0f, 50, 0},
        {100, 40, {0, 0}, 0.0f, -1.0f, 0.0f, -1.0f, 0, -50},
        {100 + 30 * 0.70710678f, 100 + 30 * 0.70710678f, {0, 0}, 0.424264f, 0.424264f, 0.424264f, 0.424264f, 21.2132f, 21.2132f},
        // A dead zone of 0.2: 30 pixels at 45 degrees reads about 0.28.
        {100 + 30 * 0.70710678f, 100 + 30 * 0.70710678f, {0.2f, 0.2f}, 0.28033f, 0.28033f, 0.424264f, 0.424264f, 21.2132f, 21.2132f},
        {105, 95, {0.2f, 0.2f}, 0.0f, 0.0f, 0.1f, -0.1f, 5, -5},
        {160, 180, {0, 0}, 0.6f, 0.8f, 0.6f, 0.8f, 30, 40},
    };
    for (const auto& c : cases)
    {
        VCAnalogJoystickSettings settings;
        settings.rangeMin = c.rangeMin;
        FakeStick view;
        VCAnalogJoystickLogic stick(settings, view);
        ASSERT_EQ(stick.Init(), "");
        // The finger needs a frame of its own to land, since a stick takes a touch in its began
        // phase; the move to the tested position follows in the next frame.
        Frame(Fingers({Finger(3, kVCBegan, 100, 100)}));
        stick.PerformUpdate(now, pool, {1136, 640});
        ASSERT_TRUE(stick.Dragging());
        Frame(Fingers({Finger(3, kVCMoved, c.x, c.y)}));
        stick.PerformUpdate(now, pool, {1136, 640});
        EXPECT_NEAR(stick.AxisX(), c.axisX, 1e-4f) << c.x << "," << c.y;
        EXPECT_NEAR(stick.AxisY(), c.axisY, 1e-4f) << c.x << "," << c.y;
        EXPECT_NEAR(stick.AxisXRaw(), c.rawX, 1e-4f) << c.x << "," << c.y;
        EXPECT_NEAR(stick.AxisYRaw(), c.rawY, 1e-4f) << c.x << "," << c.y;
        EXPECT_NEAR(view.knobOffset.x, c.knobX, 1e-3f);
        EXPECT_NEAR(view.knobOffset.y, c.knobY, 1e-3f);
        // The magnitude comes from the adjusted axes, not the raw ones: the dead zone's diagonal
        // case gives 2 * 0.28033 squared, about 0.157, where raw values would give 0.36.
        EXPECT_NEAR(stick.MagnitudeSqr(), c.axisX * c.axisX + c.axisY * c.axisY, 1e-4f);
        // The finger lifts: in the update that sees it end, the stick lets go.
        Frame(Fingers({Finger(3, kVCEnded, c.x, c.y)}));
        stick.PerformUpdate(now, pool, {1136, 640});
        EXPECT_FALSE(stick.Dragging());
        EXPECT_EQ(stick.AxisX(), 0.0f);
        EXPECT_EQ(stick.AxisY(), 0.0f);
        EXPECT_EQ(view.knobOffset.x, 0.0f) << "the knob is back at rest";
        // The pool and the shared list outlive this case's stick, so both are brought back to
        // empty before the next case lands finger 3 again.
        Frame({});
        VCAnalogJoystickLogic::TouchesInUse().clear();
    }
    VCAnalogJoystickSettings inverted;
    inverted.rangeMin = {0.5f, 0.0f};
    // On x the minimum equals the maximum. Such a range has no width to rescale over, and Init
    // already reports it as inverted.
    inverted.rangeMax = {0.5f, 1.0f};
    FakeStick view;
    EXPECT_EQ(VCAnalogJoystickLogic(inverted, view).Init(), VCAnalogJoystickLogic::kInvertedRangeError);
}

TEST_F(Controls, JoystickCapturesOnlyBeganTouchesAndCountsTaps)
{
    VCAnalogJoystickSettings settings;
    FakeStick view;
    VCAnalogJoystickLogic stick(settings, view);
    ASSERT_EQ(stick.Init(), "");
    int doubleTaps = 0;
    stick.OnDoubleTap.push_back([&](VCAnalogJoystickLogic&) { ++doubleTaps; });
    // Each step advances the clock by its own amount, because tap counting depends on the time
    // between touches.
    const auto step = [&](std::initializer_list<VCPlatformTouch> touches, double dt)
    {
        Frame(touches, dt);
        stick.PerformUpdate(now, pool, {1136, 640});
    };
    // A finger that lands beside the stick and slides onto it is not taken.
    step({Finger(1, kVCBegan, 10, 10)}, 0.01);
    step({Finger(1, kVCMoved, 100, 100)}, 0.01);
    EXPECT_FALSE(stick.Dragging());
    // The finger is lifted and its record freed, so the taps below start from an empty pool.
    step({Finger(1, kVCEnded, 100, 100)}, 0.01);
    step({}, 0.01);
    // Four taps within 0.2 s of the first: 1, 2 (an event), 3, 4 (another).
    const int expected[] = {1, 2, 3, 4};
    for (int tap = 0; tap < 4; ++tap)
    {
        // One tap takes 0.02 + 0.02 + 0.01 = 0.05 s, so the fourth lands 0.15 s after the first
        // and still belongs to the same sequence.
        step({Finger(2, kVCBegan, 100, 100)}, 0.02);
        EXPECT_EQ(stick.TapCount, expected[tap]);
        step({Finger(2, kVCEnded, 100, 100)}, 0.02);
        step({}, 0.01);
    }
    // The event comes at the second and the fourth tap; the third raises none.
    EXPECT_EQ(doubleTaps, 2);
    // Taps 0.3 s apart each start a new sequence.
    for (int tap = 0; tap < 2; ++tap)
    {
        // With the pause, the finger lands more than 0.3 s after the previous landing, past the
        // 0.2 s window, so the count goes back to 1 and no event follows.
        step({}, 0.3);
        step({Finger(2, kVCBegan, 100, 100)}, 0.01);
        EXPECT_EQ(stick.TapCount, 1);
        step({Finger(2, kVCEnded, 100, 100)}, 0.01);
    }
    EXPECT_EQ(doubleTaps, 2);
}

TEST_F(Controls, JoystickSettingsForWhereAndHowATouchIsTaken)
{
    // Placed where the finger lands within the left half of the screen.
    {
        VCAnalogJoystickSettings settings;
        settings.positionAtTouchLocation = true;
        // The limits are fractions of the screen: 0.5 of a width of 1000 lets a finger place the
        // stick up to x = 500.
        settings.positionAtTouchLocationAreaMax = {0.5f, 1.0f};
        settings.visibleWhenNotActive = false;
        FakeStick view;
        VCAnalogJoystickLogic stick(settings, view);
        ASSERT_EQ(stick.Init(), "");
        Frame({});
        // Visibility is applied during the update, so one update without touches is needed before
        // the stick can be seen to be hidden.
        stick.PerformUpdate(now, pool, {1000, 600});
        EXPECT_FALSE(view.stickShown) << "hidden while no finger holds it";
        // This point lies outside the view's initial area of 50 to 150, so the touch is taken
        // through the placement rule and not through a hit.
        Frame(Fingers({Finger(1, kVCBegan, 300, 400)}));
        stick.PerformUpdate(now, pool, {1000, 600});
        EXPECT_TRUE(stick.Dragging());
        EXPECT_EQ(view.movedTo.x, 300.0f);
        EXPECT_TRUE(view.stickShown);
        Frame(Fingers({Finger(1, kVCMoved, 325, 400)}));
        stick.PerformUpdate(now, pool, {1000, 600});
        // The finger moved 25 of 50 pixels from (300, 400), the point the stick was placed at.
        EXPECT_FLOAT_EQ(stick.AxisX(), 0.5f) << "measured from where the finger landed";
        Frame(Fingers({Finger(1, kVCEnded, 325, 400)}));
        stick.PerformUpdate(now, pool, {1000, 600});
        Frame({});
        // At 60 % of the width, only a touch on the stick's area takes it.
        Frame(Fingers({Finger(2, kVCBegan, 600, 400)}));
        stick.PerformUpdate(now, pool, {1000, 600});
        EXPECT_FALSE(stick.Dragging());
    }
    VCAnalogJoystickLogic::TouchesInUse().clear();
    // Leaving the area releases a stick that stops dragging on move-out.
    {
        VCAnalogJoystickSettings settings;
        settings.stopDraggingOnMoveOut = true;
        FakeStick view;
        VCAnalogJoystickLogic stick(settings, view);
        ASSERT_EQ(stick.Init(), "");
        Frame(Fingers({Finger(1, kVCBegan, 100, 100)}));
        stick.PerformUpdate(now, pool, {1000, 600});
        Frame(Fingers({Finger(1, kVCMoved, 140, 100)}));
        stick.PerformUpdate(now, pool, {1000, 600});
        // 40 of 50 pixels, with the finger still inside the area, whose right edge is at 150.
        EXPECT_FLOAT_EQ(stick.AxisX(), 0.8f);
        // 170 is past the right edge, so this update drops the finger and resets axes and knob
        // although the finger is still down.
        Frame(Fingers({Finger(1, kVCMoved, 170, 100)}));
        stick.PerformUpdate(now, pool, {1000, 600});
        EXPECT_FALSE(stick.Dragging());
        EXPECT_EQ(stick.AxisX(), 0.0f);
        EXPECT_EQ(view.knobOffset.x, 0.0f);
        // The finger is back inside the area, but its phase is moved, not began.
        Frame(Fingers({Finger(1, kVCMoved, 120, 100)}));
        stick.PerformUpdate(now, pool, {1000, 600});
        EXPECT_FALSE(stick.Dragging()) << "a moved finger is not taken again";
    }
    VCAnalogJoystickLogic::TouchesInUse().clear();
    // Two overlapping sticks that want their touch alone: the first takes it.
    {
        VCAnalogJoystickSettings settings;
        settings.requireExclusiveTouch = true;
        FakeStick firstView, secondView;
        VCAnalogJoystickLogic first(settings, firstView), second(settings, secondView);
        ASSERT_EQ(first.Init(), "");
        ASSERT_EQ(second.Init(), "");
        Frame(Fingers({Finger(1, kVCBegan, 100, 100)}));
        // The order of the updates decides who gets the finger: the first stick enters it in the
        // shared list, where the second finds it taken.
        first.PerformUpdate(now, pool, {1000, 600});
        second.PerformUpdate(now, pool, {1000, 600});
        EXPECT_TRUE(first.Dragging());
        EXPECT_FALSE(second.Dragging());
    }
}

// A finger on a momentary button: pressed and released by scripted touches.
TEST_F(Controls, AButtonIsPressedAndReleasedByTouches)
{
    VCButtonSettings settings;
    FakeButton view;
    VCButtonLogic button(settings, view);
    button.Init();
    int presses = 0, releases = 0, holds = 0;
    button.OnPress.push_back([&](VCButtonLogic&) { ++presses; });
    button.OnRelease.push_back([&](VCButtonLogic&) { ++releases; });
    button.OnHold.push_back([&](VCButtonLogic&) { ++holds; });
    // A quarter of a second is exact in binary, so the hold times can be compared for equality.
    const float dt = 0.25f;
    const auto step = [&](std::initializer_list<VCPlatformTouch> touches)
    {
        Frame(touches, dt);
        button.Update(dt, pool);
    };
    step({});
    EXPECT_EQ(view.shown, std::vector<bool>{false}) << "the first update shows the released graphics";
    step({Finger(4, kVCBegan, 530, 130)});
    EXPECT_TRUE(button.Pressed());
    EXPECT_TRUE(button.PressBeganThisFrame());
    // The frame of the press adds no hold time; each later frame adds its 0.25 s, giving 0.25 and
    // then 0.5.
    EXPECT_EQ(button.HoldTime(), 0.0f);
    step({Finger(4, kVCStationary, 530, 130)});
    EXPECT_FALSE(button.PressBeganThisFrame());
    EXPECT_EQ(button.HoldTime(), 0.25f);
    step({Finger(4, kVCStationary, 530, 130)});
    EXPECT_EQ(button.HoldTime(), 0.5f);
    // The finger lifts inside the button's area, so the release follows from the touch's phase and
    // not from leaving the area.
    step({Finger(4, kVCEnded, 530, 130)});
    EXPECT_FALSE(button.Pressed());
    EXPECT_TRUE(button.PressEndedThisFrame());
    EXPECT_EQ(button.HoldTime(), 0.0f);
    step({});
    EXPECT_FALSE(button.PressEndedThisFrame());
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 1);
    // Hold is raised in the two frames after the press, neither in the frame that begins it nor in
    // the one that ends it.
    EXPECT_EQ(holds, 2);
    // The view is told of changes alone: frames in which the button stays held add no entry.
    EXPECT_EQ(view.shown, (std::vector<bool>{false, true, false}));

    // Landing beside it and sliding on does not press; sliding off a
    // pressed button releases it.
    step({Finger(5, kVCBegan, 400, 130)});
    step({Finger(5, kVCMoved, 530, 130)});
    EXPECT_FALSE(button.Pressed());
    step({Finger(5, kVCEnded, 530, 130)});
    step({});
    step({Finger(6, kVCBegan, 530, 130)});
    // x = 600 is past the right edge at 560, and the default settings release on that.
    step({Finger(6, kVCMoved, 600, 130)});
    EXPECT_FALSE(button.Pressed()) << "the touch left the button";
    step({Finger(6, kVCEnded, 600, 130)});
    step({});
    // Without release on move-out it stays pressed until the finger lifts;
    // without begin-on-collider a sliding finger presses.
    settings.releaseOnMoveOut = false;
    settings.touchMustBeginOnCollider = false;
    step({Finger(7, kVCBegan, 400, 130)});
    EXPECT_FALSE(button.Pressed());
    step({Finger(7, kVCMoved, 530, 130)});
    EXPECT_TRUE(button.Pressed());
    // The finger is far outside the area now, but with release on move-out off, the lift alone
    // ends the press.
    step({Finger(7, kVCMoved, 700, 130)});
    EXPECT_TRUE(button.Pressed());
    step({Finger(7, kVCEnded, 700, 130)});
    EXPECT_FALSE(button.Pressed());
}

TEST_F(Controls, ToggleAndForcedButtons)
{
    VCButtonSettings settings;
    settings.toggle = true;
    FakeButton view;
    VCButtonLogic button(settings, view);
    button.Init();
    const auto step = [&](std::initializer_list<VCPlatformTouch> touches)
    {
        Frame(touches);
        button.Update(1.0f / 60.0f, pool);
    };
    // A toggle flips when a finger lands; the lift and the empty frame that follow must leave it
    // as it is.
    step({Finger(1, kVCBegan, 530, 130)});
    step({Finger(1, kVCEnded, 530, 130)});
    step({});
    EXPECT_TRUE(button.Pressed()) << "a toggle stays pressed after the lift";
    step({Finger(2, kVCBegan, 530, 130)});
    // Checked before the second finger lifts: the landing itself flips the button back.
    EXPECT_FALSE(button.Pressed()) << "a second tap releases it";
    step({Finger(2, kVCEnded, 530, 130)});
    step({});
    // Each landing finger flips the state by itself, from released to pressed and back within one
    // update.
    step({Finger(3, kVCBegan, 520, 130), Finger(4, kVCBegan, 540, 130)});
    EXPECT_FALSE(button.Pressed()) << "two fingers in one frame flip it twice";

    VCButtonSettings momentary;
    VCButtonLogic forced(momentary, view);
    forced.Init();
    forced.SetForcePressed(true);
    // No finger touches the button in these frames, so nothing but the forced state keeps it
    // pressed.
    for (int frame = 0; frame < 3; ++frame)
    {
        Frame({});
        forced.Update(1.0f / 60.0f, pool);
    }
    EXPECT_TRUE(forced.Pressed());
    // Taking the force away releases the button at once, without waiting for the next update.
    forced.SetForcePressed(false);
    EXPECT_FALSE(forced.Pressed());
}

// The pad driven by a stick measured from its centre: the directions and the
// buttons it force-presses for each touch position.
TEST_F(Controls, DirectionalPadValuesForTouchPositions)
{
    // The directions combine as bits in one field. Every offset from (100, 100) is either 0 or at
    // least 30 pixels, an axis value of 0.6 or more: (65, 70) is -35 and -30, so left and down.
    // With the x axis disabled, the offset (30, 30) keeps up and loses right.
    const struct
    {
        float x, y;
        bool xEnabled;
        int32_t field;
    } cases[] = {
        {130, 130, true, kDirectionUp | kDirectionRight},
        {70, 100, true, kDirectionLeft},
        {100, 60, true, kDirectionDown},
        {100, 100, true, kDirectionNone},
        {130, 130, false, kDirectionUp},
        {65, 70, true, kDirectionLeft | kDirectionDown},
    };
    for (const auto& c : cases)
    {
        VCAnalogJoystickSettings stickSettings;
        // Without this, Init would add the warning checked at the end of this test, and the count
        // of four below would not hold.
        stickSettings.measureDeltaRelativeToCenter = true;
        FakeStick stickView;
        VCAnalogJoystickLogic stick(stickSettings, stickView);
        ASSERT_EQ(stick.Init(), "");
        VCButtonSettings buttonSettings[4];
        FakeButton buttonViews[4];
        VCButtonLogic left(buttonSettings[0], buttonViews[0]), right(buttonSettings[1], buttonViews[1]),
            up(buttonSettings[2], buttonViews[2]), down(buttonSettings[3], buttonViews[3]);
        for (VCButtonLogic* b : {&left, &right, &up, &down})
            b->Init();
        VCDPadSettings padSettings;
        padSettings.XAxisEnabled = c.xEnabled;
        VCDPadLogic pad(padSettings);
        const VCDPadLogic::Parts parts{&stick, &left, &right, &up, &down};
        // With a stick among its parts the pad is driven by it. Init then changes the settings of
        // the four buttons itself and returns one warning for each.
        const std::vector<std::string> warnings = pad.Init(parts, true);
        ASSERT_EQ(warnings.size(), 4u);
        // The up button is the third button among the parts but comes last in the warnings, so
        // their order is not that of the parts.
        EXPECT_EQ(
            warnings[3],
            "When DPad is in JoystickMode, Buttons should have skipCollisionDetection set to true.  Setting it automatically for UpButton");
        EXPECT_TRUE(buttonSettings[2].skipCollisionDetection);
        Frame(Fingers({Finger(1, kVCBegan, 100, 100)}));
        stick.PerformUpdate(now, pool, {1000, 600});
        Frame(Fingers({Finger(1, kVCMoved, c.x, c.y)}));
        stick.PerformUpdate(now, pool, {1000, 600});
        // The stick has to be updated before the pad, which turns its axes into directions and
        // force-presses the matching buttons; the buttons come last and must keep that state
        // without a touch of their own.
        pad.Update(parts);
        for (VCButtonLogic* b : {&left, &right, &up, &down})
            b->Update(1.0f / 60.0f, pool);
        EXPECT_EQ(pad.PressedField(), c.field) << c.x << "," << c.y;
        // Asking for no direction is true just when the field is empty, which in the table is the
        // centred touch.
        EXPECT_EQ(pad.Pressed(kDirectionNone), c.field == kDirectionNone);
        // Each button must agree with the pad, which shows that unpressed directions are released
        // as well as pressed ones set.
        EXPECT_EQ(left.Pressed(), pad.Left());
        EXPECT_EQ(right.Pressed(), pad.Right());
        EXPECT_EQ(up.Pressed(), pad.Up());
        EXPECT_EQ(down.Pressed(), pad.Down());
        VCAnalogJoystickLogic::TouchesInUse().clear();
        Frame({});
    }
    // A stick measured from the touch point only warns.
    VCDPadSettings padSettings;
    VCDPadLogic pad(padSettings);
    VCAnalogJoystickSettings stickSettings;
    FakeStick stickView;
    VCAnalogJoystickLogic stick(stickSettings, stickView);
    EXPECT_EQ(pad.Init({&stick}, false), std::vector<std::string>{VCDPadLogic::kRelativeToCenterWarning});
    EXPECT_EQ(VCDPadLogic::GetOpposite(kDirectionUp), kDirectionDown);
    EXPECT_EQ(VCDPadLogic::GetOpposite(kDirectionRight), kDirectionLeft);
    // A combination has no single opposite and gives none, rather than the combination of both
    // opposites.
    EXPECT_EQ(VCDPadLogic::GetOpposite(kDirectionUp | kDirectionLeft), kDirectionNone);
}

TEST_F(Controls, DirectionalPadMirrorsItsButtons)
{
    VCButtonSettings settings[2];
    FakeButton views[2];
    // Moved away from the default area, so that one finger cannot press both buttons.
    views[1].area = {600, 100, 660, 160};
    VCButtonLogic left(settings[0], views[0]), up(settings[1], views[1]);
    left.Init();
    up.Init();
    VCDPadSettings padSettings;
    VCDPadLogic pad(padSettings);
    // No right button: right is never pressed.
    const VCDPadLogic::Parts parts{nullptr, &left, nullptr, &up, nullptr};
    EXPECT_TRUE(pad.Init(parts, true).empty());
    Frame(Fingers({Finger(1, kVCBegan, 530, 130), Finger(2, kVCBegan, 630, 130)}));
    // Without a stick the flow runs the other way: the buttons take the touches first, and the pad
    // then copies their state.
    left.Update(0.1f, pool);
    up.Update(0.1f, pool);
    pad.Update(parts);
    EXPECT_EQ(pad.PressedField(), kDirectionLeft | kDirectionUp);
    // One finger lifts while the other stays, so a single bit leaves the field and the other must
    // survive.
    Frame(Fingers({Finger(1, kVCEnded, 530, 130), Finger(2, kVCStationary, 630, 130)}));
    left.Update(0.1f, pool);
    up.Update(0.1f, pool);
    pad.Update(parts);
    EXPECT_EQ(pad.PressedField(), kDirectionUp);
    EXPECT_FALSE(pad.Right());
}

// The demonstrations' GUI lines for what the suite finds: its fixed two
// lines always, and a line for each control found, numbers as the script
// runtime writes a single (seven digits).
TEST_F(Controls, TheDemonstrationsLabelTheStateOfTheirControls)
{
    VCAnalogJoystickSettings stickSettings;
    FakeStick stickView;
    VCAnalogJoystickLogic stick(stickSettings, stickView);
    ASSERT_EQ(stick.Init(), "");
    VCButtonSettings buttonSettings[3];
    FakeButton buttonViews[3];
    // The three buttons get areas that do not overlap, so each of the fingers below works one
    // control.
    buttonViews[1].area = {600, 100, 660, 160};
    buttonViews[2].area = {700, 100, 760, 160};
    VCButtonLogic button(buttonSettings[0], buttonViews[0]), left(buttonSettings[1], buttonViews[1]), up(buttonSettings[2], buttonViews[2]);
    for (VCButtonLogic* b : {&button, &left, &up})
        b->Init();
    VCDPadSettings padSettings;
    VCDPadLogic pad(padSettings);
    const VCDPadLogic::Parts parts{nullptr, &left, nullptr, &up, nullptr};
    ASSERT_TRUE(pad.Init(parts, true).empty());
    const auto step = [&](std::initializer_list<VCPlatformTouch> touches)
    {
        // The updates keep to an order: stick and buttons first, then the pad that reads its
        // buttons. The labels are built from the state this leaves behind.
        Frame(touches, 0.25f);
        stick.PerformUpdate(now, pool, {1136, 640});
        for (VCButtonLogic* b : {&button, &left, &up})
            b->Update(0.25f, pool);
        pad.Update(parts);
    };
    // The offset per axis for 30 pixels at 45 degrees, 21.2132; divided by 50 it is the 0.4242641
    // expected in the axes line.
    const float d = 30 * 0.70710678f;
    step({Finger(1, kVCBegan, 100, 100), Finger(2, kVCBegan, 530, 130), Finger(3, kVCBegan, 630, 130), Finger(4, kVCBegan, 730, 130)});
    // The second frame moves the stick's finger and holds the others, which gives the button
    // exactly one frame of hold time, 0.25 s.
    step({Finger(1, kVCMoved, 100 + d, 100 + d), Finger(2, kVCStationary, 530, 130), Finger(3, kVCStationary, 630, 130),
          Finger(4, kVCStationary, 730, 130)});

    using Lines = std::vector<std::pair<std::string, std::array<float, 4>>>;
    // Turns labels into plain pairs of text and rectangle, so that whole lists can be compared
    // with one equality.
    const auto Of = [](const std::vector<VCLabel>& labels)
    {
        Lines lines;
        for (const VCLabel& label : labels)
            lines.push_back({label.text, {label.rect.x(), label.rect.y(), label.rect.width(), label.rect.height()}});
        return lines;
    };
    const std::pair<std::string, std::array<float, 4>> move{"Move cube using controls", {10, 70, 300, 20}},
        tap{"Double tap joystick / Press A for particles", {10, 90, 300, 20}};
    // A null control leaves out its line. The two fixed lines keep their places at y 70 and 90
    // instead of moving up.
    EXPECT_EQ(Of(SuiteTestLabels(nullptr, nullptr, nullptr)), (Lines{move, tap}));
    EXPECT_EQ(Of(SuiteTestLabels(&pad, &stick, &button)), (Lines{{"Joystick Axes: 0.4242641 0.4242641", {10, 10, 300, 20}},
                                                                 {"Button Hold (s): 0.25", {10, 30, 300, 20}},
                                                                 {"DPad: Left Up ", {10, 50, 300, 20}},
                                                                 move,
                                                                 tap}));
    // All fingers lift, so the axes print as a plain 0 and the pad names no direction. With the
    // button passed as null, its row at y 30 stays blank between the other two.
    step({Finger(1, kVCEnded, 100 + d, 100 + d), Finger(2, kVCEnded, 530, 130), Finger(3, kVCEnded, 630, 130),
          Finger(4, kVCEnded, 730, 130)});
    EXPECT_EQ(Of(SuiteTestLabels(&pad, &stick, nullptr)),
              (Lines{{"Joystick Axes: 0 0", {10, 10, 300, 20}}, {"DPad: (No Direction)", {10, 50, 300, 20}}, move, tap}));

    EXPECT_EQ(Of(TwinStickLabels()),
              (Lines{{"Left side of screen handles movement, right side of screen handles rotation + firing.", {10, 70, 600, 20}},
                     {"Check the \"Hide Moving Part\" Option of a Joystick to set it completely invisible.", {10, 90, 600, 20}}}));
}
} // namespace VirtualControlsTestsFile
