/*
 * Times two hazards by frame steps: thorns that need a pause between hits, and a fire whose
 * shrinking starts with Douse and is then carried on by Update.
 */
#include "game/world/mechanisms/Hazards.h"

#include <algorithm>

void ThornVolume::Update(float dt)
{
    m_Counter += dt;
    if (m_Counter > 0.5f)
    {
        m_Counter = 0.0f;
        m_CanHurt = true;
    }
}

ThornVolume::Victim ThornVolume::Touch(const std::string& tag, const std::string& name)
{
    if (!m_CanHurt)
        return Victim::kNone;
    Victim victim = Victim::kNone;
    if (tag == "Player" || tag == "invisible")
        victim = Victim::kDeer;
    else if (name == "wolverine-boss(Clone)")
        victim = Victim::kBoss;
    else if (tag == "Enemy" || tag == "Friendly")
        victim = Victim::kAnimal;
    // Other colliders leave the thorns ready for the next touch. Restarting the counter makes the
    // half second run from this hit, not from the last rearm.
    if (victim != Victim::kNone)
    {
        m_CanHurt = false;
        m_Counter = 0.0f;
    }
    return victim;
}

bool Fire::Update(float dt)
{
    if (m_Out)
        return false;
    if (m_Dousing)
        m_GoTime += dt * 0.5f;
    if (m_GoTime > 1.0f)
    {
        m_Out = true;
        return true;
    }
    return false;
}

float Fire::Scale() const
{
    // The last step can overshoot: a go time of 1.02 gives 0 here, not -0.02.
    return 1.0f - std::clamp(m_GoTime, 0.0f, 1.0f);
}
