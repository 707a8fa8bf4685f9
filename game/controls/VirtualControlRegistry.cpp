// The on-screen controls found by name for code outside their folder, and
// the check that a control's sprite kit is really there.
#include "game/controls/VirtualControlRegistry.h"
#include "game/controls/VCAnalogJoystickBase.h"
#include "game/controls/VCButtonBase.h"

namespace VirtualControlScripts
{
// Whether script class `className` of the game carries the marker member.
bool IsPlaceholder(const char* className)
{
    ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(kGameAssemblyName), "", className);
    for (Trellis::ScriptClass* c = klass; c != nullptr; c = c->GetParent())
        for (Trellis::ScriptField* field : c->GetFields())
            if (std::string(field->GetName()) == VCPluginSettings::kFakeMemberName)
                return true;
    return false;
}
} // namespace VirtualControlScripts

namespace VCPluginSettings
{
using VirtualControlScripts::DestroyWithError;
using VirtualControlScripts::GameObject;
using VirtualControlScripts::IsPlaceholder;

// The UI kit is compiled in: its sprite class is the real one.
bool WexelEnabled(GameObject*)
{
    return true;
}

bool QuobbleEnabled(GameObject* go)
{
    if (!IsPlaceholder("SpriteRoot"))
        return true;
    DestroyWithError(go,
                     "An QUOBBLE Virtual Control is being used, but QUOBBLE is not properly enabled!\nIn order to use QUOBBLE, open "
                     "VCPluginSettings and edit line 63 to #if false.\nSee that file for further instruction.  Destroying this control.");
    return false;
}
} // namespace VCPluginSettings

namespace VirtualControlRegistry
{
using VirtualControlScripts::VCAnalogJoystickBase;
using VirtualControlScripts::VCButtonBase;

float JoystickAxisX(const char* name)
{
    return AxisX(Joystick(name));
}

float JoystickAxisY(const char* name)
{
    Ref<VCAnalogJoystickBase> stick = VCAnalogJoystickBase::GetInstance(name);
    return stick ? stick->AxisY() : 0.0f;
}

bool ButtonPressed(const char* name)
{
    return Pressed(Button(name));
}

VelkoEngine::TrellisBehaviour* Joystick(const char* name)
{
    return VCAnalogJoystickBase::GetInstance(name);
}

VelkoEngine::TrellisBehaviour* Button(const char* name)
{
    return VCButtonBase::GetInstance(name);
}

float AxisX(VelkoEngine::TrellisBehaviour* joystick)
{
    if (!Ref(joystick))
        return 0.0f;
    return static_cast<VCAnalogJoystickBase*>(joystick)->AxisX();
}

bool Pressed(VelkoEngine::TrellisBehaviour* button)
{
    if (!Ref(button))
        return false;
    return static_cast<VCButtonBase*>(button)->Pressed();
}
} // namespace VirtualControlRegistry
