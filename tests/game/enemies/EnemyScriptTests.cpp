/*
 * Checks by name that the enemies' scripts offer the methods other parts call and that their timed
 * steps are coroutines. The tables hold plain strings, which the compiler cannot compare with the
 * scripts, so a renamed method shows up only when these tests run.
 */
#include "tests/game/GameScriptChecks.h"

// The enemies' scripts are in the game's assembly with the messages the deer,
// the hazards and their own parts send them.
TEST(EnemyScriptTest, ScriptsAnswerTheirMessages)
{
    // Each row gives a script, a method and its number of parameters. Spelling and case have to
    // match exactly, odd capitals included. Where two scripts answer the same message, as with
    // "gotFrozen", each needs a row of its own.
    ExpectGameScriptMethods({
        {"enemyHealth", "gotHit", 1},          {"enemyHealth", "networkDamage", 2},    {"enemyHealth", "eatMeat", 1},
        {"enemyHealth", "startAggro", 1},      {"enemyHealth", "OnTriggerStay", 1},    {"enemyHealth", "hitWithFire", 0},
        {"aggroTarget", "OnTriggerEnter", 1},  {"attackScript", "OnTriggerStay", 1},   {"attackScript", "gotFrozen", 1},
        {"objectDamage", "networkHit", 1},     {"findEnemy", "OnTriggerEnter", 1},     {"enemyLimiter", "Start", 0},
        {"groundEnemyBehavior", "newTarget", 1}, {"groundEnemyBehavior", "hitFromLeft", 0}, {"groundEnemyBehavior", "gotRide", 1},
        {"groundEnemyAnimator", "groundAttack", 0}, {"groundEnemyAnimator", "gotFrozen", 1},
        {"elderAnimator", "OnTriggerEnter", 1}, {"elderAnimator", "resetIdle", 0}, {"elderGravity", "OnTriggerEnter", 1},
        {"hunterBehavior", "newTarget", 1}, {"hunterBehavior", "gotFrozen", 1}, {"hunterBehavior", "doAttack", 0},
        {"hunterBehavior", "networkFaceLeft", 0}, {"hunterAnimator", "groundAttack", 0}, {"hunterAnimator", "inAggro", 0},
        {"projectileEnemyBehavior", "instantAttack", 0}, {"projectileEnemyBehavior", "hitByTarget", 1},
        {"projectileEnemyBehavior", "gotTamed", 0}, {"projectileEnemyAnimator", "doAttackAnim", 0},
        {"projectileEnemyAnimator", "jumpAttack", 0}, {"spiderBehavior", "switchToGround", 0},
        {"spiderBehavior", "OnTriggerEnter", 1}, {"spiderAnimator", "spitAttack", 0}, {"baboonBehavior", "switchDir", 1},
        {"baboonAnimator", "attackAnimation", 0}, {"babyToad", "doDeath", 0}, {"babyToad", "OnTriggerEnter", 1},
        {"poisonFrog", "chooseJump", 0}, {"ghostFireball", "getTarget", 1}, {"ghostFireball", "OnTriggerEnter", 1},
        {"owlBehavior", "OnTriggerEnter", 1}, {"owlBehavior", "OnTriggerStay", 1}, {"owlBehavior", "birdTame", 0},
        {"owlBehavior", "findPlayer", 0}, {"owlBehavior", "doIdleSound", 0}, {"owlAnimator", "Update", 0},
        {"owlBehavior", "freezeAggro", 0}, {"batBehavior", "newTarget", 1}, {"piranhaBehavior", "newTarget", 1},
        {"piranhaBehavior", "OnTriggerExit", 1}, {"piranhaAnimator", "doingAttack", 0}, {"piranhaBehavior", "doAttack", 0}, {"piranhaAnimator", "cantSwim", 0},
    });
}

// A walking animal's knockbacks are coroutines its messages start.
TEST(EnemyScriptTest, TheWalkersKnockbacksAreCoroutines)
{
    // "hitFromLeft" also stands in the table above, so a new name has to be entered in both
    // places. "hitFromRight" is checked only here.
    ExpectGameScriptCoroutines({{"groundEnemyBehavior", "hitFromLeft", 0}, {"groundEnemyBehavior", "hitFromRight", 0}});
}

// An animal's health waits in coroutines of their own names, its sight is
// blind through its start's coroutine and its bite is one.
TEST(EnemyScriptTest, TheAnimalsTimedStepsAreCoroutinesOfTheirNames)
{
    // The first five names are those of the health model's own coroutines, apart from the capital
    // letter. Of these rows, "hitWithFire" and "groundAttack" are listed as messages too, so they
    // must be both callable by name and coroutines.
    ExpectGameScriptCoroutines({
        {"enemyHealth", "resetCanHurt", 0}, {"enemyHealth", "hurtFlash", 0}, {"enemyHealth", "showHideBar", 0},
        {"enemyHealth", "resetDamage", 0},  {"enemyHealth", "hitWithFire", 0}, {"aggroTarget", "Start", 0},
        {"groundEnemyAnimator", "groundAttack", 0},
    });
}
