#pragma once

#include <cstddef>
#include <functional>

#include "game/bosses/BossRoutine.h"

// The frame choice of a walking animal's animator: which picture of which
// set goes on its material this frame, from its velocity, whether it stands
// on the ground and the one-shot bite and idle animations. The component
// puts the pictures on the renderer; tests count them.
class EnemyFrameAnimator
{
public:
    enum class Set
    {
        kWalk,
        kRun,
        kJump,
        kAttack,
        kIdle,
    };

    struct Settings
    {
        float frameRate = 12.0f; // run and bite
        float walkFrameRate = 12.0f;
        float idleFrameRate = 8.0f;
        bool idleIsConstant = false;
        size_t walkCount = 0;
        size_t runCount = 0;
        size_t jumpCount = 0;
        size_t attackCount = 0;
        size_t idleCount = 0;
    };

    // Shows picture `index` of `set`. With `onlyIfDifferent` the picture is
    // not put on when it is the one shown already, and the answer is false.
    using Show = std::function<bool(Set set, size_t index, bool onlyIfDifferent)>;

    explicit EnemyFrameAnimator(const Settings& settings) : m_Settings(settings) {}

    // One frame, not frozen: `vx`, `vy` the controller's velocity.
    void Step(float dt, float vx, float vy, bool grounded, const Show& show);

    // "groundAttack", the component's coroutine: the bite's pictures play
    // once at the frame rate, for as long as they take.
    BossRoutine GroundAttack();
    // "doIdle": the idle pictures play once.
    void StartIdle();

    bool Attacking() const { return m_Attack; }
    bool Idling() const { return m_IdleMove; }

private:
    void Loop(Set set, size_t count, float increment, bool onlyIfDifferent, const Show& show);
    void Airborne(float dt, float vy, const Show& show);
    void Restart()
    {
        m_Counter = 0.0f;
        m_Index = 0;
    }

    Settings m_Settings;
    float m_Counter = 0.0f;
    size_t m_Index = 0;
    bool m_Attack = false;
    bool m_IdleMove = false;
    float m_IdleLeft = 0.0f;
    float m_JumpCounter = 0.0f;
    float m_FallCounter = 0.0f;
};
