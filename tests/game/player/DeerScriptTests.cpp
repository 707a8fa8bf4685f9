#include <gtest/gtest.h>

#include "Platform/Trellis/TrellisClass.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "game/GameScripts.h"

// The deer's scripts are in the game's assembly with the messages the rest
// of the game sends them.
TEST(DeerScriptTest, ScriptsAnswerTheirMessages)
{
    struct Case
    {
        const char* className;
        const char* method;
        int parameters;
    };
    const Case cases[] = {
        {"playerControls", "Update", 0}, {"playerHealth", "gotFood", 1},   {"playerHealth", "OnDamage", 1},
        {"playerHealth", "doEnergy", 1}, {"playerHealth", "dashed", 0},    {"playerAnimator", "growUp", 0},
        {"playerAnimator", "getScale", 1}, {"DayOrNight", "Update", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.className) + "." + c.method);
        ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(kGameAssemblyName), "", c.className);
        ASSERT_NE(klass, nullptr);
        EXPECT_NE(klass->FindOwnMethod(c.method, c.parameters), nullptr);
    }
}
