#pragma once

#include <cstddef>
#include <functional>

// A resting elder figure: it lies still until the deer first comes near,
// stands up once, then plays its idle pictures with a 3 s pause between
// rounds. The component puts the pictures on its renderer.
class ElderFrames
{
public:
    enum class Set
    {
        kStand,
        kIdle,
    };
    using Show = std::function<void(Set set, size_t index)>;

    ElderFrames(size_t standCount, size_t idleCount, float frameRate)
        : m_StandCount(standCount), m_IdleCount(idleCount), m_FrameRate(frameRate)
    {
    }

    // The resting picture: the stand-up's first.
    void Start(const Show& show);
    // The deer (or the invisible deer) entered the trigger.
    void PlayerEntered();
    void Step(float dt, const Show& show);

    bool StandingUp() const { return m_StandUp; }
    bool Idling() const { return m_DoingIdle; }

private:
    // One picture step over a sequence of `count`; true when it ended.
    bool Advance(Set set, size_t count, float dt, const Show& show);

    size_t m_StandCount;
    size_t m_IdleCount;
    float m_FrameRate;
    bool m_StandUp = false;
    bool m_IsUp = false;
    bool m_DoingIdle = false;
    size_t m_Index = 0;
    float m_Counter = 0.0f;
    // The pause after an idle round; below 0 when none runs.
    float m_PauseLeft = -1.0f;
};

// The figure's fall: -1 a second while grounded, else 50 units a second
// squared faster downwards.
float ElderFallSpeed(float yVel, bool grounded, float dt);
