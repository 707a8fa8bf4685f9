#pragma once

#include "game/world/pickups/pickupBase.h"

namespace VelkoEngine
{
struct Texture;
} // namespace VelkoEngine

// An item the world drops: it pops out, falls and is collected into the
// inventory with a notice on the screen.
namespace PickupScripts
{
struct itemPickup : pickupBase
{
    int32_t itemId = 0;
    VelkoEngine::Texture* guiTxtr = nullptr;
    GameObject* guiAnimation = nullptr;
    GameObject* takeParticle = nullptr;

    ScriptEnumerator* Start();

    void OnTriggerEnter(Collider* other);

    void networkPickup(bool mine) { Given(*this, mine); }

    void pickupItem();

    // The notice starts where the item is on the screen.
    void ShowNotice();

    // Dropped from the inventory: it flies off to the upper right.
    ScriptEnumerator* dropVelocity();
};
} // namespace PickupScripts
