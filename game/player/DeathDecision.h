#pragma once

#include <cstdint>
#include <string>

class SlotPreferences;

// How a death ends. The scene fader's message follows from it.
enum class DeathOutcome
{
    kTeleport,       // too early in the scene: the deer is moved and lives on
    kIgnored,        // already dying
    kRevive,         // a life essence brings it back
    kFawnContinues,  // the furthest fawn takes over
    kDeathScene,     // mostly light karma
    kPunish,         // mostly dark karma with a recorded kill: reborn as that animal
    kReturnToSave,   // normal mode: back to the save point
    kDeleteGame,     // hardcore: the slot is wiped
    kNoFade,         // a fawn in an unknown game mode: the condition just stops
    kSpectate,       // networked owner: the deer leaves the game
    kRemoteCopy,     // networked copy of someone else's deer: nothing more here
    kRevivedElsewhere, // networked copy of a deer its owner revives
};

struct DeathContext
{
    float engineTime = 100.0f;
    bool alreadyDead = false;
    bool networked = false;
    bool ownedHere = true;
    // The furthest fawn to the right, if any stands at x > 0.
    bool hasFawn = false;
};

struct DeathDecision
{
    DeathOutcome outcome;
    // "doFade", "doPunishFade", "deerReturnFade", "doDeleteFade" or empty.
    std::string fadeMessage;
    // The condition component disables itself.
    bool disableCondition = false;
};

// Decides the outcome of a death and writes the slot keys it changes: the
// fresh life's values, the reincarnation, the light karma of a mostly light
// death (set to the dark), the end of a hardcore game. The revival spends
// its essence and a fawn hands its stage over as they run.
DeathDecision DecideDeath(SlotPreferences& preferences, int32_t slot, const DeathContext& context);

// The revival uses one of the slot's life essences.
void SpendLifeEssence(SlotPreferences& preferences, int32_t slot);

// The fawn that continues has stored its stage ("babyType"): the next life
// starts there.
void ContinueAsFawn(SlotPreferences& preferences, int32_t slot);

// A life essence gained: the slot's count goes up by one. Returns the count
// before, 0 when this is the first (the skull that shows them is made then).
int32_t AddLifeEssence(SlotPreferences& preferences, int32_t slot);

// The dark share of the slot's karma: near 0 mostly light, near 1 mostly dark.
float DarkKarmaShare(float darkKarma, float lightKarma);

const char* DeathOutcomeName(DeathOutcome outcome);
