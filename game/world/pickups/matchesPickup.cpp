// The matches: popped out like an item, taken once; the slot remembers.
#include "game/GameScripts.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "game/world/pickups/itemPickup.h"
#include "scripting-api/Physics/Physics.h"

namespace matchesPickupFile
{
using namespace WorldScripts;
using PickupScripts::itemPickup;

struct matchesPickup : itemPickup
{
    int32_t saveNum = 0;

    // The item's start (pop out, pass through the deer and the other
    // pickups, ready after half a second), for this slot.
    ScriptEnumerator* Start()
    {
        saveNum = CurrentSlot();
        return itemPickup::Start();
    }

    void OnTriggerEnter(Collider* other)
    {
        if (TakenBy(other))
            Touched(*this, other);
    }

    void networkPickup(bool mine) { Given(*this, mine); }

    void pickupItem()
    {
        PlayerPrefs::SetInt(Text(SlotKey("matchesPickup", saveNum)), 1);
        ShowNotice();
        Taken(takeParticle);
    }
};

const GameScript<matchesPickup, itemPickup> s_MatchesPickup("matchesPickup", [](auto& c) {
    c.Field("saveNum", &matchesPickup::saveNum);
    c.template Method<&matchesPickup::networkPickup>("networkPickup").template Attribute<VelkoEngine::RPC>();
    c.template Method<&matchesPickup::pickupItem>("pickupItem");
});
} // namespace matchesPickupFile
