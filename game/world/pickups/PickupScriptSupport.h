#pragma once

#include "game/world/WorldScriptSupport.h"

namespace VelkoEngine
{
struct CharacterController;
struct Collider;
} // namespace VelkoEngine

// What the world's pickups and the friendly bees share: their colliders,
// kept clear of the deer, the other pickups and what they must pass through.
namespace PickupScripts
{
using namespace WorldScripts;
using VelkoEngine::CharacterController;
using VelkoEngine::Collider;

Collider* FirstCollider(Ref<GameObject> object);
// Collisions between `self` and another object are switched off.
void IgnoreCollisionsWith(Ref<Collider> self, GameObject* other);
void IgnoreTagged(Collider* self, const char* tag);
} // namespace PickupScripts
