// A guard against what fell out of the world: an object with nothing
// under it is removed.
#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Physics/Physics.h"

namespace checkForDestroyFile
{
using namespace WorldScripts;

struct checkForDestroy : VelkoEngine::TrellisBehaviour
{
    bool destroyParent = false;
    float counter = 0.0f;
    VelkoEngine::RaycastHit hit{};

    void Update()
    {
        counter += VelkoEngine::Time::deltaTime();
        if (counter <= 3.0f)
            return;
        counter = 0.0f;
        Transform* transform = this->transform();
        // Nothing under it, however far: it fell out of the world.
        if (VelkoEngine::Physics::Raycast(transform->position(), transform->up() * -1.0f, hit))
            return;
        Ref<Transform> parent = transform->parent();
        if (destroyParent && parent)
            Object::Destroy(parent->gameObject());
        else
            Object::Destroy(gameObject());
    }
};

const GameScript<checkForDestroy> s_CheckForDestroy("checkForDestroy", [](auto& c) {
    c.Field("destroyParent", &checkForDestroy::destroyParent);
    c.Field("counter", &checkForDestroy::counter);
});
} // namespace checkForDestroyFile
