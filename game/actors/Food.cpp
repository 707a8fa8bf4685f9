// The kit's food pickup (the world's plants are another script).
#include "game/GameScripts.h"
#include "game/actors/ActorKitSupport.h"
#include "game/player/DeerScriptSupport.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Network/Network.h"
#include "scripting-api/Physics/Physics.h"

namespace FoodFile {
using namespace ActorKitSupport;

struct Food : VelkoEngine::TrellisBehaviour
{
    int32_t Health = 1;
    GameObject* Particles = nullptr;
    bool IsPoisoned = false;

    void OnTriggerEnter(Collider* other)
    {
        if (!Object::op_Implicit(other) || !TagIsDeer(ToText(other->get_tag())) || IsPoisoned)
            return;
        if (PlayerPrefs::GetInt(Text("isCarnivore")) != 0)
            return;
        BroadcastTo(other, "gotFood", Boxed<int32_t>(Health));
        BroadcastTo(other, "gotExp", Boxed<int32_t>(5));
        doDestroy();
    }
    void doDestroy()
    {
        const Vector3 at = get_transform()->position();
        if (InNetworkGame())
        {
            if (Object::op_Implicit(Particles))
                VelkoEngine::Network::Instantiate(Particles, at, VelkoEngine::Quaternion::Euler(0.0f, 0.0f, 0.0f), 0);
            VelkoEngine::Network::Destroy(get_gameObject());
            return;
        }
        if (Object::op_Implicit(Particles))
            InstantiateAt(Particles, at);
        Object::Destroy(get_gameObject());
    }
    void stoleFood() { doDestroy(); }
    void Update()
    {
        Transform* transform = get_transform();
        if (VelkoEngine::Physics::Raycast(transform->position(), transform->up() * -1.0f))
            return;
        if (InNetworkGame())
            VelkoEngine::Network::Destroy(get_gameObject());
        else
            Object::Destroy(get_gameObject());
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
