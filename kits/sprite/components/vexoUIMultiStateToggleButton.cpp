/*
 * Steps an index through an array of objects and keeps the one at that index active. A press or a
 * click on the UI item leads to Advance, which wraps the index and hands it to set_Index; scripts
 * enter at set_Index directly. From there SetState switches the objects, and only then do the
 * event and the message go out.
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

int32_t vexoUIMultiStateToggleButton::StateCount() const
{
    // A null array counts as zero states, which lets the clamp and the loop below run without a
    // check of their own.
    return states != nullptr ? int32_t(states->m_Length) : 0;
}

void vexoUIMultiStateToggleButton::OnEnable()
{
    // Without an item there is nothing to hook; the index can still be changed through set_Index.
    if (!HasItem())
        return;
    Hook<&vexoUIMultiStateToggleButton::ButtonDown>(uiItem->OnDown, this);
    Hook<&vexoUIMultiStateToggleButton::ButtonClick>(uiItem->OnClick, this);
}

void vexoUIMultiStateToggleButton::OnDisable()
{
    if (!HasItem())
        return;
    Unhook<&vexoUIMultiStateToggleButton::ButtonDown>(uiItem->OnDown, this);
    Unhook<&vexoUIMultiStateToggleButton::ButtonClick>(uiItem->OnClick, this);
}

void vexoUIMultiStateToggleButton::ButtonDown()
{
    // Both handlers stay hooked and activateOnPress is read when the event arrives, so the flag
    // can change at run time without hooking again. Only one of the two handlers acts for a given
    // flag value.
    if (activateOnPress)
        Advance();
}

void vexoUIMultiStateToggleButton::ButtonClick()
{
    if (!activateOnPress)
        Advance();
}

void vexoUIMultiStateToggleButton::Advance()
{
    // With three states, index 2 goes to 0 because 3 < 3 fails. Index 3, where no state shows,
    // also goes to 0.
    set_Index(index + 1 < StateCount() ? index + 1 : 0);
}

void vexoUIMultiStateToggleButton::set_Index(int32_t value)
{
    // The count itself is allowed: then no state shows.
    value = std::clamp(value, 0, StateCount());
    // A value that clamps to the current index switches no object and sends no event.
    if (value == index)
        return;
    // The index and the objects are updated before anyone is told, so a listener that reads Index
    // gets the new value.
    index = value;
    SetState();
    OnStateToggle.Fire(this);
    DoSendMessage(SendMessageOnStateToggleMethodName, this);
}

void vexoUIMultiStateToggleButton::SetState()
{
    for (int32_t i = 0; i < StateCount(); ++i)
    {
        VelkoEngine::GameObject* state = states->At(uintptr_t(i));
        // An empty slot or a destroyed object is skipped but still takes up its index, so that
        // step shows nothing.
        if (!KitAlive(state))
            continue;
        if (i == index && !state->activeInHierarchy())
            state->SetActive(true);
        else if (i != index && state->activeInHierarchy())
            state->SetActive(false);
    }
}

namespace
{
VEXO_KIT_EVENT_CLASS(s_VexoMultiStateEventScript, "vexoKitEvent(vexoUIMultiStateToggleButton)", vexoUIMultiStateToggleButton*)

const ScriptBehaviourRegistration<vexoUIMultiStateToggleButton, vexoUIBaseItemControl>
    s_VexoUIMultiStateToggleButtonScript(kVexoAssemblyName, "", "vexoUIMultiStateToggleButton",
                                         [](auto& c)
                                         {
                                             c.Field("states", &vexoUIMultiStateToggleButton::states);
                                             c.Field("activateOnPress", &vexoUIMultiStateToggleButton::activateOnPress);
                                             c.Field("SendMessageOnStateToggleMethodName",
                                                     &vexoUIMultiStateToggleButton::SendMessageOnStateToggleMethodName);
                                             AddScriptApiMethods<vexoUIMultiStateToggleButton>(c);
                                         });
const VelkoEngine::ClassAttributes<vexoUIMultiStateToggleButton> s_VexoUIMultiStateToggleButtonScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/UI/vexoUIMultiStateToggleButton")};
} // namespace
void RegisterUIMultiStateToggleButtonKitScript() {}

// Scripts set the index through the same set_Index, so their values are clamped and announced like
// a click.
static const ScriptApiRows<vexoUIMultiStateToggleButton> s_VexoUIMultiStateToggleButtonRows{
    ScriptApiRow::Method<&vexoUIMultiStateToggleButton::Index>("get_Index"),
    ScriptApiRow::Method<&vexoUIMultiStateToggleButton::set_Index>("set_Index"),
    ScriptApiRow::Method<&vexoUIMultiStateToggleButton::add_OnStateToggle>("add_OnStateToggle"),
    ScriptApiRow::Method<&vexoUIMultiStateToggleButton::remove_OnStateToggle>("remove_OnStateToggle"),
};

} // namespace VexoScripts
