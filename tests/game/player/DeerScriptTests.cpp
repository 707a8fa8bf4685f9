/*
 * Checks the deer's side of the game's scripts by name: each test hands rows of class name, method
 * name and parameter count to one shared check. The tests make no objects, send no messages and
 * share no state, so their order does not matter. As the names are strings, the compiler does not
 * tie a row to its script: a method that is renamed, or takes another number of parameters, has to
 * be changed here as well. What a method does when called is outside these rows.
 */
#include "tests/game/GameScriptChecks.h"

// The deer's scripts are in the game's assembly with the messages the rest
// of the game sends them.
TEST(DeerScriptTest, ScriptsAnswerTheirMessages)
{
    // The number is part of what is asked for: gotFood has to take one value and dashed none, so a
    // method that keeps its name but gains a parameter no longer fits its row. networkSwitch is
    // the one row here with two.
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
    // died, fakeDeath, growUp and eatAnimation are also rows of playerAnimator in the test above,
    // again without parameters. One name serves both scripts, so a rename in one of them alone
    // splits the message. The item tests broadcast usedFeather, usedLotus, usedCoffeebean and
    // usedMoonflower to the deer as plain strings and depend on the same spelling. The one
    // parameter of OnTriggerEnter and OnTriggerExit takes the other collider; the bubbles start on
    // the first and stop on the second.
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

// The jumps, the skill coroutines and the water speed are callable by name,
// as the jump and skill rules and the water triggers use them.
TEST(DeerScriptTest, ControlsOfferJumpsSkillsAndWaterSpeed)
{
    // Each row is a playerControls method without parameters. A row has no place for a return
    // type, so a skill coroutine turned into a plain method would still fit its name and count
    // here.
    ExpectGameScriptMethods({
        {"playerControls", "jump", 0},           {"playerControls", "wingsJump", 0},       {"playerControls", "setDash", 0},
        {"playerControls", "setSmallAttack", 0}, {"playerControls", "setRazor", 0},        {"playerControls", "checkWaterSpeed", 0},
        {"playerControls", "getControl", 0},     {"playerControls", "ceilingHit", 0},      {"playerControls", "Main", 0},
        {"playerControls", "fellThroughWorld", 0}, {"playerControls", "CheckForControllers", 0},
    });
}

// The powers' effect objects, the family, the elders and the animal forms
// answer what the rest of the game sends them.
TEST(DeerScriptTest, EffectsFamilyEldersAndFormsAnswerTheirMessages)
{
    // Several names recur across classes and have to stay alike: dashed is also a row of
    // playerHealth, and the flip-book's script hears it from a child of the deer when it is
    // broadcast there. mobilePowerButtonUp belongs to both antlerLight and iceandfireball, and the
    // animal forms repeat the deer's died, eatAnimation and resetJump. In babyHealth, OnDamage
    // takes one value but networkDamage two, so the rows are not interchangeable.
    ExpectGameScriptMethods({
        {"antlerLight", "usedLight", 0},        {"antlerLight", "stopLight", 0},           {"antlerLight", "mobilePowerButtonUp", 0},
        {"dashAnimator", "dashed", 0},          {"iceandfireball", "setBlast", 0},         {"iceandfireball", "mobilePowerButtonUp", 0},
        {"iceandfireball", "OnTriggerEnter", 1}, {"fireShield", "OnEnable", 0},            {"fireShield", "networkFireShield", 0},
        {"burnEnemy", "Update", 0},             {"hailStorm", "setForDestroy", 0},         {"lightningStrike", "OnTriggerEnter", 1},
        {"divineHeal", "OnTriggerEnter", 1},    {"tameAnimal", "OnTriggerEnter", 1},       {"flareFader", "turnOnFlare", 0},
        {"flareFader", "turnOffFlare", 0},      {"deerSkull", "quickMove", 0},             {"deerSkull", "glowEyes", 0},
        {"deerSkull", "updateAmount", 0},       {"essenceFader", "fadeIn", 0},             {"essenceFader", "fastFadeOut", 0},
        {"teleportRaycast", "teleport", 0},     {"spawnAnimal", "Start", 0},               {"spawnDeer", "Start", 0},
        {"babyDeer", "receiveId", 1},           {"babyDeer", "setBlock", 0},               {"babyDeer", "setDeathId", 1},
        {"babyAnimator", "grow", 1},            {"babyAnimator", "sitDown", 0},            {"babyHealth", "OnDamage", 1},
        {"babyHealth", "spikeHit", 0},          {"babyHealth", "networkDamage", 2},        {"femaleDeer", "goLeft", 0},
        {"femaleDeer", "newTarget", 1},         {"heartMeter", "increase", 0},             {"heartMeter", "decrease", 0},
        {"heart", "receiveId", 1},              {"deerAnimator", "finished", 0},           {"elderDeer", "stoppedTalking", 0},
        {"elderDeer", "cutShort", 0},           {"learnElder", "doLearn", 0},              {"learnSkill", "doLearn", 0},
        {"learnElder", "learnedSkill", 0},      {"animalPlayerControls", "died", 0},       {"animalPlayerControls", "stopAnimalPlayer", 0},
        {"animalPlayerControls", "eatAnimation", 0}, {"animalPlayerAnimator", "attacked", 1}, {"animalPlayerAnimator", "died", 0},
        {"animalPlayerAnimator", "resetJump", 0}, {"RotateCamera", "Update", 0},
    });
}
