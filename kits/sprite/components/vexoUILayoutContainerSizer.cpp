/*
 * Places a container's child layouts in a row or a column. One pass settles fixed and percentage
 * lengths, a second shares out what is left, and a third turns each slot into world corners for
 * the child's SetBounds, which reshapes the child in turn. innerSize is rebuilt alongside as the
 * extent the content takes.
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
using VelkoEngine::Vector2;
using VelkoEngine::Vector3;

void vexoUILayoutContainerSizer::DoChildLayout()
{
    const std::vector<vexoUILayoutItem*> items = Items();
    const size_t n = items.size();
    if (n == 0)
        return;
    const float length = horizontal ? bMax.x - bMin.x : bMax.y - bMin.y;
    const float m = horizontal ? margin.x : margin.y;
    // Room for the items alone: length 100, margin 5, spacing 10 and three items leave 100 - 10 -
    // 20 = 70.
    const float total = length - 2.0f * m - float(n - 1) * spacing;
    std::vector<float> sizes(n, 0.0f);
    std::vector<bool> sized(n, false);
    float remaining = total, fraction = 1.0f, proportions = 0.0f;
    for (size_t i = 0; i < n; ++i)
    {
        vexoUILayoutItem* item = items[i];
        if (item->fixedSize)
        {
            vexoUILayout* child = KitAlive(item->layout) ? item->layout : nullptr;
            // A fixed item keeps the length its layout has now; one without a live layout counts
            // as 0.
            sizes[i] = child == nullptr ? 0.0f : horizontal ? child->bMax.x - child->bMin.x : child->bMax.y - child->bMin.y;
            remaining -= sizes[i];
            sized[i] = true;
        }
        else if (item->fillPercentage > 0.0f)
        {
            // Each percentage applies to what earlier percentages left of the whole, so order
            // matters: two items at 50 get 35 and 17.5 of 70. Fixed items lower remaining but not
            // fraction.
            const float share = fraction * item->fillPercentage / 100.0f;
            sizes[i] = total * share;
            remaining -= sizes[i];
            fraction -= share;
            sized[i] = true;
        }
        else
            proportions += item->sizeProportion;
    }
    // Items of proportion 0 among only such items take no length.
    for (size_t i = 0; i < n; ++i)
        if (!sized[i])
            sizes[i] = proportions > 0.0f ? remaining * items[i]->sizeProportion / proportions : 0.0f;

    // Margins and gaps first; the loop below adds the item lengths. A fixed 20, a 50 percent item
    // and one of proportion 1 take 20, 35 and the remaining 15, so the width comes to 10 + 20 + 70
    // = 100.
    innerSize = horizontal ? Vector2(2.0f * margin.x + float(n - 1) * spacing, bMax.y - bMin.y)
                           : Vector2(bMax.x - bMin.x, 2.0f * margin.y + float(n - 1) * spacing);
    const Matrix4x4 containerToWorld = transform()->localToWorldMatrix();
    const Matrix4x4 worldToContainer = transform()->worldToLocalMatrix();
    float o = 0.0f;
    for (size_t i = 0; i < n; ++i)
    {
        vexoUILayoutItem* item = items[i];
        vexoUILayout* child = KitAlive(item->layout) ? item->layout : nullptr;
        const float s = sizes[i];
        float left = 0, right = 0, bottom = 0, top = 0;
        // May be called only when child is non-null. The corner goes from the child's space
        // through the world into the container's, so without expand the cross extent is kept.
        auto childCorner = [&](const Vector3& corner)
        { return worldToContainer.MultiplyPoint3x4(child->transform()->localToWorldMatrix().MultiplyPoint3x4(corner)); };
        if (horizontal)
        {
            // Slots run rightwards from the left margin. With bMin.x 0, the lengths 20, 35 and 15
            // start at 5, 35 and 80, and the last ends at 95, one margin short of 100.
            left = bMin.x + margin.x + o;
            right = left + s;
            if (expand || child == nullptr)
            {
                bottom = bMin.y + margin.y;
                top = bMax.y - margin.y;
            }
            else
            {
                bottom = childCorner(child->bMin).y;
                top = childCorner(child->bMax).y;
            }
        }
        else
        {
            // Columns fill downwards from the top edge, so the first item is the topmost.
            top = bMax.y - margin.y - o;
            bottom = top - s;
            if (expand || child == nullptr)
            {
                left = bMin.x + margin.x;
                right = bMax.x - margin.x;
            }
            else
            {
                left = childCorner(child->bMin).x;
                right = childCorner(child->bMax).x;
            }
        }
        if (child != nullptr)
            child->SetBounds(containerToWorld.MultiplyPoint3x4(Vector3(left, bottom, 0)),
                             containerToWorld.MultiplyPoint3x4(Vector3(right, top, 0)));
        if (horizontal)
            innerSize.x += s;
        else
            innerSize.y += s;
        // Advances for an item without a live layout too, whose slot stays empty.
        o += spacing + s;
    }
}



namespace
{
const ScriptBehaviourRegistration<vexoUILayoutContainerSizer, vexoUILayoutContainer>
    s_VexoUILayoutContainerSizerScript(kVexoAssemblyName, "", "vexoUILayoutContainerSizer",
                                       [](auto& c)
                                       {
                                           c.Field("horizontal", &vexoUILayoutContainerSizer::horizontal);
                                           c.Field("expand", &vexoUILayoutContainerSizer::expand);
                                           c.Field("margin", &vexoUILayoutContainerSizer::margin);
                                           c.Field("spacing", &vexoUILayoutContainerSizer::spacing);
                                       });
} // namespace

void RegisterUILayoutContainerSizerKitScript() {}
} // namespace VexoScripts
