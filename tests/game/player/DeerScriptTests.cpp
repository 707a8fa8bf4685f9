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
        {"spinProjectile", "Update", 0},
    });
}
