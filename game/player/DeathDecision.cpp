/*
 * Turns one death into an outcome, a fade message and a flag that stops the condition, using the
 * slot's stored keys and the context passed in. In DecideDeath the first matching check returns,
 * so the order of the checks is itself the rule: early scene, repeated death, revival, network
 * game, fawn, then karma and game mode. SpendLifeEssence and ContinueAsFawn complete two of the
 * outcomes afterwards.
 */
#include "game/player/DeathDecision.h"

#include "game/world/SlotKeys.h"

float DarkKarmaShare(float darkKarma, float lightKarma)
{
    // The offset avoids 0 / 0: a slot without karma gets 0.5, neither light nor dark below. 3 dark
    // and 1 light give 3.001 / 4.002, just under 0.75.
    const float dark = darkKarma + 0.001f;
    const float light = lightKarma + 0.001f;
    return dark / (light + dark);
}

int32_t AddLifeEssence(SlotPreferences& preferences, int32_t slot)
{
    const int32_t count = preferences.GetInt(SlotKey("lifeEssence", slot));
    preferences.SetInt(SlotKey("lifeEssence", slot), count + 1);
    return count;
}

DeathDecision DecideDeath(SlotPreferences& preferences, int32_t slot, const DeathContext& context)
{
    auto key = [slot](const char* name) { return SlotKey(name, slot); };

    if (context.engineTime <= 5.0f)
    {
        preferences.SetInt(key("killedInSpikes"), 0);
        return {DeathOutcome::kTeleport, "", false};
    }
    if (context.alreadyDead)
        return {DeathOutcome::kIgnored, "", false};

    const int32_t gameMode = preferences.GetInt(key("gameMode"));
    const int32_t reincarnation = preferences.GetInt(key("reincarnationType"));
    const int32_t essences = preferences.GetInt(key("lifeEssence"));
    // Returns before the writes below, so a revived deer keeps its stored stage and experience.
    // The essence is only read here.
    if (essences >= 1 && reincarnation == 0)
    {
        if (context.networked && !context.ownedHere)
            return {DeathOutcome::kRevivedElsewhere, "", false};
        return {DeathOutcome::kRevive, "", false};
    }

    // Written before the remaining outcomes split, so network and fawn endings reset these keys
    // too. ContinueAsFawn has to run after this, or its deerType would go back to 0.
    preferences.SetInt(key("deerType"), 0);
    preferences.SetInt(key("health"), 10);
    preferences.SetFloat(key("hunger"), 10.0f);
    preferences.SetFloat(key("energy"), 10.0f);
    preferences.SetInt(key("experience"), 0);

    if (context.networked)
    {
        if (!context.ownedHere)
            return {DeathOutcome::kRemoteCopy, "", false};
        return {DeathOutcome::kSpectate, "", false};
    }

    if (context.hasFawn)
    {
        if (gameMode == 0)
            return {DeathOutcome::kFawnContinues, "doFade", true};
        if (gameMode == 1)
            return {DeathOutcome::kFawnContinues, "deerReturnFade", true};
        return {DeathOutcome::kNoFade, "", true};
    }

    const float share = DarkKarmaShare(preferences.GetFloat(key("darkKarma")), preferences.GetFloat(key("lightKarma")));
    // With 1 dark and 9 light the share is about 0.1. Light then becomes 1, so the same karma next
    // time gives 0.5.
    if (share < 0.25f)
    {
        preferences.SetFloat(key("lightKarma"), preferences.GetFloat(key("darkKarma")));
        return {DeathOutcome::kDeathScene, "doFade", false};
    }

    const int32_t lastKill = preferences.GetInt(key("lastKill"));
    // A share of 0.9 with lastKill 4 stores reincarnationType 4. While that stays nonzero, neither
    // this branch nor the revival above is taken.
    if (share > 0.75f && lastKill != 0 && reincarnation == 0)
    {
        preferences.SetInt(key("reincarnationType"), lastKill);
        return {DeathOutcome::kPunish, "doPunishFade", true};
    }
    if (gameMode == 0)
    {
        preferences.SetInt(key("playerBlock"), -1);
        return {DeathOutcome::kDeleteGame, "doDeleteFade", true};
    }
    return {DeathOutcome::kReturnToSave, "deerReturnFade", true};
}

void SpendLifeEssence(SlotPreferences& preferences, int32_t slot)
{
    preferences.SetInt(SlotKey("lifeEssence", slot), preferences.GetInt(SlotKey("lifeEssence", slot)) - 1);
}

void ContinueAsFawn(SlotPreferences& preferences, int32_t slot)
{
    preferences.SetInt(SlotKey("deerType", slot), preferences.GetInt(SlotKey("babyType", slot)));
}

const char* DeathOutcomeName(DeathOutcome outcome)
{
    switch (outcome)
    {
    case DeathOutcome::kTeleport: return "teleport";
    case DeathOutcome::kIgnored: return "ignored";
    case DeathOutcome::kRevive: return "revive";
    case DeathOutcome::kFawnContinues: return "fawn continues";
    case DeathOutcome::kDeathScene: return "death scene";
    case DeathOutcome::kPunish: return "punish";
    case DeathOutcome::kReturnToSave: return "return to save";
    case DeathOutcome::kDeleteGame: return "delete game";
    case DeathOutcome::kNoFade: return "no fade";
    case DeathOutcome::kSpectate: return "spectate";
    case DeathOutcome::kRemoteCopy: return "remote copy";
    case DeathOutcome::kRevivedElsewhere: return "revived elsewhere";
    }
    // Reached only by a value that is none of the enumerators.
    return "?";
}
