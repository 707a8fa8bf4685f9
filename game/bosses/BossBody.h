#pragma once

#include "game/enemies/GroundEnemyBrain.h"

// What a boss's brain reads and moves of its object: where it is, how fast
// it goes, a move; a walking boss also asks whether it stands on ground.
class BossMover
{
public:
    virtual ~BossMover() = default;
    virtual EnemyVector Velocity() = 0;
    virtual EnemyVector Position() = 0;
    virtual void Move(float dx, float dy) = 0;
};

class BossWalker : public BossMover
{
public:
    virtual bool Grounded() = 0;
};
