// A boss's hit box: it passes the deer's hits on and asks the boss to strike
// back.
#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/world/HostCalls.h"

namespace bossHitBoxFile {
using namespace EnemyScripts;

struct bossHitBox : VelkoEngine::TrellisBehaviour
{
    bool canSend = true;

    void Start()
    {
        Collider* body = ParentCollider(this);
        Collider* own = EngineComponent<Collider>(this, "Collider");
        if (Exists(body) && Exists(own) && !VelkoEngine::Object::op_Equality(body, own))
            VelkoEngine::Physics::IgnoreCollision(body, own);
    }

    void gotHit(int32_t amount) { SendUpwards(this, "takeHealth", Boxed(amount)); }
    // In a network game the hit is applied on the host, through the boss's view.
    void networkHit(int32_t amount)
    {
        Transform* parent = transform()->parent();
        if (!Exists(parent) || !CallOnView(parent->gameObject(), "takeHealth", VelkoEngine::RPCMode::Server, {Boxed(amount)}))
            PrintError("bossHitBox: the boss has no network view to take the hit");
    }
    void networkDamage() {}

    void OnTriggerStay(Collider* other)
    {
        if (!canSend || !Exists(other) || !IsDeer(other))
            return;
        canSend = false;
        // A client's boss is the host's to move.
        if (!VelkoEngine::Network::isClient())
            SendUpwards(this, "setupAttack");
        StartCoroutine(resetSend());
    }

    ScriptEnumerator* resetSend()
    {
        co_yield VelkoEngine::WaitForSeconds::New(0.25f);
        canSend = true;
    }
};

const GameScript<bossHitBox> s_BossHitBox("bossHitBox", [](auto& c) {
    c.Field("canSend", &bossHitBox::canSend);
    c.template Method<&bossHitBox::gotHit>("gotHit");
    c.template Method<&bossHitBox::networkHit>("networkHit").template Attribute<VelkoEngine::RPC>();
    c.template Method<&bossHitBox::networkDamage>("networkDamage").template Attribute<VelkoEngine::RPC>();
    c.template Method<&bossHitBox::resetSend>("resetSend");
});
} // namespace bossHitBoxFile
