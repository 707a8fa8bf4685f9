// The gameplay camera's shake: "startShaking" with seconds jolts the camera
// by a small random offset each frame for that long. The follow camera owns
// the position, so an offset is taken back only while the camera still
// stands where the shake left it.
#include <algorithm>

#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Math/Random.h"

namespace
{
using namespace WorldScripts;

struct camerashake : VelkoEngine::TrellisBehaviour
{
    float shakeAmount = 0.25f;
    float shakeTime = 0.0f;
    Vector3 applied;
    Vector3 placed;

    void startShaking(float seconds) { shakeTime = std::max(shakeTime, seconds); }

    void LateUpdate()
    {
        const bool still = applied.x == 0.0f && applied.y == 0.0f;
        if (shakeTime <= 0.0f && still)
            return;
        Transform* transform = get_transform();
        Vector3 position = transform->localPosition();
        if (position.x == placed.x && position.y == placed.y && position.z == placed.z)
            position = position - applied;
        applied = Vector3(0.0f, 0.0f, 0.0f);
        if (shakeTime > 0.0f)
        {
            shakeTime -= VelkoEngine::Time::deltaTime();
            applied = Vector3(VelkoEngine::Random::Range(-shakeAmount, shakeAmount),
                              VelkoEngine::Random::Range(-shakeAmount, shakeAmount), 0.0f);
        }
        placed = position + applied;
        transform->set_localPosition(placed);
    }
};

const GameScript<camerashake> s_CameraShake("camerashake", [](auto& c) {
    c.Field("shakeAmount", &camerashake::shakeAmount);
    c.template Method<&camerashake::startShaking>("startShaking");
});
} // namespace
