/*
 * Connects the enemy brains to the engine: a brain reads position, velocity and time of day
 * through the body and sends back steps and events, which become controller moves, broadcasts,
 * sounds or destruction.
 */
#pragma once

#include "game/enemies/EnemyScriptSupport.h"
#include "game/enemies/FlyingEnemyBrain.h"
#include "game/world/SlotKeys.h"

// What the owl, the bat and the piranha share: their body as their brains
// see it, and the brains' points and sight.
namespace FlyingEnemyScripts
{
using namespace EnemyScripts;

EnemyVector ToEnemy(const Vector3& v);
Vector3 FromEnemy(const EnemyVector& v);
FlyingSight SightOf(GameObject* target);

// A flying animal's body: its controller (or, without one, its transform).
struct FlyingScriptBody final : FlyingEnemyBody
{
    // Position, Move and Signal use owner unchecked, so it must be set before a brain runs.
    VelkoEngine::TrellisBehaviour* owner = nullptr;
    VelkoEngine::CharacterController* controller = nullptr;
    VelkoEngine::AudioClip* idleSound = nullptr;
    VelkoEngine::AudioClip* attackSound = nullptr;
    // Selects the save slot whose stored time DayFraction reads.
    int32_t saveNum = 0;

    EnemyVector Velocity() override { return ToEnemy(ControllerVelocity(controller)); }
    EnemyVector Position() override { return ToEnemy(owner->transform()->position()); }
    void Move(const EnemyVector& step) override
    {
        // The controller is preferred; without one the transform is shifted directly by the same
        // step.
        if (Exists(controller))
        {
            controller->Move(FromEnemy(step));
            return;
        }
        Transform* transform = owner->transform();
        transform->set_position(transform->position() + FromEnemy(step));
    }
    bool TouchingCeiling() override
    {
        // Without a controller no ceiling is ever reported.
        return Exists(controller) && (controller->collisionFlags() & VelkoEngine::CollisionFlags::Above) != 0;
    }
    // A stored time of 6 gives 0.25, in the half the owl treats as day; 18 gives 0.75, in its
    // night half.
    float DayFraction() override { return PlayerPrefs::GetFloat(Text(SlotKey("startTime", saveNum))) / 24.0f; }
    void Signal(Event event) override
    {
        GameObject* object = owner->gameObject();
        switch (event)
        {
        case kHealthOn: Broadcast(object, "healthOn"); break;
        case kHealthOff: Broadcast(object, "healthOff"); break;
        case kAttackSound: PlayOnce(owner, attackSound); break;
        case kIdleSound: PlayOnce(owner, idleSound); break;
        case kDestroy: Object::Destroy(object); break;
        }
    }
};
} // namespace FlyingEnemyScripts
