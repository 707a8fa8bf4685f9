/*
 * Keeps an over flag for an item and shows one of two state objects to match it. The item's hover
 * events are hooked on enable and unhooked on disable, while scripts can also set the flag
 * directly. Each change goes through set_IsOver, which updates the looks before it tells anyone.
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

void vexoUIHoverItem::OnEnable()
{
    if (!HasItem())
        return;
    Hook<&vexoUIHoverItem::HoverOver>(uiItem->OnHoverOver, this);
    Hook<&vexoUIHoverItem::HoverOut>(uiItem->OnHoverOut, this);
}

void vexoUIHoverItem::OnDisable()
{
    // Same test as in OnEnable: without an item there are no events to unhook from.
    if (!HasItem())
        return;
    Unhook<&vexoUIHoverItem::HoverOver>(uiItem->OnHoverOver, this);
    Unhook<&vexoUIHoverItem::HoverOut>(uiItem->OnHoverOut, this);
}

void vexoUIHoverItem::set_IsOver(bool value)
{
    // Setting the current value again does nothing, so listeners hear only real changes.
    if (value == isOver)
        return;
    // The flag is stored first because SetState reads it, and the looks follow before the event so
    // that listeners find both in their new state.
    isOver = value;
    SetState();
    OnToggleHover.Fire(this);
    DoSendMessage(SendMessageOnToggleHoverMethodName, this);
}

void vexoUIHoverItem::SetState()
{
    // The two objects get opposite values: when isOver is true, overStateGO gets true and
    // outStateGO gets false.
    SetLook(overStateGO, isOver);
    SetLook(outStateGO, !isOver);
}

namespace
{
VEXO_KIT_EVENT_CLASS(s_VexoHoverEventScript, "vexoKitEvent(vexoUIHoverItem)", vexoUIHoverItem*)

const ScriptBehaviourRegistration<vexoUIHoverItem, vexoUIBaseItemControl>
    s_VexoUIHoverItemScript(kVexoAssemblyName, "", "vexoUIHoverItem",
                            [](auto& c)
                            {
                                c.Field("outStateGO", &vexoUIHoverItem::outStateGO);
                                c.Field("overStateGO", &vexoUIHoverItem::overStateGO);
                                c.Field("SendMessageOnToggleHoverMethodName", &vexoUIHoverItem::SendMessageOnToggleHoverMethodName);
                                AddScriptApiMethods<vexoUIHoverItem>(c);
                            });
const VelkoEngine::ClassAttributes<vexoUIHoverItem> s_VexoUIHoverItemScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/UI/vexoUIHoverItem")};
} // namespace
void RegisterUIHoverItemKitScript() {}

static const ScriptApiRows<vexoUIHoverItem> s_VexoUIHoverItemRows{
    ScriptApiRow::Method<&vexoUIHoverItem::IsOver>("get_IsOver"),
    ScriptApiRow::Method<&vexoUIHoverItem::set_IsOver>("set_IsOver"),
    ScriptApiRow::Method<&vexoUIHoverItem::add_OnToggleHover>("add_OnToggleHover"),
    ScriptApiRow::Method<&vexoUIHoverItem::remove_OnToggleHover>("remove_OnToggleHover"),
};

} // namespace VexoScripts
