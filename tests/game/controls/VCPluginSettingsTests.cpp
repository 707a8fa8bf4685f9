// The kit checks of the virtual controls: the UI kit is there; a control of
// the second sprite kit, of which only placeholders exist, is refused and
// its object destroyed.
#include <gtest/gtest.h>

#include "game/controls/VirtualControlRegistry.h"
#include "scripting-api/Object/GameObject.h"
#include "tests/game/ScriptWorld.h"

namespace VCPluginSettingsTestsFile
{
TEST(VCPluginSettings, TheUIKitIsEnabledAndThePlaceholderKitRefusesItsControl)
{
    ScriptWorld world;
    GameObject& wexel = world.Make("WexelControl");
    GameObject& quobble = world.Make("QuobbleControl");
    const int32_t wexelID = wexel.GetInstanceID(), quobbleID = quobble.GetInstanceID();
    EXPECT_TRUE(VCPluginSettings::WexelEnabled(static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&wexel))));
    EXPECT_FALSE(VCPluginSettings::QuobbleEnabled(static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&quobble))));
    world.RunFrame(0.02);
    EXPECT_NE(Object::IDToPointer(wexelID), nullptr);
    EXPECT_EQ(Object::IDToPointer(quobbleID), nullptr) << "the refused control's object is destroyed";
}
} // namespace VCPluginSettingsTestsFile
