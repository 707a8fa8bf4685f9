/*
 * Works out plate, platform and slide behaviour from plain numbers, leaving callers to move the
 * bodies. The plate goes through Step, Sink and then Update each frame until it arms again; the
 * other functions keep no state.
 */
#include "game/world/mechanisms/Traps.h"

#include <algorithm>
#include <cmath>

bool PressurePlateCycle::Step()
{
    if (!m_CanShoot)
        return false;
    m_CanShoot = false;
    return true;
}

float PressurePlateCycle::Update(float localY, float dt)
{
    if (m_GoingDown)
    {
        localY -= 3.0f * dt;
        if (localY < m_RestY - 0.5f)
        {
            m_GoingDown = false;
            m_GoingUp = true;
        }
    }
    // Tested apart from the sinking, so the frame that passes the bottom also takes the first
    // rising step.
    if (m_GoingUp)
    {
        localY += 0.25f * dt;
        if (localY > m_RestY)
        {
            localY = m_RestY;
            m_GoingUp = false;
            m_CanShoot = true;
        }
    }
    return localY;
}

bool PlatformTakesRider(float riderY, float platformY, bool canHappen, const std::string& tag)
{
    return riderY > platformY + 0.25f && canHappen && (tag == "Player" || tag == "invisible");
}

SlideVelocity HeldSlide(SlideVelocity v)
{
    v.x = std::clamp(v.x, -3.0f, 3.0f);
    if (v.y > 0.0f)
        v.y = 0.0f;
    return v;
}

bool BlockDustOn(bool isOn, SlideVelocity v)
{
    const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // At a speed of exactly 0.25 neither this test nor the next passes, and the block keeps its
    // present state.
    if (isOn && (speed < 0.25f || v.y < -0.5f))
        return false;
    if (!isOn && speed > 0.25f && v.y > -0.5f)
        return true;
    return isOn;
}
