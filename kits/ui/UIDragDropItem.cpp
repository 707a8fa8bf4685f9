/*
 * Carries a widget, or a copy of it, with the pointer and drops it under a container. OnUIEvent
 * drives the cycle: after the restriction test in OnDragStart, either the item is lifted by
 * OnDragDropStart or StartCarryingACopy makes a clone, hands it the touch and lifts that instead.
 * From then on mTouchID decides which drag events count, until OnDragDropRelease settles the item
 * or destroys the copy. The grid and table fields follow the current parent, so that the lists on
 * both sides of a move are laid out again.
 */
#include "kits/ui/UIDragDropItem.h"

#include <cmath>
#include <typeinfo>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "kits/ui/UIButton.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIDragDropContainer.h"
#include "kits/ui/UIDragDropRoot.h"
#include "kits/ui/UIGrid.h"
#include "kits/ui/UIRoot.h"
#include "kits/ui/UIScrollView.h"
#include "kits/ui/WexelTools.h"

namespace UI
{
namespace
{
// Under a new parent, keeping the world place, in the parent's plane.
void PutUnder(Transform& item, Transform* parent)
{
    item.SetParent(parent, kWorldPositionStays);
    // The parent change has already converted x and y to the new space, so only z needs to be
    // reset.
    const Vector3 pos = LocalPosition(item);
    SetLocalPosition(item, Vector3(pos.x, pos.y, 0.0f));
}
} // namespace

UIBehaviour* UIDragDropItem::CopyOnto(GameObject& target) const
{
    // Demands the exact class: a derived item would otherwise be copied as a plain one and lose
    // its own behaviour. A subclass gets null here unless it overrides this, and can reuse
    // CopyItemTo for the shared settings.
    if (typeid(*this) != typeid(UIDragDropItem))
        return nullptr;
    UIDragDropItem* copy = UIBehaviour::Add<UIDragDropItem>(target);
    CopyItemTo(*copy);
    return copy;
}

void UIDragDropItem::CopyItemTo(UIDragDropItem& copy) const
{
    // Only settings are copied. Carry state such as mTouchID keeps its defaults, so a copy starts
    // out not carried.
    copy.restriction = restriction;
    copy.cloneOnDrag = cloneOnDrag;
    copy.set_enabled(enabled());
}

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
        // An idle item has kNotCarried as its touch ID, so this comparison also drops events that
        // come without a successful pick-up.
        if (enabled() && mTouchID == UICamera::currentTouchID && std::holds_alternative<Vector2>(arg))
        {
            const Vector2 delta = std::get<Vector2>(arg);
            // mRoot is found at pick-up; without one the delta is used as it is.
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
    if (!enabled() || isCarried() || UICamera::currentTouch == nullptr)
        return;
    const Vector2 travel = UICamera::currentTouch->totalDelta;
    switch (restriction)
    {
    case Restriction::Horizontal:
        if (std::fabs(travel.x) < std::fabs(travel.y))
            return;
        break;
    case Restriction::Vertical:
        if (std::fabs(travel.x) > std::fabs(travel.y))
            return;
        break;
    case Restriction::PressAndHold:
        // The press must be at least one second old: pressed at 5.0, a drag starting at 5.8 is
        // refused and one at 6.0 is accepted.
        if (mPressTime + 1.0f > RealTime::time())
            return;
        break;
    case Restriction::None: break;
    }
    if (cloneOnDrag)
        StartCarryingACopy();
    else
        OnDragDropStart();
}

// The copy, made beside the item, takes over the touch: the item is let go
// (straight to it: the camera is delivering "OnDragStart" and would drop a
// notification now) and the drag's notifications go to the copy.
void UIDragDropItem::StartCarryingACopy()
{
    GameObject* clone = WexelTools::AddChild(UIBehaviour::ObjectOf(mTrans->GetParent()), gameObject());
    if (clone == nullptr)
        return;
    Transform& t = *static_cast<Transform*>(clone->GetTransform());
    // Clone and item share a parent, so equal local values put the clone exactly over the item.
    SetLocalPosition(t, LocalPosition(*mTrans));
    SetLocalRotation(t, LocalRotation(*mTrans));
    SetLocalScale(t, LocalScale(*mTrans));
    if (UIButtonColor* colors = UIBehaviour::Get<UIButtonColor>(clone))
        if (UIButtonColor* mine = UIBehaviour::Get<UIButtonColor>(gameObject()))
            colors->set_defaultColor(mine->defaultColor());
    UICamera::MouseOrTouch* touch = UICamera::currentTouch;
    // Sent while the touch still names the old object, so that object sees its release before the
    // clone takes its place.
    if (touch->pressed != nullptr)
        UICamera::SendMessage(touch->pressed, "OnPress", false);
    touch->pressed = clone;
    touch->dragged = clone;
    if (UIDragDropItem* item = UIBehaviour::Get<UIDragDropItem>(clone))
    {
        // Called by hand because OnDragDropStart needs mTrans and the other cached components at
        // once. Going straight to OnDragDropStart also avoids OnDragStart, which would clone again
        // since the copy has cloneOnDrag set too.
        item->Start();
        item->OnDragDropStart();
    }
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
    // The carried item would otherwise lie under the pointer and hide the drop surface.
    if (mCollider != nullptr)
        mCollider->SetEnabled(false);
    mTouchID = UICamera::currentTouchID;
    mParent = mTrans->GetParent();
    // The searches use mParent, taken before PutUnder, since the drag root need not have these
    // components above it.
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
    // Only a carried copy gets here with the setting: it goes.
    if (cloneOnDrag)
    {
        // Leaving here keeps the touch ID set and the collider off, so the copy cannot be picked
        // up again before it is destroyed.
        UIBehaviour::DestroyAfterFrame(*gameObject());
        return;
    }
    mTouchID = kNotCarried;
    if (mCollider != nullptr)
        mCollider->SetEnabled(true);
    // The surface may be a child of the container, hence the search upwards; a null surface counts
    // as a drop outside.
    UIDragDropContainer* container = surface != nullptr ? WexelTools::FindInParents<UIDragDropContainer>(surface) : nullptr;
    if (container != nullptr)
        PutUnder(*mTrans, container->reparentTarget != nullptr ? container->reparentTarget : container->transform());
    else
        mTrans->SetParent(mParent, kWorldPositionStays);
    // From here the fields describe the new place, so RepositionLists reaches the lists joined,
    // not those left.
    mParent = mTrans->GetParent();
    mGrid = WexelTools::FindInParents<UIGrid>(mParent);
    mTable = WexelTools::FindInParents<UITable>(mParent);
    if (mDragScrollView != nullptr)
        mDragScrollView->set_enabled(true);
    WexelTools::MarkParentAsChanged(gameObject());
    RepositionLists();
}

namespace
{
const ClassAttributes<UIDragDropItem> s_UIDragDropItemClassAttributes{VelkoEngine::ComponentMenu("Wexel/Interaction/Drag and Drop Item")};
} // namespace
} // namespace UI
