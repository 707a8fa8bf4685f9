/*
 * Plays a stand-up sequence once and then idle rounds, handing each picture to a callback. Step
 * drives it; after a round it stays still until ResetIdle is called.
 */
#include "game/enemies/ElderFigure.h"

namespace
{
constexpr float kGravity = 50.0f;
} // namespace

void ElderFrames::Start(const Show& show)
{
    if (m_StandCount > 0)
        show(Set::kStand, 0);
}

void ElderFrames::PlayerEntered()
{
    if (m_IsUp)
        return;
    m_StandUp = m_IsUp = true;
}

// Shows at most one picture a call. At 10 pictures a second and dt 0.05 the counter runs 0.5, 1.0,
// 1.5, so picture 0 comes on the first call and picture 1 on the third. An empty set ends at once.
bool ElderFrames::Advance(Set set, size_t count, float dt, const Show& show)
{
    m_Counter += dt * m_FrameRate;
    if (m_Counter > static_cast<float>(m_Index) && m_Index < count)
    {
        show(set, m_Index);
        ++m_Index;
    }
    return m_Index >= count;
}

void ElderFrames::Step(float dt, const Show& show)
{
    // One sequence a frame: the last stand-up picture stays for a frame
    // before the idle round starts.
    if (m_StandUp)
    {
        if (Advance(Set::kStand, m_StandCount, dt, show))
        {
            m_StandUp = false;
            m_DoingIdle = true;
            m_Index = 0;
            m_Counter = 0.0f;
        }
    }
    else if (m_DoingIdle && Advance(Set::kIdle, m_IdleCount, dt, show))
    {
        m_DoingIdle = false;
        m_RoundEnded = true;
    }
}

void ElderFrames::ResetIdle()
{
    m_DoingIdle = true;
    m_Index = 0;
    m_Counter = 0.0f;
}

float ElderFallSpeed(float yVel, bool grounded, float dt)
{
    return grounded ? -1.0f : yVel - kGravity * dt;
}
