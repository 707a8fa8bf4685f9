/*
 * Works out the moves and timers of pickups, bees and the vine's platform from plain numbers,
 * leaving the moving of objects to the caller.
 */
#include "game/world/pickups/Pickups.h"

#include <algorithm>
#include <cmath>

namespace
{
float PickupLerp(float from, float to, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return from + (to - from) * t;
}
} // namespace

PickupMove PickupFlight::Step(float deltaTime)
{
    goTime += 2.0f * deltaTime;
    velY += -40.0f * deltaTime;
    // velY has already taken this frame's fall: thrown up at 10 with a frame of 0.02 s, it is 9.2
    // here and the move is 0.184.
    return {PickupLerp(velX, 0.0f, goTime) * deltaTime, velY * deltaTime};
}

PickupMove BeeSwarm::Idle(float deltaTime, float swarmY, float playerY, bool& dies)
{
    deathCounter += deltaTime;
    float rise = 0.0f;
    if (playerY > swarmY + 0.5f)
        rise = 1.0f;
    else if (playerY < swarmY - 0.5f)
        rise = -1.0f;
    dies = deathCounter > 10.0f;
    return {3.0f * deltaTime, rise * deltaTime};
}

PickupMove BeeSwarm::Attack(float deltaTime, float dx, float dy)
{
    hurtCounter += deltaTime;
    if (hurtCounter > 0.5f)
    {
        canHurt = true;
        hurtCounter = 0.0f;
    }
    const float length = std::sqrt(dx * dx + dy * dy);
    // On top of the target there is no direction to take, and the division below would meet zero.
    // The sting clock has run by then.
    if (length <= 0.00001f)
        return {};
    const float step = 5.0f * deltaTime / length;
    return {dx * step, dy * step};
}

void BeeSwarm::Aggro()
{
    deathCounter = 0.0f;
    isAggro = true;
}

bool BeeSwarm::Sting()
{
    if (!canHurt)
        return false;
    canHurt = false;
    hurtCounter = 0.0f;
    ++damageCounter;
    return true;
}

float VinePlatformY(float origY, float goTime)
{
    return PickupLerp(origY, origY + 6.5f, goTime);
}
