/*
 * Keeps at most one toggle button of a set switched on and reports when the choice changes. Setup
 * marks the members as grouped and hooks their OnToggle; from then on clicks and index changes
 * both reach ButtonToggle through that event. It switches the others off, then updates
 * selectedToggleButton and selectedIndex before firing OnChange.
 */
#include "kits/sprite/components/vexoUIControls.h"

#include <algorithm>

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/sprite/components/vexoKitObjects.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/ScriptApi.h"

namespace VexoScripts
{
using VexoKit::Hook;
using VexoKit::Unhook;

namespace
{
// Dead entries become null instead of being removed, so positions still match selectedIndex: a
// live A, a dead entry and a live C give A, null, C, with C still at 2. A null array gives an
// empty list.
template <class T> std::vector<T*> LiveEntries(Trellis::ScriptArrayOf<T*>* array)
{
    std::vector<T*> entries;
    if (array != nullptr)
        for (uintptr_t i = 0; i < array->m_Length; ++i)
            entries.push_back(KitAlive(array->At(i)) ? array->At(i) : nullptr);
    return entries;
}
} // namespace

std::vector<vexoUIToggleButton*> vexoUIToggleButtonGroup::Members()
{
    return LiveEntries(toggleBtns);
}

void vexoUIToggleButtonGroup::Setup()
{
    for (vexoUIToggleButton* member : Members())
        if (member != nullptr)
        {
            member->set_IsInToggleGroup(true);
            // Members start switched off, so that the set_IsOn(true) in SelectByIndex is a real
            // change and raises the event that completes the selection.
            member->set_IsOn(false);
            Hook<&vexoUIToggleButtonGroup::ButtonToggle>(member->OnToggle, this);
        }
    SelectByIndex();
}

void vexoUIToggleButtonGroup::SelectByIndex()
{
    const std::vector<vexoUIToggleButton*> members = Members();
    if (selectedIndex >= 0 && size_t(selectedIndex) < members.size())
    {
        // The rest of the selection happens inside this call: OnToggle fires and brings
        // ButtonToggle back with this member. An index that points to a null entry changes no
        // button.
        if (members[size_t(selectedIndex)] != nullptr)
            members[size_t(selectedIndex)]->set_IsOn(true);
    }
    else
    {
        // An index outside the array means no selection: it becomes -1 and all live members are
        // switched off.
        selectedIndex = -1;
        ButtonToggle(nullptr);
    }
}

void vexoUIToggleButtonGroup::ButtonToggle(vexoUIToggleButton* button)
{
    // Switching a member off below fires its OnToggle and re-enters this method. Stopping here for
    // a button that is off keeps that nested call from clearing the new choice. When B is clicked
    // while A is on, the call for A returns at once and the one for B goes on to finish.
    if (button != nullptr && !button->IsOn())
        return;
    const std::vector<vexoUIToggleButton*> members = Members();
    for (vexoUIToggleButton* member : members)
        if (member != nullptr && member != button)
            member->set_IsOn(false);
    // Choosing the selected button again still switches the others off but raises no OnChange.
    if (button == selectedToggleButton)
        return;
    selectedToggleButton = button;
    const auto found = std::find(members.begin(), members.end(), button);
    // The null test matters because members may hold null entries, and a search for null would
    // find one of them. For a button listed twice, the first position is stored.
    selectedIndex = button != nullptr && found != members.end() ? int32_t(found - members.begin()) : -1;
    OnChange.Fire(this);
    SendUIMessage(sendMessageTarget, SendMessageOnChangeMethodName, this);
}

void vexoUIToggleButtonGroup::set_SelectedIndex(int32_t value)
{
    if (value == selectedIndex)
        return;
    selectedIndex = value;
    SelectByIndex();
}

// Replaces the whole set instead of extending it. The old members are released first, while
// toggleBtns still refers to them. selectedIndex is kept and applied to the new array: an index of
// 2 with only two new buttons ends as -1.
void vexoUIToggleButtonGroup::AddNewToggleButtons(Trellis::ScriptArrayOf<vexoUIToggleButton*>* buttons)
{
    for (vexoUIToggleButton* member : Members())
        if (member != nullptr)
        {
            member->set_IsInToggleGroup(false);
            Unhook<&vexoUIToggleButtonGroup::ButtonToggle>(member->OnToggle, this);
            member->set_IsOn(false);
        }
    toggleBtns = buttons;
    Setup();
}

namespace
{
VEXO_KIT_EVENT_CLASS(s_VexoToggleGroupEventScript, "vexoKitEvent(vexoUIToggleButtonGroup)", vexoUIToggleButtonGroup*)

const ScriptBehaviourRegistration<vexoUIToggleButtonGroup>
    s_VexoUIToggleButtonGroupScript(kVexoAssemblyName, "", "vexoUIToggleButtonGroup",
                                    [](auto& c)
                                    {
                                        c.Field("toggleBtns", &vexoUIToggleButtonGroup::toggleBtns);
                                        c.Field("sendMessageTarget", &vexoUIToggleButtonGroup::sendMessageTarget);
                                        c.Field("selectedIndex", &vexoUIToggleButtonGroup::selectedIndex);
                                        c.Field("SendMessageOnChangeMethodName", &vexoUIToggleButtonGroup::SendMessageOnChangeMethodName);
                                        AddScriptApiMethods<vexoUIToggleButtonGroup>(c);
                                    });
const VelkoEngine::ClassAttributes<vexoUIToggleButtonGroup> s_VexoUIToggleButtonGroupScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/UI/vexoUIToggleButtonGroup")};
} // namespace
// Calling this runs no code; the static objects above hold the registration.
void RegisterUIToggleButtonGroupKitScript() {}

static const ScriptApiRows<vexoUIToggleButtonGroup> s_VexoUIToggleButtonGroupRows{
    ScriptApiRow::Method<&vexoUIToggleButtonGroup::ToggleBtns>("get_ToggleBtns"),
    ScriptApiRow::Method<&vexoUIToggleButtonGroup::SelectedIndex>("get_SelectedIndex"),
    ScriptApiRow::Method<&vexoUIToggleButtonGroup::set_SelectedIndex>("set_SelectedIndex"),
    ScriptApiRow::Method<&vexoUIToggleButtonGroup::SelectedToggleButton>("get_SelectedToggleButton"),
    ScriptApiRow::Method<&vexoUIToggleButtonGroup::set_SelectedToggleButton>("set_SelectedToggleButton"),
    ScriptApiRow::Method<&vexoUIToggleButtonGroup::add_OnChange>("add_OnChange"),
    ScriptApiRow::Method<&vexoUIToggleButtonGroup::remove_OnChange>("remove_OnChange"),
    ScriptApiRow::Method<&vexoUIToggleButtonGroup::AddNewToggleButtons>("AddNewToggleButtons"),
};

} // namespace VexoScripts
