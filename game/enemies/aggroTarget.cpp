// The sight trigger an enemy is assembled with: it names the targets that enter
// it, by the kinds of animal it is set to see.
#include <memory>

#include "game/GameScripts.h"
#include "game/enemies/EnemyRules.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "scripting-api/Application/Time.h"

namespace aggroTargetFile {
using namespace EnemyScripts;
using VelkoEngine::Collider;

VelkoEngine::Collider* ColliderOf(VelkoEngine::Component* owner)
{
    return EngineComponent<Collider>(owner, "Collider");
}

struct aggroTarget : VelkoEngine::TrellisBehaviour
{
    bool player = false;
    bool mountainLion = false;
    bool fox = false;
    bool porcupine = false;
    bool wolf = false;
    bool hunter = false;
    bool bear = false;
    bool snake = false;
    bool spider = false;
    bool warthog = false;
    bool ghost = false;
    bool skunk = false;
    bool deer = false;
    bool elk = false;
    bool friendly = false;
    bool attackInstantly = false;
    bool ignoreEnemyPhysics = true;

    std::unique_ptr<AggroSight> sight;

    AggroSight& Sight()
    {
        if (!sight)
        {
            AggroFlags flags;
            flags.player = player;
            flags.mountainLion = mountainLion;
            flags.fox = fox;
            flags.porcupine = porcupine;
            flags.wolf = wolf;
            flags.hunter = hunter;
            flags.bear = bear;
            flags.snake = snake;
            flags.spider = spider;
            flags.warthog = warthog;
            flags.ghost = ghost;
            flags.skunk = skunk;
            flags.deer = deer;
            flags.elk = elk;
            flags.friendly = friendly;
            flags.attackInstantly = attackInstantly;
            flags.ignoreEnemyPhysics = ignoreEnemyPhysics;
            sight = std::make_unique<AggroSight>(flags);
        }
        return *sight;
    }

    // The blind time counts on the game's clock, as a wait would.
    void Update() { Sight().Update(VelkoEngine::Time::deltaTime()); }

    void OnTriggerEnter(Collider* other) { See(other, false); }
    void OnTriggerStay(Collider* other) { See(other, true); }

    void See(Collider* other, bool inside)
    {
        if (!Exists(other))
            return;
        GameObject* entering = other->gameObject();
        const AggroDecision decision =
            inside ? Sight().Stay(TagOf(entering), NameOf(entering)) : Sight().Enter(TagOf(entering), NameOf(entering));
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
    c.Field("player", &aggroTarget::player);
    c.Field("mountainLion", &aggroTarget::mountainLion);
    c.Field("fox", &aggroTarget::fox);
    c.Field("porcupine", &aggroTarget::porcupine);
    c.Field("wolf", &aggroTarget::wolf);
    c.Field("hunter", &aggroTarget::hunter);
    c.Field("bear", &aggroTarget::bear);
    c.Field("snake", &aggroTarget::snake);
    c.Field("spider", &aggroTarget::spider);
    c.Field("warthog", &aggroTarget::warthog);
    c.Field("ghost", &aggroTarget::ghost);
    c.Field("skunk", &aggroTarget::skunk);
    c.Field("deer", &aggroTarget::deer);
    c.Field("elk", &aggroTarget::elk);
    c.Field("friendly", &aggroTarget::friendly);
    c.Field("attackInstantly", &aggroTarget::attackInstantly);
    c.Field("ignoreEnemyPhysics", &aggroTarget::ignoreEnemyPhysics);
});
} // namespace aggroTargetFile
