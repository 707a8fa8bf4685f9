/*
 * Gives a layout that arranges other layouts its own reshape path and list editing. Adding or
 * removing a layout swaps in a new item array, changes the transform's parent and then calls
 * Refresh. A reshape updates the bounds, lets the sizer place the children and finally fires
 * OnChangeContent.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "kits/sprite/components/vexoKitObjects.h"
#include "kits/sprite/components/vexoUIControls.h"
#include "kits/sprite/vexoKitLog.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Math/Mathf.h"
#include "scripting-api/Math/Matrix4x4.h"
#include "scripting-api/Transform/Transform.h"
#include "scripting-api/ScriptApi.h"

namespace VexoScripts
{
using VelkoEngine::Matrix4x4;
using VelkoEngine::Vector3;

void vexoUILayoutContainer::ReshapeContainer(const Vector3& dMin, const Vector3& dMax)
{
    bMin = bMin + dMin;
    bMax = bMax + dMax;
    const Vector3 offset(bMin.x, bMax.y, 0.0f);
    VelkoEngine::Transform* place = transform();
    // Added directly, not through the transform's matrix.
    place->set_position(place->position() + offset);
    bMin = bMin - offset;
    bMax = bMax - offset;
    // Children are placed only after position and bounds are final, since DoChildLayout works from
    // both.
    if (m_Kind == 1)
        static_cast<vexoUILayoutContainerSizer*>(this)->DoChildLayout();
    OnChangeContent.Fire();
}

void vexoUILayoutContainer::AddLayout(vexoUILayout* layout, vexoUILayoutItem* item)
{
    AddLayoutAtIndex(layout, item, ItemCount());
}

// Both pointers must be non-null. The item is overwritten to refer to the layout and its object
// before it goes into the list.
void vexoUILayoutContainer::AddLayoutAtIndex(vexoUILayout* layout, vexoUILayoutItem* item, int32_t index)
{
    item->layout = layout;
    item->gameObj = layout->gameObject();
    std::vector<vexoUILayoutItem*> items = Items();
    // Out-of-range indices are pulled to the nearest end: with three items, 9 inserts at 3 and -2
    // at 0.
    items.insert(items.begin() + std::clamp<std::ptrdiff_t>(index, 0, std::ptrdiff_t(items.size())), item);
    SetItems(items);
    layout->transform()->set_parent(transform());
    Refresh();
}

void vexoUILayoutContainer::RemoveLayout(vexoUILayout* layout)
{
    std::vector<vexoUILayoutItem*> items = Items();
    // Only the first item that refers to the layout goes. A layout that is not listed keeps its
    // parent, though Refresh still runs.
    const auto found = std::find_if(items.begin(), items.end(), [&](vexoUILayoutItem* item) { return item->layout == layout; });
    if (found != items.end())
    {
        items.erase(found);
        SetItems(items);
        layout->transform()->set_parent(nullptr);
    }
    Refresh();
}

namespace
{
const ScriptBehaviourRegistration<vexoUILayoutContainer, vexoUILayout>
    s_VexoUILayoutContainerScript(kVexoAssemblyName, "", "vexoUILayoutContainer", [](auto& c) { c.Abstract();  AddScriptApiMethods<vexoUILayoutContainer>(c); });
} // namespace

void RegisterUILayoutContainerKitScript() {}

static const ScriptApiRows<vexoUILayoutContainer> s_VexoUILayoutContainerRows{
    ScriptApiRow::Method<&vexoUILayoutContainer::add_OnChangeContent>("add_OnChangeContent"),
    ScriptApiRow::Method<&vexoUILayoutContainer::remove_OnChangeContent>("remove_OnChangeContent"),
    ScriptApiRow::Method<&vexoUILayoutContainer::GetInnerSize>("GetInnerSize"),
};

} // namespace VexoScripts
