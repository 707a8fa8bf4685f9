// A growing plant carrying an optional platform on its top; with no ground
// under it, it goes (its platform stays).
#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"
#include "game/world/pickups/growingToadstool.h"
#include "scripting-api/Math/Random.h"
#include "scripting-api/Physics/Physics.h"

namespace growingPlantFile
{
using namespace WorldScripts;

struct growingPlant : growingToadstool
{
    Ref<GameObject> platform = nullptr;
    Ref<GameObject> targetPlatform = nullptr;
    VelkoEngine::RaycastHit hit{};

    void Start()
    {
        growingToadstool::Start();
        Transform* transform = this->transform();
        if (platform)
            targetPlatform = InstantiateAt(platform, transform->position() - Vector3(0.0f, 2.0f, 0.0f));
        Vector3 p = transform->position();
        p.z = VelkoEngine::Random::Range(-0.05f, 0.05f);
        transform->set_position(p);
        // No ground under it: the plant goes (its platform stays).
        if (!VelkoEngine::Physics::Raycast(transform->position(), transform->up() * -1.0f, hit))
            Object::Destroy(gameObject());
    }

    void Update()
    {
        growingToadstool::Update();
        if (!targetPlatform)
            return;
        Transform* transform = this->transform();
        Transform* carried = targetPlatform->transform();
        const Vector3 p = carried->position();
        carried->set_position(Vector3(p.x, transform->position().y + transform->localScale().y - 1.0f, p.z));
    }
};

const GameScript<growingPlant, growingToadstool> s_GrowingPlant("growingPlant", [](auto& c) {
    c.Field("platform", &growingPlant::platform);
    c.Field("targetPlatform", &growingPlant::targetPlatform);
    c.Field("hit", &growingPlant::hit);
});
} // namespace growingPlantFile
