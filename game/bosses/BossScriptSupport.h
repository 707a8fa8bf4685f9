#pragma once

#include <cmath>
#include <memory>
#include <utility>

#include "Platform/Trellis/TrellisException.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/enemies/GroundEnemyBrain.h"

// What the bosses' components share: the fight's bar and song, and what a
// boss leaves where it dies.
namespace BossScriptSupport
{
using namespace EnemyScripts;

// `networked`: the boss plays its fight through the network in a network
// game (the host makes and tells, a client leaves it to the host); a boss
// without network play passes false and plays it here alone.

// The bar made at the top middle of the screen and told the full health
// and its boss (it shows while the boss is in view), and the boss song
// started; an existing bar stays as it is.
GameObject* StartFight(GameObject* bar, GameObject* barPrefab, GameObject* music, int32_t health, GameObject* boss,
                       bool networked = false);

// The fight given up or fallen out of the world: the bar goes (at once, or
// by the host a second later) and the song ends.
void DropFight(GameObject*& bar, GameObject* music, bool networked = false);

// The death effect where the boss is: offline made here, in a network game
// by the host for every peer.
void SpawnRemainsEffect(VelkoEngine::Component* boss, GameObject* deathAnimation, bool networked);

// The death effect and each reward where the boss dies; the bar ends a
// second later and the song now. True when the boss is to remove itself
// here; in a network game the host has every peer remove it ("doDestroy").
// `needsViews`: in a network game the bar, the music and the boss reach
// every peer through their views, and a missing one stops the death there
// with a null-reference error.
bool LeaveRemains(VelkoEngine::Component* boss, GameObject* deathAnimation, GameObject* const* rewards, size_t count, GameObject* bar,
                  GameObject* music, bool networked = false, bool needsViews = false);

inline bool LeaveRemains(VelkoEngine::Component* boss, GameObject* deathAnimation, GameObjectArray* rewards, GameObject* bar,
                         GameObject* music, bool networked = false, bool needsViews = false)
{
    return LeaveRemains(boss, deathAnimation, rewards != nullptr ? rewards->Data() : nullptr, rewards != nullptr ? rewards->Length() : 0,
                        bar, music, networked, needsViews);
}

inline bool LeaveRemains(VelkoEngine::Component* boss, GameObject* deathAnimation, GameObject* reward, GameObject* bar, GameObject* music,
                         bool networked = false)
{
    return LeaveRemains(boss, deathAnimation, &reward, 1, bar, music, networked);
}

// The bar told the boss's health.
void SendBarHealth(GameObject* bar, int32_t health, bool networked = false);

// `message` to the boss's own parts: to every peer through its view in a
// network game, else broadcast to its object.
void TellParts(VelkoEngine::Component* boss, const char* message, bool networked);

// The deer touching the boss hurt by `damage`, and blood between the two.
void HurtToucher(VelkoEngine::Component* boss, VelkoEngine::Collider* other, GameObject* blood, int32_t damage, bool networked = false);

// The x of what the boss hunts, 0 without one.
inline float TargetXOf(GameObject* target)
{
    return Exists(target) ? target->transform()->position().x : 0.0f;
}

// What a boss that walks at the deer holds besides its own fields and its
// reward: the fields they share, and the fight's state its frame and its
// brain's signals read (a second base of its behaviour).
template <class Brain, class Body> struct WalkingBoss
{
    int32_t health = 40;
    float speed = 6.0f;
    GameObject* bite = nullptr;
    GameObject* blood = nullptr;
    Object* hurtMaterial = nullptr;
    GameObject* deathAnimation = nullptr;
    GameObject* healthBar = nullptr;

    VelkoEngine::CharacterController* controller = nullptr;
    GameObject* target = nullptr;
    VelkoEngine::Material* origMaterial = nullptr;
    GameObject* bossBar = nullptr;
    GameObject* music = nullptr;
    float origX = 1.0f;
    Body body;
    std::unique_ptr<Brain> brain;

    float TargetX() { return TargetXOf(target); }
};

// The fields of a boss with a bar, a hurt look and remains.
template <class Boss, class Registration> void FightFields(Registration& c)
{
    c.Field("health", &Boss::health);
    c.Field("blood", &Boss::blood);
    c.Field("hurtMaterial", &Boss::hurtMaterial);
    c.Field("deathAnimation", &Boss::deathAnimation);
    c.Field("healthBar", &Boss::healthBar);
    c.Field("reward", &Boss::reward);
}

// And of one that walks at the deer and bites it.
template <class Boss, class Registration> void WalkerFields(Registration& c)
{
    FightFields<Boss>(c);
    c.Field("speed", &Boss::speed);
    c.Field("bite", &Boss::bite);
}

// The boss's brain, made on first need from what its behaviour holds.
template <class Boss, class... Args> auto& BossBrain(Boss& boss, Args&&... args)
{
    if (boss.brain == nullptr)
    {
        boss.body.owner = &boss;
        boss.brain = std::make_unique<typename decltype(boss.brain)::element_type>(std::forward<Args>(args)...);
    }
    return *boss.brain;
}

// A boss whose steps send to the music stops there without it, with a
// null-reference error.
template <class Boss> void NeedMusic(Boss& boss)
{
    if constexpr (requires { Boss::NeedsMusic(); })
    {
        if (Boss::NeedsMusic() && !Exists(boss.music))
            throw Trellis::NullReferenceException();
    }
    else if constexpr (requires { Boss::kNeedsMusic; })
    {
        if (Boss::kNeedsMusic && !Exists(boss.music))
            throw Trellis::NullReferenceException();
    }
}

// A target its brain took: the fight starts (once) and the boss hunts it.
template <class Boss> void StartHunting(Boss& boss, GameObject* other)
{
    boss.bossBar = StartFight(boss.bossBar, boss.healthBar, boss.music, boss.Brain().Health(), boss.gameObject(), Boss::kNetworked);
    NeedMusic(boss);
    boss.target = other;
}

// What the brains of the bosses signal alike.
template <class Boss> void UpdateBar(Boss& boss)
{
    SendBarHealth(boss.bossBar, boss.brain->Health(), Boss::kNetworked);
}

inline void Defeated(const char* key)
{
    PlayerPrefs::SetInt(Text(key), 1);
    Send(Find("achievementManager"), "checkBossesAchieve");
}

// The same for a boss that needs the achievement manager: without it the
// hit stops after the key is written, with a null-reference error, and the
// boss does not die.
inline void DefeatedBeforeTheManager(const char* key)
{
    PlayerPrefs::SetInt(Text(key), 1);
    GameObject* manager = Find("achievementManager");
    if (!Exists(manager))
        throw Trellis::NullReferenceException();
    Send(manager, "checkBossesAchieve");
}

template <class Boss> void GiveUp(Boss& boss)
{
    boss.target = nullptr;
    DropFight(boss.bossBar, boss.music, Boss::kNetworked);
    NeedMusic(boss);
}

// A boss's body as its brain sees it, on the owner's character controller
// (the owner's `controller`; without one it stays where it is).
template <class Body, class Owner> struct ControllerMotion : Body
{
    Owner* owner = nullptr;
    EnemyVector Velocity() override
    {
        const Vector3 v = ControllerVelocity(owner->controller);
        return EnemyVector{v.x, v.y, v.z};
    }
    EnemyVector Position() override
    {
        const Vector3 p = owner->transform()->position();
        return EnemyVector{p.x, p.y, p.z};
    }
    void Move(float dx, float dy) override
    {
        if (Exists(owner->controller))
            owner->controller->Move(Vector3(dx, dy, 0.0f));
    }
};

template <class Body, class Owner> struct ControllerBody : ControllerMotion<Body, Owner>
{
    bool Grounded() override { return ControllerGrounded(this->owner->controller); }
};

// What a boss takes at its start: its x scale without its sign, its
// picture's material, its character controller and the music; then its
// brain is made.
template <class Boss> void TakeBossParts(Boss& boss)
{
    boss.body.owner = &boss;
    boss.origX = std::abs(boss.transform()->localScale().x);
    VelkoEngine::Renderer* picture = AnimalRenderer(&boss);
    if (Exists(picture))
        boss.origMaterial = picture->material();
    boss.controller = EngineComponent<VelkoEngine::CharacterController>(&boss, "CharacterController");
    boss.music = Find("Music");
    boss.Brain();
}

// The velocity the boss moves at: another peer's copy goes by what its
// owner sends (through its synchroniser), the owner by its controller.
Vector3 BossVelocity(VelkoEngine::Component* boss, VelkoEngine::CharacterController* controller);

// Every frame first: the boss stays in the plane z 0 and faces the way it
// moves (any sign, no dead zone).
inline void KeepInPlaneFacing(VelkoEngine::Component* boss, VelkoEngine::CharacterController* controller, float origX)
{
    Transform* transform = boss->transform();
    const Vector3 position = transform->position();
    if (position.z != 0.0f)
        transform->set_position(Vector3(position.x, position.y, 0.0f));
    FaceMotion(transform, BossVelocity(boss, controller).x, origX);
}

// Nothing under the boss: it has left the world.
inline bool FellOut(VelkoEngine::Component* boss)
{
    return !VelkoEngine::Physics::Raycast(boss->transform()->position(), Vector3(0.0f, -1.0f, 0.0f));
}

// The frame of a boss whose brain reads only its target's x: it faces the
// way it moves, its brain steps, and it leaves the fight when it falls out
// of the world.
// Whether this peer moves a boss: offline, or as the host of a network game
// when the boss is shared; a client's copy follows the host's.
bool BossDecides(bool networked);

template <class Boss> void RunBossFrame(Boss& boss, float deltaTime)
{
    KeepInPlaneFacing(&boss, boss.controller, boss.origX);
    if constexpr (Boss::kNetworked)
        boss.Brain().Update(deltaTime, Exists(boss.target), TargetXOf(boss.target), BossDecides(true));
    else
        boss.Brain().Update(deltaTime, Exists(boss.target), TargetXOf(boss.target));
    boss.health = boss.brain->Health();
    if (!boss.brain->Dead() && FellOut(&boss))
    {
        DropFight(boss.bossBar, boss.music, Boss::kNetworked);
        NeedMusic(boss);
        Object::Destroy(boss.gameObject());
    }
}

// What the deer touching the boss gets from it (when its brain says so):
// a point of damage, and blood between the two.
template <class Boss> void TouchDamage(Boss& boss, VelkoEngine::Collider* other)
{
    if (!Exists(other) || !boss.Brain().Touch(TagOf(other)))
        return;
    HurtToucher(&boss, other, boss.blood, 1, Boss::kNetworked);
}

// The hurt flash: `hurt` for `seconds`, then `original` again; with
// `keepFrame` each takes the frame on show at its change.
inline ScriptEnumerator* HurtFlash(VelkoEngine::Renderer* picture, VelkoEngine::Material* hurt, VelkoEngine::Material* original,
                                   float seconds, bool keepFrame)
{
    if (!Exists(picture) || !Exists(hurt))
        co_return;
    if (keepFrame)
        SwapMaterialKeepingFrame(picture, hurt);
    else
        picture->set_material(hurt);
    co_yield VelkoEngine::WaitForSeconds::New(seconds);
    if (keepFrame)
        SwapMaterialKeepingFrame(picture, original);
    else if (Exists(original))
        picture->set_material(original);
}

// The boss's own hurt flash, in its coroutines.
template <class Boss> void FlashHurt(Boss& boss, float seconds, bool keepFrame)
{
    boss.StartCoroutine(
        HurtFlash(AnimalRenderer(&boss), static_cast<VelkoEngine::Material*>(boss.hurtMaterial), boss.origMaterial, seconds, keepFrame));
}

// The coroutines a boss's brain starts by the names every boss gives them:
// the hurt flash and the waits of the hit and the touch damage. False for
// another signal.
template <class Body, class Boss> bool StartWaitCoroutine(Boss& boss, typename Body::Event event)
{
    if (event == Body::kHurtFlash)
        boss.StartCoroutine(boss.materialChange());
    else if (event == Body::kResetDamage)
        boss.StartCoroutine(boss.resetDamage());
    else if constexpr (requires { Body::kResetHurt; })
    {
        if (event != Body::kResetHurt)
            return false;
        boss.StartCoroutine(boss.resetHurt());
    }
    else
        return false;
    return true;
}

// The signals every boss with a bar answers alike (the bar's health, the
// hurt flash, the defeat's key, its death by its own `doDeath`, the fight
// given up); false for one of its own.
template <class Body, class Boss>
bool SharedSignal(Boss& boss, typename Body::Event event, const char* defeatedKey, float flashSeconds, bool keepFrame)
{
    if (event == Body::kBarUpdate)
        UpdateBar(boss);
    else if (event == Body::kHurtFlash)
        FlashHurt(boss, flashSeconds, keepFrame);
    else if (event == Body::kDefeated)
        Defeated(defeatedKey);
    else if (event == Body::kDeath)
        boss.doDeath();
    else if (event == Body::kGiveUp)
        GiveUp(boss);
    else
        return false;
    return true;
}

// The messages every boss that hunts the deer answers by name: the deer
// seen, a hit on its hit box.
// `RemoteMark` is the network's remote-call mark: a hit box's hit in a
// network game reaches the host's boss remotely.
template <class Boss, class RemoteMark, class Registration> void HuntMethods(Registration& c)
{
    c.template Method<&Boss::newTarget>("newTarget");
    c.template Method<&Boss::takeHealth>("takeHealth").template Attribute<RemoteMark>();
}

} // namespace BossScriptSupport
