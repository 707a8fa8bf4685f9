#pragma once

#include <cstdint>
#include <vector>

#include "scripting-api/Math/Vector.h"

// The deer's touch controls, one frame at a time: a joystick placed where a
// finger lands in the lower left, a jump area at the lower right, the skill
// as a button above it or as a swipe, and the power button's feedback.
// Positions are pixels from the bottom left; the joystick's two parts are
// kept in screen fractions, as the GUI textures showing them are placed.
namespace DeerTouch
{
enum class Phase : uint8_t
{
    kBegan,
    kMoved,
    kStationary,
    kEnded,
    kCanceled,
};

struct Finger
{
    float x = 0.0f;
    float y = 0.0f;
    Phase phase = Phase::kBegan;
};

struct Point
{
    float x = 0.0f;
    float y = 0.0f;
};

struct Frame
{
    int32_t width = 0;
    int32_t height = 0;
    float dt = 0.0f;
    std::vector<Finger> fingers;
    // The pointer, as the mouse emulation follows the first finger.
    float pointerX = 0.0f;
    bool usingSwipe = true;
    bool isAttacking = false;
    bool isToad = false;
    // The deer's horizontal target is not 0.
    bool moving = false;
};

enum class Heading : uint8_t
{
    kNone,
    kLeft,
    kRight,
};

// What the frame asks of the deer, applied in the order of the fields.
struct Actions
{
    // The joystick's knob against its ring.
    Heading heading = Heading::kNone;
    int32_t jumpPresses = 0;
    // A jump finger lifted: the held rise ends.
    bool jumpReleased = false;
    // A swipe set the direction flags (the speed stays).
    bool swiped = false;
    bool swipeLeft = false;
    bool swipeRight = false;
    // Skill presses from swipes (checked against attacking and the toad)
    // and from the skill button (not checked).
    int32_t swipeSkills = 0;
    int32_t buttonSkills = 0;
    // Alphas to show (0.25 when touched); a negative value leaves it.
    float joystickAlpha = -1.0f;
    float jumpButtonAlpha = -1.0f;
    float skillButtonAlpha = -1.0f;
    float powerButtonAlpha = -1.0f;
    // Every finger left the joystick: stop and put the knob back. Only a
    // joystick a finger placed is released, so keys and a controller keep
    // their own stop.
    bool released = false;
};

class Controls
{
public:
    // The swipe: its timer, where it began and where it ended (pixels).
    float touchCounter = 0.0f;
    VelkoEngine::Vector3 startTouch;
    VelkoEngine::Vector3 endTouch;
    // The skill button is held: one skill a press.
    bool didSkillButton = false;

    void SetJoystick(Point ring, Point knob)
    {
        m_Ring = ring;
        m_Knob = knob;
    }
    Point Ring() const { return m_Ring; }
    Point Knob() const { return m_Knob; }
    float SwipeCounter() const { return touchCounter; }
    // Without control the swipe timer stands where no swipe counts.
    void LoseControl() { touchCounter = 0.3f; }

    // The touch steps of one frame with no controller attached.
    Actions Update(const Frame& frame);

private:
    void Joystick(const Frame& frame, Actions& actions);
    void JumpArea(const Frame& frame, Actions& actions) const;
    void Swipes(const Frame& frame, Actions& actions);
    void SkillButton(const Frame& frame, Actions& actions);
    void Release(const Frame& frame, Actions& actions);

    Point m_Ring;
    Point m_Knob;
    // A finger placed the joystick since it was last put back.
    bool m_JoystickHeld = false;
};
} // namespace DeerTouch
