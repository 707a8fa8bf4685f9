/*
 * Carries a widget with the pointer and puts it down under a container, or back under its old
 * parent. OnUIEvent drives the cycle: a press stores the time, OnDragStart applies the
 * restriction, OnDragDropStart lifts the item, OnDragDropMove shifts it and OnDragDropRelease ends
 * the carry. mTouchID ties the item to one touch throughout. Start has to run first, because the
 * later steps use mTrans without a check. UIDragDropRoot publishes, through a static pointer, the
 * transform that carried items hang under.
 */
#include "kits/ui/UIDragDrop.h"

#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics/Collider.h"
#include "kits/ui/UIGrid.h"
#include "kits/ui/UIRoot.h"
#include "kits/ui/UIScrollView.h"
#include "kits/ui/WexelTools.h"

namespace UI
{
Transform* UIDragDropRoot::root = nullptr;

void UIDragDropRoot::OnEnable()
{
    root = transform();
}

void UIDragDropRoot::OnDisable()
{
    // A root enabled later may have taken the pointer over, so only the one still registered
    // clears it.
    if (root == transform())
        root = nullptr;
}

namespace
{
// Under a new parent, keeping the world place, in the parent's plane.
void PutUnder(Transform& item, Transform* parent)
{
    item.SetParent(parent, kWorldPositionStays);
    // Read after the parent change, so x and y are already in the new parent's space and just the
    // depth is flattened.
    const Vector3 pos = LocalPosition(item);
    SetLocalPosition(item, Vector3(pos.x, pos.y, 0.0f));
}
} // namespace

void UIDragDropItem::Start()
{
    mTrans = transform();
    mCollider = gameObject()->QueryComponent<Collider>();
    mDragScrollView = UIBehaviour::Get<UIDragScrollView>(gameObject());
}

void UIDragDropItem::OnUIEvent(const std::string& name, const UIEventArgument& arg)
{
    if (name == "OnPress")
    {
        if (std::holds_alternative<bool>(arg) && std::get<bool>(arg))
            mPressTime = RealTime::time();
    }
    else if (name == "OnDragStart")
        OnDragStart();
    else if (name == "OnDrag")
    {
        // Another finger's drag has a different touch ID and cannot move the item.
        if (enabled() && mTouchID == UICamera::currentTouchID && std::holds_alternative<Vector2>(arg))
        {
            const Vector2 delta = std::get<Vector2>(arg);
            // With an adjustment of 1.5, a pointer delta of (4, 2) becomes a local move of (6, 3).
            const float scale = mRoot != nullptr ? mRoot->pixelSizeAdjustment() : 1.0f;
            OnDragDropMove(Vector3(delta.x * scale, delta.y * scale, 0.0f));
        }
    }
    else if (name == "OnDragEnd")
    {
        if (enabled() && mTouchID == UICamera::currentTouchID)
            OnDragDropRelease(UICamera::hoveredObject);
    }
}

void UIDragDropItem::OnDragStart()
{
    if (!enabled() || isCarried() || cloneOnDrag || UICamera::currentTouch == nullptr)
        return;
    const Vector2 travel = UICamera::currentTouch->totalDelta;
    switch (restriction)
    {
    case Restriction::Horizontal:
        // Travel of (3, 5) is refused here. Equal travel such as (4, 4) passes both this test and
        // the vertical one.
        if (std::fabs(travel.x) < std::fabs(travel.y))
            return;
        break;
    case Restriction::Vertical:
        if (std::fabs(travel.x) > std::fabs(travel.y))
            return;
        break;
    case Restriction::PressAndHold:
        if (mPressTime + 1.0f > RealTime::time())
            return;
        break;
    case Restriction::None: break;
    }
    OnDragDropStart();
}

void UIDragDropItem::RepositionLists()
{
    if (mTable != nullptr)
        mTable->set_repositionNow(true);
    if (mGrid != nullptr)
        mGrid->set_repositionNow(true);
}

void UIDragDropItem::OnDragDropStart()
{
    if (mDragScrollView != nullptr)
        mDragScrollView->set_enabled(false);
    // With its own collider off, the item under the pointer does not block the surface it is to be
    // dropped on.
    if (mCollider != nullptr)
        mCollider->SetEnabled(false);
    mTouchID = UICamera::currentTouchID;
    // Stored before the item moves away: a drop outside any container returns here, and the lists
    // to close up are searched from here.
    mParent = mTrans->GetParent();
    mRoot = WexelTools::FindInParents<UIRoot>(mParent);
    mGrid = WexelTools::FindInParents<UIGrid>(mParent);
    mTable = WexelTools::FindInParents<UITable>(mParent);
    if (UIDragDropRoot::root != nullptr)
        PutUnder(*mTrans, UIDragDropRoot::root);
    else
    {
        const Vector3 pos = LocalPosition(*mTrans);
        SetLocalPosition(*mTrans, Vector3(pos.x, pos.y, 0.0f));
    }
    WexelTools::MarkParentAsChanged(gameObject());
    RepositionLists();
}

void UIDragDropItem::OnDragDropMove(const Vector3& delta)
{
    SetLocalPosition(*mTrans, LocalPosition(*mTrans) + delta);
}

void UIDragDropItem::OnDragDropRelease(GameObject* surface)
{
    mTouchID = kNotCarried;
    if (mCollider != nullptr)
        mCollider->SetEnabled(true);
    UIDragDropContainer* container = surface != nullptr ? WexelTools::FindInParents<UIDragDropContainer>(surface) : nullptr;
    if (container != nullptr)
        PutUnder(*mTrans, container->reparentTarget != nullptr ? container->reparentTarget : container->transform());
    else
        mTrans->SetParent(mParent, kWorldPositionStays);
    // Looked up again from the new parent, so that the lists joined are laid out now; those left
    // behind were flagged at pick-up.
    mParent = mTrans->GetParent();
    mGrid = WexelTools::FindInParents<UIGrid>(mParent);
    mTable = WexelTools::FindInParents<UITable>(mParent);
    if (mDragScrollView != nullptr)
        mDragScrollView->set_enabled(true);
    WexelTools::MarkParentAsChanged(gameObject());
    RepositionLists();
}
} // namespace UI
