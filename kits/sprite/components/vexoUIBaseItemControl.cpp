/*
 * Gives interface controls a common link to their item and to the object that receives their
 * messages. The target is not stored here: it lives on the item, so reading, changing and
 * messaging it all depend on HasItem.
 */
#include "kits/sprite/components/vexoUIBaseItemControl.h"

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/sprite/components/vexoUIInput.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/ScriptApi.h"

namespace VexoScripts
{
bool vexoUIBaseItemControl::HasItem()
{
    return KitAlive(uiItem);
}

// Null can mean two things: there is no live item, or the item has no target set.
VelkoEngine::GameObject* vexoUIBaseItemControl::SendMessageTarget()
{
    return HasItem() ? uiItem->sendMessageTarget : nullptr;
}

void vexoUIBaseItemControl::set_SendMessageTarget(VelkoEngine::GameObject* target)
{
    // Without a live item the new target is discarded, so a control needs its item first.
    if (HasItem())
        uiItem->sendMessageTarget = target;
}

// Calls straight through the pointer, so the object must not be null; the variant below accepts
// null or a destroyed object and does nothing.
void vexoUIBaseItemControl::ChangeGameObjectActiveState(VelkoEngine::GameObject* gameObject, bool active)
{
    gameObject->SetActive(active);
}

void vexoUIBaseItemControl::ChangeGameObjectActiveStateWithNullCheck(VelkoEngine::GameObject* gameObject, bool active)
{
    if (KitAlive(gameObject))
        gameObject->SetActive(active);
}

void vexoUIBaseItemControl::DoSendMessage(Trellis::ScriptString* methodName, Trellis::ScriptObject* param)
{
    // The target is looked up on each call, so a change on the item applies to the next message.
    SendUIMessage(SendMessageTarget(), methodName, param);
}

namespace
{
const ScriptBehaviourRegistration<vexoUIBaseItemControl>
    s_VexoUIBaseItemControlScript(kVexoAssemblyName, "", "vexoUIBaseItemControl",
                                  [](auto& c) { c.Field("uiItem", &vexoUIBaseItemControl::uiItem); AddScriptApiMethods<vexoUIBaseItemControl>(c); });
const VelkoEngine::ClassAttributes<vexoUIBaseItemControl> s_VexoUIBaseItemControlScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/UI/vexoUIBaseItemControl")};
} // namespace
void RegisterUIBaseItemControlKitScript() {}

// HasItem and DoSendMessage have no row here, so this table offers scripts only the target
// accessors and the two activation helpers.
static const ScriptApiRows<vexoUIBaseItemControl> s_VexoUIBaseItemControlRows{
    ScriptApiRow::Method<&vexoUIBaseItemControl::SendMessageTarget>("get_SendMessageTarget"),
    ScriptApiRow::Method<&vexoUIBaseItemControl::set_SendMessageTarget>("set_SendMessageTarget"),
    ScriptApiRow::Method<&vexoUIBaseItemControl::ChangeGameObjectActiveState>("ChangeGameObjectActiveState"),
    ScriptApiRow::Method<&vexoUIBaseItemControl::ChangeGameObjectActiveStateWithNullCheck>("ChangeGameObjectActiveStateWithNullCheck"),
};

} // namespace VexoScripts
