/*
 * Carries presses and hovers from the item under the pointer up through its parent items, firing
 * events and messages on the way. Press stores the touch and marks items as pressed, UpdateTouch
 * refreshes the touch, CurrentOverUIItem cancels presses the pointer has left, and Release ends
 * what remains. The walks follow parentUIItem, which is found through the transforms or set by a
 * caller, and they end at a missing or destroyed parent. They rely on that chain having no loop.
 */
#include "kits/sprite/components/vexoUIItem.h"

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/sprite/components/vexoUIInput.h"
#include "kits/sprite/components/vexoUIManager.h"
#include "kits/sprite/vexoKitLog.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/ScriptApi.h"
#include "scripting-api/Transform/Transform.h"

namespace VexoScripts
{
using VexoKit::VexoLogError;

vexoUIItem* vexoUIItem::GetParentUIItem()
{
    // The search starts above this item, so it can't find itself, and it passes over plain objects
    // in between. The nearest item wins.
    for (VelkoEngine::Transform* parent = transform()->parent(); parent != nullptr; parent = parent->parent())
        if (vexoUIItem* item = KitScriptOn<vexoUIItem>(parent->gameObject()))
            return item;
    return nullptr;
}

// The presses, releases and hovers walk the parent chain to its end, so a
// parent that already has this item above it is refused: it would close a loop.
void vexoUIItem::SetParentItem(vexoUIItem* parent)
{
    // Null is accepted and clears the parent. The item itself needs its own test because
    // CheckIsUIItemChildOfMe starts at its argument's parent. If A is the parent of B, making B
    // the parent of A is refused.
    if (parent != nullptr && (parent == this || CheckIsUIItemChildOfMe(parent)))
    {
        VexoLogError("vexoUIItem: the parent item must not be the item itself or one of its descendants; the parent is left unchanged.");
        return;
    }
    parentUIItem = parent;
}

void vexoUIItem::UpdateParent()
{
    // Looks the parent up whatever isChildOfAnotherUIItem says, and clears it when no item is
    // found above.
    SetParentItem(GetParentUIItem());
}

void vexoUIItem::Awake()
{
    if (isChildOfAnotherUIItem)
        SetParentItem(GetParentUIItem());
}

void vexoUIItem::Start()
{
    // Only reported; the item carries on without a manager.
    if (vexoUIManager::Instance() == nullptr)
        VexoLogError("Unable to find vexoUIManager. Please create a vexoUIManager in the scene before proceeding.");
    // A second try for an item that had no parent item above it during Awake. A live parent set in
    // the meantime is kept.
    if (isChildOfAnotherUIItem && !KitAlive(parentUIItem))
        SetParentItem(GetParentUIItem());
}

void vexoUIItem::DoSendMessage(Trellis::ScriptString* name)
{
    SendUIMessage(sendMessageTarget, name, this);
}

void vexoUIItem::FireDown()
{
    // The plain event comes first, then the one that carries the item, then the message; the other
    // Fire methods keep the same order.
    OnDown.Fire();
    OnDownUIItem.Fire(this);
    DoSendMessage(SendMessageOnDownMethodName);
}

void vexoUIItem::FireUp()
{
    OnUp.Fire();
    OnUpUIItem.Fire(this);
    DoSendMessage(SendMessageOnUpMethodName);
}

void vexoUIItem::FireClick()
{
    OnClick.Fire();
    OnClickUIItem.Fire(this);
    DoSendMessage(SendMessageOnClickMethodName);
}

void vexoUIItem::FireRelease()
{
    OnRelease.Fire();
    OnReleaseUIItem.Fire(this);
    DoSendMessage(SendMessageOnReleaseMethodName);
}

bool vexoUIItem::Press(const vexoUITouch& pressTouch, vexoUIItem* sendingChild)
{
    // A second press on a pressed item changes nothing: the touch is not replaced and the parents
    // are not told.
    if (isPressed)
        return false;
    // Stored before FireDown so that handlers read the touch of this press. It is stored even if
    // the item does not register the press.
    touch = pressTouch;
    // A direct press needs only an enabled item, while one from a child also needs
    // registerPressFromChildren.
    if ((registerPressFromChildren || sendingChild == nullptr) && enabled())
    {
        isPressed = true;
        FireDown();
    }
    // Passed on even when this item did not register the press, so a panel that ignores its
    // children still lets the window above it hear them. The parent's result is dropped: an
    // already pressed parent stops the chain there, yet this call returns true.
    if (KitAlive(parentUIItem))
        parentUIItem->Press(pressTouch, this);
    return true;
}

void vexoUIItem::UpdateTouch(const vexoUITouch& newTouch)
{
    touch = newTouch;
    if (KitAlive(parentUIItem))
        parentUIItem->UpdateTouch(newTouch);
}

void vexoUIItem::Release()
{
    // The next parent is read after the events have fired, so a handler that changes or destroys
    // the parent affects the rest of the walk.
    for (vexoUIItem* item = this; item != nullptr; item = KitAlive(item->parentUIItem) ? item->parentUIItem : nullptr)
    {
        // Up and click go only to items still pressed. After Exit has cancelled a press, the item
        // gets the release event alone.
        if (item->isPressed)
        {
            // Cleared before the events, so handlers find the item no longer pressed.
            item->isPressed = false;
            item->FireUp();
            item->FireClick();
        }
        item->FireRelease();
    }
}

void vexoUIItem::CurrentOverUIItem(vexoUIItem* over)
{
    for (vexoUIItem* item = this; item != nullptr; item = KitAlive(item->parentUIItem) ? item->parentUIItem : nullptr)
    {
        // The pointer is on this item, so neither it nor the parents above lose their press.
        if (over == item)
            return;
        if (item->isPressed)
        {
            // A pressed item keeps its press while the pointer is over one of its descendants. If
            // a button and its panel are both pressed and the pointer slides onto the bare panel,
            // the button exits and the walk then stops at the panel. With null, every pressed item
            // in the chain exits.
            if (over != nullptr && item->CheckIsUIItemChildOfMe(over))
                return;
            item->Exit();
        }
    }
}

bool vexoUIItem::CheckIsUIItemChildOfMe(vexoUIItem* item)
{
    if (item == nullptr)
        return false;
    // Follows the parentUIItem links and not the transforms, so an item that merely sits below
    // this one in the scene is not counted. An item is not a child of itself.
    for (vexoUIItem* parent = item->parentUIItem; KitAlive(parent); parent = parent->parentUIItem)
        if (parent == this)
            return true;
    return false;
}

void vexoUIItem::Exit()
{
    if (!isPressed)
        return;
    isPressed = false;
    // Up without a click is how listeners can tell a cancelled press from a completed one.
    FireUp();
}

bool vexoUIItem::HoverOver(vexoUIItem* previous)
{
    if (!isHoverOver)
    {
        OnHoverOver.Fire();
        OnHoverOverUIItem.Fire(this);
        isHoverOver = true;
    }
    // The result tells whether previous is this item or one of the parents reached, that is,
    // whether the pointer moved within one chain.
    const bool found = previous == this;
    // The parent's call stands to the left of the or, so it runs even when found is already true.
    // Swapped, the short circuit would skip the parents' hover events.
    if (KitAlive(parentUIItem) && parentUIItem->isHoverEnabled)
        return parentUIItem->HoverOver(previous) || found;
    return found;
}

void vexoUIItem::HoverOut(vexoUIItem* next)
{
    for (vexoUIItem* item = this; item != nullptr;)
    {
        if (item->isHoverOver)
        {
            item->OnHoverOut.Fire();
            item->OnHoverOutUIItem.Fire(item);
            item->isHoverOver = false;
        }
        vexoUIItem* parent = KitAlive(item->parentUIItem) ? item->parentUIItem : nullptr;
        // HoverOver does not climb past a parent with hovering disabled, so the way out stops
        // there too.
        if (parent == nullptr || !parent->isHoverEnabled)
            return;
        // A parent that still holds the next item stays hovered. Moving between two buttons of one
        // panel sends hover out to the first button only; with a null next, the walk goes on up
        // the chain.
        if (next != nullptr && (next == parent || parent->CheckIsUIItemChildOfMe(next)))
            return;
        item = parent;
    }
}

void vexoUIItem::SimulateClick()
{
    // Fires this item's events in the order of a real click, but sets no pressed flag, stores no
    // touch and tells no parent.
    FireDown();
    FireUp();
    FireClick();
    FireRelease();
}

namespace
{
const ScriptBehaviourRegistration<vexoUIItem>
    s_VexoUIItemScript(kVexoAssemblyName, "", "vexoUIItem",
                       [](auto& c)
                       {
                           c.Field("sendMessageTarget", &vexoUIItem::sendMessageTarget);
                           c.Field("SendMessageOnDownMethodName", &vexoUIItem::SendMessageOnDownMethodName);
                           c.Field("SendMessageOnUpMethodName", &vexoUIItem::SendMessageOnUpMethodName);
                           c.Field("SendMessageOnClickMethodName", &vexoUIItem::SendMessageOnClickMethodName);
                           c.Field("SendMessageOnReleaseMethodName", &vexoUIItem::SendMessageOnReleaseMethodName);
                           c.Field("isChildOfAnotherUIItem", &vexoUIItem::isChildOfAnotherUIItem);
                           c.Field("registerPressFromChildren", &vexoUIItem::registerPressFromChildren);
                           c.Field("isHoverEnabled", &vexoUIItem::isHoverEnabled);
                           c.Field("editorExtraBounds", &vexoUIItem::editorExtraBounds);
                           c.Field("editorIgnoreBounds", &vexoUIItem::editorIgnoreBounds);
                           // These four are runtime state and are not stored with the scene; the
                           // parent link is looked up again in Awake.
                           c.Field("isPressed", &vexoUIItem::isPressed, kUIRuntimeField);
                           c.Field("isHoverOver", &vexoUIItem::isHoverOver, kUIRuntimeField);
                           c.Field("touch", &vexoUIItem::touch, kUIRuntimeField);
                           c.Field("parentUIItem", &vexoUIItem::parentUIItem, kUIRuntimeField);
                           c.template Method<&vexoUIItem::SimulateClick>("SimulateClick");
                           AddScriptApiMethods<vexoUIItem>(c);
                       });
const VelkoEngine::ClassAttributes<vexoUIItem> s_VexoUIItemScriptAttributes{VelkoEngine::ComponentMenu("Vexo/UI/Core/vexoUIItem")};
} // namespace
void RegisterUIItemKitScript() {}

static const ScriptApiRows<vexoUIItem> s_VexoUIItemRows{
    ScriptApiRow::Method<&vexoUIItem::IsPressed>("get_IsPressed"),
    ScriptApiRow::Method<&vexoUIItem::Touch>("get_Touch"),
    ScriptApiRow::Method<&vexoUIItem::ParentUIItem>("get_ParentUIItem"),
    ScriptApiRow::Method<&vexoUIItem::UpdateParent>("UpdateParent"),
    ScriptApiRow::Method<&vexoUIItem::ManuallySetParent>("ManuallySetParent"),
    ScriptApiRow::Method<&vexoUIItem::RemoveParent>("RemoveParent"),
    ScriptApiRow::Method<static_cast<bool (vexoUIItem::*)(const vexoUITouch&)>(&vexoUIItem::Press)>("Press"),
    ScriptApiRow::Method<static_cast<bool (vexoUIItem::*)(const vexoUITouch&, vexoUIItem*)>(&vexoUIItem::Press)>("Press"),
    ScriptApiRow::Method<&vexoUIItem::UpdateTouch>("UpdateTouch"),
    ScriptApiRow::Method<&vexoUIItem::Release>("Release"),
    ScriptApiRow::Method<&vexoUIItem::CurrentOverUIItem>("CurrentOverUIItem"),
    ScriptApiRow::Method<&vexoUIItem::CheckIsUIItemChildOfMe>("CheckIsUIItemChildOfMe"),
    ScriptApiRow::Method<&vexoUIItem::Exit>("Exit"),
    ScriptApiRow::Method<&vexoUIItem::HoverOver>("HoverOver"),
    ScriptApiRow::Method<&vexoUIItem::HoverOut>("HoverOut"),
    ScriptApiRow::Method<&vexoUIItem::InternalSetIsChildOfAnotherUIItem>("InternalSetIsChildOfAnotherUIItem"),
    ScriptApiRow::Method<&vexoUIItem::InternalGetIsChildOfAnotherUIItem>("InternalGetIsChildOfAnotherUIItem"),
    ScriptApiRow::Method<&vexoUIItem::add_OnDown>("add_OnDown"),
    ScriptApiRow::Method<&vexoUIItem::remove_OnDown>("remove_OnDown"),
    ScriptApiRow::Method<&vexoUIItem::add_OnUp>("add_OnUp"),
    ScriptApiRow::Method<&vexoUIItem::remove_OnUp>("remove_OnUp"),
    ScriptApiRow::Method<&vexoUIItem::add_OnClick>("add_OnClick"),
    ScriptApiRow::Method<&vexoUIItem::remove_OnClick>("remove_OnClick"),
    ScriptApiRow::Method<&vexoUIItem::add_OnRelease>("add_OnRelease"),
    ScriptApiRow::Method<&vexoUIItem::remove_OnRelease>("remove_OnRelease"),
    ScriptApiRow::Method<&vexoUIItem::add_OnHoverOver>("add_OnHoverOver"),
    ScriptApiRow::Method<&vexoUIItem::remove_OnHoverOver>("remove_OnHoverOver"),
    ScriptApiRow::Method<&vexoUIItem::add_OnHoverOut>("add_OnHoverOut"),
    ScriptApiRow::Method<&vexoUIItem::remove_OnHoverOut>("remove_OnHoverOut"),
    ScriptApiRow::Method<&vexoUIItem::add_OnDownUIItem>("add_OnDownUIItem"),
    ScriptApiRow::Method<&vexoUIItem::remove_OnDownUIItem>("remove_OnDownUIItem"),
    ScriptApiRow::Method<&vexoUIItem::add_OnUpUIItem>("add_OnUpUIItem"),
    ScriptApiRow::Method<&vexoUIItem::remove_OnUpUIItem>("remove_OnUpUIItem"),
    ScriptApiRow::Method<&vexoUIItem::add_OnClickUIItem>("add_OnClickUIItem"),
    ScriptApiRow::Method<&vexoUIItem::remove_OnClickUIItem>("remove_OnClickUIItem"),
    ScriptApiRow::Method<&vexoUIItem::add_OnReleaseUIItem>("add_OnReleaseUIItem"),
    ScriptApiRow::Method<&vexoUIItem::remove_OnReleaseUIItem>("remove_OnReleaseUIItem"),
    ScriptApiRow::Method<&vexoUIItem::add_OnHoverOverUIItem>("add_OnHoverOverUIItem"),
    ScriptApiRow::Method<&vexoUIItem::remove_OnHoverOverUIItem>("remove_OnHoverOverUIItem"),
    ScriptApiRow::Method<&vexoUIItem::add_OnHoverOutUIItem>("add_OnHoverOutUIItem"),
    ScriptApiRow::Method<&vexoUIItem::remove_OnHoverOutUIItem>("remove_OnHoverOutUIItem"),
};

} // namespace VexoScripts
