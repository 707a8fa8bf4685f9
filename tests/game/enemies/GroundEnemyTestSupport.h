#pragma once

#include <algorithm>
#include <vector>

#include "game/enemies/GroundEnemyBrain.h"
#include "game/world/terrain/WorldGenerator.h"

// Draws in the middle of every range (so the start's speed spread is 1) and
// a chosen patrol roll.
class MiddleRandom final : public GeneratorRandom
{
public:
    int32_t RangeInt(int32_t min, int32_t max) override { return std::clamp(roll, min, max - 1); }
    float RangeFloat(float min, float max) override { return (min + max) * 0.5f; }
    int32_t roll = 3;
};

// A walking animal's body on flat ground: a floor box from `groundLeft` to
// `groundRight` with its top at y 0; the body stands on it and moves as it
// is told, its velocity the last move over the frame's time.
class FlatGroundBody : public GroundEnemyBody
{
public:
    bool Grounded() override { return OverGround() && position.y <= 0.0f; }
    EnemyVector Velocity() override { return velocity; }
    EnemyVector Position() override { return position; }
    void SetDepth(float z) override { position.z = z; }
    void Move(float dx, float dy) override
    {
        position.x += dx;
        position.y = std::max(OverGround() ? 0.0f : -1e9f, position.y + dy);
        velocity = EnemyVector{dx / frameTime, dy / frameTime, 0.0f};
    }
    EnemyRayHit CastDown() override
    {
        EnemyRayHit hit;
        if (!OverGround())
            return hit;
        hit.hit = true;
        hit.distance = position.y + dropBelow;
        hit.tag = groundTag;
        hit.name = "ground";
        return hit;
    }
    EnemyRayHit CastSide(bool right) override
    {
        EnemyRayHit hit = obstacle;
        if (hit.hit)
            hit.distance = right ? obstacleX - position.x : position.x - obstacleX;
        if (hit.distance < 0.0f)
            hit.hit = false;
        return hit;
    }
    void Signal(Event event) override { events.push_back(event); }

    bool OverGround() const { return position.x >= groundLeft && position.x <= groundRight; }
    int Count(Event event) const { return static_cast<int>(std::count(events.begin(), events.end(), event)); }

    EnemyVector position;
    EnemyVector velocity;
    float frameTime = 1.0f / 60.0f;
    float groundLeft = -1000.0f;
    float groundRight = 1000.0f;
    float dropBelow = 0.5f;
    std::string groundTag = "terrain";
    EnemyRayHit obstacle;
    float obstacleX = 0.0f;
    std::vector<Event> events;
};
