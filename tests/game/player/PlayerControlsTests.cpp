/*
 * Looks the controls' class up by name in the game's script assembly and checks that it has its
 * own Start and Update.
 */
#include <gtest/gtest.h>

#include "Platform/Trellis/TrellisClass.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "game/GameScripts.h"

TEST(PlayerControlsTest, TheControlsAreAGameScript)
{
    ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(kGameAssemblyName), "", "playerControls");
    ASSERT_NE(klass, nullptr);
    for (const char* method : {"Start", "Update"})
        EXPECT_NE(klass->FindOwnMethod(method, 0), nullptr) << method;
}
