/*
 * Drives a button with up, down and hover looks and tells listeners when it starts or stops being
 * either pressed or hovered. Four item events keep isDown and isHover; each handler ignores
 * repeats, updates the look and fires OnToggleOver only if the other flag is off. Moving onto the
 * button fires once, pressing and then sliding off while holding stay silent, and letting go fires
 * again.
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

void vexoUIUpDownHoverButton::OnEnable()
{
    if (!HasItem())
        return;
    Hook<&vexoUIUpDownHoverButton::ButtonDown>(uiItem->OnDown, this);
    Hook<&vexoUIUpDownHoverButton::ButtonUp>(useOnReleaseInsteadOfOnUp ? uiItem->OnRelease : uiItem->OnUp, this);
    Hook<&vexoUIUpDownHoverButton::ButtonHoverOver>(uiItem->OnHoverOver, this);
    Hook<&vexoUIUpDownHoverButton::ButtonHoverOut>(uiItem->OnHoverOut, this);
}

void vexoUIUpDownHoverButton::OnDisable()
{
    if (!HasItem())
        return;
    Unhook<&vexoUIUpDownHoverButton::ButtonDown>(uiItem->OnDown, this);
    // Chooses the event by the same flag as OnEnable, so the flag must keep its value while the
    // component is enabled.
    Unhook<&vexoUIUpDownHoverButton::ButtonUp>(useOnReleaseInsteadOfOnUp ? uiItem->OnRelease : uiItem->OnUp, this);
    Unhook<&vexoUIUpDownHoverButton::ButtonHoverOver>(uiItem->OnHoverOver, this);
    Unhook<&vexoUIUpDownHoverButton::ButtonHoverOut>(uiItem->OnHoverOut, this);
}

void vexoUIUpDownHoverButton::ButtonDown()
{
    if (isDown)
        return;
    isDown = true;
    SetState();
    // A pressed button that is already hovered was active before, so nothing is reported.
    if (!isHover)
        OnToggleOver.Fire(this);
}

void vexoUIUpDownHoverButton::ButtonUp()
{
    if (!isDown)
        return;
    isDown = false;
    SetState();
    // While the pointer is still over the button it stays active through isHover, and the report
    // is left to ButtonHoverOut.
    if (!isHover)
        OnToggleOver.Fire(this);
}

void vexoUIUpDownHoverButton::ButtonHoverOver()
{
    if (isHover)
        return;
    isHover = true;
    SetState();
    // Hovering back over a button that is still held changes the look but not the combined state.
    if (!isDown)
        OnToggleOver.Fire(this);
}

void vexoUIUpDownHoverButton::ButtonHoverOut()
{
    if (!isHover)
        return;
    isHover = false;
    SetState();
    // Sliding off a held button is not reported here; ButtonUp does so when isDown is cleared.
    if (!isDown)
        OnToggleOver.Fire(this);
}

void vexoUIUpDownHoverButton::set_IsOver(bool value)
{
    // Without hover the combined state equals isDown, so an equal value changes nothing and stops
    // here.
    if (value == isDown && !isHover)
        return;
    // Switching on is recorded as hover and leaves isDown alone. Switching off clears both flags,
    // so an up or hover-out event that arrives later finds its flag already off and does not
    // report a second time.
    if (value)
        isHover = true;
    else
        isDown = isHover = false;
    SetState();
    OnToggleOver.Fire(this);
    // Only this setter sends the message; the four event handlers fire OnToggleOver alone.
    DoSendMessage(SendMessageOnToggleOverMethodName, this);
}

void vexoUIUpDownHoverButton::SetState()
{
    SetLook(upStateGO, !isDown && !isHover);
    // One object may serve as both the down and the hover look. Two separate calls would then let
    // the second undo the first: pressed without hover would show it and hide it again. The shared
    // object therefore gets both flags joined in one call.
    if (downStateGO != hoverOverStateGO)
    {
        SetLook(downStateGO, isDown);
        SetLook(hoverOverStateGO, isHover);
    }
    else
        SetLook(downStateGO, isDown || isHover);
}

namespace
{
VEXO_KIT_EVENT_CLASS(s_VexoUpDownHoverEventScript, "vexoKitEvent(vexoUIUpDownHoverButton)", vexoUIUpDownHoverButton*)

const ScriptBehaviourRegistration<vexoUIUpDownHoverButton, vexoUIBaseItemControl>
    s_VexoUIUpDownHoverButtonScript(kVexoAssemblyName, "", "vexoUIUpDownHoverButton",
                                    [](auto& c)
                                    {
                                        c.Field("upStateGO", &vexoUIUpDownHoverButton::upStateGO);
                                        c.Field("downStateGO", &vexoUIUpDownHoverButton::downStateGO);
                                        c.Field("hoverOverStateGO", &vexoUIUpDownHoverButton::hoverOverStateGO);
                                        c.Field("useOnReleaseInsteadOfOnUp", &vexoUIUpDownHoverButton::useOnReleaseInsteadOfOnUp);
                                        c.Field("SendMessageOnToggleOverMethodName",
                                                &vexoUIUpDownHoverButton::SendMessageOnToggleOverMethodName);
                                        AddScriptApiMethods<vexoUIUpDownHoverButton>(c);
                                    });
const VelkoEngine::ClassAttributes<vexoUIUpDownHoverButton> s_VexoUIUpDownHoverButtonScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/UI/vexoUIUpDownHoverButton")};
} // namespace
// The body is empty because registration is done by static objects as they are constructed.
void RegisterUIUpDownHoverButtonKitScript() {}

static const ScriptApiRows<vexoUIUpDownHoverButton> s_VexoUIUpDownHoverButtonRows{
    ScriptApiRow::Method<&vexoUIUpDownHoverButton::UseOnReleaseInsteadOfOnUp>("get_UseOnReleaseInsteadOfOnUp"),
    ScriptApiRow::Method<&vexoUIUpDownHoverButton::InternalSetUseOnReleaseInsteadOfOnUp>("InternalSetUseOnReleaseInsteadOfOnUp"),
    ScriptApiRow::Method<&vexoUIUpDownHoverButton::IsOver>("get_IsOver"),
    ScriptApiRow::Method<&vexoUIUpDownHoverButton::set_IsOver>("set_IsOver"),
    ScriptApiRow::Method<&vexoUIUpDownHoverButton::add_OnToggleOver>("add_OnToggleOver"),
    ScriptApiRow::Method<&vexoUIUpDownHoverButton::remove_OnToggleOver>("remove_OnToggleOver"),
};

} // namespace VexoScripts
