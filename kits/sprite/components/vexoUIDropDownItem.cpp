/*
 * Turns a click on a row's item into an event that carries the row itself, and guards access to
 * the row's label. The click is hooked on enable and unhooked on disable. The menu subscribes to
 * the row's event and reads the row's index to learn which entry was picked.
 */
#include "kits/sprite/components/vexoUIControls.h"

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/sprite/components/vexoKitObjects.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/ScriptApi.h"

namespace VexoScripts
{
using VexoKit::Hook;
using VexoKit::Unhook;

Trellis::ScriptString* vexoUIDropDownItem::LabelText()
{
    // A missing or destroyed label reads as null, not as an empty string.
    return KitAlive(label) ? label->text() : nullptr;
}

void vexoUIDropDownItem::set_LabelText(Trellis::ScriptString* text)
{
    if (!KitAlive(label))
        return;
    label->set_text(text);
    // Committed here, so callers such as the menu's UpdateList need no Commit of their own.
    label->Commit();
}

void vexoUIDropDownItem::OnEnable()
{
    if (HasItem())
        Hook<&vexoUIDropDownItem::ItemSelected>(uiItem->OnClick, this);
}

void vexoUIDropDownItem::OnDisable()
{
    if (HasItem())
        Unhook<&vexoUIDropDownItem::ItemSelected>(uiItem->OnClick, this);
}

void vexoUIDropDownItem::ItemSelected()
{
    OnItemSelected.Fire(this);
}

vexoUIDropDownMenu::vexoUIDropDownMenu()
{
    // Starts as an empty list rather than null. The menu's Awake appends the starting entries to
    // it and makes a new list only if it finds null.
    itemList = ScriptListOfValues<Trellis::ScriptString*>({});
}

namespace
{
VEXO_KIT_EVENT_CLASS(s_VexoDropDownItemEventScript, "vexoKitEvent(vexoUIDropDownItem)", vexoUIDropDownItem*)

const ScriptBehaviourRegistration<vexoUIDropDownItem, vexoUIBaseItemControl>
    s_VexoUIDropDownItemScript(kVexoAssemblyName, "", "vexoUIDropDownItem",
                               [](auto& c)
                               {
                                   c.Field("label", &vexoUIDropDownItem::label);
                                   c.Field("height", &vexoUIDropDownItem::height);
                                   c.Field("upDownHoverBtn", &vexoUIDropDownItem::upDownHoverBtn);
                                   AddScriptApiMethods<vexoUIDropDownItem>(c);
                               });
const VelkoEngine::ClassAttributes<vexoUIDropDownItem> s_VexoUIDropDownItemScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/UI/vexoUIDropDownItem")};
} // namespace
// Has nothing to run: a call to it makes the linker keep this unit, and with it the static
// registrations.
void RegisterUIDropDownItemKitScript() {}

static const ScriptApiRows<vexoUIDropDownItem> s_VexoUIDropDownItemRows{
    ScriptApiRow::Method<&vexoUIDropDownItem::Index>("get_Index"),
    ScriptApiRow::Method<&vexoUIDropDownItem::set_Index>("set_Index"),
    ScriptApiRow::Method<&vexoUIDropDownItem::LabelText>("get_LabelText"),
    ScriptApiRow::Method<&vexoUIDropDownItem::set_LabelText>("set_LabelText"),
    ScriptApiRow::Method<&vexoUIDropDownItem::add_OnItemSelected>("add_OnItemSelected"),
    ScriptApiRow::Method<&vexoUIDropDownItem::remove_OnItemSelected>("remove_OnItemSelected"),
};

} // namespace VexoScripts
