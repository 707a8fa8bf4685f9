#include "tests/game/GameScriptChecks.h"

// The enemies' scripts are in the game's assembly with the messages the deer,
// the hazards and their own parts send them.
TEST(EnemyScriptTest, ScriptsAnswerTheirMessages)
{
    ExpectGameScriptMethods({
        {"enemyHealth", "gotHit", 1},          {"enemyHealth", "networkDamage", 2},    {"enemyHealth", "eatMeat", 1},
        {"enemyHealth", "startAggro", 1},      {"enemyHealth", "OnTriggerStay", 1},    {"enemyHealth", "hitWithFire", 0},
        {"aggroTarget", "OnTriggerEnter", 1},  {"attackScript", "OnTriggerStay", 1},   {"attackScript", "gotFrozen", 1},
        {"objectDamage", "networkHit", 1},     {"findEnemy", "OnTriggerEnter", 1},     {"enemyLimiter", "Start", 0},
        {"groundEnemyBehavior", "newTarget", 1}, {"groundEnemyBehavior", "hitFromLeft", 0}, {"groundEnemyBehavior", "gotRide", 1},
        {"groundEnemyAnimator", "groundAttack", 0}, {"groundEnemyAnimator", "gotFrozen", 1},
        {"elderAnimator", "OnTriggerEnter", 1}, {"elderGravity", "OnTriggerEnter", 1},
    });
}
