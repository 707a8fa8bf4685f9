#pragma once

#include <cstdint>
#include <string>

class GeneratorRandom;
class SlotPreferences;

// A breakable prop's rules: which hits count, how many items it drops and
// the treasure blocks a slot has opened.
enum class BreakableHit
{
    kGot,        // "gotHit": an ordinary hit
    kNetwork,    // "networkHit"
    kRazor,      // "razorHit": the razor hoof breaks anything
    kProjectile, // "projectileHit": clears the need of the dash for good
    kTurtleBite, // "turtleBite": breaks whatever the hit points
};

struct BreakableNeeds
{
    bool needsDash = true;
    bool needsRazorHoof = false;
};

// Whether `hit` counts; a projectile hit clears the need of the dash first.
bool BreakableHitCounts(BreakableHit hit, BreakableNeeds& needs, bool dashLearned);

// The drop count the prop settles at its start: 0 to `dropLimit` drawn,
// exactly `dropLimit`, or one per item in its pool.
int32_t SettleDropLimit(bool useDropLimit, bool exactLimit, int32_t dropLimit, int32_t poolLength, GeneratorRandom& random);

// How many items a break drops: the settled count plus the slot's luck
// (with a drawn limit only); a prop looted before drops nothing when it
// uses the limit.
int32_t BreakDropCount(int32_t dropLimit, int32_t luck, bool useDropLimit, bool exactLimit, bool cantUse);

// A broken treasure block adds to the slot's count; true from the tenth
// on, when the achievement is due.
bool CountTreasureBlock(SlotPreferences& preferences, int32_t slot, const std::string& objectName);

// The push the host gives a loose body for another peer's deer moving at
// `velocityX`: along its motion while the body lies ahead of it, none once
// the body is behind it or the deer stands.
float RemotePushDirection(float velocityX, float bodyX, float deerX);

// A prop's hit points and the one touch break.
class BreakableHealth
{
public:
    explicit BreakableHealth(int32_t health) : m_Health(health) {}
    // True when this damage breaks it (hit points at 0 or below).
    bool Damage(int32_t amount)
    {
        m_Health -= amount;
        return m_Health <= 0;
    }
    int32_t Health() const { return m_Health; }

private:
    int32_t m_Health;
};
