#pragma once

#include <algorithm>
#include <vector>

#include "game/enemies/GroundEnemyBrain.h"
#include "game/world/WorldGenerator.h"

constexpr float kBossStep = 1.0f / 60.0f;

// A boss's body over a floor at y 0 (or in the air, `flies`): it moves as it
// is told, its velocity the last move over the frame's time, and keeps the
// events it was told of.
template <class Body> struct BossFloorBody : Body
{
    using Event = typename Body::Event;
    EnemyVector Velocity() override { return velocity; }
    EnemyVector Position() override { return position; }
    void Move(float dx, float dy) override
    {
        position.x += dx;
        position.y = flies ? position.y + dy : std::max(0.0f, position.y + dy);
        velocity = EnemyVector{dx / kBossStep, dy / kBossStep, 0.0f};
    }
    void Signal(Event event) override { events.push_back(event); }
    int Count(Event event) const { return static_cast<int>(std::count(events.begin(), events.end(), event)); }
    bool OnFloor() const { return position.y <= 0.0f; }

    EnemyVector position;
    EnemyVector velocity;
    bool flies = false;
    std::vector<Event> events;
};

// Draws a chosen integer and the middle of every float range.
struct BossChosenRandom final : GeneratorRandom
{
    int32_t RangeInt(int32_t min, int32_t max) override { return std::clamp(choice, min, max - 1); }
    float RangeFloat(float min, float max) override { return (min + max) * 0.5f; }
    int32_t choice = 0;
};
