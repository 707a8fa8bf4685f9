// The pieces enemies are assembled from: the sight trigger that names
// targets, the bite that hurts them, thrown objects that damage on touch,
// a friendly animal's enemy alarm and the growth limit of an enemy.
#include <cstdio>
#include <memory>

#include "game/GameScripts.h"
#include "game/enemies/EnemyRules.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/world/HostCalls.h"
#include "game/world/SlotKeys.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Audio/Audio.h"

namespace
{
using namespace EnemyScripts;
using VelkoEngine::Collider;

VelkoEngine::Collider* ColliderOf(VelkoEngine::Component* owner)
{
    return EngineComponent<Collider>(owner, "Collider");
}

// Turns trigger contacts into messages for the scripts above it. Enter and stay both end in See,
// which asks AggroSight for a decision and then carries it out: it lets bodies pass through each
// other, names targets, and orders an instant attack. The choice of what counts as a target rests
// wholly with AggroSight.
struct aggroTarget : VelkoEngine::TrellisBehaviour
{
    // These flags are copied once, when Sight() first builds the AggroSight. Changing one
    // afterwards has no effect on what this object notices.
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

    // Built at first use, not as a field initialiser, which would only see the defaults above.
    // Update and both trigger methods come through here, so it doesn't matter which of them runs
    // first.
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

    // `inside` is false for a collider that has just entered and true for one that remains.
    // AggroSight has a separate rule for each case, but its decision is carried out in the same
    // way.
    void See(Collider* other, bool inside)
    {
        if (!Exists(other))
            return;
        GameObject* entering = other->get_gameObject();
        const AggroDecision decision =
            inside ? Sight().Stay(TagOf(entering), NameOf(entering)) : Sight().Enter(TagOf(entering), NameOf(entering));
        // The body belongs to the parent, since this trigger sits on a child object. Without a
        // parent, or a collider on it, there is nothing to pass through and only the messages
        // below go out.
        if (decision.passThrough)
        {
            Transform* parent = get_transform()->parent();
            Collider* body = Exists(parent) ? ColliderOf(parent) : nullptr;
            // The parent's own collider can be the one that touched the trigger, so it is kept
            // from being paired with itself.
            if (Exists(body) && !VelkoEngine::Object::op_Equality(other, body))
                VelkoEngine::Physics::IgnoreCollision(other, body);
        }
        // newTargets is a count, not a yes or no: 0 sends nothing, 2 sends the same object twice.
        // Receivers must cope with repeats, as baboonBehavior does by ignoring a target while it
        // has one.
        for (int32_t i = 0; i < decision.newTargets; ++i)
            SendUpwards(this, "newTarget", entering);
        // Sent after newTarget, so that a receiver already knows whom to attack when the order
        // arrives.
        if (decision.instantAttack)
            SendUpwards(this, "instantAttack");
    }
};

// A new kind of target needs its field, its copy into AggroFlags in Sight() and its entry here. If
// the copy is missing, the flag can be set but AggroSight never learns of it.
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

// Whether a ray from `from` along its own down axis finds anything.
bool GroundBelow(Transform* from)
{
    // The direction is the object's own down, not the world's: an object lying on its side casts
    // its ray sideways.
    return VelkoEngine::Physics::Raycast(from->position(), from->up() * -1.0f);
}

// Hurts what it touches, when its AttackWindow agrees. startAggro, endAggro and gotFrozen feed the
// window, Update advances its time, and OnTriggerStay asks it about each contact before sending
// sound, damage and blood. The same script also serves a spawned forest fire, for which Start and
// Update have a branch of their own.
struct attackScript : VelkoEngine::TrellisBehaviour
{
    int32_t attackPower = 1;
    GameObject* bloodAnimation = nullptr;
    VelkoEngine::AudioClip* attackSound = nullptr;
    bool enemy = true;
    bool requiresTarget = true;
    bool controlBite = true;
    bool checkTerrain = true;

    // Set by startAggro and left in place by endAggro, so the window alone decides whether a bite
    // is still allowed.
    GameObject* target = nullptr;
    // Stays null on everything but the forest fire, which looks it up in Start. That is what keeps
    // the distance check in Update from running for ordinary biters.
    GameObject* player = nullptr;
    bool isDousing = false;
    std::unique_ptr<AttackWindow> window;

    // enemy and requiresTarget are read once, when the window is built. Messages and trigger calls
    // also come through here, so they work even if they arrive before Start.
    AttackWindow& Window()
    {
        if (!window)
            window = std::make_unique<AttackWindow>(enemy, requiresTarget);
        return *window;
    }

    void Start()
    {
        Window();
        // The name must match exactly, "(Clone)" included. A fire under any other name never looks
        // for the player and skips both distance checks.
        if (NameOf(get_gameObject()) == "forestfireSingle(Clone)" && !isDousing)
        {
            player = GameObject::FindGameObjectWithTag(Text("Player"));
            if (Exists(player) && Vector3::Distance(player->get_transform()->position(), get_transform()->position()) < 6.0f)
            {
                // A fire that starts next to the deer puts itself out.
                isDousing = true;
                Broadcast(get_gameObject(), "doDouse");
            }
        }
    }

    void Update()
    {
        if (Exists(player))
        {
            // The fire's distance to the deer, every frame.
            const float distance = Vector3::Distance(player->get_transform()->position(), get_transform()->position());
            char line[32];
            std::snprintf(line, sizeof(line), "%g", double(distance));
            Print(line);
            // The reference was found by the tag "Player" but is kept when the tag changes, which
            // is how the death shows here. A fire 5.9 away is removed, one at exactly 6 stays.
            if (TagOf(player) == "dead" && distance < 6.0f)
            {
                Object::Destroy(get_gameObject());
                // The object is on its way out, so neither the window nor the terrain check should
                // run for it again.
                return;
            }
        }
        Window().Update(VelkoEngine::Time::deltaTime());
        // The ray is cast only if both the field and the window ask for it. The call to Window()
        // just above guarantees that `window` is set here.
        if (checkTerrain && window->ChecksTerrain() && !GroundBelow(get_transform()))
            Object::Destroy(get_gameObject());
    }

    void OnTriggerStay(Collider* other)
    {
        if (!Exists(other))
            return;
        GameObject* touched = other->get_gameObject();
        // With no target, or one that has been destroyed, this is false and the window judges the
        // contact by name and tag alone.
        const bool isTarget = Exists(target) && VelkoEngine::Object::op_Equality(touched, target);
        // This method is called again for as long as the contact lasts, so the window's answer
        // gates everything below: without it, sound, damage and blood would repeat with every
        // call.
        if (!Window().Touch(isTarget, NameOf(touched), TagOf(touched)))
            return;
        if (Exists(attackSound))
        {
            auto* source = EngineComponent<VelkoEngine::AudioSource>(this, "AudioSource");
            // Setting attackSound makes an AudioSource on this object a precondition: without one
            // the method ends here, ahead of the damage messages. A source that is merely disabled
            // skips only the sound.
            if (!Exists(source))
            {
                PrintError("attackScript: no audio source for the attack sound on " + NameOf(get_gameObject()));
                return;
            }
            if (source->get_enabled())
                source->PlayOneShot(attackSound);
        }
        // In a network game the hurt goes to every peer through the victim's
        // view, with the view's owner as this peer reads it, so that only the
        // owner's deer takes it.
        if (!InNetworkGame())
            Broadcast(touched, "OnDamage", Boxed(attackPower));
        else
            CallOnView(touched, "networkDamage", VelkoEngine::RPCMode::All, {Boxed(ViewIsMine(touched)), Boxed(attackPower)});
        // Unlike the damage, this goes out as a local broadcast in a network game too.
        Broadcast(touched, "enemyHit", Boxed(attackPower));
        // Only an attacker with a tag of its own introduces itself to the victim.
        if (TagOf(get_gameObject()) != "Untagged")
            Broadcast(touched, "hitByTarget", get_gameObject());
        if (Exists(bloodAnimation))
        {
            // Blood appears halfway between the two origins, not at the contact point: for (2, 1,
            // 0) and (4, 3, 0) that is (3, 2, 0).
            const Vector3 a = get_transform()->position();
            const Vector3 b = other->get_transform()->position();
            InstantiateAt(bloodAnimation, Vector3((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f));
        }
    }

    void gotFrozen(float seconds)
    {
        Print("bite received frozen update");
        Window().GotFrozen(seconds);
    }
    // The eagle chick and the bat broadcast this when they accept a target. The target is compared
    // with each touched object in OnTriggerStay.
    void startAggro(GameObject* newTarget)
    {
        target = newTarget;
        Window().StartAggro();
    }
    void endAggro() { Window().EndAggro(); }
};

const GameScript<attackScript> s_AttackScript("attackScript", [](auto& c) {
    c.Field("attackPower", &attackScript::attackPower);
    c.Field("bloodAnimation", &attackScript::bloodAnimation);
    c.Field("attackSound", &attackScript::attackSound);
    c.Field("enemy", &attackScript::enemy);
    c.Field("requiresTarget", &attackScript::requiresTarget);
    c.Field("controlBite", &attackScript::controlBite);
    c.Field("checkTerrain", &attackScript::checkTerrain);
    c.template Method<&attackScript::gotFrozen>("gotFrozen");
    c.template Method<&attackScript::startAggro>("startAggro");
    c.template Method<&attackScript::endAggro>("endAggro");
});

// Damage for thrown things. ProjectileDamage judges each contact and returns two separate answers,
// whether to hurt and whether to vanish, so a shot can break without hurting or hurt and fly on.
struct objectDamage : VelkoEngine::TrellisBehaviour
{
    int32_t damageAmount = 1;
    GameObject* bloodAnimation = nullptr;
    bool destroyOnTouch = true;

    std::unique_ptr<ProjectileDamage> damage;

    // destroyOnTouch is read only when this is first built, so later changes to the field don't
    // reach it.
    ProjectileDamage& Damage()
    {
        if (!damage)
            damage = std::make_unique<ProjectileDamage>(destroyOnTouch);
        return *damage;
    }

    void Update() { Damage().Update(VelkoEngine::Time::deltaTime()); }

    void OnTriggerStay(Collider* other)
    {
        if (!Exists(other))
            return;
        GameObject* touched = other->get_gameObject();
        ProjectileDamage::Touched seen;
        seen.name = NameOf(touched);
        seen.tag = TagOf(touched);
        seen.isTrigger = other->isTrigger();
        Transform* parent = get_transform()->parent();
        // The parent's name is passed along as well, or an empty string for a shot that has no
        // parent.
        const ProjectileDamage::Result result = Damage().Touch(seen, Exists(parent) ? NameOf(parent) : std::string());
        // In a network game only the owner's copy of the shot hurts, through
        // the victim's view; another peer's copy just goes away on impact.
        if (result.damage && !InNetworkGame())
            doDamage(touched);
        else if (result.damage && ViewIsMine(get_gameObject()))
            doNetDamage(touched);
        // Comes after the damage, because the victim is handed this object as its new target and
        // it must still exist then.
        if (result.destroy)
        {
            InstantiateAt(bloodAnimation, get_transform()->position());
            Object::Destroy(get_gameObject());
        }
    }

    void doDamage(GameObject* victim)
    {
        Broadcast(victim, "OnDamage", Boxed(damageAmount));
        Broadcast(victim, "enemyHit", Boxed(damageAmount));
        // The victim is pointed at the thrown object itself, not at whoever threw it.
        Broadcast(victim, "newTarget", get_gameObject());
    }

    // networkDamage and networkHit stand in for the OnDamage and enemyHit of doDamage, while
    // newTarget remains a local broadcast. The first argument of networkDamage says whether the
    // victim's view belongs to the sending peer.
    void doNetDamage(GameObject* victim)
    {
        CallOnView(victim, "networkDamage", VelkoEngine::RPCMode::AllBuffered, {Boxed(ViewIsMine(victim)), Boxed(damageAmount)});
        CallOnView(victim, "networkHit", VelkoEngine::RPCMode::AllBuffered, {Boxed(damageAmount)});
        Broadcast(victim, "newTarget", get_gameObject());
    }

    // Receivers for the remote forms, so that they find one here.
    void networkDamage(bool, int32_t) {}
    void networkHit(int32_t) {}
};

const GameScript<objectDamage> s_ObjectDamage("objectDamage", [](auto& c) {
    c.Field("damageAmount", &objectDamage::damageAmount);
    c.Field("bloodAnimation", &objectDamage::bloodAnimation);
    c.Field("destroyOnTouch", &objectDamage::destroyOnTouch);
    c.template Method<&objectDamage::networkDamage>("networkDamage");
    c.template Method<&objectDamage::networkHit>("networkHit");
});

// Reports on entry only, so an enemy that stays inside the trigger isn't announced again until it
// leaves and returns.
struct findEnemy : VelkoEngine::TrellisBehaviour
{
    void OnTriggerEnter(Collider* other)
    {
        if (Exists(other) && TagOf(other) == "Enemy")
            SendUpwards(this, "attackEnemy", other->get_gameObject());
    }
};

const GameScript<findEnemy> s_FindEnemy("findEnemy");

// Removes its enemy at the start if the deer saved in the current slot is no match for it. The
// check happens once, so a deer that grows later doesn't bring the enemy back.
struct enemyLimiter : VelkoEngine::TrellisBehaviour
{
    int32_t growthLimit = 0;
    int32_t saveNum = 0;

    void Start()
    {
        // The check reads this machine's own save, so a network game skips it and keeps the enemy.
        if (InNetworkGame())
            return;
        // The slot must be known first, as it is part of the key under which deerType is stored.
        saveNum = CurrentSlot();
        if (EnemyTooStrongFor(PlayerPrefs::GetInt(Text(SlotKey("deerType", saveNum))), growthLimit))
            Object::Destroy(get_gameObject());
    }
};

const GameScript<enemyLimiter> s_EnemyLimiter("enemyLimiter", [](auto& c) { c.Field("growthLimit", &enemyLimiter::growthLimit); });
} // namespace
