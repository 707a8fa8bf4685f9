// A trinket that spins.
#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Math/Random.h"

namespace cubeSpinnerFile
{
using namespace WorldScripts;

struct cubeSpinner : VelkoEngine::TrellisBehaviour
{
    // Both speeds are in degrees a second. Start overwrites them, so values set beforehand do not
    // last.
    float ySpeed = 0.0f;
    float zSpeed = 0.0f;

    void Start()
    {
        const int32_t a = VelkoEngine::Random::Range(-180, 0);
        const int32_t b = VelkoEngine::Random::Range(-180, 0);
        transform()->set_eulerAngles(Vector3(0.0f, float(a), float(b)));
        // Drawn for each copy, so neighbours drift apart. The y range lies above the z range, so
        // the turn about y is the faster one.
        ySpeed = VelkoEngine::Random::Range(80.0f, 120.0f);
        zSpeed = VelkoEngine::Random::Range(40.0f, 80.0f);
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        Transform* transform = this->transform();
        // Scaled by frame time: a speed of 100 over 0.02 seconds adds 2 degrees.
        transform->set_eulerAngles(transform->eulerAngles() + Vector3(0.0f, ySpeed * dt, zSpeed * dt));
    }
};

const GameScript<cubeSpinner> s_CubeSpinner("cubeSpinner", [](auto& c) {
    c.Field("ySpeed", &cubeSpinner::ySpeed);
    c.Field("zSpeed", &cubeSpinner::zSpeed);
});
} // namespace cubeSpinnerFile
