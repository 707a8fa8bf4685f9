#pragma once

#include <cstdint>

// The rules of what the world drops: a pickup's pop-out flight, the bee
// swarm's flight and stings, and the vine's rising platform. The scripts
// move their objects by what these give.
struct PickupMove
{
    float x = 0.0f;
    float y = 0.0f;
};

// A pickup pops out at (vx, vy), falls under -40 units/s^2 and loses its
// sideways drift within half a second.
struct PickupFlight
{
    float velX = 0.0f;
    float velY = 0.0f;
    float goTime = 0.0f;

    // The controller's move for one frame of `deltaTime`.
    PickupMove Step(float deltaTime);
};

// A friendly bee swarm: idle it flies right with the deer's height and
// dies after 10 s; once it has an enemy it chases it, stings twice a second
// and dies after more than 10 stings.
struct BeeSwarm
{
    static constexpr float kIdleRadius = 10.0f;
    static constexpr float kAttackRadius = 0.4f;

    bool isAggro = false;
    float hurtCounter = 0.0f;
    bool canHurt = true;
    int32_t damageCounter = 0;
    float deathCounter = 0.0f;

    // One idle frame: the move towards the right at the deer's height, and
    // whether the swarm's end starts.
    PickupMove Idle(float deltaTime, float swarmY, float playerY, bool& dies);
    // One attacking frame: the sting clock, and the move of 5 units a second
    // along (dx, dy) to the target.
    PickupMove Attack(float deltaTime, float dx, float dy);
    // An enemy entered while idle.
    void Aggro();
    // An enemy in the trigger: whether it is stung now.
    bool Sting();
    // Over ten stings dealt.
    bool Spent() const { return damageCounter > 10; }
};

// The vine's platform: it rises 6.5 units in 5.1 seconds, then stays.
float VinePlatformY(float origY, float goTime);
