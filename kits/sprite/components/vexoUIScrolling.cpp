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
using VexoKit::Hook;
using VexoKit::Unhook;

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

float OnAxis(const Vector3& v, int32_t axes)
{
    return axes == 0 ? v.x : v.y;
}

void SetOnAxis(Vector3& v, int32_t axes, float value)
{
    if (axes == 0)
        v.x = value;
    else
        v.y = value;
}
} // namespace

// ---- layouts ----

vexoUILayoutItem* vexoUILayoutItem::FixedSizeLayoutItem()
{
    auto* item = Trellis::New<vexoUILayoutItem>();
    item->fixedSize = true;
    return item;
}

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
    if (m_Kind == 1)
        static_cast<vexoUILayoutContainer*>(this)->ReshapeContainer(dMin, dMax);
    else
        ReshapeLayout(dMin, dMax, updateChildren);
}

void vexoUILayout::ReshapeLayout(const Vector3& dMin, const Vector3& dMax, bool updateChildren)
{
    const std::vector<vexoUILayoutItem*> items = Items();
    for (vexoUILayoutItem* item : items)
        if (KitAlive(item->gameObj))
            item->oldPos = item->gameObj->transform()->position();
    bMin = bMin + dMin;
    bMax = bMax + dMax;
    VelkoEngine::Transform* place = transform();
    const Vector3 offset(bMin.x, bMax.y, 0.0f);
    place->set_position(place->position() + place->localToWorldMatrix().MultiplyVector(offset));
    bMin = bMin - offset;
    bMax = bMax - offset;
    if (autoResizeCollider)
        if (::BoxCollider* box = LayoutBoxCollider(this))
        {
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
        Vector3 itemMin = -d, itemMax = -d;
        if (updateChildren)
        {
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
    if (m_Kind == 1)
        static_cast<vexoUILayoutContainerSizer*>(this)->DoChildLayout();
    OnChangeContent.Fire();
}

void vexoUILayoutContainer::AddLayout(vexoUILayout* layout, vexoUILayoutItem* item)
{
    AddLayoutAtIndex(layout, item, ItemCount());
}

void vexoUILayoutContainer::AddLayoutAtIndex(vexoUILayout* layout, vexoUILayoutItem* item, int32_t index)
{
    item->layout = layout;
    item->gameObj = layout->gameObject();
    std::vector<vexoUILayoutItem*> items = Items();
    items.insert(items.begin() + std::clamp<std::ptrdiff_t>(index, 0, std::ptrdiff_t(items.size())), item);
    SetItems(items);
    layout->transform()->set_parent(transform());
    Refresh();
}

void vexoUILayoutContainer::RemoveLayout(vexoUILayout* layout)
{
    std::vector<vexoUILayoutItem*> items = Items();
    const auto found = std::find_if(items.begin(), items.end(), [&](vexoUILayoutItem* item) { return item->layout == layout; });
    if (found != items.end())
    {
        items.erase(found);
        SetItems(items);
        layout->transform()->set_parent(nullptr);
    }
    Refresh();
}

void vexoUILayoutContainerSizer::DoChildLayout()
{
    const std::vector<vexoUILayoutItem*> items = Items();
    const size_t n = items.size();
    if (n == 0)
        return;
    const float length = horizontal ? bMax.x - bMin.x : bMax.y - bMin.y;
    const float m = horizontal ? margin.x : margin.y;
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
            sizes[i] = child == nullptr ? 0.0f : horizontal ? child->bMax.x - child->bMin.x : child->bMax.y - child->bMin.y;
            remaining -= sizes[i];
            sized[i] = true;
        }
        else if (item->fillPercentage > 0.0f)
        {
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
        auto childCorner = [&](const Vector3& corner)
        { return worldToContainer.MultiplyPoint3x4(child->transform()->localToWorldMatrix().MultiplyPoint3x4(corner)); };
        if (horizontal)
        {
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
        o += spacing + s;
    }
}

// ---- scrollbar ----

void vexoUIScrollbar::Awake()
{
    if (KitAlive(upButton))
        hoverUpButton = KitScriptOn<vexoUIHoverItem>(upButton->gameObject());
    if (KitAlive(downButton))
        hoverDownButton = KitScriptOn<vexoUIHoverItem>(downButton->gameObject());
}

void vexoUIScrollbar::OnEnable()
{
    if (KitAlive(barUIItem))
    {
        Hook<&vexoUIScrollbar::ScrollTrackButtonDown>(barUIItem->OnDown, this);
        Hook<&vexoUIScrollbar::ScrollTrackButtonHoverOver>(barUIItem->OnHoverOver, this);
        Hook<&vexoUIScrollbar::ScrollTrackButtonHoverOut>(barUIItem->OnHoverOut, this);
    }
    if (KitAlive(thumbBtn))
    {
        Hook<&vexoUIScrollbar::ScrollThumbButtonDown>(thumbBtn->OnDown, this);
        Hook<&vexoUIScrollbar::ScrollThumbButtonRelease>(thumbBtn->OnRelease, this);
    }
    if (KitAlive(upButton))
    {
        Hook<&vexoUIScrollbar::ScrollUpButtonDown>(upButton->OnDown, this);
        Hook<&vexoUIScrollbar::ScrollUpButtonUp>(upButton->OnUp, this);
    }
    if (KitAlive(downButton))
    {
        Hook<&vexoUIScrollbar::ScrollDownButtonDown>(downButton->OnDown, this);
        Hook<&vexoUIScrollbar::ScrollDownButtonUp>(downButton->OnUp, this);
    }
    if (KitAlive(barLayoutItem))
        Hook<&vexoUIScrollbar::LayoutReshaped>(barLayoutItem->OnReshape, this);
}

void vexoUIScrollbar::OnDisable()
{
    if (KitAlive(barUIItem))
    {
        Unhook<&vexoUIScrollbar::ScrollTrackButtonDown>(barUIItem->OnDown, this);
        Unhook<&vexoUIScrollbar::ScrollTrackButtonHoverOver>(barUIItem->OnHoverOver, this);
        Unhook<&vexoUIScrollbar::ScrollTrackButtonHoverOut>(barUIItem->OnHoverOut, this);
    }
    if (KitAlive(thumbBtn))
    {
        Unhook<&vexoUIScrollbar::ScrollThumbButtonDown>(thumbBtn->OnDown, this);
        Unhook<&vexoUIScrollbar::ScrollThumbButtonRelease>(thumbBtn->OnRelease, this);
    }
    if (KitAlive(upButton))
    {
        Unhook<&vexoUIScrollbar::ScrollUpButtonDown>(upButton->OnDown, this);
        Unhook<&vexoUIScrollbar::ScrollUpButtonUp>(upButton->OnUp, this);
    }
    if (KitAlive(downButton))
    {
        Unhook<&vexoUIScrollbar::ScrollDownButtonDown>(downButton->OnDown, this);
        Unhook<&vexoUIScrollbar::ScrollDownButtonUp>(downButton->OnUp, this);
    }
    if (KitAlive(barLayoutItem))
        Unhook<&vexoUIScrollbar::LayoutReshaped>(barLayoutItem->OnReshape, this);
    vexoUIManager* manager = vexoUIManager::Instance_NoCreate();
    if (isScrollThumbButtonDown && manager != nullptr)
        Unhook<&vexoUIScrollbar::MoveScrollThumbButton>(manager->OnInputUpdate, this);
    if (isTrackHoverOver && manager != nullptr)
        Unhook<&vexoUIScrollbar::TrackHoverScrollWheelChange>(manager->OnScrollWheelChange, this);
    if (scrollUpDownButtonState != 0)
        if (vexoUIManager* live = vexoUIManager::Instance())
            Unhook<&vexoUIScrollbar::CheckRepeatScrollUpDownButton>(live->OnInputUpdate, this);
    isScrollThumbButtonDown = isTrackHoverOver = false;
    scrollUpDownButtonState = 0;
}

void vexoUIScrollbar::set_Value(float value)
{
    percent = VelkoEngine::Mathf::Clamp01(value);
    OnScroll.Fire(this);
    SetScrollThumbPosition();
    SendUIMessage(SendMessageTarget(), SendMessageOnScrollMethodName, this);
}

void vexoUIScrollbar::SetScrollPercentWithoutEvent(float newScrollPercent)
{
    percent = VelkoEngine::Mathf::Clamp01(newScrollPercent);
    SetScrollThumbPosition();
}

void vexoUIScrollbar::SetScrollThumbPosition()
{
    if (KitAlive(thumbTransform))
    {
        const float a = (scrollBarLength - thumbLength) * percent;
        Vector3 position = thumbTransform->localPosition();
        if (scrollAxes == 0)
            position.x = a;
        else
            position.y = -a;
        thumbTransform->set_localPosition(position);
    }
    if (KitAlive(highlightProgressBar))
        highlightProgressBar->set_Value(percent);
}

void vexoUIScrollbar::ScrollToPosition(const Vector3& worldPos)
{
    if (!KitAlive(thumbTransform))
        return;
    VelkoEngine::Transform* parent = thumbTransform->parent();
    const Vector3 local = parent != nullptr ? parent->InverseTransformPoint(worldPos) : worldPos;
    const float range = scrollBarLength - thumbLength;
    if (range == 0.0f)
        return;
    set_Value((scrollAxes == 0 ? local.x : -local.y) / range);
}

void vexoUIScrollbar::ScrollDirection(int32_t dir)
{
    const float x = float(dir) * CalcScrollPercentOffsetButtonScrollDistance();
    set_Value(scrollAxes == 1 ? percent + x : percent - x);
}

VelkoEngine::GameObject* vexoUIScrollbar::SendMessageTarget()
{
    return KitAlive(barUIItem) ? barUIItem->sendMessageTarget : nullptr;
}

void vexoUIScrollbar::set_SendMessageTarget(VelkoEngine::GameObject* target)
{
    if (KitAlive(barUIItem) && barUIItem->sendMessageTarget != target)
        barUIItem->sendMessageTarget = target;
}

void vexoUIScrollbar::set_BarLayoutItem(vexoUILayout* layout)
{
    if (layout == barLayoutItem)
        return;
    if (KitAlive(barLayoutItem))
        Unhook<&vexoUIScrollbar::LayoutReshaped>(barLayoutItem->OnReshape, this);
    barLayoutItem = layout;
    if (KitAlive(barLayoutItem))
        Hook<&vexoUIScrollbar::LayoutReshaped>(barLayoutItem->OnReshape, this);
}

void vexoUIScrollbar::ScrollTrackButtonDown()
{
    ScrollToPosition(CalculateClickWorldPos(barUIItem));
}

void vexoUIScrollbar::ScrollTrackButtonHoverOver()
{
    if (!allowScrollWheel)
        return;
    if (!isTrackHoverOver)
        if (vexoUIManager* manager = vexoUIManager::Instance())
            Hook<&vexoUIScrollbar::TrackHoverScrollWheelChange>(manager->OnScrollWheelChange, this);
    isTrackHoverOver = true;
}

void vexoUIScrollbar::ScrollTrackButtonHoverOut()
{
    if (isTrackHoverOver)
        if (vexoUIManager* manager = vexoUIManager::Instance_NoCreate())
            Unhook<&vexoUIScrollbar::TrackHoverScrollWheelChange>(manager->OnScrollWheelChange, this);
    isTrackHoverOver = false;
}

void vexoUIScrollbar::TrackHoverScrollWheelChange(float mouseWheelChange)
{
    if (mouseWheelChange > 0.0f)
        ScrollDirection(-1);
    else if (mouseWheelChange < 0.0f)
        ScrollDirection(1);
}

void vexoUIScrollbar::ScrollThumbButtonDown()
{
    if (!isScrollThumbButtonDown)
        if (vexoUIManager* manager = vexoUIManager::Instance())
            Hook<&vexoUIScrollbar::MoveScrollThumbButton>(manager->OnInputUpdate, this);
    isScrollThumbButtonDown = true;
    moveThumbBtnOffset = thumbBtn->transform()->position() - CalculateClickWorldPos(thumbBtn);
    moveThumbBtnOffset.z = 0.0f;
    if (KitAlive(hoverUpButton))
        hoverUpButton->set_IsOver(true);
    if (KitAlive(hoverDownButton))
        hoverDownButton->set_IsOver(true);
}

void vexoUIScrollbar::MoveScrollThumbButton()
{
    ScrollToPosition(CalculateClickWorldPos(thumbBtn) + moveThumbBtnOffset);
}

void vexoUIScrollbar::ScrollThumbButtonRelease()
{
    if (isScrollThumbButtonDown)
        if (vexoUIManager* manager = vexoUIManager::Instance_NoCreate())
            Unhook<&vexoUIScrollbar::MoveScrollThumbButton>(manager->OnInputUpdate, this);
    isScrollThumbButtonDown = false;
    if (KitAlive(hoverUpButton))
        hoverUpButton->set_IsOver(false);
    if (KitAlive(hoverDownButton))
        hoverDownButton->set_IsOver(false);
}

void vexoUIScrollbar::StartUpDownHold(int32_t state)
{
    timeOfUpDownButtonPressStart = VelkoEngine::Time::realtimeSinceStartup();
    repeatUpDownButtonHoldCounter = 0.0f;
    if (scrollUpDownButtonState == 0)
        if (vexoUIManager* manager = vexoUIManager::Instance())
            Hook<&vexoUIScrollbar::CheckRepeatScrollUpDownButton>(manager->OnInputUpdate, this);
    scrollUpDownButtonState = state;
    ScrollDirection(state);
}

void vexoUIScrollbar::EndUpDownHold()
{
    if (scrollUpDownButtonState != 0)
        if (vexoUIManager* manager = vexoUIManager::Instance_NoCreate())
            Unhook<&vexoUIScrollbar::CheckRepeatScrollUpDownButton>(manager->OnInputUpdate, this);
    scrollUpDownButtonState = 0;
}

void vexoUIScrollbar::ScrollUpButtonDown()
{
    StartUpDownHold(-1);
}

void vexoUIScrollbar::ScrollUpButtonUp()
{
    EndUpDownHold();
}

void vexoUIScrollbar::ScrollDownButtonDown()
{
    StartUpDownHold(1);
}

void vexoUIScrollbar::ScrollDownButtonUp()
{
    EndUpDownHold();
}

void vexoUIScrollbar::CheckRepeatScrollUpDownButton()
{
    if (scrollUpDownButtonState == 0)
        return;
    const float now = VelkoEngine::Time::realtimeSinceStartup();
    const float delay = repeatUpDownButtonHoldCounter == 0.0f ? INITIAL_TIME_TO_REPEAT_UP_DOWN_SCROLL_BUTTON_SCROLLING_ON_HOLD
                                                              : TIME_TO_REPEAT_UP_DOWN_SCROLL_BUTTON_SCROLLING_ON_HOLD;
    if (now - timeOfUpDownButtonPressStart > delay)
    {
        repeatUpDownButtonHoldCounter += 1.0f;
        timeOfUpDownButtonPressStart = now;
        ScrollDirection(scrollUpDownButtonState);
    }
}

void vexoUIScrollbar::LayoutReshaped(Vector3 dMin, Vector3 dMax)
{
    scrollBarLength += scrollAxes == 0 ? dMax.x - dMin.x : dMax.y - dMin.y;
}

// ---- scrollable area ----

Vector3 vexoUIScrollableArea::ContentContainerOffset()
{
    if (!KitAlive(contentContainer))
        return Vector3::zero();
    const Vector3 local = contentContainer->transform()->localPosition();
    return Vector3(-local.x, local.y, local.z);
}

void vexoUIScrollableArea::set_ContentContainerOffset(const Vector3& offset)
{
    if (KitAlive(contentContainer))
        contentContainer->transform()->set_localPosition(Vector3(-offset.x, offset.y, offset.z));
}

float vexoUIScrollableArea::Value() const
{
    return VelkoEngine::Mathf::Clamp01(percent);
}

void vexoUIScrollableArea::UnregisterInputUpdate()
{
    if (vexoUIManager* manager = vexoUIManager::Instance_NoCreate())
        Unhook<&vexoUIScrollableArea::BackgroundOverUpdate>(manager->OnInputUpdate, this);
}

void vexoUIScrollableArea::set_Value(float value)
{
    value = VelkoEngine::Mathf::Clamp01(value);
    if (value != percent)
    {
        percent = value;
        OnScroll.Fire(this);
        if (isBackgroundButtonDown || isSwipeScrollingInProgress)
        {
            UnregisterInputUpdate();
            isBackgroundButtonDown = isSwipeScrollingInProgress = false;
        }
        TargetOnScrollCallback();
    }
    if (KitAlive(scrollBar))
        scrollBar->SetScrollPercentWithoutEvent(percent);
    SetContentPosition();
}

void vexoUIScrollableArea::SetScrollPercentWithoutEvent(float newScrollPercent)
{
    percent = VelkoEngine::Mathf::Clamp01(newScrollPercent);
    if (KitAlive(scrollBar))
        scrollBar->SetScrollPercentWithoutEvent(percent);
    SetContentPosition();
}

void vexoUIScrollableArea::ContentLengthChanged(float prevContentLength, float newContentLength, float prevVisibleAreaLength,
                                                float newVisibleAreaLength)
{
    const float newRange = newContentLength - newVisibleAreaLength;
    // The content keeps its absolute offset.
    const float newValue = newRange == 0.0f ? 0.0f : (prevContentLength - prevVisibleAreaLength) * Value() / newRange;
    contentLength = newContentLength;
    visibleAreaLength = newVisibleAreaLength;
    UpdateScrollbarActiveState();
    set_Value(newValue);
}

void vexoUIScrollableArea::SetContentPosition()
{
    float d = (contentLength - visibleAreaLength) * Value();
    if (d < 0.0f)
        d = 0.0f;
    Vector3 offset = ContentContainerOffset();
    SetOnAxis(offset, scrollAxes, d);
    set_ContentContainerOffset(offset);
}

void vexoUIScrollableArea::UpdateScrollbarActiveState()
{
    if (!KitAlive(scrollBar))
        return;
    const bool active = contentLength > visibleAreaLength;
    VelkoEngine::GameObject* bar = scrollBar->gameObject();
    if (bar->activeSelf() != active)
        bar->SetActive(active);
}

VelkoEngine::GameObject* vexoUIScrollableArea::SendMessageTarget()
{
    return KitAlive(backgroundUIItem) ? backgroundUIItem->sendMessageTarget : nullptr;
}

void vexoUIScrollableArea::set_SendMessageTarget(VelkoEngine::GameObject* target)
{
    if (KitAlive(backgroundUIItem) && backgroundUIItem->sendMessageTarget != target)
        backgroundUIItem->sendMessageTarget = target;
}

void vexoUIScrollableArea::TargetOnScrollCallback()
{
    SendUIMessage(SendMessageTarget(), SendMessageOnScrollMethodName, this);
}

void vexoUIScrollableArea::set_BackgroundLayoutItem(vexoUILayout* layout)
{
    if (layout == backgroundLayoutItem)
        return;
    if (KitAlive(backgroundLayoutItem))
        Unhook<&vexoUIScrollableArea::LayoutReshaped>(backgroundLayoutItem->OnReshape, this);
    backgroundLayoutItem = layout;
    if (KitAlive(backgroundLayoutItem))
        Hook<&vexoUIScrollableArea::LayoutReshaped>(backgroundLayoutItem->OnReshape, this);
}

void vexoUIScrollableArea::set_ContentLayoutContainer(vexoUILayoutContainer* container)
{
    if (container == contentLayoutContainer)
        return;
    if (KitAlive(contentLayoutContainer))
        Unhook<&vexoUIScrollableArea::ContentLayoutChangeCallback>(contentLayoutContainer->OnChangeContent, this);
    contentLayoutContainer = container;
    if (KitAlive(contentLayoutContainer))
        Hook<&vexoUIScrollableArea::ContentLayoutChangeCallback>(contentLayoutContainer->OnChangeContent, this);
}

void vexoUIScrollableArea::OnEnable()
{
    if (KitAlive(scrollBar))
        Hook<&vexoUIScrollableArea::ScrollBarMove>(scrollBar->OnScroll, this);
    if (KitAlive(backgroundUIItem))
    {
        Hook<&vexoUIScrollableArea::BackgroundButtonDown>(backgroundUIItem->OnDown, this);
        Hook<&vexoUIScrollableArea::BackgroundButtonRelease>(backgroundUIItem->OnRelease, this);
        Hook<&vexoUIScrollableArea::BackgroundButtonHoverOver>(backgroundUIItem->OnHoverOver, this);
        Hook<&vexoUIScrollableArea::BackgroundButtonHoverOut>(backgroundUIItem->OnHoverOut, this);
    }
    if (KitAlive(backgroundLayoutItem))
        Hook<&vexoUIScrollableArea::LayoutReshaped>(backgroundLayoutItem->OnReshape, this);
    if (KitAlive(contentLayoutContainer))
        Hook<&vexoUIScrollableArea::ContentLayoutChangeCallback>(contentLayoutContainer->OnChangeContent, this);
}

void vexoUIScrollableArea::OnDisable()
{
    if (KitAlive(scrollBar))
        Unhook<&vexoUIScrollableArea::ScrollBarMove>(scrollBar->OnScroll, this);
    if (KitAlive(backgroundUIItem))
    {
        Unhook<&vexoUIScrollableArea::BackgroundButtonDown>(backgroundUIItem->OnDown, this);
        Unhook<&vexoUIScrollableArea::BackgroundButtonRelease>(backgroundUIItem->OnRelease, this);
        Unhook<&vexoUIScrollableArea::BackgroundButtonHoverOver>(backgroundUIItem->OnHoverOver, this);
        Unhook<&vexoUIScrollableArea::BackgroundButtonHoverOut>(backgroundUIItem->OnHoverOut, this);
    }
    if (KitAlive(backgroundLayoutItem))
        Unhook<&vexoUIScrollableArea::LayoutReshaped>(backgroundLayoutItem->OnReshape, this);
    if (KitAlive(contentLayoutContainer))
        Unhook<&vexoUIScrollableArea::ContentLayoutChangeCallback>(contentLayoutContainer->OnChangeContent, this);
    if (vexoUIManager* manager = vexoUIManager::Instance_NoCreate())
    {
        if (isBackgroundButtonOver)
            Unhook<&vexoUIScrollableArea::BackgroundHoverOverScrollWheelChange>(manager->OnScrollWheelChange, this);
        if (isBackgroundButtonDown || isSwipeScrollingInProgress)
            Unhook<&vexoUIScrollableArea::BackgroundOverUpdate>(manager->OnInputUpdate, this);
    }
    isBackgroundButtonOver = isBackgroundButtonDown = isSwipeScrollingInProgress = false;
    swipeCurrVelocity = 0.0f;
}

void vexoUIScrollableArea::ScrollBarMove(vexoUIScrollbar* bar)
{
    set_Value(bar->Value());
    isSwipeScrollingInProgress = false;
    if (isBackgroundButtonDown)
        BackgroundButtonRelease();
}

void vexoUIScrollableArea::BackgroundButtonDown()
{
    if (!allowSwipeScrolling || !(contentLength > visibleAreaLength))
        return;
    if (!isBackgroundButtonDown && !isSwipeScrollingInProgress)
        if (vexoUIManager* manager = vexoUIManager::Instance())
            Hook<&vexoUIScrollableArea::BackgroundOverUpdate>(manager->OnInputUpdate, this);
    const Vector3 local = transform()->InverseTransformPoint(CalculateClickWorldPos(backgroundUIItem));
    swipeScrollingPressDownStartLocalPos = swipePrevScrollingContentPressLocalPos = local;
    swipeScrollingContentStartLocalPos = swipeScrollingContentDestLocalPos = ContentContainerOffset();
    isBackgroundButtonDown = true;
    swipeCurrVelocity = 0.0f;
}

void vexoUIScrollableArea::BackgroundButtonRelease()
{
    if (!allowSwipeScrolling || !isBackgroundButtonDown)
        return;
    // A running swipe keeps its step for its inertia and snap back.
    if (!isSwipeScrollingInProgress)
        UnregisterInputUpdate();
    isBackgroundButtonDown = false;
}

void vexoUIScrollableArea::UpdateSwipeScrollDestintationPosition()
{
    const Vector3 local = transform()->InverseTransformPoint(CalculateClickWorldPos(backgroundUIItem));
    Vector3 delta = local - swipeScrollingPressDownStartLocalPos;
    delta.x = -delta.x;
    float distance = 0.0f;
    if (scrollAxes == 1)
    {
        swipeCurrVelocity = local.y - swipePrevScrollingContentPressLocalPos.y;
        distance = delta.y;
    }
    else
    {
        swipeCurrVelocity = -(local.x - swipePrevScrollingContentPressLocalPos.x);
        distance = delta.x;
    }
    if (!isSwipeScrollingInProgress && std::fabs(distance) > SWIPE_SCROLLING_FIRST_SCROLL_THRESHOLD)
    {
        isSwipeScrollingInProgress = true;
        if (vexoUIManager* manager = vexoUIManager::Instance())
            manager->OverrideClearAllChildrenPresses(backgroundUIItem);
    }
    if (!isSwipeScrollingInProgress)
        return;
    Vector3 destination = swipeScrollingContentStartLocalPos + delta;
    const Vector3 current = ContentContainerOffset();
    if (scrollAxes == 1)
        destination.x = current.x;
    else
        destination.y = current.y;
    destination.z = current.z;
    swipeScrollingContentDestLocalPos = destination;
    swipePrevScrollingContentPressLocalPos = local;
}

void vexoUIScrollableArea::BackgroundOverUpdate()
{
    if (isBackgroundButtonDown)
        UpdateSwipeScrollDestintationPosition();
    if (!isSwipeScrollingInProgress)
        return;
    float pos = OnAxis(swipeScrollingContentDestLocalPos, scrollAxes);
    const float range = contentLength - visibleAreaLength;
    const float visible = visibleAreaLength;
    if (isBackgroundButtonDown)
    {
        // The rubber band past either end.
        if (pos < 0.0f)
        {
            pos += (pos / visible) * -0.5f;
            pos = std::min(pos, 0.0f);
        }
        else if (pos > range)
        {
            pos += ((pos - range) / visible) * -0.5f;
            pos = std::max(pos, range);
        }
    }
    else
    {
        const float threshold = visible * 0.001f;
        const float step = vexoUITime::deltaTime();
        if (pos < 0.0f || pos > range)
        {
            const float target = pos < 0.0f ? 0.0f : range;
            pos = VelkoEngine::Mathf::SmoothDamp(pos, target, snapBackVelocity, 0.05f, std::numeric_limits<float>::infinity(), step);
            if (std::fabs(snapBackVelocity) < threshold)
            {
                snapBackVelocity = 0.0f;
                pos = target;
            }
            swipeCurrVelocity = 0.0f;
        }
        else if (swipeCurrVelocity != 0.0f)
        {
            pos += swipeCurrVelocity * step * 20.0f;
            if (swipeCurrVelocity > threshold || swipeCurrVelocity < -threshold)
                swipeCurrVelocity = VelkoEngine::Mathf::Lerp(swipeCurrVelocity, 0.0f, step * 2.5f);
            else
                swipeCurrVelocity = 0.0f;
        }
        else
        {
            isSwipeScrollingInProgress = false;
            UnregisterInputUpdate();
        }
    }
    SetOnAxis(swipeScrollingContentDestLocalPos, scrollAxes, pos);
    const float newPercent = range != 0.0f ? pos / range : 0.0f;
    if (newPercent != percent)
    {
        percent = newPercent;
        set_ContentContainerOffset(swipeScrollingContentDestLocalPos);
        OnScroll.Fire(this);
        TargetOnScrollCallback();
    }
    if (KitAlive(scrollBar) && range != 0.0f)
        scrollBar->SetScrollPercentWithoutEvent(OnAxis(ContentContainerOffset(), scrollAxes) / range);
}

void vexoUIScrollableArea::BackgroundButtonHoverOver()
{
    if (!allowScrollWheel)
        return;
    if (!isBackgroundButtonOver)
        if (vexoUIManager* manager = vexoUIManager::Instance())
            Hook<&vexoUIScrollableArea::BackgroundHoverOverScrollWheelChange>(manager->OnScrollWheelChange, this);
    isBackgroundButtonOver = true;
}

void vexoUIScrollableArea::BackgroundButtonHoverOut()
{
    if (isBackgroundButtonOver)
        if (vexoUIManager* manager = vexoUIManager::Instance_NoCreate())
            Unhook<&vexoUIScrollableArea::BackgroundHoverOverScrollWheelChange>(manager->OnScrollWheelChange, this);
    isBackgroundButtonOver = false;
}

void vexoUIScrollableArea::BackgroundHoverOverScrollWheelChange(float mouseWheelChange)
{
    if (mouseWheelChange > 0.0f)
    {
        if (KitAlive(scrollBar))
            scrollBar->ScrollUpFixed();
        else
            set_Value(Value() - WITHOUT_SCROLLBAR_FIXED_SCROLL_WHEEL_PERCENT);
    }
    else if (mouseWheelChange < 0.0f)
    {
        if (KitAlive(scrollBar))
            scrollBar->ScrollDownFixed();
        else
            set_Value(Value() + WITHOUT_SCROLLBAR_FIXED_SCROLL_WHEEL_PERCENT);
    }
}

void vexoUIScrollableArea::LayoutReshaped(Vector3 dMin, Vector3 dMax)
{
    const float grown = scrollAxes == 0 ? dMax.x - dMin.x : dMax.y - dMin.y;
    ContentLengthChanged(contentLength, contentLength, visibleAreaLength, visibleAreaLength + grown);
}

void vexoUIScrollableArea::ContentLayoutChangeCallback()
{
    if (!KitAlive(contentLayoutContainer))
        return;
    const Vector2 inner = contentLayoutContainer->GetInnerSize();
    ContentLengthChanged(contentLength, scrollAxes == 0 ? inner.x : inner.y, visibleAreaLength, visibleAreaLength);
}

const Vector3 vexoUIScrollableArea::boxExtents[8] = {Vector3(-1, -1, -1), Vector3(1, -1, -1), Vector3(-1, 1, -1), Vector3(1, 1, -1),
                                                     Vector3(-1, -1, 1),  Vector3(1, -1, 1),  Vector3(-1, 1, 1),  Vector3(1, 1, 1)};

namespace
{

void GetRendererBoundsInChildren(const Matrix4x4& rootWorldToLocal, Vector3& minimum, Vector3& maximum, VelkoEngine::Transform* t)
{
    auto* filter = static_cast<VelkoEngine::MeshFilter*>(EngineComponentOn(t->gameObject(), ClassID::MeshFilter));
    if (filter != nullptr)
        if (VelkoEngine::Mesh* mesh = filter->sharedMesh(); KitAlive(mesh))
        {
            const VelkoEngine::Bounds bounds = mesh->bounds();
            const Matrix4x4 m = rootWorldToLocal * t->localToWorldMatrix();
            for (const Vector3& corner : vexoUIScrollableArea::boxExtents)
            {
                const Vector3 p = m.MultiplyPoint3x4(bounds.center() + Vector3::Scale(bounds.extents(), corner));
                minimum = Vector3::Min(minimum, p);
                maximum = Vector3::Max(maximum, p);
            }
        }
    for (int32_t i = 0; i < t->childCount(); ++i)
    {
        VelkoEngine::Transform* child = t->GetChild(i);
        if (child->gameObject()->activeSelf())
            GetRendererBoundsInChildren(rootWorldToLocal, minimum, maximum, child);
    }
}
} // namespace

float vexoUIScrollableArea::MeasureContentLength()
{
    const float big = std::numeric_limits<float>::max();
    const Vector3 start(big, big, big), startMax(-big, -big, -big);
    Vector3 minimum = start, maximum = startMax;
    if (KitAlive(contentContainer))
    {
        VelkoEngine::Transform* content = contentContainer->transform();
        GetRendererBoundsInChildren(content->worldToLocalMatrix(), minimum, maximum, content);
    }
    if (minimum != start && maximum != startMax)
    {
        minimum = Vector3::Min(minimum, Vector3::zero());
        maximum = Vector3::Max(maximum, Vector3::zero());
        return scrollAxes == 1 ? maximum.y - minimum.y : maximum.x - minimum.x;
    }
    VexoKit::VexoLogError("Unable to measure content length");
    return visibleAreaLength * 0.9f;
}

// ---- registrations ----

// ---- script rows ------------------------------------------------------------------

VEXO_KIT_EVENT_ROWS(vexoUILayout, OnReshape)
VEXO_KIT_EVENT_ROWS(vexoUILayoutContainer, OnChangeContent)
VELKO_API_ROW(vexoUILayoutContainer, "GetInnerSize", &vexoUILayoutContainer::GetInnerSize)
VEXO_KIT_PROPERTY_ROWS(vexoUIScrollbar, Value)
VEXO_KIT_PROPERTY_ROWS(vexoUIScrollbar, SendMessageTarget)
VEXO_KIT_PROPERTY_ROWS(vexoUIScrollbar, BarLayoutItem)
VEXO_KIT_EVENT_ROWS(vexoUIScrollbar, OnScroll)
VEXO_KIT_PROPERTY_ROWS(vexoUIScrollableArea, ContentLength)
VEXO_KIT_PROPERTY_ROWS(vexoUIScrollableArea, VisibleAreaLength)
VEXO_KIT_PROPERTY_ROWS(vexoUIScrollableArea, BackgroundLayoutItem)
VEXO_KIT_PROPERTY_ROWS(vexoUIScrollableArea, ContentLayoutContainer)
VEXO_KIT_PROPERTY_ROWS(vexoUIScrollableArea, SendMessageTarget)
VEXO_KIT_PROPERTY_ROWS(vexoUIScrollableArea, Value)
VEXO_KIT_PROPERTY_ROWS(vexoUIScrollableArea, ContentContainerOffset)
VEXO_KIT_EVENT_ROWS(vexoUIScrollableArea, OnScroll)

namespace
{
VEXO_KIT_EVENT_CLASS(s_VexoReshapeEventScript, "vexoKitEvent(Vector3,Vector3)", VelkoEngine::Vector3, VelkoEngine::Vector3)
VEXO_KIT_EVENT_CLASS(s_VexoScrollbarEventScript, "vexoKitEvent(vexoUIScrollbar)", vexoUIScrollbar*)
VEXO_KIT_EVENT_CLASS(s_VexoScrollableAreaEventScript, "vexoKitEvent(vexoUIScrollableArea)", vexoUIScrollableArea*)

const Trellis::ClassRegistrationOf<vexoUILayoutItem> s_VexoUILayoutItem(kVexoAssemblyName, "", "vexoUILayoutItem",
                                                                        [](auto& c)
                                                                        {
                                                                            c.Serializable();
                                                                            c.Field("sprite", &vexoUILayoutItem::sprite);
                                                                            c.Field("UIMask", &vexoUILayoutItem::UIMask);
                                                                            c.Field("layout", &vexoUILayoutItem::layout);
                                                                            c.Field("gameObj", &vexoUILayoutItem::gameObj);
                                                                            c.Field("snapLeft", &vexoUILayoutItem::snapLeft);
                                                                            c.Field("snapRight", &vexoUILayoutItem::snapRight);
                                                                            c.Field("snapTop", &vexoUILayoutItem::snapTop);
                                                                            c.Field("snapBottom", &vexoUILayoutItem::snapBottom);
                                                                            c.Field("fixedSize", &vexoUILayoutItem::fixedSize);
                                                                            c.Field("fillPercentage", &vexoUILayoutItem::fillPercentage);
                                                                            c.Field("sizeProportion", &vexoUILayoutItem::sizeProportion);
                                                                            c.Field("inLayoutList", &vexoUILayoutItem::inLayoutList);
                                                                            c.Field("childDepth", &vexoUILayoutItem::childDepth);
                                                                        });
const ScriptBehaviourRegistration<vexoUILayout> s_VexoUILayoutScript(kVexoAssemblyName, "", "vexoUILayout",
                                                                     [](auto& c)
                                                                     {
                                                                         c.Field("bMin", &vexoUILayout::bMin);
                                                                         c.Field("bMax", &vexoUILayout::bMax);
                                                                         c.Field("layoutItems", &vexoUILayout::layoutItems);
                                                                         c.Field("autoResizeCollider", &vexoUILayout::autoResizeCollider);
                                                                         AddScriptApiMethods<vexoUILayout>(c);
                                                                     });
const ScriptBehaviourRegistration<vexoUILayoutContainer, vexoUILayout>
    s_VexoUILayoutContainerScript(kVexoAssemblyName, "", "vexoUILayoutContainer", [](auto& c) { c.Abstract();  AddScriptApiMethods<vexoUILayoutContainer>(c); });
const ScriptBehaviourRegistration<vexoUILayoutContainerSizer, vexoUILayoutContainer>
    s_VexoUILayoutContainerSizerScript(kVexoAssemblyName, "", "vexoUILayoutContainerSizer",
                                       [](auto& c)
                                       {
                                           c.Field("horizontal", &vexoUILayoutContainerSizer::horizontal);
                                           c.Field("expand", &vexoUILayoutContainerSizer::expand);
                                           c.Field("margin", &vexoUILayoutContainerSizer::margin);
                                           c.Field("spacing", &vexoUILayoutContainerSizer::spacing);
                                       });
const ScriptBehaviourRegistration<vexoUIScrollbar>
    s_VexoUIScrollbarScript(kVexoAssemblyName, "", "vexoUIScrollbar",
                            [](auto& c)
                            {
                                c.Field("barUIItem", &vexoUIScrollbar::barUIItem);
                                c.Field("scrollBarLength", &vexoUIScrollbar::scrollBarLength);
                                c.Field("thumbBtn", &vexoUIScrollbar::thumbBtn);
                                c.Field("thumbTransform", &vexoUIScrollbar::thumbTransform);
                                c.Field("thumbLength", &vexoUIScrollbar::thumbLength);
                                c.Field("upButton", &vexoUIScrollbar::upButton);
                                c.Field("downButton", &vexoUIScrollbar::downButton);
                                c.Field("buttonUpDownScrollDistance", &vexoUIScrollbar::buttonUpDownScrollDistance);
                                c.Field("allowScrollWheel", &vexoUIScrollbar::allowScrollWheel);
                                c.Field("scrollAxes", &vexoUIScrollbar::scrollAxes);
                                c.Field("highlightProgressBar", &vexoUIScrollbar::highlightProgressBar);
                                c.Field("barLayoutItem", &vexoUIScrollbar::barLayoutItem);
                                c.Field("SendMessageOnScrollMethodName", &vexoUIScrollbar::SendMessageOnScrollMethodName);
                                AddScriptApiMethods<vexoUIScrollbar>(c);
                            });
const ScriptBehaviourRegistration<vexoUIScrollableArea>
    s_VexoUIScrollableAreaScript(kVexoAssemblyName, "", "vexoUIScrollableArea",
                                 [](auto& c)
                                 {
                                     c.Field("contentLength", &vexoUIScrollableArea::contentLength);
                                     c.Field("visibleAreaLength", &vexoUIScrollableArea::visibleAreaLength);
                                     c.Field("contentContainer", &vexoUIScrollableArea::contentContainer);
                                     c.Field("scrollBar", &vexoUIScrollableArea::scrollBar);
                                     c.Field("backgroundUIItem", &vexoUIScrollableArea::backgroundUIItem);
                                     c.Field("scrollAxes", &vexoUIScrollableArea::scrollAxes);
                                     c.Field("allowSwipeScrolling", &vexoUIScrollableArea::allowSwipeScrolling);
                                     c.Field("allowScrollWheel", &vexoUIScrollableArea::allowScrollWheel);
                                     c.Field("backgroundLayoutItem", &vexoUIScrollableArea::backgroundLayoutItem);
                                     c.Field("contentLayoutContainer", &vexoUIScrollableArea::contentLayoutContainer);
                                     c.Field("SendMessageOnScrollMethodName", &vexoUIScrollableArea::SendMessageOnScrollMethodName);
                                     AddScriptApiMethods<vexoUIScrollableArea>(c);
                                 });
} // namespace
void RegisterUIScrollingKitScripts() {}
} // namespace VexoScripts
