/*
 * Declares the manager that stands between the pointer and the UI items: cameras are registered
 * with it, a raycast finds the item under a screen position, and presses and hovers are held as
 * item pointers. Controls don't poll it. They hook its callback lists, as the scrollable area does
 * for its swipe and wheel handling. The single-touch state (pressedUIItem,
 * firstPressedUIItemTouch) is kept apart from the multi-touch state (pressedUIItems,
 * prevPressedUIItemList, allTouches).
 */
#pragma once

#include <cstdint>

#include "Platform/Trellis/TrellisGCAllocator.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "kits/sprite/components/vexoKitEvents.h"
#include "kits/sprite/components/vexoUICamera.h"
#include "kits/sprite/components/vexoUIInput.h"
#include "kits/sprite/ui/vexoUICallbacks.h"
#include "scripting-api/Math/Ray.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/Camera.h"

namespace VexoScripts
{
struct vexoUIManager : VelkoEngine::TrellisBehaviour
{
    // Sets the length of allTouches, so an index into that array must stay below 5.
    static constexpr int MAX_MULTI_TOUCH_COUNT = 5;
    static constexpr const char* MOUSE_WHEEL_AXES_NAME = "Mouse ScrollWheel";
    static double version;
    static int32_t releaseId;

    VelkoEngine::Camera* uiCamera = nullptr;
    // -1 has all 32 bits set, so as a layer mask it leaves no layer out until it is narrowed.
    int32_t raycastLayerMask = -1;
    bool areHoverEventsTracked = true;
    bool useMultiTouch = false;

    vexoUIManager();
    static vexoUIManager* Instance();
    // Callers check the result for null. Controls use this form when they unhook, where a missing
    // manager means there is nothing to remove.
    static vexoUIManager* Instance_NoCreate();
    VelkoEngine::Camera* UICamera() { return uiCamera; }
    void set_UICamera(VelkoEngine::Camera* camera) { uiCamera = camera; }
    VelkoEngine::Camera* GetUICameraForControl(VelkoEngine::GameObject* control);
    static void RegisterCamera(vexoUICamera* camera);
    static void UnregisterCamera(vexoUICamera* camera);
    bool InputEnabled() const { return inputEnabled; }
    void set_InputEnabled(bool value);
    vexoUIItem* PressedUIItem();
    // The five-slot array itself.
    Trellis::ScriptArrayOf<vexoUIItem*>* PressedUIItems() const { return pressedUIItems; }
    bool UseMultiTouch() const { return useMultiTouch; }
    void set_UseMultiTouch(bool value);
    void OverrideClearAllChildrenPresses(vexoUIItem* item);

    void Awake();
    void Start();
    void Update();
    void OnDestroy();

    VexoKit::vexoCallbackList<> OnAnyPress;
    // A scrollable area is hooked here only from a press on its background until the press or its
    // swipe ends, so the list can change while the manager runs.
    VexoKit::vexoCallbackList<> OnInputUpdate;
    // The float is the wheel change; the scrollable area takes a positive value as a step towards
    // its start.
    VexoKit::vexoCallbackList<float> OnScrollWheelChange;
    VEXO_KIT_EVENT(OnAnyPress)
    VEXO_KIT_EVENT(OnInputUpdate)
    VEXO_KIT_EVENT(OnScrollWheelChange, float)

    void Setup();
    void HookUpLegacyCamera(VelkoEngine::Camera* camera);
    void SortCameras();
    void CheckInputs();
    void CheckMultiTouchInputs();
    vexoUIItem* RaycastForUIItem(const VelkoEngine::Vector2& screenPosition);
    // The pointer of a frame without touches: the mouse as a touch, or false.
    bool MouseTouch(VelkoEngine::Vector2 pressPoint, bool pressed, vexoUITouch& touch);

    Trellis::gc_vector<vexoUICamera*> sortedCameras;
    bool inputEnabled = true;
    vexoUIItem* pressedUIItem = nullptr;
    vexoUIItem* overUIItem = nullptr;
    vexoUITouch firstPressedUIItemTouch;
    bool checkForHovers = true;
    vexoUITouch allTouches[MAX_MULTI_TOUCH_COUNT];
    Trellis::gc_vector<vexoUIItem*> prevPressedUIItemList;
    // A script array, so scripts read the slots and the collector sees them.
    Trellis::ScriptArrayOf<vexoUIItem*>* pressedUIItems = nullptr;
    int32_t touchCounter = 0;
    VelkoEngine::Vector2 mouseDownFirstPos;
    vexoUITouch primaryTouch, secondaryTouch, resultTouch;
    vexoUIItem* hitUIItem = nullptr;
    // The last raycast's ray and hit.
    VelkoEngine::Ray ray;
    VelkoEngine::RaycastHit hit;
    // The multi-touch check's scratch: the touch matched to a held item, the
    // item under it and the held item.
    vexoUITouch currTouch;
    vexoUIItem* currPressedItem = nullptr;
    vexoUIItem* prevPressedItem = nullptr;
};
} // namespace VexoScripts
