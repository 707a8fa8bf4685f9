// The navigation demonstration: agents in rows at the front of the floor
// walk to rows of places at its back, through a wall with two openings (a
// moving obstacle in one of them), then across a gap: over an off-mesh link,
// a narrow land bridge or a bridge of two ramps. The script says when all
// have reached their places, and counts agents found in a wall and pairs of
// agents closer than 0.2 m (their bodies are 0.7 m wide).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "Platform/Trellis/TrellisGCAllocator.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Math/Vector.h"
#include "scripting-api/Navigation/NavMeshAgent.h"
#include "scripting-api/Transform/Transform.h"

using namespace VelkoEngine;

namespace
{
using TransformArray = Trellis::ScriptArrayOf<Transform*>;

struct navDemo : TrellisBehaviour
{
    GameObject* frontAgent = nullptr;
    GameObject* backAgent = nullptr;
    Ref<Transform> obstacle = nullptr;
    // Unit cubes scaled to the walls' sizes.
    TransformArray* walls = nullptr;
    int32_t count = 200;
    // The starts and the places: rows of `perRow` across the floor from the
    // corners, `spacing` apart, `rowSpacing` between rows.
    Vector3 frontCorner{-17.1f, 0.0f, -15.0f};
    Vector3 backCorner{-17.1f, 0.0f, 19.5f};
    int32_t perRow = 20;
    float spacing = 1.8f;
    float rowSpacing = 0.8f;
    float obstacleFrom = 4.0f;
    float obstacleTo = 8.0f;

    struct Walker
    {
        Transform* transform;
        NavMeshAgent* agent;
        Vector3 goal;
        bool reached = false;
    };
    std::vector<Walker, Trellis::gc_allocator<Walker>> walkers;
    int reached = 0;
    int inWalls = 0;
    int overlapping = 0;
    float closest = 1e9f;
    bool told = false;

    Vector3 Place(const Vector3& corner, int slot) const
    {
        const int n = std::max(1, int(perRow));
        return Vector3(corner.x + spacing * float(slot % n), corner.y, corner.z + rowSpacing * float(slot / n));
    }

    void Start()
    {
        for (int i = 0; i < count; ++i)
        {
            // Blue and red alternate, for the eye.
            GameObject* made = WorldScripts::InstantiateAt(i % 2 == 0 ? frontAgent : backAgent, Place(frontCorner, i));
            Ref agent = WorldScripts::ComponentOf<NavMeshAgent>(made, "NavMeshAgent");
            if (!agent)
                continue;
            const Vector3 goal = Place(backCorner, i);
            agent->SetDestination(goal);
            walkers.push_back({made->transform(), agent, goal});
        }
        char line[96];
        std::snprintf(line, sizeof(line), "navDemo: %d agents set off", int(walkers.size()));
        WorldScripts::Print(line);
    }

    // Moves for two seconds, stands for two: standing, it is cut out of the mesh.
    void MoveObstacle()
    {
        if (!obstacle)
            return;
        const float t = std::fmod(Time::timeSinceLevelLoad(), 8.0f);
        float share = t < 2.0f ? t / 2.0f : t < 4.0f ? 1.0f : t < 6.0f ? 1.0f - (t - 4.0f) / 2.0f : 0.0f;
        share = share * share * (3.0f - 2.0f * share);
        Vector3 at = obstacle->position();
        at.x = obstacleFrom + (obstacleTo - obstacleFrom) * share;
        obstacle->set_position(at);
    }

    bool InAWall(const Vector3& p) const
    {
        if (walls == nullptr)
            return false;
        for (int w = 0; w < int(walls->Length()); ++w)
        {
            Ref<Transform> wall = walls->Data()[w];
            if (!wall)
                continue;
            const Vector3 c = wall->position(), s = wall->localScale();
            if (std::fabs(p.x - c.x) < s.x * 0.5f && std::fabs(p.z - c.z) < s.z * 0.5f)
                return true;
        }
        return false;
    }

    void Update()
    {
        MoveObstacle();
        for (Walker& w : walkers)
        {
            const Vector3 p = w.transform->position();
            if (!w.reached && std::hypot(p.x - w.goal.x, p.z - w.goal.z) < 0.5f)
            {
                w.reached = true;
                ++reached;
            }
            inWalls += InAWall(p) ? 1 : 0;
        }
        for (size_t i = 0; i < walkers.size(); ++i)
        {
            const Vector3 a = walkers[i].transform->position();
            for (size_t j = i + 1; j < walkers.size(); ++j)
            {
                const Vector3 b = walkers[j].transform->position();
                if (std::fabs(a.y - b.y) > 1.0f)
                    continue;
                const float d = std::hypot(a.x - b.x, a.z - b.z);
                closest = std::min(closest, d);
                overlapping += d < 0.2f ? 1 : 0;
            }
        }
        char line[160];
        if (!told && !walkers.empty() && reached == int(walkers.size()))
        {
            told = true;
            std::snprintf(line, sizeof(line), "navDemo: all %d agents reached their goals after %.1f s", reached,
                          double(Time::timeSinceLevelLoad()));
            WorldScripts::Print(line);
        }
        if (Time::frameCount() % 300 == 0)
        {
            std::snprintf(line, sizeof(line), "navDemo: %d of %d reached, agent frames in walls %d, pair frames closer than 0.2 m %d, closest %.2f m",
                          reached, int(walkers.size()), inWalls, overlapping, double(closest));
            WorldScripts::Print(line);
        }
    }
};

const GameScript<navDemo> s_NavDemo("navDemo", [](auto& c) {
    c.Field("frontAgent", &navDemo::frontAgent);
    c.Field("backAgent", &navDemo::backAgent);
    c.Field("obstacle", &navDemo::obstacle);
    c.Field("walls", &navDemo::walls);
    c.Field("count", &navDemo::count);
    c.Field("frontCorner", &navDemo::frontCorner);
    c.Field("backCorner", &navDemo::backCorner);
    c.Field("perRow", &navDemo::perRow);
    c.Field("spacing", &navDemo::spacing);
    c.Field("rowSpacing", &navDemo::rowSpacing);
    c.Field("obstacleFrom", &navDemo::obstacleFrom);
    c.Field("obstacleTo", &navDemo::obstacleTo);
});
} // namespace
