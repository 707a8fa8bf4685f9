// The saddle on the tortoise's back, a free object kept where the tortoise
// is; the deer standing on it (its child) rides when it next enters the
// tortoise's trigger, and has dismounted when it enters it again unparented.
#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"

namespace turtlePlatformFile {
using namespace EnemyScripts;

struct turtlePlatform : VelkoEngine::TrellisBehaviour
{
    GameObject* platform = nullptr;

    GameObject* target = nullptr;
    bool isRiding = false;

    void Start()
    {
        if (Exists(platform))
            platform->transform()->set_parent(nullptr);
    }

    void Update()
    {
        if (Exists(platform))
            platform->transform()->set_position(transform()->position());
    }

    void OnTriggerEnter(Collider* other)
    {
        if (!EnteredByDeer(other))
            return;
        target = other->gameObject();
        Transform* parent = target->transform()->parent();
        if (Exists(parent) && Exists(platform) && VelkoEngine::Object::op_Equality(parent, platform->transform()) && !isRiding)
        {
            isRiding = true;
            Broadcast(gameObject(), "gotRide", target);
        }
        if (!Exists(target->transform()->parent()) && isRiding)
        {
            isRiding = false;
            Broadcast(gameObject(), "lostRide");
        }
    }
};

const GameScript<turtlePlatform> s_TurtlePlatform("turtlePlatform", [](auto& c) { c.Field("platform", &turtlePlatform::platform); });
} // namespace turtlePlatformFile
