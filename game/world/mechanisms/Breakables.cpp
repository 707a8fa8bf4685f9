/*
 * Decides whether a hit breaks a prop, how much falls out and how a slot's treasure blocks are
 * counted. The functions keep no state of their own: needs, random source and preferences come
 * from the caller. The limit from SettleDropLimit is meant for BreakDropCount, which adds luck to
 * drawn limits only.
 */
#include "game/world/mechanisms/Breakables.h"

#include "game/world/SlotKeys.h"
#include "game/world/terrain/WorldGenerator.h"

bool BreakableHitCounts(BreakableHit hit, BreakableNeeds& needs, bool dashLearned)
{
    switch (hit)
    {
    case BreakableHit::kRazor:
    case BreakableHit::kTurtleBite: return true;
    case BreakableHit::kNetwork: return !needs.needsDash || dashLearned;
    // The dash need is cleared even if the razor hoof need then rejects the hit.
    case BreakableHit::kProjectile: needs.needsDash = false; [[fallthrough]];
    case BreakableHit::kGot: return !needs.needsRazorHoof && (!needs.needsDash || dashLearned);
    }
    return false;
}

int32_t SettleDropLimit(bool useDropLimit, bool exactLimit, int32_t dropLimit, int32_t poolLength, GeneratorRandom& random)
{
    if (!useDropLimit)
        return poolLength;
    if (exactLimit)
        return dropLimit;
    // The added 1 lets dropLimit itself be drawn.
    return random.RangeInt(0, dropLimit + 1);
}

int32_t BreakDropCount(int32_t dropLimit, int32_t luck, bool useDropLimit, bool exactLimit, bool cantUse)
{
    if (cantUse && useDropLimit)
        return 0;
    return dropLimit + (useDropLimit && !exactLimit ? luck : 0);
}

bool CountTreasureBlock(SlotPreferences& preferences, int32_t slot, const std::string& objectName)
{
    if (objectName != "treasure-block(Clone)")
        return false;
    const std::string key = SlotKey("treasureCount", slot);
    const int32_t count = preferences.GetInt(key) + 1;
    preferences.SetInt(key, count);
    return count > 9;
}

float RemotePushDirection(float velocityX, float bodyX, float deerX)
{
    if (velocityX > 0.0f)
        return bodyX > deerX ? 1.0f : 0.0f;
    if (velocityX < 0.0f)
        return bodyX < deerX ? -1.0f : 0.0f;
    return velocityX;
}
