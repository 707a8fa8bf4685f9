// The kit's food pickup (the world's plants are another script).
#include "game/GameScripts.h"
#include "game/actors/ActorKitSupport.h"
#include "game/player/DeerScriptSupport.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Network/Network.h"
#include "scripting-api/Physics/Physics.h"

namespace FoodFile {
using namespace ActorKitSupport;

// Feeds a deer that touches it and then removes itself, with removal going through the network
// when a network game runs. Eating and stoleFood share doDestroy, which also spawns the particles.
// Separately, Update removes the food as soon as a ray cast downwards from it finds nothing.
struct Food : VelkoEngine::TrellisBehaviour
{
    int32_t Health = 1;
    Ref<GameObject> Particles = nullptr;
    bool IsPoisoned = false;

    void OnTriggerEnter(Ref<Collider> other)
    {
        if (!other || !TagIsDeer(ToText(other->tag())) || IsPoisoned)
            return;
        // A nonzero setting means the player leaves this food uneaten and in place.
        if (PlayerPrefs::GetInt(Text("isCarnivore")) != 0)
            return;
        // Both rewards go out before the food is destroyed: Health as the food value, and a fixed
        // 5 as experience.
        BroadcastTo(other, "gotFood", Boxed<int32_t>(Health));
        BroadcastTo(other, "gotExp", Boxed<int32_t>(5));
        doDestroy();
    }
    void doDestroy()
    {
        const Vector3 at = transform()->position();
        if (InNetworkGame())
        {
            if (Particles)
                VelkoEngine::Network::Instantiate(Particles, at, VelkoEngine::Quaternion::Euler(0.0f, 0.0f, 0.0f), 0);
            VelkoEngine::Network::Destroy(gameObject());
            // Leaving here keeps the local branch from spawning and destroying a second time.
            return;
        }
        if (Particles)
            InstantiateAt(Particles, at);
        Object::Destroy(gameObject());
    }
    void stoleFood() { doDestroy(); }
    void Update()
    {
        Transform* transform = this->transform();
        // The ray follows the object's own down axis, so a tilted food looks along its tilt.
        if (VelkoEngine::Physics::Raycast(transform->position(), transform->up() * -1.0f))
            return;
        // Bypasses doDestroy, so food that has lost its ground vanishes without particles.
        if (InNetworkGame())
            VelkoEngine::Network::Destroy(gameObject());
        else
            Object::Destroy(gameObject());
    }
};

const GameScript<Food> s_KitFood("Food", [](auto& c) {
    c.Field("Health", &Food::Health);
    c.Field("Particles", &Food::Particles);
    c.Field("IsPoisoned", &Food::IsPoisoned);
    c.template Method<&Food::doDestroy>("doDestroy");
    c.template Method<&Food::stoleFood>("stoleFood");
});
} // namespace FoodFile
