#pragma once

#include <cmath>

#include "Runtime/Scripting/ScriptBehaviourClasses.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/enemies/GroundEnemyBrain.h"

// What the bosses' components share: the fight's bar and song, and what a
// boss leaves where it dies.
namespace BossScriptSupport
{
using namespace EnemyScripts;

// The bar made at the top middle of the screen and told the full health,
// and the boss song started; an existing bar stays as it is.
inline GameObject* StartFight(GameObject* bar, GameObject* barPrefab, GameObject* music, int32_t health)
{
    if (Exists(bar))
        return bar;
    bar = InstantiateAt(barPrefab, Vector3(0.5f, 0.95f, 0.0f));
    Broadcast(bar, "getBossHealth", Boxed<int32_t>(health));
    Send(music, "startBossSong");
    return bar;
}

// The fight given up or fallen out of the world: the bar goes at once and
// the song ends.
inline void DropFight(GameObject*& bar, GameObject* music)
{
    if (Exists(bar))
        Object::Destroy(bar);
    bar = nullptr;
    Send(music, "stopBossSong");
}

// The death effect and each reward where the boss dies; the bar ends a
// second later and the song now.
inline void LeaveRemains(VelkoEngine::Component* boss, GameObject* deathAnimation, GameObjectArray* rewards, GameObject* bar,
                         GameObject* music)
{
    const Vector3 position = boss->get_transform()->position();
    InstantiateAt(deathAnimation, position);
    for (size_t i = 0; rewards != nullptr && i < rewards->Length(); ++i)
        InstantiateAt(rewards->Data()[i], position);
    Broadcast(bar, "deleteBar");
    Send(music, "stopBossSong");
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
        const Vector3 p = owner->get_transform()->position();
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
// picture's material, its character controller and the music.
template <class Boss> void TakeBossParts(Boss& boss)
{
    boss.body.owner = &boss;
    boss.origX = std::abs(boss.get_transform()->localScale().x);
    VelkoEngine::Renderer* picture = AnimalRenderer(&boss);
    if (Exists(picture))
        boss.origMaterial = picture->material();
    boss.controller = EngineComponent<VelkoEngine::CharacterController>(&boss, "CharacterController");
    boss.music = Find("Music");
}

// Every frame first: the boss stays in the plane z 0 and faces the way it
// moves (any sign, no dead zone).
inline void KeepInPlaneFacing(VelkoEngine::Component* boss, VelkoEngine::CharacterController* controller, float origX)
{
    Transform* transform = boss->get_transform();
    const Vector3 position = transform->position();
    if (position.z != 0.0f)
        transform->set_position(Vector3(position.x, position.y, 0.0f));
    const float vx = ControllerVelocity(controller).x;
    if (vx < 0.0f)
        SetScaleX(transform, -origX);
    else if (vx > 0.0f)
        SetScaleX(transform, origX);
}

// Nothing under the boss: it has left the world.
inline bool FellOut(VelkoEngine::Component* boss)
{
    return !VelkoEngine::Physics::Raycast(boss->get_transform()->position(), Vector3(0.0f, -1.0f, 0.0f));
}

// The x of what the boss hunts, 0 without one.
inline float TargetXOf(GameObject* target)
{
    return Exists(target) ? target->get_transform()->position().x : 0.0f;
}

// The frame of a boss whose brain reads only its target's x: it faces the
// way it moves, its brain steps, and it leaves the fight when it falls out
// of the world.
template <class Boss> void RunBossFrame(Boss& boss, float deltaTime)
{
    KeepInPlaneFacing(&boss, boss.controller, boss.origX);
    boss.Brain().Update(deltaTime, Exists(boss.target), TargetXOf(boss.target));
    boss.health = boss.brain->Health();
    if (!boss.brain->Dead() && FellOut(&boss))
    {
        DropFight(boss.bossBar, boss.music);
        Object::Destroy(boss.get_gameObject());
    }
}

// Blood half-way between the boss and what it touched.
inline void BloodBetween(VelkoEngine::Component* boss, VelkoEngine::Component* other, GameObject* blood)
{
    const Vector3 own = boss->get_transform()->position();
    const Vector3 theirs = other->get_transform()->position();
    InstantiateAt(blood, Vector3((own.x + theirs.x) * 0.5f, (own.y + theirs.y) * 0.5f, (own.z + theirs.z) * 0.5f));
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
} // namespace BossScriptSupport
