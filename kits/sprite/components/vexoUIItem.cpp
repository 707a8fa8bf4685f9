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
    for (VelkoEngine::Transform* parent = transform()->parent(); parent != nullptr; parent = parent->parent())
        if (vexoUIItem* item = KitScriptOn<vexoUIItem>(parent->gameObject()))
            return item;
    return nullptr;
}

// The presses, releases and hovers walk the parent chain to its end, so a
// parent that already has this item above it is refused: it would close a loop.
void vexoUIItem::SetParentItem(vexoUIItem* parent)
{
    if (parent != nullptr && (parent == this || CheckIsUIItemChildOfMe(parent)))
    {
        VexoLogError("vexoUIItem: the parent item must not be the item itself or one of its descendants; the parent is left unchanged.");
        return;
    }
    parentUIItem = parent;
}

void vexoUIItem::UpdateParent()
{
    SetParentItem(GetParentUIItem());
}

void vexoUIItem::Awake()
{
    if (isChildOfAnotherUIItem)
        SetParentItem(GetParentUIItem());
}

void vexoUIItem::Start()
{
    if (vexoUIManager::Instance() == nullptr)
        VexoLogError("Unable to find vexoUIManager. Please create a vexoUIManager in the scene before proceeding.");
    if (isChildOfAnotherUIItem && !KitAlive(parentUIItem))
        SetParentItem(GetParentUIItem());
}

void vexoUIItem::DoSendMessage(Trellis::ScriptString* name)
{
    SendUIMessage(sendMessageTarget, name, this);
}

void vexoUIItem::FireDown()
{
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
    if (isPressed)
        return false;
    touch = pressTouch;
    if ((registerPressFromChildren || sendingChild == nullptr) && enabled())
    {
        isPressed = true;
        FireDown();
    }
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
    for (vexoUIItem* item = this; item != nullptr; item = KitAlive(item->parentUIItem) ? item->parentUIItem : nullptr)
    {
        if (item->isPressed)
        {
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
        if (over == item)
            return;
        if (item->isPressed)
        {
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
    const bool found = previous == this;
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
        if (parent == nullptr || !parent->isHoverEnabled)
            return;
        if (next != nullptr && (next == parent || parent->CheckIsUIItemChildOfMe(next)))
            return;
        item = parent;
    }
}

void vexoUIItem::SimulateClick()
{
    FireDown();
    FireUp();
    FireClick();
    FireRelease();
}

VELKO_API_ROW(vexoUIItem, "get_IsPressed", &vexoUIItem::IsPressed)
VELKO_API_ROW(vexoUIItem, "get_Touch", &vexoUIItem::Touch)
VELKO_API_ROW(vexoUIItem, "get_ParentUIItem", &vexoUIItem::ParentUIItem)
VELKO_API_ROW(vexoUIItem, "UpdateParent", &vexoUIItem::UpdateParent)
VELKO_API_ROW(vexoUIItem, "ManuallySetParent", &vexoUIItem::ManuallySetParent)
VELKO_API_ROW(vexoUIItem, "RemoveParent", &vexoUIItem::RemoveParent)
VELKO_API_ROW(vexoUIItem, "Press", (static_cast<bool (vexoUIItem::*)(const vexoUITouch&)>(&vexoUIItem::Press)))
VELKO_API_ROW(vexoUIItem, "Press", (static_cast<bool (vexoUIItem::*)(const vexoUITouch&, vexoUIItem*)>(&vexoUIItem::Press)))
VELKO_API_ROW(vexoUIItem, "UpdateTouch", &vexoUIItem::UpdateTouch)
VELKO_API_ROW(vexoUIItem, "Release", &vexoUIItem::Release)
VELKO_API_ROW(vexoUIItem, "CurrentOverUIItem", &vexoUIItem::CurrentOverUIItem)
VELKO_API_ROW(vexoUIItem, "CheckIsUIItemChildOfMe", &vexoUIItem::CheckIsUIItemChildOfMe)
VELKO_API_ROW(vexoUIItem, "Exit", &vexoUIItem::Exit)
VELKO_API_ROW(vexoUIItem, "HoverOver", &vexoUIItem::HoverOver)
VELKO_API_ROW(vexoUIItem, "HoverOut", &vexoUIItem::HoverOut)
VELKO_API_ROW(vexoUIItem, "InternalSetIsChildOfAnotherUIItem", &vexoUIItem::InternalSetIsChildOfAnotherUIItem)
VELKO_API_ROW(vexoUIItem, "InternalGetIsChildOfAnotherUIItem", &vexoUIItem::InternalGetIsChildOfAnotherUIItem)
VEXO_KIT_EVENT_ROWS(vexoUIItem, OnDown)
VEXO_KIT_EVENT_ROWS(vexoUIItem, OnUp)
VEXO_KIT_EVENT_ROWS(vexoUIItem, OnClick)
VEXO_KIT_EVENT_ROWS(vexoUIItem, OnRelease)
VEXO_KIT_EVENT_ROWS(vexoUIItem, OnHoverOver)
VEXO_KIT_EVENT_ROWS(vexoUIItem, OnHoverOut)
VEXO_KIT_EVENT_ROWS(vexoUIItem, OnDownUIItem)
VEXO_KIT_EVENT_ROWS(vexoUIItem, OnUpUIItem)
VEXO_KIT_EVENT_ROWS(vexoUIItem, OnClickUIItem)
VEXO_KIT_EVENT_ROWS(vexoUIItem, OnReleaseUIItem)
VEXO_KIT_EVENT_ROWS(vexoUIItem, OnHoverOverUIItem)
VEXO_KIT_EVENT_ROWS(vexoUIItem, OnHoverOutUIItem)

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
} // namespace VexoScripts
