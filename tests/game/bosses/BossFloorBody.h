#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "game/bosses/BossRoutine.h"
#include "game/enemies/GroundEnemyBrain.h"
#include "game/world/terrain/WorldGenerator.h"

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

// Runs a brain's routines as the engine runs a script's coroutines: one
// started goes at once to its first wait, and goes on in the first frame
// (after the brain's update) whose time is the wait's length later.
class BossRoutineClock
{
public:
    void Start(BossRoutine routine)
    {
        if (routine.Resume())
            m_Waiting.push_back({m_Now + routine.Wait(), m_Frame, std::move(routine)});
    }
    // The end of a frame of `dt` seconds: the routines due go on.
    void EndFrame(float dt)
    {
        std::vector<Waiting> due;
        for (auto it = m_Waiting.begin(); it != m_Waiting.end();)
        {
            if (it->at <= m_Now + 1e-6 && it->frame < m_Frame)
            {
                due.push_back(std::move(*it));
                it = m_Waiting.erase(it);
            }
            else
            {
                ++it;
            }
        }
        std::stable_sort(due.begin(), due.end(), [](const Waiting& a, const Waiting& b) { return a.at < b.at; });
        for (Waiting& waiting : due)
            if (waiting.routine.Resume())
                m_Waiting.push_back({m_Now + waiting.routine.Wait(), m_Frame, std::move(waiting.routine)});
        m_Now += dt;
        ++m_Frame;
    }
    bool Idle() const { return m_Waiting.empty(); }

private:
    struct Waiting
    {
        double at;
        long frame;
        BossRoutine routine;
    };
    double m_Now = 0.0;
    long m_Frame = 0;
    std::vector<Waiting> m_Waiting;
};
