#include <gtest/gtest.h>

#include "game/player/DeerTouch.h"

namespace DeerTouchTestsFile
{
using namespace DeerTouch;

// A 1200 x 800 screen at 60 frames a second.
Frame ScreenFrame(std::vector<Finger> fingers, bool usingSwipe = true)
{
    Frame frame;
    frame.width = 1200;
    frame.height = 800;
    frame.dt = 1.0f / 60.0f;
    frame.fingers = std::move(fingers);
    frame.usingSwipe = usingSwipe;
    if (!frame.fingers.empty())
        frame.pointerX = frame.fingers.front().x;
    return frame;
}

TEST(DeerTouchTest, JoystickPlacedWhereTheFingerLandsAndHeadsByTheKnob)
{
    Controls controls;
    Actions began = controls.Update(ScreenFrame({{240, 200, Phase::kBegan}}));
    EXPECT_FLOAT_EQ(controls.Ring().x, 0.2f);
    EXPECT_FLOAT_EQ(controls.Ring().y, 0.25f);
    EXPECT_FLOAT_EQ(began.joystickAlpha, 0.25f);
    EXPECT_EQ(began.heading, Heading::kNone);

    Actions right = controls.Update(ScreenFrame({{300, 210, Phase::kMoved}}));
    EXPECT_EQ(right.heading, Heading::kRight);
    EXPECT_FLOAT_EQ(controls.Ring().x, 0.2f) << "only a new finger moves the ring";
    Actions left = controls.Update(ScreenFrame({{200, 210, Phase::kMoved}}));
    EXPECT_EQ(left.heading, Heading::kLeft);

    // Let go while moving: stop, the knob back on the ring, both hidden.
    Frame lifted = ScreenFrame({});
    lifted.moving = true;
    Actions released = controls.Update(lifted);
    EXPECT_TRUE(released.released);
    EXPECT_FLOAT_EQ(released.joystickAlpha, 0.0f);
    EXPECT_FLOAT_EQ(controls.Knob().x, controls.Ring().x);
    EXPECT_EQ(controls.Update(lifted).released, false) << "released once; keys keep their own stop";

    // A finger above the lower half or right of the joystick's area does not
    // move it.
    Controls other;
    other.Update(ScreenFrame({{240, 500, Phase::kBegan}}));
    other.Update(ScreenFrame({{500, 100, Phase::kBegan}}));
    EXPECT_FLOAT_EQ(other.Ring().x, 0.0f);
}

TEST(DeerTouchTest, JumpAreaSkillButtonAndPowerFeedback)
{
    Controls controls;
    Actions jump = controls.Update(ScreenFrame({{1100, 100, Phase::kBegan}}, false));
    EXPECT_EQ(jump.jumpPresses, 1);
    EXPECT_FLOAT_EQ(jump.jumpButtonAlpha, 0.25f);
    EXPECT_EQ(controls.Update(ScreenFrame({{1100, 100, Phase::kStationary}}, false)).jumpPresses, 0);
    EXPECT_TRUE(controls.Update(ScreenFrame({{1100, 100, Phase::kEnded}}, false)).jumpReleased);

    // The skill button (button mode): one press per touch.
    EXPECT_EQ(controls.Update(ScreenFrame({{1100, 300, Phase::kBegan}}, false)).buttonSkills, 1);
    EXPECT_EQ(controls.Update(ScreenFrame({{1100, 300, Phase::kStationary}}, false)).buttonSkills, 0);
    controls.Update(ScreenFrame({{1100, 300, Phase::kEnded}}, false));
    EXPECT_EQ(controls.Update(ScreenFrame({{1100, 300, Phase::kBegan}}, false)).buttonSkills, 1);
    // Swipe mode has no skill button.
    Controls swiping;
    EXPECT_EQ(swiping.Update(ScreenFrame({{1100, 300, Phase::kBegan}}, true)).buttonSkills, 0);

    EXPECT_FLOAT_EQ(controls.Update(ScreenFrame({{900, 100, Phase::kBegan}})).powerButtonAlpha, 0.25f);
}

TEST(DeerTouchTest, SwipesByDirectionDistanceAndTime)
{
    const struct
    {
        Finger from;
        Finger to;
        int framesBetween;
        bool skill;
        bool left;
        bool right;
    } rows[] = {
        {{700, 500}, {600, 500}, 5, true, true, false},   // left
        {{600, 500}, {700, 500}, 5, true, false, true},   // right
        {{600, 500}, {610, 350}, 5, true, false, false},  // down: stands still
        {{500, 500}, {950, 500}, 5, false, false, false}, // wider than a third
        {{500, 500}, {950, 300}, 5, true, false, false},  // too wide, but down still counts
        {{700, 500}, {600, 500}, 15, false, false, false}, // 0.2 s or more
        {{200, 500}, {400, 500}, 2, false, false, false}, // from over the joystick
        {{700, 500}, {680, 480}, 2, false, false, false}, // too short
    };
    for (const auto& row : rows)
    {
        Controls controls;
        controls.Update(ScreenFrame({{row.from.x, row.from.y, Phase::kBegan}}));
        for (int i = 1; i < row.framesBetween; ++i)
            controls.Update(ScreenFrame({{row.from.x, row.from.y, Phase::kMoved}}));
        const Actions end = controls.Update(ScreenFrame({{row.to.x, row.to.y, Phase::kEnded}}));
        EXPECT_EQ(end.swipeSkills, row.skill ? 1 : 0) << row.from.x << "->" << row.to.x << "," << row.to.y;
        EXPECT_EQ(end.swiped, row.skill);
        EXPECT_EQ(end.swipeLeft, row.left);
        EXPECT_EQ(end.swipeRight, row.right);
    }
    // While attacking the swipe turns the deer but presses no skill.
    Controls busy;
    busy.Update(ScreenFrame({{700, 500, Phase::kBegan}}));
    Frame end = ScreenFrame({{600, 500, Phase::kEnded}});
    end.isAttacking = true;
    const Actions actions = busy.Update(end);
    EXPECT_TRUE(actions.swiped);
    EXPECT_EQ(actions.swipeSkills, 0);
}
} // namespace DeerTouchTestsFile
