#pragma once

// What the scripts of the deer's family share: the ground under a deer, the
// colliders it ignores and the blend of its moves.
#include <memory>

#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/player/DeerScriptSupport.h"
#include "game/player/Family.h"
#include "game/world/HostCalls.h"
#include "game/world/SlotKeys.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Math/Random.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace FamilyScripts
{
using namespace EnemyScripts;
using VelkoEngine::CharacterController;
using VelkoEngine::Input;
using VelkoEngine::Time;
using VelkoEngine::WaitForSeconds;

// What is straight under `from`; its hit in `hit`.
inline bool RayDown(Transform* from, VelkoEngine::RaycastHit& hit)
{
    return VelkoEngine::Physics::Raycast(from->position(), from->up() * -1.0f, hit);
}

// The object the collider under `from` hangs on: a block's root.
inline GameObject* BlockUnder(Transform* from)
{
    VelkoEngine::RaycastHit hit;
    if (!RayDown(from, hit) || !Exists(hit.collider()))
        return nullptr;
    Transform* parent = hit.collider()->transform()->parent();
    return Exists(parent) ? parent->gameObject() : nullptr;
}

inline void IgnoreColliders(VelkoEngine::Component* self, GameObject* other)
{
    IgnoreEachOther(self, other);
}

// Moves the controller by the blend from `oldVel` to `vel` at `goTime`.
inline void BlendMove(CharacterController* controller, const Vector3& oldVel, const Vector3& vel, float goTime, float dt, bool allAxes)
{
    if (!Exists(controller))
        return;
    const float t = goTime < 0.0f ? 0.0f : (goTime > 1.0f ? 1.0f : goTime);
    const float x = oldVel.x * dt + (vel.x * dt - oldVel.x * dt) * t;
    if (allAxes)
    {
        const float y = oldVel.y * dt + (vel.y * dt - oldVel.y * dt) * t;
        controller->Move(Vector3(x, y, 0.0f));
    }
    else
        controller->Move(Vector3(x, vel.y * dt, 0.0f));
}
} // namespace FamilyScripts
