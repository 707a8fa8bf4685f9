// The realtime GI demonstration's light: it hangs at `from`, then at
// `moveAt` seconds after the level loaded glides to `to` over `moveTime`
// seconds, so the light the walls bounce onto the floor changes while the
// scene runs.
#include <algorithm>

#include "game/GameScripts.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Math/Vector.h"
#include "scripting-api/Transform/Transform.h"

using namespace VelkoEngine;

namespace
{
struct giDemoLight : TrellisBehaviour
{
    Vector3 from;
    Vector3 to;
    float moveAt = 1.0f;
    float moveTime = 0.5f;

    void Update()
    {
        const float t = moveTime > 0.0f ? std::clamp((Time::timeSinceLevelLoad() - moveAt) / moveTime, 0.0f, 1.0f)
                                        : (Time::timeSinceLevelLoad() >= moveAt ? 1.0f : 0.0f);
        transform()->set_position(Vector3(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t));
    }
};

const GameScript<giDemoLight> s_GIDemoLight("giDemoLight",
                                            [](auto& c)
                                            {
                                                c.Field("from", &giDemoLight::from);
                                                c.Field("to", &giDemoLight::to);
                                                c.Field("moveAt", &giDemoLight::moveAt);
                                                c.Field("moveTime", &giDemoLight::moveTime);
                                            });
} // namespace
