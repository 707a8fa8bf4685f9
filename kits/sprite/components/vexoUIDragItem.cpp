/*
 * Lets an object be dragged by its item. OnEnable attaches the press and release handlers; a press
 * then records the gap to the touch and attaches UpdateBtnPosition to the manager's input update,
 * which moves the object until release or disabling takes it off again.
 */
#include "kits/sprite/components/vexoUIControls.h"

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/ScriptApi.h"
#include "scripting-api/Transform/Transform.h"

namespace VexoScripts
{
using VelkoEngine::Vector3;
using VexoKit::Hook;
using VexoKit::Unhook;

void vexoUIDragItem::OnEnable()
{
    if (!HasItem())
        return;
    Hook<&vexoUIDragItem::ButtonDown>(uiItem->OnDown, this);
    Hook<&vexoUIDragItem::ButtonRelease>(uiItem->OnRelease, this);
}

void vexoUIDragItem::OnDisable()
{
    if (HasItem())
    {
        Unhook<&vexoUIDragItem::ButtonDown>(uiItem->OnDown, this);
        Unhook<&vexoUIDragItem::ButtonRelease>(uiItem->OnRelease, this);
    }
    // A disable can come in the middle of a drag. The release handler is already detached at this
    // point, so the drag has to end here or the manager would go on calling this component.
    if (isBtnActive)
    {
        if (vexoUIManager* manager = vexoUIManager::Instance_NoCreate())
            Unhook<&vexoUIDragItem::UpdateBtnPosition>(manager->OnInputUpdate, this);
        isBtnActive = false;
    }
}

void vexoUIDragItem::ButtonDown()
{
    // Tested first, so a second press with no release between does not attach the update twice.
    if (!isBtnActive)
        if (vexoUIManager* manager = vexoUIManager::Instance())
            Hook<&vexoUIDragItem::UpdateBtnPosition>(manager->OnInputUpdate, this);
    isBtnActive = true;
    // CalculateNewPos adds `offset`, so the value left from the last drag must be cleared before
    // the new gap is measured.
    offset = Vector3::zero();
    offset = transform()->position() - CalculateNewPos();
}

Vector3 vexoUIDragItem::CalculateNewPos()
{
    // In the dragged object's own plane, which may lie apart from its item's.
    return UIClickWorldPositionAt(gameObject(), uiItem, transform()->position().z) + offset;
}

void vexoUIDragItem::UpdateBtnPosition()
{
    transform()->set_position(CalculateNewPos());
}

void vexoUIDragItem::ButtonRelease()
{
    if (isBtnActive)
        if (vexoUIManager* manager = vexoUIManager::Instance_NoCreate())
            Unhook<&vexoUIDragItem::UpdateBtnPosition>(manager->OnInputUpdate, this);
    isBtnActive = false;
}

namespace
{
const ScriptBehaviourRegistration<vexoUIDragItem, vexoUIBaseItemControl>
    s_VexoUIDragItemScript(kVexoAssemblyName, "", "vexoUIDragItem", [](auto& c) { c.Field("uiManager", &vexoUIDragItem::uiManager);  AddScriptApiMethods<vexoUIDragItem>(c); });
const VelkoEngine::ClassAttributes<vexoUIDragItem> s_VexoUIDragItemScriptAttributes{VelkoEngine::ComponentMenu("Vexo/UI/vexoUIDragItem")};
} // namespace
// Calling this runs nothing; the registration is done by the constructors of the static objects
// around it.
void RegisterUIDragItemKitScript() {}

static const ScriptApiRows<vexoUIDragItem> s_VexoUIDragItemRows{
    ScriptApiRow::Method<&vexoUIDragItem::ButtonDown>("ButtonDown"),
    ScriptApiRow::Method<&vexoUIDragItem::ButtonRelease>("ButtonRelease"),
};

} // namespace VexoScripts
