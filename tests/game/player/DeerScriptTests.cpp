#include "tests/game/GameScriptChecks.h"

// The deer's scripts are in the game's assembly with the messages the rest
// of the game sends them.
TEST(DeerScriptTest, ScriptsAnswerTheirMessages)
{
    ExpectGameScriptMethods({
        {"playerControls", "Update", 0}, {"playerHealth", "gotFood", 1},   {"playerHealth", "OnDamage", 1},
        {"playerHealth", "doEnergy", 1}, {"playerHealth", "dashed", 0},    {"playerAnimator", "growUp", 0},
        {"playerAnimator", "getScale", 1}, {"DayOrNight", "Update", 0},
    });
}
