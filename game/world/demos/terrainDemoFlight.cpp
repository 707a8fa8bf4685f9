// The terrain demonstration's camera: flies a slow circle over the hills,
// always looking at what it follows (the rolling ball), or at the centre.
#include <cmath>
#include <cstdio>

#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Math/Vector.h"
#include "scripting-api/Transform/Transform.h"

using namespace VelkoEngine;

namespace
{
struct terrainDemoFlight : TrellisBehaviour
{
    Ref<Transform> target = nullptr;
    Vector3 centre;
    float radius = 60.0f;
    float height = 40.0f;
    // Radians a second.
    float speed = 0.15f;
    float startAngle = 0.0f;

    void LateUpdate()
    {
        const float angle = startAngle + speed * Time::timeSinceLevelLoad();
        Transform* own = transform();
        const Vector3 aim = target ? target->position() : centre;
        own->set_position(Vector3(aim.x + radius * std::cos(angle), aim.y + height, aim.z + radius * std::sin(angle)));
        own->LookAt(aim, Vector3(0.0f, 1.0f, 0.0f));
        // Once a second, where the followed object is.
        if (Time::frameCount() % 60 == 0 && target)
        {
            char line[96];
            std::snprintf(line, sizeof(line), "terrainDemo: the ball at %.1f %.1f %.1f", aim.x, aim.y, aim.z);
            WorldScripts::Print(line);
        }
    }
};

const GameScript<terrainDemoFlight> s_TerrainDemoFlight("terrainDemoFlight", [](auto& c) {
    c.Field("target", &terrainDemoFlight::target);
    c.Field("centre", &terrainDemoFlight::centre);
    c.Field("radius", &terrainDemoFlight::radius);
    c.Field("height", &terrainDemoFlight::height);
    c.Field("speed", &terrainDemoFlight::speed);
    c.Field("startAngle", &terrainDemoFlight::startAngle);
});
} // namespace
