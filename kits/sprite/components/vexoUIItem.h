/*
 * Declares the press and hover state of one clickable sprite object. The manager starts a hold
 * with Press, reports the finger through CurrentOverUIItem and UpdateTouch, and ends the hold with
 * Release. Parent links join nested items, and results go out through callback lists and named
 * messages.
 */
#pragma once

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "kits/sprite/components/vexoKitEvents.h"
#include "kits/sprite/components/vexoUIInput.h"
#include "kits/sprite/ui/vexoUICallbacks.h"
#include "scripting-api/Object/GameObject.h"

namespace VexoScripts
{
// What makes an object with a collider clickable in the sprite UI.
struct vexoUIItem : VelkoEngine::TrellisBehaviour
{
    VelkoEngine::GameObject* sendMessageTarget = nullptr;
    Trellis::ScriptString* SendMessageOnDownMethodName = nullptr;
    Trellis::ScriptString* SendMessageOnUpMethodName = nullptr;
    Trellis::ScriptString* SendMessageOnClickMethodName = nullptr;
    Trellis::ScriptString* SendMessageOnReleaseMethodName = nullptr;
    bool isChildOfAnotherUIItem = false;
    bool registerPressFromChildren = false;
    // The manager sends HoverOver only to an item with this set; anything else under the pointer
    // counts as no hover target.
    bool isHoverEnabled = false;
    Trellis::ScriptArrayOf<VelkoEngine::Transform*>* editorExtraBounds = nullptr;
    Trellis::ScriptArrayOf<VelkoEngine::Transform*>* editorIgnoreBounds = nullptr;

    bool IsPressed() const { return isPressed; }
    // Returns a reference into the item, so its content changes with the next touch stored. The
    // manager compares its fingerId to find the touch that still holds this item.
    const vexoUITouch& Touch() const { return touch; }
    vexoUIItem* ParentUIItem() const { return parentUIItem; }
    void UpdateParent();
    void ManuallySetParent(vexoUIItem* parent) { SetParentItem(parent); }
    // Drops only this item's link; isChildOfAnotherUIItem keeps its value.
    void RemoveParent() { parentUIItem = nullptr; }
    // A press that comes straight from input has no sending child, hence the null.
    bool Press(const vexoUITouch& pressTouch) { return Press(pressTouch, nullptr); }
    bool Press(const vexoUITouch& pressTouch, vexoUIItem* sendingChild);
    void UpdateTouch(const vexoUITouch& newTouch);
    void Release();
    void CurrentOverUIItem(vexoUIItem* over);
    bool CheckIsUIItemChildOfMe(vexoUIItem* item);
    void Exit();
    bool HoverOver(vexoUIItem* previous);
    void HoverOut(vexoUIItem* next);
    void SimulateClick();
    void InternalSetIsChildOfAnotherUIItem(bool value) { isChildOfAnotherUIItem = value; }
    bool InternalGetIsChildOfAnotherUIItem() const { return isChildOfAnotherUIItem; }

    void Awake();
    void Start();

    // Each moment has two lists: one without arguments and, with the UIItem suffix, one that
    // passes a vexoUIItem pointer, so a single handler can serve many items.
    VexoKit::vexoCallbackList<> OnDown, OnUp, OnClick, OnRelease, OnHoverOver, OnHoverOut;
    VexoKit::vexoCallbackList<vexoUIItem*> OnDownUIItem, OnUpUIItem, OnClickUIItem, OnReleaseUIItem, OnHoverOverUIItem, OnHoverOutUIItem;
    VEXO_KIT_EVENT(OnDown)
    VEXO_KIT_EVENT(OnUp)
    VEXO_KIT_EVENT(OnClick)
    VEXO_KIT_EVENT(OnRelease)
    VEXO_KIT_EVENT(OnHoverOver)
    VEXO_KIT_EVENT(OnHoverOut)
    VEXO_KIT_EVENT(OnDownUIItem, vexoUIItem*)
    VEXO_KIT_EVENT(OnUpUIItem, vexoUIItem*)
    VEXO_KIT_EVENT(OnClickUIItem, vexoUIItem*)
    VEXO_KIT_EVENT(OnReleaseUIItem, vexoUIItem*)
    VEXO_KIT_EVENT(OnHoverOverUIItem, vexoUIItem*)
    VEXO_KIT_EVENT(OnHoverOutUIItem, vexoUIItem*)

    vexoUIItem* GetParentUIItem();
    void SetParentItem(vexoUIItem* parent);
    void DoSendMessage(Trellis::ScriptString* name);
    void FireDown();
    void FireUp();
    void FireClick();
    void FireRelease();

    bool isPressed = false;
    bool isHoverOver = false;
    vexoUITouch touch;
    vexoUIItem* parentUIItem = nullptr;
};
} // namespace VexoScripts
