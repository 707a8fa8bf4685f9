#include "tests/game/GameScriptChecks.h"

// The deer's scripts are in the game's assembly with the messages the rest
// of the game sends them.
TEST(DeerScriptTest, ScriptsAnswerTheirMessages)
{
    ExpectGameScriptMethods({
        {"playerControls", "Update", 0}, {"playerHealth", "gotFood", 1},   {"playerHealth", "OnDamage", 1},
        {"playerHealth", "doEnergy", 1}, {"playerHealth", "dashed", 0},    {"playerAnimator", "growUp", 0},
        {"playerAnimator", "getScale", 1}, {"DayOrNight", "Update", 0},
        {"playerAnimator", "getSpeed", 1}, {"playerAnimator", "smallAttack", 0}, {"playerAnimator", "eatAnimation", 0},
        {"playerAnimator", "died", 0}, {"playerAnimator", "fakeDeath", 0}, {"playerAnimator", "resetJump", 0},
        {"playerAnimator", "networkSwitch", 2}, {"playerControls", "energyAmount", 1}, {"playerControls", "addPower", 0},
        {"playerControls", "checkDeerStats", 0}, {"playerControls", "OnTriggerStay", 1},
        {"achievementsManager", "completedAchievement", 1}, {"achievementsManager", "updateDistanceLeaderboard", 1},
        {"achievementsManager", "checkReincarnationAchieve", 1}, {"camerashake", "startShaking", 1},
        {"hurtTrigger", "OnTriggerStay", 1}, {"fire", "doDouse", 0}, {"fire", "OnTriggerEnter", 1},
        {"coconutBehavior", "distance", 1}, {"coconutBehavior", "doDestroy", 0}, {"bullet", "Start", 0},
        {"spinProjectile", "Update", 0}, {"playerPowers", "doEssence", 1}, {"playerPowers", "applyEssence", 1},
    });
}

// The messages that freeze, capture, knock back and change the deer, the
// item effects, the terrain triggers, and the growing plants.
TEST(DeerScriptTest, ControlsAnswerFreezesItemsAndTerrain)
{
    ExpectGameScriptMethods({
        {"playerControls", "died", 0},           {"playerControls", "fakeDeath", 0},      {"playerControls", "resumeLife", 0},
        {"playerControls", "startedTalking", 0}, {"playerControls", "stoppedTalking", 0}, {"playerControls", "usedDoor", 0},
        {"playerControls", "caughtInWeb", 0},    {"playerControls", "breakFromWeb", 0},   {"playerControls", "grabbedByEagle", 0},
        {"playerControls", "eagleLetGo", 0},     {"playerControls", "knockbackLeft", 0},  {"playerControls", "knockbackRight", 0},
        {"playerControls", "knockbackUp", 0},    {"playerControls", "turnToToad", 0},     {"playerControls", "eatAnimation", 0},
        {"playerControls", "growUp", 0},         {"playerControls", "usedFeather", 0},    {"playerControls", "usedCoffeebean", 0},
        {"playerControls", "usedLotus", 0},      {"playerControls", "usedLuck", 0},       {"playerControls", "usedWings", 0},
        {"playerControls", "usedVenom", 0},      {"playerControls", "usedMoonflower", 0}, {"playerControls", "inInventory", 0},
        {"playerControls", "leftInventory", 0},  {"playerControls", "OnTriggerEnter", 1}, {"playerControls", "OnTriggerExit", 1},
        {"playerControls", "OnCollisionEnter", 1}, {"growingPlant", "Update", 0}, {"growingToadstool", "Start", 0},
    });
}
