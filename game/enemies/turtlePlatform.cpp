// The saddle on the tortoise's back, a free object kept where the tortoise
// is; the deer standing on it (its child) rides when it next enters the
// tortoise's trigger, and has dismounted when it enters it again unparented.
#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"

namespace turtlePlatformFile {
using namespace EnemyScripts;
using VelkoEngine::Collider;

struct turtlePlatform : VelkoEngine::TrellisBehaviour
{
    GameObject* platform = nullptr;

    GameObject* target = nullptr;
    bool isRiding = false;

    void Start()
    {
        if (Exists(platform))
            platform->get_transform()->set_parent(nullptr);
    }

    void Update()
    {
        if (Exists(platform))
            platform->get_transform()->set_position(get_transform()->position());
    }

    void OnTriggerEnter(Collider* other)
    {
        if (!EnteredByDeer(other))
            return;
        target = other->get_gameObject();
        Transform* parent = target->get_transform()->parent();
        if (Exists(parent) && Exists(platform) && VelkoEngine::Object::op_Equality(parent, platform->get_transform()) && !isRiding)
        {
            isRiding = true;
            Broadcast(get_gameObject(), "gotRide", target);
        }
        if (!Exists(target->get_transform()->parent()) && isRiding)
        {
            isRiding = false;
            Broadcast(get_gameObject(), "lostRide");
        }
    }
};

const GameScript<turtlePlatform> s_TurtlePlatform("turtlePlatform", [](auto& c) { c.Field("platform", &turtlePlatform::platform); });
} // namespace turtlePlatformFile
