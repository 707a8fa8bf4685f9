// A projectile that spins about its depth axis.
#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"

namespace spinProjectileFile
{
using namespace WorldScripts;

// Each frame adds speed times the frame time to the z Euler angle and writes x and y back as they
// were read.
struct spinProjectile : VelkoEngine::TrellisBehaviour
{
    // In degrees per second: at 90 a full turn takes four seconds at any frame rate.
    float speed = 90.0f;

    void Update()
    {
        Transform* transform = this->transform();
        const Vector3 euler = transform->eulerAngles();
        transform->set_eulerAngles(Vector3(euler.x, euler.y, euler.z + speed * VelkoEngine::Time::deltaTime()));
    }
};

const GameScript<spinProjectile> s_Spin("spinProjectile", [](auto& c) { c.Field("speed", &spinProjectile::speed); });
} // namespace spinProjectileFile
