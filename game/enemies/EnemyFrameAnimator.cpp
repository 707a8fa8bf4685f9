/*
 * Picks one picture a frame by priority: bite, one-shot idle, airborne, then standing, walking or
 * running by speed. The looping sets share one counter and index, so Restart is called when a
 * one-shot begins or ends, while jumps keep counters of their own.
 */
#include "game/enemies/EnemyFrameAnimator.h"

#include <cmath>

BossRoutine EnemyFrameAnimator::GroundAttack()
{
    m_Attack = true;
    m_IdleMove = false;
    Restart();
    // Six pictures at 12 a second hold the bite for 0.5 s.
    const float length = m_Settings.frameRate > 0.0f ? static_cast<float>(m_Settings.attackCount) / m_Settings.frameRate : 0.0f;
    // Without pictures the bite ends at once.
    if (length > 0.0f)
        co_yield length;
    m_Attack = false;
    Restart();
}

void EnemyFrameAnimator::StartIdle()
{
    if (m_Settings.idleIsConstant)
        return;
    m_IdleMove = true;
    m_Attack = false;
    Restart();
    m_IdleLeft = m_Settings.idleFrameRate > 0.0f ? static_cast<float>(m_Settings.idleCount) / m_Settings.idleFrameRate : 0.0f;
    if (m_IdleLeft <= 0.0f)
        m_IdleMove = false;
}

// The index moves on only when the picture was put on, or when repeats are allowed. An empty set
// shows nothing, since the counter is never below a length of 0.
void EnemyFrameAnimator::Loop(Set set, size_t count, float increment, bool onlyIfDifferent, const Show& show)
{
    m_Counter += increment;
    const float length = static_cast<float>(count);
    if (m_Counter < length && m_Counter > static_cast<float>(m_Index))
    {
        if (show(set, m_Index, onlyIfDifferent) || !onlyIfDifferent)
            ++m_Index;
    }
    if (m_Counter > length)
        Restart();
}

void EnemyFrameAnimator::Airborne(float dt, float vy, const Show& show)
{
    // Jump pictures hold the last one shown: the first half rising, the
    // second half falling.
    const size_t half = m_Settings.jumpCount / 2;
    if (vy > 2.0f)
    {
        m_JumpCounter += dt * 12.0f;
        const size_t frame = static_cast<size_t>(std::floor(m_JumpCounter));
        if (frame < half)
            show(Set::kJump, frame, false);
    }
    else if (vy < -2.0f)
    {
        m_FallCounter += dt * 12.0f;
        const size_t frame = static_cast<size_t>(std::floor(m_FallCounter));
        if (frame < half)
            show(Set::kJump, frame + half, false);
    }
}

void EnemyFrameAnimator::Step(float dt, float vx, float vy, bool grounded, const Show& show)
{
    if (m_IdleMove)
    {
        m_IdleLeft -= dt;
        if (m_IdleLeft <= 0.0f)
        {
            m_IdleMove = false;
            Restart();
        }
    }
    if (m_Attack)
    {
        Loop(Set::kAttack, m_Settings.attackCount, dt * m_Settings.frameRate, true, show);
        return;
    }
    if (m_IdleMove)
    {
        Loop(Set::kIdle, m_Settings.idleCount, dt * m_Settings.idleFrameRate, false, show);
        return;
    }
    if (!grounded)
    {
        Airborne(dt, vy, show);
        return;
    }
    // Landing rewinds both halves for the next jump.
    m_JumpCounter = m_FallCounter = 0.0f;
    // Playback follows speed: walking at 4 and running at 8 both give a factor of 1. Speeds up to
    // 0.5, and exactly 6, keep the current picture.
    const float s = std::fabs(vx);
    if (s == 0.0f)
    {
        if (m_Settings.idleIsConstant)
            Loop(Set::kIdle, m_Settings.idleCount, dt * m_Settings.idleFrameRate, false, show);
        else if (m_Settings.idleCount > 0)
            show(Set::kIdle, 0, false);
    }
    else if (s > 0.5f && s < 6.0f)
        Loop(Set::kWalk, m_Settings.walkCount, (s * 0.125f + 0.5f) * dt * m_Settings.walkFrameRate, false, show);
    else if (s > 6.0f)
        Loop(Set::kRun, m_Settings.runCount, s * dt * m_Settings.frameRate * 0.125f, true, show);
}
