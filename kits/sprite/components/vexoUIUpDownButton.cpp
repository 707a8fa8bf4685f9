/*
 * Shows one object while a button is held and another while it is not. The item's events set
 * isDown, and SetState derives both objects from it, so the flag has to change first. Which event
 * ends the press depends on useOnReleaseInsteadOfOnUp.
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

void vexoUIUpDownButton::OnEnable()
{
    if (!HasItem())
        return;
    Hook<&vexoUIUpDownButton::ButtonDown>(uiItem->OnDown, this);
    // One of the two events is hooked, never both, according to the flag at this moment.
    Hook<&vexoUIUpDownButton::ButtonUp>(useOnReleaseInsteadOfOnUp ? uiItem->OnRelease : uiItem->OnUp, this);
}

void vexoUIUpDownButton::OnDisable()
{
    if (!HasItem())
        return;
    Unhook<&vexoUIUpDownButton::ButtonDown>(uiItem->OnDown, this);
    // Reads the flag again, so it must not have changed since OnEnable; otherwise the hook on the
    // other event would stay behind.
    Unhook<&vexoUIUpDownButton::ButtonUp>(useOnReleaseInsteadOfOnUp ? uiItem->OnRelease : uiItem->OnUp, this);
}

void vexoUIUpDownButton::ButtonDown()
{
    isDown = true;
    SetState();
}

void vexoUIUpDownButton::ButtonUp()
{
    isDown = false;
    SetState();
}

// The two objects get opposite values, so a repeated down or up event just sets the same look
// again.
void vexoUIUpDownButton::SetState()
{
    SetLook(upStateGO, !isDown);
    SetLook(downStateGO, isDown);
}

namespace
{
const ScriptBehaviourRegistration<vexoUIUpDownButton, vexoUIBaseItemControl>
    s_VexoUIUpDownButtonScript(kVexoAssemblyName, "", "vexoUIUpDownButton",
                               [](auto& c)
                               {
                                   c.Field("upStateGO", &vexoUIUpDownButton::upStateGO);
                                   c.Field("downStateGO", &vexoUIUpDownButton::downStateGO);
                                   c.Field("useOnReleaseInsteadOfOnUp", &vexoUIUpDownButton::useOnReleaseInsteadOfOnUp);
                                   AddScriptApiMethods<vexoUIUpDownButton>(c);
                               });
const VelkoEngine::ClassAttributes<vexoUIUpDownButton> s_VexoUIUpDownButtonScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/UI/vexoUIUpDownButton")};
} // namespace
// Needs no body; the script is registered by the static objects in this file.
void RegisterUIUpDownButtonKitScript() {}

static const ScriptApiRows<vexoUIUpDownButton> s_VexoUIUpDownButtonRows{
    ScriptApiRow::Method<&vexoUIUpDownButton::UseOnReleaseInsteadOfOnUp>("get_UseOnReleaseInsteadOfOnUp"),
    ScriptApiRow::Method<&vexoUIUpDownButton::InternalSetUseOnReleaseInsteadOfOnUp>("InternalSetUseOnReleaseInsteadOfOnUp"),
};

} // namespace VexoScripts
