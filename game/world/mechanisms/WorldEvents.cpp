/*
 * Computes the results of a switch trigger and of melting ice, leaving callers to apply them to
 * their objects.
 */
#include "game/world/mechanisms/WorldEvents.h"

bool SwitchedActive(bool active, bool activateOnEnter, bool deactivateOnEnter)
{
    if (activateOnEnter)
        active = true;
    if (deactivateOnEnter)
        active = false;
    return active;
}

float MeltAlpha(float alpha, float dt, bool& gone)
{
    alpha -= 0.5f * dt;
    gone = alpha <= 0.0f;
    return alpha;
}
