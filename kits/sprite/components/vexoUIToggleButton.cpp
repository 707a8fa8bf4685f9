/*
 * Implements an on/off button that flips on press or on click, shows one of two objects to match,
 * and reports the change. User input runs from the item's events through ButtonToggle, while
 * scripts and toggle groups use set_IsOn. Both update the look before firing OnToggle, so
 * listeners find the button already in its new state.
 */
#include "kits/sprite/components/vexoUIControls.h"

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/sprite/components/vexoUIControlSupport.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/ScriptApi.h"

namespace VexoScripts
{
using VexoKit::Hook;
using VexoKit::Unhook;

void vexoUIToggleButton::OnEnable()
{
    if (!HasItem())
        return;
    Hook<&vexoUIToggleButton::ButtonDown>(uiItem->OnDown, this);
    Hook<&vexoUIToggleButton::ButtonClick>(uiItem->OnClick, this);
}

// Takes off the same two hooks that OnEnable added, under the same HasItem test.
void vexoUIToggleButton::OnDisable()
{
    if (!HasItem())
        return;
    Unhook<&vexoUIToggleButton::ButtonDown>(uiItem->OnDown, this);
    Unhook<&vexoUIToggleButton::ButtonClick>(uiItem->OnClick, this);
}

// Both item events are hooked at all times, and activateOnPress decides which one acts. One press
// followed by its click therefore toggles once, not twice.
void vexoUIToggleButton::ButtonDown()
{
    if (activateOnPress)
        ButtonToggle();
}

void vexoUIToggleButton::ButtonClick()
{
    if (!activateOnPress)
        ButtonToggle();
}

void vexoUIToggleButton::ButtonToggle()
{
    // A selected group member stays on.
    if (isOn && isInToggleGroup)
        return;
    isOn = !isOn;
    SetState();
    OnToggle.Fire(this);
    // Sent for user toggles only; set_IsOn fires OnToggle but sends no message.
    DoSendMessage(SendMessageOnToggleMethodName, this);
}

// Does not look at isInToggleGroup, unlike ButtonToggle. The group relies on this to switch off a
// selected member when another one is chosen.
void vexoUIToggleButton::set_IsOn(bool value)
{
    // Setting the present value fires nothing, which also keeps a group from being told about
    // members that were already off.
    if (value == isOn)
        return;
    isOn = value;
    SetState();
    OnToggle.Fire(this);
}

void vexoUIToggleButton::SetState()
{
    SetLook(offStateGO, !isOn);
    SetLook(onStateGO, isOn);
}

namespace
{
VEXO_KIT_EVENT_CLASS(s_VexoToggleEventScript, "vexoKitEvent(vexoUIToggleButton)", vexoUIToggleButton*)

const ScriptBehaviourRegistration<vexoUIToggleButton, vexoUIBaseItemControl>
    s_VexoUIToggleButtonScript(kVexoAssemblyName, "", "vexoUIToggleButton",
                               [](auto& c)
                               {
                                   c.Field("offStateGO", &vexoUIToggleButton::offStateGO);
                                   c.Field("onStateGO", &vexoUIToggleButton::onStateGO);
                                   c.Field("activateOnPress", &vexoUIToggleButton::activateOnPress);
                                   c.Field("isOn", &vexoUIToggleButton::isOn);
                                   c.Field("SendMessageOnToggleMethodName", &vexoUIToggleButton::SendMessageOnToggleMethodName);
                                   AddScriptApiMethods<vexoUIToggleButton>(c);
                               });
const VelkoEngine::ClassAttributes<vexoUIToggleButton> s_VexoUIToggleButtonScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/UI/vexoUIToggleButton")};
} // namespace
// Has no work to do, as registration happens in the constructors of the static objects.
void RegisterUIToggleButtonKitScript() {}

static const ScriptApiRows<vexoUIToggleButton> s_VexoUIToggleButtonRows{
    ScriptApiRow::Method<&vexoUIToggleButton::IsOn>("get_IsOn"),
    ScriptApiRow::Method<&vexoUIToggleButton::set_IsOn>("set_IsOn"),
    ScriptApiRow::Method<&vexoUIToggleButton::IsInToggleGroup>("get_IsInToggleGroup"),
    ScriptApiRow::Method<&vexoUIToggleButton::set_IsInToggleGroup>("set_IsInToggleGroup"),
    ScriptApiRow::Method<&vexoUIToggleButton::add_OnToggle>("add_OnToggle"),
    ScriptApiRow::Method<&vexoUIToggleButton::remove_OnToggle>("remove_OnToggle"),
};

} // namespace VexoScripts
