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

namespace VCPluginSettingsTestsFile
{
// The keyboard emulation settings each control stores, with their defaults.
TEST(VCPluginSettings, EachControlStoresItsKeyboardEmulationKeys)
{
    ScriptWorld world;
    struct Case
    {
        const char* control;
        const char* field;
        int32_t key;
    };
    const Case cases[] = {{"VCAnalogJoystickGUITexture", "debugTouchKey", 306}, {"VCAnalogJoystickGUITexture", "debugLeftKey", 276},
                          {"VCAnalogJoystickGUITexture", "debugRightKey", 275}, {"VCAnalogJoystickGUITexture", "debugUpKey", 273},
                          {"VCAnalogJoystickGUITexture", "debugDownKey", 274},  {"VCButtonGUITexture", "debugTouchKey", 97},
                          {"VCDPadWithButtons", "debugLeftKey", 260},           {"VCDPadWithButtons", "debugRightKey", 262},
                          {"VCDPadWithButtons", "debugUpKey", 264},             {"VCDPadWithButtons", "debugDownKey", 261}};
    for (const Case& c : cases)
    {
        TrellisBehaviour* control = world.AddScript(world.Make(c.control), c.control);
        ASSERT_NE(control, nullptr) << c.control;
        EXPECT_EQ(ScriptField<int32_t>(control, c.field), c.key) << c.control << " " << c.field;
    }
}
} // namespace VCPluginSettingsTestsFile
