/*
 * Counts down the deer's air, its drowning hits and the bar's flash in one update per frame, and
 * separately gives an icicle its shake and its falling speed.
 */
#include "game/world/mechanisms/Oxygen.h"

#include <cmath>

void OxygenAir::Refill()
{
    m_Amount = kFull;
    m_OxygenCounter = 0.0f;
    m_HurtCounter = 0.0f;
}

bool OxygenAir::Update(float dt)
{
    m_OxygenCounter += dt;
    if (m_OxygenCounter > 5.0f)
    {
        m_Amount -= 1;
        m_OxygenCounter = 0.0f;
        if (m_Amount < 1)
            m_Amount = 0;
    }
    bool hit = false;
    // Tested after the air drops, so the hurt counter starts in the same frame that the last unit
    // goes.
    if (m_Amount < 1)
    {
        m_HurtCounter += dt;
        if (m_HurtCounter > 1.0f)
        {
            m_HurtCounter = 0.0f;
            hit = true;
        }
    }
    if (m_Amount >= 1)
    {
        // Holding the flash at 1 and heading down makes the first airless frame fade from full;
        // each sweep then takes about half a second.
        m_Flash = 1.0f;
        m_Increase = false;
    }
    else
    {
        m_Flash += (m_Increase ? 2.0f : -2.0f) * dt;
        if (m_Flash > 1.0f)
            m_Increase = false;
        else if (m_Flash <= 0.0f)
            m_Increase = true;
    }
    return hit;
}

float IcicleFall::Fall(float dt)
{
    m_VelocityY -= 50.0f * dt;
    m_Counter += dt;
    return m_VelocityY;
}

float IcicleFall::ShakeX(float origX, float time)
{
    return origX + std::sin(time * 30.0f) / 10.0f;
}
