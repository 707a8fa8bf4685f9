/*
 * Turns mouse and touch input into presses, releases and hovers on vexoUIItem objects. Update
 * sorts the registered cameras, casts rays through them from the touch positions and passes the
 * hits on, for one held item in CheckInputs or for several fingers in CheckMultiTouchInputs. Held
 * items are remembered between frames, since a release has to reach the item that took the press.
 * Awake claims the shared instance pointer or discards the newcomer. Both check methods rely on
 * sortedCameras being fresh, so SortCameras has to run before them.
 */
#include "kits/sprite/components/vexoUIManager.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "kits/sprite/components/vexoKitObjects.h"
#include "kits/sprite/components/vexoUIInput.h"
#include "kits/sprite/components/vexoUIItem.h"
#include "kits/sprite/vexoKitLog.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/ScriptApi.h"
#include "scripting-api/Transform/Transform.h"

namespace VexoScripts
{
using VelkoEngine::Vector2;
using VelkoEngine::Vector3;
using VexoKit::VexoLogError;
using VexoKit::VexoLogInfo;

namespace
{
std::string UIObjectName(VelkoEngine::GameObject* gameObject)
{
    ::GameObject* native = KitNative<::GameObject>(gameObject);
    return native != nullptr ? std::string(native->GetName()) : std::string();
}

// The mouse's pointer in screen pixels, without its z.
Vector2 UIMousePosition()
{
    return Vector2(VelkoEngine::Input::mousePosition());
}

using VelkoEngine::TouchPhase;

// The engine's Vector2 equality: a squared distance below 1e-10.
bool UISameVector(const Vector2& a, const Vector2& b)
{
    return Vector2::SqrMagnitude(a - b) < 9.99999944e-11f;
}

// A function-local static is built on first use, so the list exists for the first camera that
// registers, whatever the order of static initialisation.
std::vector<vexoUICamera*>& AllUICameras()
{
    static std::vector<vexoUICamera*> s_AllUICameras;
    return s_AllUICameras;
}

// May outlast the object it points to. Read it through Instance_NoCreate, which tests that the
// object is alive.
vexoUIManager* s_UIManagerInstance = nullptr;
} // namespace

double vexoUIManager::version = 1.0;
int32_t vexoUIManager::releaseId = 0;

vexoUIManager* vexoUIManager::Instance_NoCreate()
{
    return KitAlive(s_UIManagerInstance) ? s_UIManagerInstance : nullptr;
}

vexoUIManager* vexoUIManager::Instance()
{
    if (vexoUIManager* live = Instance_NoCreate())
        return live;
    // A manager in the scene wakes before anyone asks: none is live, so make one.
    ::GameObject* holder = CreateGameObjectWithHideFlags("vexoUIManager", true, 0, "Transform", nullptr);
    if (holder == nullptr)
        return nullptr;
    AddKitScriptOf<vexoUIManager>(static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(holder)));
    // Awake is what stores the pointer, so it is read back here; null means that no manager took
    // the role.
    return Instance_NoCreate();
}

vexoUIManager::vexoUIManager()
{
    pressedUIItems = static_cast<Trellis::ScriptArrayOf<vexoUIItem*>*>(
        Trellis::NewArray(Trellis::ClassOf<vexoUIItem>(), MAX_MULTI_TOUCH_COUNT));
}

// There is no test for duplicates: a camera registered twice is listed twice, and UnregisterCamera
// takes out one entry per call.
void vexoUIManager::RegisterCamera(vexoUICamera* camera)
{
    AllUICameras().push_back(camera);
}

void vexoUIManager::UnregisterCamera(vexoUICamera* camera)
{
    auto& cameras = AllUICameras();
    const auto found = std::find(cameras.begin(), cameras.end(), camera);
    if (found != cameras.end())
        cameras.erase(found);
}

VelkoEngine::Camera* vexoUIManager::GetUICameraForControl(VelkoEngine::GameObject* control)
{
    const int32_t layer = KitAlive(control) ? control->layer() : 0;
    // The first match in registration order wins, not the one with the greatest depth. Layer 5
    // tests bit 1 << 5 = 32; a dead control is looked up as layer 0.
    for (vexoUICamera* camera : AllUICameras())
        if (KitAlive(camera) && (camera->FilteredMask() & (1 << layer)) != 0)
            return camera->HostCamera();
    VexoLogError("Unable to find UI camera for " + UIObjectName(control));
    return nullptr;
}

void vexoUIManager::Awake()
{
    if (Instance_NoCreate() == nullptr)
    {
        s_UIManagerInstance = this;
        if (transform()->childCount() > 0)
            VexoLogError(
                "You should not attach anything to the vexoUIManager object. The vexoUIManager will not get destroyed between scene "
                "switches and any children will persist as well.");
        if (VelkoEngine::Application::isPlaying())
            VelkoEngine::Object::DontDestroyOnLoad(gameObject());
    }
    else if (s_UIManagerInstance != this)
    {
        VexoLogInfo("Discarding unnecessary vexoUIManager instance.");
        // The discarded manager may hold a camera of its own, which gets its vexoUICamera script
        // before the manager goes.
        if (KitAlive(uiCamera))
        {
            HookUpLegacyCamera(uiCamera);
            uiCamera = nullptr;
        }
        VelkoEngine::Object::Destroy(this);
        return;
    }
    vexoUITime::Init();
    Setup();
}

void vexoUIManager::Setup()
{
    // Only switches hover tests off. CheckInputs does the same once a touch appears and does not
    // switch them on again.
    if (!areHoverEventsTracked)
        checkForHovers = false;
}

void vexoUIManager::Start()
{
    if (KitAlive(uiCamera))
    {
        VexoLogInfo("It is no longer necessary to hook up a camera to the vexoUIManager. You can simply attach a vexoUICamera script to "
                    "the cameras that interact with UI.");
        HookUpLegacyCamera(uiCamera);
        uiCamera = nullptr;
    }
    if (AllUICameras().empty())
        VexoLogError(
            "Unable to find any vexoUICameras, and no cameras are connected to the vexoUIManager. You will not be able to interact "
            "with the UI.");
}

void vexoUIManager::OnDestroy()
{
    // A discarded duplicate is destroyed as well, and must not clear the pointer to the live
    // manager.
    if (s_UIManagerInstance == this)
        s_UIManagerInstance = nullptr;
}

void vexoUIManager::HookUpLegacyCamera(VelkoEngine::Camera* camera)
{
    VelkoEngine::GameObject* holder = camera->gameObject();
    // A camera that already has the script keeps its own mask; raycastLayerMask goes only to a
    // script added here.
    if (KitScriptOn<vexoUICamera>(holder) != nullptr)
        return;
    if (vexoUICamera* added = AddKitScriptOf<vexoUICamera>(holder))
        added->AssignRaycastLayerMask(raycastLayerMask);
}

void vexoUIManager::SortCameras()
{
    sortedCameras.clear();
    for (vexoUICamera* camera : AllUICameras())
        if (KitAlive(camera))
            sortedCameras.push_back(camera);
    // Greatest depth comes first and is asked first: depths 0, 5 and -1 become 5, 0, -1. A camera
    // script without a host counts as 0, and cameras of equal depth may come in either order.
    std::sort(sortedCameras.begin(), sortedCameras.end(),
              [](vexoUICamera* a, vexoUICamera* b)
              {
                  VelkoEngine::Camera* ca = a->HostCamera();
                  VelkoEngine::Camera* cb = b->HostCamera();
                  return (ca != nullptr ? ca->depth() : 0.0f) > (cb != nullptr ? cb->depth() : 0.0f);
              });
}

void vexoUIManager::Update()
{
    // Time advances even while input is off, and before the checks, as MouseTouch stamps touches
    // with its deltaTime.
    vexoUITime::Update();
    if (!inputEnabled)
        return;
    SortCameras();
    if (useMultiTouch)
        CheckMultiTouchInputs();
    else
        CheckInputs();
    OnInputUpdate.Fire();
    if (OnScrollWheelChange.HasCallbacks())
    {
        const float wheel = VelkoEngine::Input::GetAxis(VelkoEngine::InputName(MOUSE_WHEEL_AXES_NAME));
        if (wheel != 0.0f)
            OnScrollWheelChange.Fire(wheel);
    }
}

vexoUIItem* vexoUIManager::RaycastForUIItem(const Vector2& screenPosition)
{
    // The first camera whose ray hits a collider decides. If that collider carries no vexoUIItem
    // the result is null and later cameras are not asked, so plain colliders block the UI behind
    // them. ray and hit keep the last cast.
    for (vexoUICamera* uiCamera : sortedCameras)
    {
        VelkoEngine::Camera* camera = uiCamera->HostCamera();
        if (camera == nullptr)
            continue;
        ray = camera->ScreenPointToRay(Vector3(screenPosition.x, screenPosition.y, 0.0f));
        if (VelkoEngine::Physics::Raycast(ray, hit, camera->farClipPlane(), uiCamera->FilteredMask()))
        {
            VelkoEngine::Collider* collider = hit.collider();
            return collider != nullptr ? KitScriptOn<vexoUIItem>(collider->gameObject()) : nullptr;
        }
    }
    return nullptr;
}

// Builds a touch from mouse button 0; returns false and leaves result alone if the button is idle.
// pressed tells whether pressPoint is a valid start for the delta.
bool vexoUIManager::MouseTouch(Vector2 pressPoint, bool pressed, vexoUITouch& result)
{
    const Vector2 mouse = UIMousePosition();
    // Down is tested first, so a click that goes down and up within one frame counts as Began.
    // With the button idle on the next frame, the check methods release the item as a lost touch.
    if (VelkoEngine::Input::GetMouseButtonDown(0))
    {
        result = vexoUITouch(TouchPhase::Began, vexoUITouch::MOUSE_POINTER_FINGER_ID, mouse, Vector2::zero(), 0.0f);
        return true;
    }
    const bool up = VelkoEngine::Input::GetMouseButtonUp(0);
    if (!VelkoEngine::Input::GetMouseButton(0) && !up)
        return false;
    // The press point minus the current point, not a per-frame delta.
    const Vector2 delta = pressed ? pressPoint - mouse : Vector2::zero();
    // Because delta spans the whole drag, a mouse pressed at (100,50) and now resting at (130,50)
    // gives (-30,0) and stays Moved; Stationary needs it back at the press point.
    const TouchPhase phase = up ? TouchPhase::Ended : UISameVector(delta, Vector2::zero()) ? TouchPhase::Stationary : TouchPhase::Moved;
    result = vexoUITouch(phase, vexoUITouch::MOUSE_POINTER_FINGER_ID, mouse, delta, vexoUITime::deltaTime());
    return true;
}

void vexoUIManager::CheckInputs()
{
    primaryTouch = secondaryTouch = resultTouch = vexoUITouch();
    hitUIItem = nullptr;
    bool primaryFound = false, secondaryFound = false;
    if (!KitAlive(pressedUIItem))
        pressedUIItem = nullptr;
    // With input off neither touch nor mouse is read, so control falls to the branch that releases
    // the held item. set_InputEnabled relies on this.
    const int32_t touchCount = inputEnabled ? VelkoEngine::Input::touchCount() : 0;
    if (touchCount > 0)
    {
        for (int32_t i = 0; i < touchCount; ++i)
        {
            const VelkoEngine::Touch engineTouch = VelkoEngine::Input::GetTouch(i);
            // A new touch outranks the held finger, and of several new ones the last wins. Other
            // fingers are ignored.
            if (engineTouch.m_Phase == VelkoEngine::TouchPhase::Began)
            {
                primaryTouch = vexoUITouch(engineTouch);
                primaryFound = true;
            }
            else if (pressedUIItem != nullptr && engineTouch.m_FingerId == firstPressedUIItemTouch.fingerId())
            {
                secondaryTouch = vexoUITouch(engineTouch);
                secondaryFound = true;
            }
        }
        checkForHovers = false;
    }
    else if (inputEnabled)
    {
        vexoUITouch mouse;
        if (MouseTouch(firstPressedUIItemTouch.position(), pressedUIItem != nullptr, mouse))
        {
            if (mouse.phase() == TouchPhase::Began)
            {
                primaryTouch = mouse;
                primaryFound = true;
            }
            else
            {
                secondaryTouch = mouse;
                secondaryFound = true;
            }
        }
    }

    if (primaryFound || secondaryFound)
    {
        resultTouch = primaryFound ? primaryTouch : secondaryTouch;
        hitUIItem = RaycastForUIItem(resultTouch.position());
        switch (resultTouch.phase())
        {
        case TouchPhase::Began:
            // A second press on something else ends the first hold before a new one starts.
            // CurrentOverUIItem comes before Release here and in the other branches, so the item
            // has been told what lies under the touch when it is let go.
            if (pressedUIItem != nullptr)
            {
                pressedUIItem->CurrentOverUIItem(hitUIItem);
                if (pressedUIItem != hitUIItem)
                {
                    pressedUIItem->Release();
                    pressedUIItem = nullptr;
                }
                else
                    firstPressedUIItemTouch = resultTouch;
            }
            if (hitUIItem != nullptr)
                hitUIItem->Press(resultTouch);
            // The item is held whatever Press returned, unlike in the multi-touch check; a press
            // on empty space stores null.
            pressedUIItem = hitUIItem;
            firstPressedUIItemTouch = resultTouch;
            break;
        case TouchPhase::Ended:
            if (pressedUIItem != nullptr)
            {
                pressedUIItem->CurrentOverUIItem(hitUIItem);
                pressedUIItem->UpdateTouch(resultTouch);
                pressedUIItem->Release();
                pressedUIItem = nullptr;
            }
            break;
        default:
            if (pressedUIItem != nullptr)
            {
                pressedUIItem->CurrentOverUIItem(hitUIItem);
                pressedUIItem->UpdateTouch(resultTouch);
            }
            break;
        }
    }
    else if (pressedUIItem != nullptr)
    {
        // The held item has no touch any more, for example after a lost finger or disabled input,
        // so it is told that nothing lies under the pointer.
        pressedUIItem->CurrentOverUIItem(nullptr);
        pressedUIItem->Release();
        pressedUIItem = nullptr;
    }

    if (checkForHovers)
    {
        if (inputEnabled)
        {
            // Hover needs an idle pointer, so the ray is cast only without touch or button. On the
            // frame of a mouse release the hit from above is used again, while a held button
            // clears it, which ends the hover.
            if (!primaryFound && !secondaryFound && hitUIItem == nullptr && !VelkoEngine::Input::GetMouseButton(0))
                hitUIItem = RaycastForUIItem(UIMousePosition());
            else if (VelkoEngine::Input::GetMouseButton(0))
                hitUIItem = nullptr;
        }
        if (!KitAlive(overUIItem))
            overUIItem = nullptr;
        if (hitUIItem != nullptr && hitUIItem->isHoverEnabled)
        {
            const bool found = hitUIItem->HoverOver(overUIItem);
            if (!found && overUIItem != nullptr)
                overUIItem->HoverOut(hitUIItem);
            overUIItem = hitUIItem;
        }
        else if (overUIItem != nullptr)
            overUIItem->HoverOut(nullptr);
    }
    // Fires after the item has handled its press, and also for a press that hit nothing.
    if (primaryFound)
        OnAnyPress.Fire();
}

// Works in three steps: collect the touches and what lies under each, update or release the items
// held since earlier frames, then start new presses. prevPressedUIItemList carries the holds
// between frames.
void vexoUIManager::CheckMultiTouchInputs()
{
    touchCounter = 0;
    if (inputEnabled)
    {
        const int32_t touchCount = VelkoEngine::Input::touchCount();
        if (touchCount == 0)
        {
            vexoUITouch mouse;
            const bool down = VelkoEngine::Input::GetMouseButtonDown(0);
            // pressed is passed as true, so the delta is measured from mouseDownFirstPos even if
            // no item is held. That point is renewed on the button-down frame, whose delta is
            // zero.
            if (MouseTouch(mouseDownFirstPos, true, mouse))
            {
                if (down)
                    mouseDownFirstPos = mouse.position();
                allTouches[touchCounter++] = mouse;
            }
        }
        else
            for (int32_t i = 0; i < touchCount && touchCounter < MAX_MULTI_TOUCH_COUNT; ++i)
                allTouches[touchCounter++] = vexoUITouch(VelkoEngine::Input::GetTouch(i));
        // Slot i belongs to allTouches[i] of this frame. Slots from touchCounter on are not
        // cleared and keep older pointers.
        for (int32_t i = 0; i < touchCounter; ++i)
            pressedUIItems->At(i) = RaycastForUIItem(allTouches[i].position());
    }

    // i advances only when the entry stays, since erase moves the next one into its place.
    for (size_t i = 0; i < prevPressedUIItemList.size();)
    {
        prevPressedItem = prevPressedUIItemList[i];
        if (!KitAlive(prevPressedItem))
        {
            ++i;
            continue;
        }
        // Items and touches are paired by finger id, as a finger's index can change between
        // frames. j equal to touchCounter means that the finger is gone.
        int32_t j = 0;
        while (j < touchCounter && allTouches[j].fingerId() != prevPressedItem->Touch().fingerId())
            ++j;
        if (j == touchCounter)
        {
            prevPressedItem->CurrentOverUIItem(nullptr);
            prevPressedItem->Release();
            prevPressedUIItemList.erase(prevPressedUIItemList.begin() + std::ptrdiff_t(i));
            continue;
        }
        currTouch = allTouches[j];
        currPressedItem = KitAlive(pressedUIItems->At(j)) ? pressedUIItems->At(j) : nullptr;
        prevPressedItem->CurrentOverUIItem(currPressedItem);
        // The same finger id began anew while its item was still held. If it now hits something
        // else the old item is let go; if it hits the same one, the entry stays and the loop below
        // calls Press again.
        if (currTouch.phase() == TouchPhase::Began)
        {
            if (prevPressedItem != currPressedItem)
            {
                prevPressedItem->Release();
                prevPressedUIItemList.erase(prevPressedUIItemList.begin() + std::ptrdiff_t(i));
                continue;
            }
        }
        else if (currTouch.phase() == TouchPhase::Ended)
        {
            prevPressedItem->UpdateTouch(currTouch);
            prevPressedItem->Release();
            prevPressedUIItemList.erase(prevPressedUIItemList.begin() + std::ptrdiff_t(i));
            continue;
        }
        else
            prevPressedItem->UpdateTouch(currTouch);
        ++i;
    }

    bool began = false;
    // New presses come after the releases, so a finger lets go of its old item before it takes
    // another. Only items whose Press returns true are tracked.
    for (int32_t j = 0; j < touchCounter; ++j)
    {
        currTouch = allTouches[j];
        if (currTouch.phase() != TouchPhase::Began)
            continue;
        began = true;
        currPressedItem = KitAlive(pressedUIItems->At(j)) ? pressedUIItems->At(j) : nullptr;
        if (currPressedItem != nullptr && currPressedItem->Press(currTouch))
            prevPressedUIItemList.push_back(currPressedItem);
    }
    if (began)
        OnAnyPress.Fire();
}

vexoUIItem* vexoUIManager::PressedUIItem()
{
    // Multi-touch: the last slot, as it stands (see the note on the slots).
    vexoUIItem* item = useMultiTouch ? pressedUIItems->At(MAX_MULTI_TOUCH_COUNT - 1) : pressedUIItem;
    return KitAlive(item) ? item : nullptr;
}

void vexoUIManager::set_InputEnabled(bool value)
{
    if (inputEnabled && !value)
    {
        // The order matters. The cameras are sorted as the check expects, then the flag goes false
        // so that the check finds no touches and releases what is held. Update returns early from
        // then on and could not do it.
        SortCameras();
        inputEnabled = false;
        if (useMultiTouch)
            CheckMultiTouchInputs();
        else
            CheckInputs();
        return;
    }
    inputEnabled = value;
}

void vexoUIManager::set_UseMultiTouch(bool value)
{
    if (value != useMultiTouch && inputEnabled)
    {
        // Each mode keeps its own record of held items, so holds are released under the old mode
        // before the switch. If input was turned off earlier, set_InputEnabled has already
        // released them and the flag is simply set.
        set_InputEnabled(false);
        useMultiTouch = value;
        inputEnabled = true;
        return;
    }
    useMultiTouch = value;
}

void vexoUIManager::OverrideClearAllChildrenPresses(vexoUIItem* item)
{
    if (useMultiTouch)
    {
        // The walk covers all slots, including ones left from earlier frames, so each is tested
        // for life first. A pressed child is told that the pointer is now over item.
        for (vexoUIItem* pressed : std::span(pressedUIItems->Data(), pressedUIItems->Length()))
            if (KitAlive(pressed) && item->CheckIsUIItemChildOfMe(pressed))
                pressed->CurrentOverUIItem(item);
    }
    else if (KitAlive(pressedUIItem) && item->CheckIsUIItemChildOfMe(pressedUIItem))
        pressedUIItem->CurrentOverUIItem(item);
}

namespace
{
// The stored fields and, private and not stored, the runtime ones scripts
// can hold (the camera list, the held items and the five touches are native
// containers), in the class's order.
void DescribeUIManagerFields(Trellis::ClassBuilder<vexoUIManager>& c)
{
    // The four fields without kUIRuntimeField are the stored ones: uiCamera, raycastLayerMask,
    // areHoverEventsTracked and useMultiTouch.
    c.Field("uiCamera", &vexoUIManager::uiCamera);
    c.Field("raycastLayerMask", &vexoUIManager::raycastLayerMask);
    c.Field("inputEnabled", &vexoUIManager::inputEnabled, kUIRuntimeField);
    c.Field("areHoverEventsTracked", &vexoUIManager::areHoverEventsTracked);
    c.Field("pressedUIItem", &vexoUIManager::pressedUIItem, kUIRuntimeField);
    c.Field("overUIItem", &vexoUIManager::overUIItem, kUIRuntimeField);
    c.Field("firstPressedUIItemTouch", &vexoUIManager::firstPressedUIItemTouch, kUIRuntimeField);
    c.Field("checkForHovers", &vexoUIManager::checkForHovers, kUIRuntimeField);
    c.Field("useMultiTouch", &vexoUIManager::useMultiTouch);
    c.Field("pressedUIItems", &vexoUIManager::pressedUIItems, kUIRuntimeField);
    c.Field("touchCounter", &vexoUIManager::touchCounter, kUIRuntimeField);
    c.Field("mouseDownFirstPos", &vexoUIManager::mouseDownFirstPos, kUIRuntimeField);
    c.Field("primaryTouch", &vexoUIManager::primaryTouch, kUIRuntimeField);
    c.Field("secondaryTouch", &vexoUIManager::secondaryTouch, kUIRuntimeField);
    c.Field("resultTouch", &vexoUIManager::resultTouch, kUIRuntimeField);
    c.Field("hitUIItem", &vexoUIManager::hitUIItem, kUIRuntimeField);
    c.Field("hit", &vexoUIManager::hit, kUIRuntimeField);
    c.Field("ray", &vexoUIManager::ray, kUIRuntimeField);
    c.Field("currTouch", &vexoUIManager::currTouch, kUIRuntimeField);
    c.Field("currPressedItem", &vexoUIManager::currPressedItem, kUIRuntimeField);
    c.Field("prevPressedItem", &vexoUIManager::prevPressedItem, kUIRuntimeField);
}

const ScriptBehaviourRegistration<vexoUIManager> s_VexoUIManagerScript(kVexoAssemblyName, "", "vexoUIManager",
                                                                       [](auto& c)
                                                                       {
                                                                           DescribeUIManagerFields(c);
                                                                           AddScriptApiMethods<vexoUIManager>(c);
                                                                       });
const VelkoEngine::ClassAttributes<vexoUIManager> s_VexoUIManagerScriptAttributes{VelkoEngine::ComponentMenu("Vexo/UI/Core/vexoUIManager")};
} // namespace
void RegisterUIManagerKitScript() {}

// The strings are the names scripts see: properties appear under get_ and set_, events under add_
// and remove_. Renaming a C++ method leaves them unchanged.
static const ScriptApiRows<vexoUIManager> s_VexoUIManagerRows{
    ScriptApiRow::Method<&vexoUIManager::Instance>("get_Instance"),
    ScriptApiRow::Method<&vexoUIManager::Instance_NoCreate>("get_Instance__NoCreate"),
    ScriptApiRow::Method<&vexoUIManager::UICamera>("get_UICamera"),
    ScriptApiRow::Method<&vexoUIManager::set_UICamera>("set_UICamera"),
    ScriptApiRow::Method<&vexoUIManager::InputEnabled>("get_InputEnabled"),
    ScriptApiRow::Method<&vexoUIManager::set_InputEnabled>("set_InputEnabled"),
    ScriptApiRow::Method<&vexoUIManager::PressedUIItem>("get_PressedUIItem"),
    ScriptApiRow::Method<&vexoUIManager::PressedUIItems>("get_PressedUIItems"),
    ScriptApiRow::Method<&vexoUIManager::UseMultiTouch>("get_UseMultiTouch"),
    ScriptApiRow::Method<&vexoUIManager::set_UseMultiTouch>("set_UseMultiTouch"),
    ScriptApiRow::Method<&vexoUIManager::add_OnAnyPress>("add_OnAnyPress"),
    ScriptApiRow::Method<&vexoUIManager::remove_OnAnyPress>("remove_OnAnyPress"),
    ScriptApiRow::Method<&vexoUIManager::add_OnInputUpdate>("add_OnInputUpdate"),
    ScriptApiRow::Method<&vexoUIManager::remove_OnInputUpdate>("remove_OnInputUpdate"),
    ScriptApiRow::Method<&vexoUIManager::add_OnScrollWheelChange>("add_OnScrollWheelChange"),
    ScriptApiRow::Method<&vexoUIManager::remove_OnScrollWheelChange>("remove_OnScrollWheelChange"),
    ScriptApiRow::Method<&vexoUIManager::GetUICameraForControl>("GetUICameraForControl"),
    ScriptApiRow::Method<&vexoUIManager::RegisterCamera>("RegisterCamera"),
    ScriptApiRow::Method<&vexoUIManager::UnregisterCamera>("UnregisterCamera"),
    ScriptApiRow::Method<&vexoUIManager::OverrideClearAllChildrenPresses>("OverrideClearAllChildrenPresses"),
};

} // namespace VexoScripts
