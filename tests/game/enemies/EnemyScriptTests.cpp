#include <gtest/gtest.h>

#include "Platform/Trellis/TrellisClass.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "game/GameScripts.h"

// The enemies' scripts are in the game's assembly with the messages the deer,
// the hazards and their own parts send them.
TEST(EnemyScriptTest, ScriptsAnswerTheirMessages)
{
    struct Case
    {
        const char* className;
        const char* method;
        int parameters;
    };
    const Case cases[] = {
        {"enemyHealth", "gotHit", 1},          {"enemyHealth", "networkDamage", 2},    {"enemyHealth", "eatMeat", 1},
        {"enemyHealth", "startAggro", 1},      {"enemyHealth", "OnTriggerStay", 1},    {"enemyHealth", "hitWithFire", 0},
        {"aggroTarget", "OnTriggerEnter", 1},  {"attackScript", "OnTriggerStay", 1},   {"attackScript", "gotFrozen", 1},
        {"objectDamage", "networkHit", 1},     {"findEnemy", "OnTriggerEnter", 1},     {"enemyLimiter", "Start", 0},
        {"groundEnemyBehavior", "newTarget", 1}, {"groundEnemyBehavior", "hitFromLeft", 0}, {"groundEnemyBehavior", "gotRide", 1},
        {"groundEnemyAnimator", "groundAttack", 0}, {"groundEnemyAnimator", "gotFrozen", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.className) + "." + c.method);
        ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(kGameAssemblyName), "", c.className);
        ASSERT_NE(klass, nullptr);
        EXPECT_NE(klass->FindOwnMethod(c.method, c.parameters), nullptr);
    }
}
