#pragma once

#include <cstddef>
#include <functional>

// A resting elder figure: it lies still until the deer first comes near,
// stands up once, then plays its idle pictures with a 3 s pause between
// rounds. The component puts the pictures on its renderer and waits out the
// pause (its `resetIdle` coroutine).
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
    // True once after an idle round ended: the pause starts.
    bool TakeRoundEnd()
    {
        const bool ended = m_RoundEnded;
        m_RoundEnded = false;
        return ended;
    }
    // After the pause: the idle round again from its first picture.
    void ResetIdle();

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
    bool m_RoundEnded = false;
};

// The pause between idle rounds.
constexpr float kElderIdlePause = 3.0f;

// The figure's fall: -1 a second while grounded, else 50 units a second
// squared faster downwards.
float ElderFallSpeed(float yVel, bool grounded, float dt);
