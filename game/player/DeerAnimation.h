#pragma once

#include <cstdint>
#include <optional>

// How the deer's picture is chosen each frame: idle, walk, run, push and jump
// frames from how it moves, and which way it faces. The frames themselves
// (textures) stay with the caller, which answers "is this frame showing?"
// and shows one; frames of one texture count as the same frame.
enum class DeerClip : uint8_t
{
    kIdle,
    kWalk,
    kPush,
    kRun,
    kJump,
    kMisc,
};

class DeerFrameCanvas
{
public:
    virtual ~DeerFrameCanvas() = default;
    virtual int32_t Length(DeerClip clip) const = 0;
    virtual bool Shows(DeerClip clip, int32_t index) const = 0;
    virtual void Show(DeerClip clip, int32_t index) = 0;
};

struct DeerAnimationInput
{
    float velocityX = 0.0f;
    float velocityY = 0.0f;
    bool grounded = false;
    bool onRamp = false;
    bool pushing = false;
    bool onIce = false;
};

class DeerAnimation
{
public:
    // Speed the controls run at ("getSpeed"); 0 until it arrives.
    float speed = 0.0f;
    int32_t deerType = 0;

    // One frame's locomotion. `suspended` while a one-shot frame shows (attack,
    // eating, lying): nothing is chosen and the speed counts as 0.
    // Returns the horizontal speed the splashes go by.
    float Step(const DeerAnimationInput& input, float dt, bool suspended, DeerFrameCanvas& canvas);

    // "resetJump": a new jump plays its frames from the first.
    void ResetJump() { m_JumpCounter = m_FallCounter = 0.0f; }
    // New frames (a stage change, the toad's time) start from their first.
    void Restart() { m_Counter = 0.0f; m_Index = 0; }

    bool IceAnimate() const { return m_IceAnimate; }
    float IdleTime() const { return m_IdleCounter; }

private:
    void Advance(DeerClip clip, float rate, float dt, DeerFrameCanvas& canvas);

    float m_Counter = 0.0f;
    int32_t m_Index = 0;
    float m_JumpCounter = 0.0f;
    float m_FallCounter = 0.0f;
    float m_IdleCounter = 0.0f;
    float m_OldSpeed = 0.0f;
    bool m_IceAnimate = false;
};

namespace DeerFacing
{
// The deer faces its way of travel by the sign of its local scale x; the
// texture faces right at positive scale. A parent's scale (a moving
// platform) is divided out so the deer keeps its world size. None when the
// scale stays (standing still, or already facing that way).
std::optional<float> ScaleX(float velocityX, float currentScaleX, float xScale, std::optional<float> parentScaleX);
} // namespace DeerFacing

// The water and sand splashes as the deer wades: each emitter plays while
// the deer stands in its surface and moves faster than 0.25, and the water
// splashes audibly twice a second. Entering or leaving a surface bursts its
// emitter and sounds once.
enum class DeerSurface : uint8_t
{
    kWater,
    kSand,
};

class DeerSplashes
{
public:
    struct Frame
    {
        bool waterPlays = false;
        bool sandPlays = false;
        bool waterSound = false;
    };
    // One frame at horizontal speed `speed`.
    Frame Step(float speed, float dt);
    void Enter(DeerSurface surface) { (surface == DeerSurface::kWater ? m_InWater : m_InSand) = true; }
    void Leave(DeerSurface surface) { (surface == DeerSurface::kWater ? m_InWater : m_InSand) = false; }
    bool InWater() const { return m_InWater; }
    bool InSand() const { return m_InSand; }

private:
    bool m_InWater = false;
    bool m_InSand = false;
    float m_Counter = 0.0f;
};

// The karma look: the deer's colour fades to red with dark karma, and a halo
// shows with light karma past 25.
struct KarmaLook
{
    float greenBlue;
    float haloAlpha;
};
KarmaLook KarmaLookFor(float darkKarma, float lightKarma);
