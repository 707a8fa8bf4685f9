/*
 * Resizes a layout rectangle and carries its items along. SetBounds takes world corners and turns
 * them into deltas for Reshape, which sends a container to ReshapeContainer and a plain layout to
 * ReshapeLayout. The latter puts the transform on the rectangle's top left corner, then passes
 * each item's share of the change to its sprite, mask or nested layout, so a change runs down the
 * tree. bMin and bMax are kept in the layout's local space.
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

namespace
{
::BoxCollider* LayoutBoxCollider(Trellis::ScriptObject* component)
{
    auto* self = KitNative<::Component>(component);
    ::GameObject* holder = self != nullptr ? self->GetGameObjectPtr() : nullptr;
    return holder != nullptr ? holder->QueryComponent<::BoxCollider>() : nullptr;
}

Vector3 FromEngine(const Vector3f& v)
{
    return Vector3(v.x, v.y, v.z);
}

Vector3f ToEngine(const Vector3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

} // namespace

// Null slots are dropped, so indices and counts taken from the result can differ from those of
// layoutItems. The vector is a snapshot of pointers: replacing layoutItems during a loop over it
// does not disturb the loop.
std::vector<vexoUILayoutItem*> vexoUILayout::Items() const
{
    std::vector<vexoUILayoutItem*> items;
    if (layoutItems != nullptr)
        for (uintptr_t i = 0; i < layoutItems->m_Length; ++i)
            if (layoutItems->At(i) != nullptr)
                items.push_back(layoutItems->At(i));
    return items;
}

void vexoUILayout::SetItems(const std::vector<vexoUILayoutItem*>& items)
{
    auto* array = static_cast<Trellis::ScriptArrayOf<vexoUILayoutItem*>*>(
        Trellis::NewArray(Trellis::ClassOf<vexoUILayoutItem>(), intptr_t(items.size())));
    for (size_t i = 0; i < items.size(); ++i)
        array->At(i) = items[i];
    layoutItems = array;
}

int32_t vexoUILayout::ItemCount() const
{
    return int32_t(Items().size());
}

void vexoUILayout::Reshape(const Vector3& dMin, const Vector3& dMax, bool updateChildren)
{
    // m_Kind stands in for a virtual call. The cast is unchecked, and ReshapeContainer casts on to
    // the sizer for the same value, so only a sizer may carry 1.
    if (m_Kind == 1)
        static_cast<vexoUILayoutContainer*>(this)->ReshapeContainer(dMin, dMax);
    else
        ReshapeLayout(dMin, dMax, updateChildren);
}

void vexoUILayout::ReshapeLayout(const Vector3& dMin, const Vector3& dMax, bool updateChildren)
{
    const std::vector<vexoUILayoutItem*> items = Items();
    // World positions are taken before the transform moves, because the loop below needs to know
    // how far each item was dragged along.
    for (vexoUILayoutItem* item : items)
        if (KitAlive(item->gameObj))
            item->oldPos = item->gameObj->transform()->position();
    bMin = bMin + dMin;
    bMax = bMax + dMax;
    VelkoEngine::Transform* place = transform();
    // The corner at smallest x and largest y becomes the new origin. With bMin (0,-10), bMax
    // (20,0), dMin (-5,0) and dMax (0,5) the bounds grow to (-5,-10) and (20,5), offset is (-5,5),
    // and after the subtraction they read (0,-15) and (25,0).
    const Vector3 offset(bMin.x, bMax.y, 0.0f);
    place->set_position(place->position() + place->localToWorldMatrix().MultiplyVector(offset));
    bMin = bMin - offset;
    bMax = bMax - offset;
    if (autoResizeCollider)
        if (::BoxCollider* box = LayoutBoxCollider(this))
        {
            // The same numbers move a centre of (10,-5) by (-2.5,2.5) - (-5,5) to (12.5,-7.5) and
            // grow the size from (20,10) to (25,15), which matches the new bounds.
            box->SetCenter(box->GetCenter() + ToEngine((dMin + dMax) * 0.5f - offset));
            box->SetSize(box->GetSize() + ToEngine(dMax - dMin));
        }
    const Matrix4x4 layoutToWorld = place->localToWorldMatrix();
    const Matrix4x4 worldToLayout = place->worldToLocalMatrix();
    for (vexoUILayoutItem* item : items)
    {
        if (!KitAlive(item->gameObj))
            continue;
        VelkoEngine::Transform* child = item->gameObj->transform();
        const Vector3 d = worldToLayout.MultiplyVector(child->position() - item->oldPos);
        // Starting from -d cancels the drag, so an item without snaps keeps its place in the
        // world.
        Vector3 itemMin = -d, itemMax = -d;
        if (updateChildren)
        {
            // An edge follows the side it is snapped to, or else the opposite snapped side. With
            // dMin.x -5 and dMax.x 3, left alone gives -5 and -5, a shift; both give -5 and 3, a
            // stretch by 8.
            itemMin.x += item->snapLeft ? dMin.x : item->snapRight ? dMax.x : 0.0f;
            itemMin.y += item->snapBottom ? dMin.y : item->snapTop ? dMax.y : 0.0f;
            itemMax.x += item->snapRight ? dMax.x : item->snapLeft ? dMin.x : 0.0f;
            itemMax.y += item->snapTop ? dMax.y : item->snapBottom ? dMin.y : 0.0f;
        }
        const bool hasSprite = KitAlive(item->sprite), hasMask = KitAlive(item->UIMask), hasLayout = KitAlive(item->layout);
        if (hasSprite || hasMask || hasLayout)
        {
            // Into the item's own space.
            const Matrix4x4 worldToItem = child->worldToLocalMatrix();
            itemMin = worldToItem.MultiplyVector(layoutToWorld.MultiplyVector(itemMin));
            itemMax = worldToItem.MultiplyVector(layoutToWorld.MultiplyVector(itemMax));
            if (hasSprite)
                item->sprite->ReshapeBounds(itemMin, itemMax);
            else if (hasMask)
                item->UIMask->ReshapeBounds(itemMin, itemMax);
            else
                item->layout->Reshape(itemMin, itemMax, true);
            continue;
        }
        // Nothing here can stretch, so an item snapped to both sides moves by the mean: -5 and 3
        // give -1.
        if (item->snapLeft && item->snapRight)
            itemMin.x = (itemMin.x + itemMax.x) * 0.5f;
        if (item->snapTop && item->snapBottom)
            itemMin.y = (itemMin.y + itemMax.y) * 0.5f;
        child->set_position(child->position() + itemMin);
    }
    OnReshape.Fire(dMin, dMax);
}

void vexoUILayout::SetBounds(const Vector3& pMin, const Vector3& pMax)
{
    const Matrix4x4 worldToLocal = transform()->worldToLocalMatrix();
    // Reshape takes changes, not positions, so the old bounds are subtracted: a wanted local left
    // edge of -5 with bMin.x 0 gives -5.
    Reshape(worldToLocal.MultiplyPoint3x4(pMin) - bMin, worldToLocal.MultiplyPoint3x4(pMax) - bMax, true);
}

Vector3 vexoUILayout::GetMinBounds()
{
    return transform()->localToWorldMatrix().MultiplyPoint3x4(bMin);
}

Vector3 vexoUILayout::GetMaxBounds()
{
    return transform()->localToWorldMatrix().MultiplyPoint3x4(bMax);
}

void vexoUILayout::Reset()
{
    ::BoxCollider* box = LayoutBoxCollider(this);
    if (box == nullptr)
        return;
    VelkoEngine::Transform* place = transform();
    const Matrix4x4 worldToLocal = place->worldToLocalMatrix();
    const Vector3 p0 = place->position();
    // The collider's box in world space, from its centre and size.
    const Matrix4x4 localToWorld = place->localToWorldMatrix();
    const Vector3 centre = localToWorld.MultiplyPoint3x4(FromEngine(box->GetCenter()));
    const Vector3 half = localToWorld.MultiplyVector(FromEngine(box->GetSize()) * 0.5f);
    // A rotated or mirrored transform can turn half extents negative; absolute values keep the
    // minimum corner below the maximum.
    const Vector3 halfAbs(std::fabs(half.x), std::fabs(half.y), std::fabs(half.z));
    Reshape(worldToLocal.MultiplyPoint3x4(centre - halfAbs) - bMin, worldToLocal.MultiplyPoint3x4(centre + halfAbs) - bMax, true);
    const Vector3 delta = worldToLocal.MultiplyVector(place->position() - p0);
    for (int32_t i = 0; i < place->childCount(); ++i)
    {
        VelkoEngine::Transform* child = place->GetChild(i);
        child->set_localPosition(child->localPosition() - delta);
    }
    box->SetCenter(box->GetCenter() - ToEngine(delta));
    autoResizeCollider = true;
}

namespace
{
const ScriptBehaviourRegistration<vexoUILayout> s_VexoUILayoutScript(kVexoAssemblyName, "", "vexoUILayout",
                                                                     [](auto& c)
                                                                     {
                                                                         c.Field("bMin", &vexoUILayout::bMin);
                                                                         c.Field("bMax", &vexoUILayout::bMax);
                                                                         c.Field("layoutItems", &vexoUILayout::layoutItems);
                                                                         c.Field("autoResizeCollider", &vexoUILayout::autoResizeCollider);
                                                                         AddScriptApiMethods<vexoUILayout>(c);
                                                                     });
} // namespace

// The body is empty because the static object above registers the class during static
// initialisation. A call from another translation unit makes the linker take this object file out
// of a static library.
void RegisterUILayoutKitScript() {}

static const ScriptApiRows<vexoUILayout> s_VexoUILayoutRows{
    ScriptApiRow::Method<&vexoUILayout::add_OnReshape>("add_OnReshape"),
    ScriptApiRow::Method<&vexoUILayout::remove_OnReshape>("remove_OnReshape"),
};

} // namespace VexoScripts
