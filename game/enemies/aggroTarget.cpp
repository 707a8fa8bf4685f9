// The sight trigger an enemy is assembled with: it names the targets that enter
// it, by the kinds of animal it is set to see.
#include <memory>

#include "game/GameScripts.h"
#include "game/enemies/EnemyRules.h"
#include "game/enemies/EnemyScriptSupport.h"

namespace aggroTargetFile {
using namespace EnemyScripts;

VelkoEngine::Collider* ColliderOf(VelkoEngine::Component* owner)
{
    return EngineComponent<Collider>(owner, "Collider");
}

// The kinds it sees are its stored flags.
struct aggroTarget : VelkoEngine::TrellisBehaviour, AggroFlags
{
    std::unique_ptr<AggroSight> sight;

    AggroSight& Sight()
    {
        if (!sight)
            sight = std::make_unique<AggroSight>(static_cast<const AggroFlags&>(*this));
        return *sight;
    }

    // Blind for its first seconds: what enters then is never seen, even
    // if it stays inside; it must leave and come back.
    ScriptEnumerator* Start() { return RunRoutine(Sight().Start()); }

    void OnTriggerEnter(Collider* other)
    {
        if (!Exists(other))
            return;
        GameObject* entering = other->gameObject();
        const AggroDecision decision = Sight().Enter(TagOf(entering), NameOf(entering));
        if (decision.passThrough)
        {
            Transform* parent = transform()->parent();
            Collider* body = Exists(parent) ? ColliderOf(parent) : nullptr;
            if (Exists(body) && !VelkoEngine::Object::op_Equality(other, body))
                VelkoEngine::Physics::IgnoreCollision(other, body);
        }
        for (int32_t i = 0; i < decision.newTargets; ++i)
            SendUpwards(this, "newTarget", entering);
        if (decision.instantAttack)
            SendUpwards(this, "instantAttack");
    }
};

const GameScript<aggroTarget> s_AggroTarget("aggroTarget", [](auto& c) {
    c.Field("player", &AggroFlags::player);
    c.Field("mountainLion", &AggroFlags::mountainLion);
    c.Field("fox", &AggroFlags::fox);
    c.Field("porcupine", &AggroFlags::porcupine);
    c.Field("wolf", &AggroFlags::wolf);
    c.Field("hunter", &AggroFlags::hunter);
    c.Field("bear", &AggroFlags::bear);
    c.Field("snake", &AggroFlags::snake);
    c.Field("spider", &AggroFlags::spider);
    c.Field("warthog", &AggroFlags::warthog);
    c.Field("ghost", &AggroFlags::ghost);
    c.Field("skunk", &AggroFlags::skunk);
    c.Field("deer", &AggroFlags::deer);
    c.Field("elk", &AggroFlags::elk);
    c.Field("friendly", &AggroFlags::friendly);
    c.Field("attackInstantly", &AggroFlags::attackInstantly);
    c.Field("ignoreEnemyPhysics", &AggroFlags::ignoreEnemyPhysics);
});
} // namespace aggroTargetFile
