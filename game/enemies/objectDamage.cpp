// A thrown object that damages what it touches.
#include <memory>

#include "game/GameScripts.h"
#include "game/enemies/EnemyRules.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/world/HostCalls.h"
#include "scripting-api/Application/Time.h"

namespace objectDamageFile {
using namespace EnemyScripts;

// Hurts what it overlaps and removes itself when its rules say so. Update feeds time to a
// ProjectileDamage and OnTriggerStay describes the touched object to it; the answer says
// separately whether to damage and whether to destroy. Damage then goes out as local messages in
// single play, or through the victim's view in a network game.
struct objectDamage : VelkoEngine::TrellisBehaviour
{
    int32_t damageAmount = 1;
    GameObject* bloodAnimation = nullptr;
    bool destroyOnTouch = true;

    std::unique_ptr<ProjectileDamage> damage;

    // Built on first use, by Update or by a touch, whichever comes first. Building it with the
    // component would be too early, before destroyOnTouch has its configured value.
    ProjectileDamage& Damage()
    {
        if (!damage)
            damage = std::make_unique<ProjectileDamage>(destroyOnTouch);
        return *damage;
    }

    void Update() { Damage().Update(VelkoEngine::Time::deltaTime()); }

    // Called again for as long as the overlap lasts, so it is Touch, not this method, that decides
    // which contacts count.
    void OnTriggerStay(Collider* other)
    {
        if (!Exists(other))
            return;
        GameObject* touched = other->gameObject();
        ProjectileDamage::Touched seen;
        seen.name = NameOf(touched);
        seen.tag = TagOf(touched);
        seen.isTrigger = other->isTrigger();
        Transform* parent = transform()->parent();
        // An object without a parent passes an empty name.
        const ProjectileDamage::Result result = Damage().Touch(seen, Exists(parent) ? NameOf(parent) : std::string());
        // In a network game only the owner's copy of the shot hurts, through
        // the victim's view; another peer's copy just goes away on impact.
        if (result.damage && !InNetworkGame())
            doDamage(touched);
        else if (result.damage && ViewIsMine(gameObject()))
            doNetDamage(touched);
        // Does not depend on damage, so a touch can end the shot without hurting anything. The
        // blood is placed first, while the shot's position is still at hand.
        if (result.destroy)
        {
            InstantiateAt(bloodAnimation, transform()->position());
            Object::Destroy(gameObject());
        }
    }

    // Sends the amount under two names, so a victim may listen to either one.
    void doDamage(GameObject* victim)
    {
        Broadcast(victim, "OnDamage", Boxed(damageAmount));
        Broadcast(victim, "enemyHit", Boxed(damageAmount));
        Broadcast(victim, "newTarget", gameObject());
    }

    void doNetDamage(GameObject* victim)
    {
        // The arguments must keep the order and types of networkDamage: first whether this peer
        // owns the victim, then the amount.
        CallOnView(victim, "networkDamage", VelkoEngine::RPCMode::AllBuffered, {Boxed(ViewIsMine(victim)), Boxed(damageAmount)});
        CallOnView(victim, "networkHit", VelkoEngine::RPCMode::AllBuffered, {Boxed(damageAmount)});
        Broadcast(victim, "newTarget", gameObject());
    }

    // Receivers for the remote forms, so that they find one here.
    void networkDamage(bool, int32_t) {}
    // Empty on purpose: a shot can itself be the object touched, and the remote call then finds a
    // method to land on.
    void networkHit(int32_t) {}
};

const GameScript<objectDamage> s_ObjectDamage("objectDamage", [](auto& c) {
    c.Field("damageAmount", &objectDamage::damageAmount);
    c.Field("bloodAnimation", &objectDamage::bloodAnimation);
    c.Field("destroyOnTouch", &objectDamage::destroyOnTouch);
    // Remote calls find these methods by the registered string, so it must match the name used in
    // doNetDamage.
    c.template Method<&objectDamage::networkDamage>("networkDamage").template Attribute<VelkoEngine::RPC>();
    c.template Method<&objectDamage::networkHit>("networkHit").template Attribute<VelkoEngine::RPC>();
});
} // namespace objectDamageFile
