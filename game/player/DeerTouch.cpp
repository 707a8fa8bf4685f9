/*
 * Turns one frame's fingers into an Actions request, keeping between frames the ring and knob, the
 * swipe's timer and ends, and the skill button's latch. Update starts from empty Actions and runs
 * the joystick, jump area, swipes, skill button and power button in turn, with the release last.
 * Areas are tested per finger, so one frame can carry several requests.
 */
#include "game/player/DeerTouch.h"

#include <cmath>

namespace DeerTouch
{
void Controls::Joystick(const Frame& frame, Actions& actions)
{
    const float w = float(frame.width);
    const float h = float(frame.height);
    for (const Finger& finger : frame.fingers)
    {
        if (!(finger.x < w / 2.5f && finger.y < float(frame.height / 2)))
            continue;
        if (finger.phase == Phase::kBegan)
        {
            m_Ring = Point{finger.x / w, finger.y / h};
            actions.joystickAlpha = 0.25f;
            m_JoystickHeld = true;
        }
        // The ring is set at touch down only, so a finger that has just landed gives no heading
        // until it slides sideways. Leaving the area freezes the knob, and its heading repeats
        // each frame until Release.
        m_Knob = Point{finger.x / w, finger.y / h};
    }
    // Every frame, touched or not: the knob keeps its side of the ring.
    if (m_Knob.x < m_Ring.x)
        actions.heading = Heading::kLeft;
    else if (m_Knob.x > m_Ring.x)
        actions.heading = Heading::kRight;
}

void Controls::JumpArea(const Frame& frame, Actions& actions) const
{
    for (const Finger& finger : frame.fingers)
    {
        // Integer steps: on a 1000 by 600 screen the area is x above 830 (166 * 5) and y below
        // 150.
        if (!(finger.x > float((frame.width / 6) * 5) && finger.y < float(frame.height / 4)))
            continue;
        if (finger.phase == Phase::kBegan)
        {
            actions.jumpButtonAlpha = 0.25f;
            ++actions.jumpPresses;
        }
        else if (finger.phase == Phase::kEnded)
        {
            actions.jumpReleased = true;
        }
    }
}

void Controls::Swipes(const Frame& frame, Actions& actions)
{
    if (frame.fingers.empty() || !frame.usingSwipe)
        return;
    const float count = float(frame.fingers.size());
    for (const Finger& finger : frame.fingers)
    {
        // All fingers share one timer, and the division makes them add dt together: with two
        // fingers and dt 0.02, each adds 0.01.
        touchCounter += frame.dt / count;
        if (finger.phase == Phase::kBegan)
        {
            touchCounter = 0.0f;
            startTouch = VelkoEngine::Vector3(finger.x, finger.y, 0.0f);
            // A swipe from over the joystick never counts.
            if (finger.x < float(frame.width / 4))
                touchCounter = 0.2f;
        }
        if (finger.phase != Phase::kEnded)
            continue;
        endTouch = VelkoEngine::Vector3(finger.x, finger.y, 0.0f);
        if (touchCounter >= 0.2f)
            continue;
        const float dx = std::fabs(endTouch.x - startTouch.x);
        const float third = float(frame.width / 3);
        bool matched = false;
        // At 1200 wide a sideways swipe must cover more than 75 and less than 400 pixels.
        if (endTouch.x < startTouch.x - 75.0f && dx < third)
        {
            actions.swipeLeft = true;
            actions.swipeRight = false;
            matched = true;
        }
        if (endTouch.x > startTouch.x + 75.0f && dx < third)
        {
            actions.swipeLeft = false;
            actions.swipeRight = true;
            matched = true;
        }
        // A downward swipe stands the deer still: the razor hoof's rule.
        if (endTouch.y < startTouch.y - 100.0f)
        {
            // Runs after the sideways tests, so a diagonal swipe that also drops over 100 pixels
            // counts as downward.
            actions.swipeLeft = actions.swipeRight = false;
            matched = true;
        }
        if (!matched)
            continue;
        actions.swiped = true;
        if (!frame.isAttacking && !frame.isToad)
            ++actions.swipeSkills;
    }
}

void Controls::SkillButton(const Frame& frame, Actions& actions)
{
    if (frame.usingSwipe)
        return;
    for (const Finger& finger : frame.fingers)
    {
        if (!(finger.x > float((frame.width / 6) * 5) && finger.y > float(frame.height / 4) &&
              finger.y < float((frame.height / 5) * 3)))
            continue;
        // Any phase in the area presses, so a finger sliding in counts too; the latch then blocks
        // repeats until a finger lifts there.
        if (!didSkillButton)
        {
            didSkillButton = true;
            actions.skillButtonAlpha = 0.25f;
            ++actions.buttonSkills;
        }
        if (finger.phase == Phase::kEnded)
            didSkillButton = false;
    }
}

void Controls::Release(const Frame& frame, Actions& actions)
{
    const bool noFingers = frame.fingers.empty() && frame.moving;
    const bool oneElsewhere = frame.fingers.size() == 1 && frame.pointerX > float(frame.width / 3) && frame.moving;
    // An attack only delays the release: m_JoystickHeld stays set, so a later frame can still do
    // it.
    if (m_JoystickHeld && (noFingers || oneElsewhere) && !frame.isAttacking)
    {
        m_JoystickHeld = false;
        actions.joystickAlpha = 0.0f;
        actions.released = true;
        // Equal positions make Joystick report no heading from the next frame on.
        m_Knob = m_Ring;
    }
}

Actions Controls::Update(const Frame& frame)
{
    Actions actions;
    Joystick(frame, actions);
    JumpArea(frame, actions);
    Swipes(frame, actions);
    SkillButton(frame, actions);
    for (const Finger& finger : frame.fingers)
    {
        if (finger.phase == Phase::kBegan && finger.x > float((frame.width / 3) * 2) && finger.x < float((frame.width / 5) * 4) &&
            finger.y < float(frame.height / 4))
            actions.powerButtonAlpha = 0.25f;
    }
    Release(frame, actions);
    return actions;
}
} // namespace DeerTouch
