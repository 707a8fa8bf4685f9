#include "kits/sprite/components/vexoUIInput.h"

#include <algorithm>
#include <span>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "kits/sprite/components/vexoKitObjects.h"
#include "kits/sprite/components/vexoSpriteComponents.h"
#include "kits/sprite/vexoKitLog.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/Generics/GenericMethods.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Math/MathText.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/ScriptApi.h"
#include "scripting-api/Transform/Transform.h"

namespace VexoScripts
{
using VelkoEngine::Vector2;
using VelkoEngine::Vector3;
using VexoKit::Hook;
using VexoKit::Unhook;
using VexoKit::VexoLogError;
using VexoKit::VexoLogInfo;

// ---- shared helpers ----

bool KitAlive(Trellis::ScriptObject* object)
{
    return KitNative<::Object>(object) != nullptr;
}

namespace
{
::GameObject* NativeUIObject(VelkoEngine::GameObject* gameObject)
{
    return KitNative<::GameObject>(gameObject);
}

::GameObject* NativeUIObjectOf(Trellis::ScriptObject* component)
{
    auto* self = KitNative<::Component>(component);
    return self != nullptr ? self->GetGameObjectPtr() : nullptr;
}

std::string UIObjectName(VelkoEngine::GameObject* gameObject)
{
    ::GameObject* native = NativeUIObject(gameObject);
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

std::vector<vexoUICamera*>& AllUICameras()
{
    static std::vector<vexoUICamera*> s_AllUICameras;
    return s_AllUICameras;
}

vexoUIManager* s_UIManagerInstance = nullptr;
vexoUIAudioManager* s_UIAudioManagerInstance = nullptr;
} // namespace

Trellis::ScriptObject* KitScriptOnObject(VelkoEngine::GameObject* gameObject, ScriptingClassPtr klass)
{
    ::GameObject* native = NativeUIObject(gameObject);
    if (native == nullptr)
        return nullptr;
    for (int i = 0; i < native->GetComponentCount(); ++i)
        if (auto* behaviour = dynamic_cast<::TrellisBehaviour*>(&native->GetComponentAtIndex(i)))
            if (ScriptingObjectPtr instance = behaviour->GetInstance())
                if (Trellis::IsInstanceOf(instance, klass))
                    return instance;
    return nullptr;
}

Trellis::ScriptObject* AddKitScript(VelkoEngine::GameObject* gameObject, ScriptingClassPtr klass)
{
    ::GameObject* native = NativeUIObject(gameObject);
    if (native == nullptr)
        return nullptr;
    std::string error;
    auto* added = dynamic_cast<::TrellisBehaviour*>(AddComponent(*native, ClassID::TrellisBehaviour, klass, &error));
    if (added == nullptr || added->GetInstance() == nullptr)
    {
        VexoLogError("Unable to add a kit component to '" + std::string(native->GetName()) + "': " + error);
        return nullptr;
    }
    return added->GetInstance();
}

Trellis::ScriptObject* EngineComponentOn(VelkoEngine::GameObject* gameObject, int classID)
{
    ::GameObject* native = NativeUIObject(gameObject);
    if (native == nullptr)
        return nullptr;
    for (int i = 0; i < native->GetComponentCount(); ++i)
    {
        ::Component& component = native->GetComponentAtIndex(i);
        if (::Object::IsDerivedFrom(component.GetCachedClassID(), classID))
            return ScriptingWrapperFor(&component);
    }
    return nullptr;
}

bool IsEmpty(Trellis::ScriptString* text)
{
    return text == nullptr || text->m_Length == 0;
}

void SendUIMessage(VelkoEngine::GameObject* target, Trellis::ScriptString* name, Trellis::ScriptObject* argument)
{
    if (KitAlive(target) && !IsEmpty(name))
        target->SendMessage(name, argument, VelkoEngine::SendMessageOptions::RequireReceiver);
}

Vector3 UIClickWorldPosition(VelkoEngine::GameObject* control, vexoUIItem* item)
{
    return UIClickWorldPositionAt(control, item, item->transform()->position().z);
}

Vector3 UIClickWorldPositionAt(VelkoEngine::GameObject* control, vexoUIItem* item, float z)
{
    vexoUIManager* manager = vexoUIManager::Instance();
    VelkoEngine::Camera* camera = manager != nullptr ? manager->GetUICameraForControl(control) : nullptr;
    if (!KitAlive(camera))
    {
        const Vector3 itemPosition = item->transform()->position();
        return Vector3(itemPosition.x, itemPosition.y, z);
    }
    const Vector2 screen = item->Touch().position();
    const float depth = z - camera->transform()->position().z;
    const Vector3 world = camera->ScreenToWorldPoint(Vector3(screen.x, screen.y, depth));
    return Vector3(world.x, world.y, z);
}

// ---- vexoUITouch ----

vexoUITouch::vexoUITouch(const VelkoEngine::Touch& engineTouch)
{
    set_phase(engineTouch.m_Phase);
    set_fingerId(engineTouch.m_FingerId);
    set_position(engineTouch.m_Position);
}

vexoUITouch::vexoUITouch(VelkoEngine::TouchPhase phase, int32_t fingerId, Vector2 position, Vector2 deltaPosition, float deltaTime)
{
    set_phase(phase);
    set_fingerId(fingerId);
    set_position(position);
    set_deltaPosition(deltaPosition);
    set_deltaTime(deltaTime);
}

Trellis::ScriptString* vexoUITouch::ToString() const
{
    // A phase outside the enum prints as its number, as an enum does.
    static const char* const kPhaseNames[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
    const int32_t phase = int32_t(m_Phase);
    const float position[] = {m_Position.x, m_Position.y};
    const float delta[] = {m_DeltaPosition.x, m_DeltaPosition.y};
    const std::string text = (phase >= 0 && phase < 5 ? std::string(kPhaseNames[phase]) : std::to_string(phase)) + "," +
                             std::to_string(m_FingerId) + "," + VelkoEngine::Detail::VectorText(position, 2) + "," +
                             VelkoEngine::Detail::VectorText(delta, 2) + "," + VelkoEngine::FormatSingle(m_DeltaTime, nullptr);
    return Trellis::NewString(text.c_str());
}

void vexoUITouch::DescribeScript(Trellis::ClassBuilder<vexoUITouch>& c)
{
    constexpr uint32_t kPrivate = Trellis::kFieldAttrPrivate | Trellis::kFieldAttrNotSerialized;
    c.StaticField("MOUSE_POINTER_FINGER_ID", &MOUSE_POINTER_FINGER_ID,
                  Trellis::kFieldAttrPublic | Trellis::kFieldAttrLiteral | Trellis::kFieldAttrHasDefault);
    c.Field("phase", &vexoUITouch::m_Phase, kPrivate);
    c.Field("fingerId", &vexoUITouch::m_FingerId, kPrivate);
    c.Field("position", &vexoUITouch::m_Position, kPrivate);
    c.Field("deltaPosition", &vexoUITouch::m_DeltaPosition, kPrivate);
    c.Field("deltaTime", &vexoUITouch::m_DeltaTime, kPrivate);
    AddScriptApiMethods<vexoUITouch>(c);
}

// ---- vexoUICamera ----

VelkoEngine::Camera* vexoUICamera::HostCamera()
{
    return static_cast<VelkoEngine::Camera*>(EngineComponentOn(gameObject(), ClassID::Camera));
}

int32_t vexoUICamera::FilteredMask()
{
    VelkoEngine::Camera* camera = HostCamera();
    return raycastLayerMask & (camera != nullptr ? camera->cullingMask() : 0);
}

void vexoUICamera::OnEnable()
{
    if (HostCamera() == nullptr)
    {
        VexoLogError("vexoUICamera should only be attached to a camera.");
        set_enabled(false);
        return;
    }
    vexoUIManager::RegisterCamera(this);
}

void vexoUICamera::OnDisable()
{
    vexoUIManager::UnregisterCamera(this);
}

// ---- vexoUITime ----

double vexoUITime::lastRealTime = 0.0;
float vexoUITime::_deltaTime = 1.0f / 60.0f;

void vexoUITime::Init()
{
    lastRealTime = VelkoEngine::Time::realtimeSinceStartup();
    _deltaTime = VelkoEngine::Time::maximumDeltaTime();
}

void vexoUITime::Update()
{
    const double now = VelkoEngine::Time::realtimeSinceStartup();
    const float scale = VelkoEngine::Time::timeScale();
    if (scale < 0.001f)
        _deltaTime = std::min(0.06666667f, float(now - lastRealTime));
    else
        _deltaTime = VelkoEngine::Time::deltaTime() / scale;
    lastRealTime = now;
}

// ---- vexoUIManager ----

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
    return Instance_NoCreate();
}

vexoUIManager::vexoUIManager()
{
    pressedUIItems = static_cast<Trellis::ScriptArrayOf<vexoUIItem*>*>(
        Trellis::NewArray(Trellis::ClassOf<vexoUIItem>(), MAX_MULTI_TOUCH_COUNT));
}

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
    if (s_UIManagerInstance == this)
        s_UIManagerInstance = nullptr;
}

void vexoUIManager::HookUpLegacyCamera(VelkoEngine::Camera* camera)
{
    VelkoEngine::GameObject* holder = camera->gameObject();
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

bool vexoUIManager::MouseTouch(Vector2 pressPoint, bool pressed, vexoUITouch& result)
{
    const Vector2 mouse = UIMousePosition();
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
    const int32_t touchCount = inputEnabled ? VelkoEngine::Input::touchCount() : 0;
    if (touchCount > 0)
    {
        for (int32_t i = 0; i < touchCount; ++i)
        {
            const VelkoEngine::Touch engineTouch = VelkoEngine::Input::GetTouch(i);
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
        pressedUIItem->CurrentOverUIItem(nullptr);
        pressedUIItem->Release();
        pressedUIItem = nullptr;
    }

    if (checkForHovers)
    {
        if (inputEnabled)
        {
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
    if (primaryFound)
        OnAnyPress.Fire();
}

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
        for (int32_t i = 0; i < touchCounter; ++i)
            pressedUIItems->At(i) = RaycastForUIItem(allTouches[i].position());
    }

    for (size_t i = 0; i < prevPressedUIItemList.size();)
    {
        prevPressedItem = prevPressedUIItemList[i];
        if (!KitAlive(prevPressedItem))
        {
            ++i;
            continue;
        }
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
        for (vexoUIItem* pressed : std::span(pressedUIItems->Data(), pressedUIItems->Length()))
            if (KitAlive(pressed) && item->CheckIsUIItemChildOfMe(pressed))
                pressed->CurrentOverUIItem(item);
    }
    else if (KitAlive(pressedUIItem) && item->CheckIsUIItemChildOfMe(pressedUIItem))
        pressedUIItem->CurrentOverUIItem(item);
}

// ---- vexoUIItem ----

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

// ---- vexoUIBaseItemControl ----

bool vexoUIBaseItemControl::HasItem()
{
    return KitAlive(uiItem);
}

VelkoEngine::GameObject* vexoUIBaseItemControl::SendMessageTarget()
{
    return HasItem() ? uiItem->sendMessageTarget : nullptr;
}

void vexoUIBaseItemControl::set_SendMessageTarget(VelkoEngine::GameObject* target)
{
    if (HasItem())
        uiItem->sendMessageTarget = target;
}

void vexoUIBaseItemControl::ChangeGameObjectActiveState(VelkoEngine::GameObject* gameObject, bool active)
{
    gameObject->SetActive(active);
}

void vexoUIBaseItemControl::ChangeGameObjectActiveStateWithNullCheck(VelkoEngine::GameObject* gameObject, bool active)
{
    if (KitAlive(gameObject))
        gameObject->SetActive(active);
}

void vexoUIBaseItemControl::DoSendMessage(Trellis::ScriptString* methodName, Trellis::ScriptObject* param)
{
    SendUIMessage(SendMessageTarget(), methodName, param);
}

// ---- sounds ----

vexoUIAudioManager* vexoUIAudioManager::Instance()
{
    if (KitAlive(s_UIAudioManagerInstance))
        return s_UIAudioManagerInstance;
    // One in the scene that has not woken yet serves before a new one is made.
    if (auto* found = VelkoEngine::As<vexoUIAudioManager>(
            VelkoEngine::Object::FindObjectOfType(Trellis::GetSystemType(Trellis::ClassOf<vexoUIAudioManager>())));
        KitAlive(found))
    {
        s_UIAudioManagerInstance = found;
        return found;
    }
    ::GameObject* holder = CreateGameObjectWithHideFlags("vexoUIAudioManager", true, 0, "Transform", nullptr);
    if (holder != nullptr)
        AddKitScriptOf<vexoUIAudioManager>(static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(holder)));
    return KitAlive(s_UIAudioManagerInstance) ? s_UIAudioManagerInstance : nullptr;
}

void vexoUIAudioManager::Awake()
{
    if (!KitAlive(s_UIAudioManagerInstance))
        s_UIAudioManagerInstance = this;
    else if (s_UIAudioManagerInstance != this)
    {
        VelkoEngine::Object::Destroy(this);
        return;
    }
    Setup();
}

void vexoUIAudioManager::OnDestroy()
{
    if (s_UIAudioManagerInstance == this)
        s_UIAudioManagerInstance = nullptr;
}

void vexoUIAudioManager::Setup()
{
    if (KitAlive(audioSrc))
        return;
    audioSrc = static_cast<VelkoEngine::AudioSource*>(EngineComponentOn(gameObject(), ClassID::AudioSource));
    if (audioSrc != nullptr)
        return;
    ::GameObject* holder = NativeUIObjectOf(this);
    std::string error;
    if (holder != nullptr && AddComponent(*holder, ClassID::AudioSource, nullptr, &error) != nullptr)
    {
        audioSrc = static_cast<VelkoEngine::AudioSource*>(EngineComponentOn(gameObject(), ClassID::AudioSource));
        if (audioSrc != nullptr)
            audioSrc->set_playOnAwake(false);
    }
}

void vexoUIAudioManager::Play(VelkoEngine::AudioClip* clip)
{
    if (KitAlive(audioSrc))
        audioSrc->PlayOneShot(clip, VelkoEngine::AudioListener::volume());
}

void vexoUISoundItem::OnEnable()
{
    if (!HasItem())
        return;
    if (KitAlive(downButtonSound))
        Hook<&vexoUISoundItem::PlayDownSound>(uiItem->OnDown, this);
    if (KitAlive(upButtonSound))
        Hook<&vexoUISoundItem::PlayUpSound>(uiItem->OnUp, this);
    if (KitAlive(clickButtonSound))
        Hook<&vexoUISoundItem::PlayClickSound>(uiItem->OnClick, this);
    if (KitAlive(releaseButtonSound))
        Hook<&vexoUISoundItem::PlayReleaseSound>(uiItem->OnRelease, this);
}

void vexoUISoundItem::OnDisable()
{
    if (!HasItem())
        return;
    if (KitAlive(downButtonSound))
        Unhook<&vexoUISoundItem::PlayDownSound>(uiItem->OnDown, this);
    if (KitAlive(upButtonSound))
        Unhook<&vexoUISoundItem::PlayUpSound>(uiItem->OnUp, this);
    if (KitAlive(clickButtonSound))
        Unhook<&vexoUISoundItem::PlayClickSound>(uiItem->OnClick, this);
    if (KitAlive(releaseButtonSound))
        Unhook<&vexoUISoundItem::PlayReleaseSound>(uiItem->OnRelease, this);
}

void vexoUISoundItem::PlaySound(VelkoEngine::AudioClip* clip)
{
    if (vexoUIAudioManager* audio = vexoUIAudioManager::Instance())
        audio->Play(clip);
}

// ---- the UI's sprite animator ----

void vexoUISpriteAnimator::LateUpdate()
{
    m_Model.UpdateAnimation(vexoUITime::deltaTime());
}

// ---- registrations ----

// ---- script rows ------------------------------------------------------------------

namespace
{
VEXO_KIT_EVENT_CLASS(s_VexoKitActionScript, "vexoKitEvent", )
VEXO_KIT_EVENT_CLASS(s_VexoKitFloatActionScript, "vexoKitEvent(Single)", float)
VEXO_KIT_EVENT_CLASS(s_VexoKitItemActionScript, "vexoKitEvent(vexoUIItem)", vexoUIItem*)

constexpr uint32_t kUIRuntimeField = Trellis::kFieldAttrPrivate | Trellis::kFieldAttrNotSerialized;

// The stored fields and, private and not stored, the runtime ones scripts
// can hold (the camera list, the held items and the five touches are native
// containers), in the class's order.
void DescribeUIManagerFields(Trellis::ClassBuilder<vexoUIManager>& c)
{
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

const Trellis::ClassRegistrationOf<vexoUITouch> s_VexoUITouchScript(kVexoAssemblyName, "", "vexoUITouch", &vexoUITouch::DescribeScript);
const ScriptBehaviourRegistration<vexoUICamera> s_VexoUICameraScript(kVexoAssemblyName, "", "vexoUICamera",
                                                                     [](auto& c)
                                                                     { c.Field("raycastLayerMask", &vexoUICamera::raycastLayerMask); AddScriptApiMethods<vexoUICamera>(c); });
const VelkoEngine::ClassAttributes<vexoUICamera> s_VexoUICameraScriptAttributes{VelkoEngine::ComponentMenu("Vexo/UI/Core/vexoUICamera")};
const ScriptBehaviourRegistration<vexoUIManager> s_VexoUIManagerScript(kVexoAssemblyName, "", "vexoUIManager",
                                                                       [](auto& c)
                                                                       {
                                                                           DescribeUIManagerFields(c);
                                                                           AddScriptApiMethods<vexoUIManager>(c);
                                                                       });
const VelkoEngine::ClassAttributes<vexoUIManager> s_VexoUIManagerScriptAttributes{VelkoEngine::ComponentMenu("Vexo/UI/Core/vexoUIManager")};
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
const ScriptBehaviourRegistration<vexoUIBaseItemControl>
    s_VexoUIBaseItemControlScript(kVexoAssemblyName, "", "vexoUIBaseItemControl",
                                  [](auto& c) { c.Field("uiItem", &vexoUIBaseItemControl::uiItem); AddScriptApiMethods<vexoUIBaseItemControl>(c); });
const VelkoEngine::ClassAttributes<vexoUIBaseItemControl> s_VexoUIBaseItemControlScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/UI/vexoUIBaseItemControl")};
const ScriptBehaviourRegistration<vexoUISpriteAnimator, vexoSpriteAnimator>
    s_VexoUISpriteAnimatorScript(kVexoAssemblyName, "", "vexoUISpriteAnimator", [](auto&) {});
const VelkoEngine::ClassAttributes<vexoUISpriteAnimator> s_VexoUISpriteAnimatorScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/UI/Core/vexoUISpriteAnimator")};
const ScriptBehaviourRegistration<vexoUIAudioManager> s_VexoUIAudioManagerScript(kVexoAssemblyName, "", "vexoUIAudioManager", [](auto& c) { AddScriptApiMethods<vexoUIAudioManager>(c); });
const VelkoEngine::ClassAttributes<vexoUIAudioManager> s_VexoUIAudioManagerScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/UI/Core/vexoUIAudioManager")};
const ScriptBehaviourRegistration<vexoUISoundItem, vexoUIBaseItemControl>
    s_VexoUISoundItemScript(kVexoAssemblyName, "", "vexoUISoundItem",
                            [](auto& c)
                            {
                                c.Field("downButtonSound", &vexoUISoundItem::downButtonSound);
                                c.Field("upButtonSound", &vexoUISoundItem::upButtonSound);
                                c.Field("clickButtonSound", &vexoUISoundItem::clickButtonSound);
                                c.Field("releaseButtonSound", &vexoUISoundItem::releaseButtonSound);
                            });
const VelkoEngine::ClassAttributes<vexoUISoundItem> s_VexoUISoundItemScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/UI/vexoUISoundItem")};
} // namespace
void RegisterUIInputKitScripts() {}

static const ScriptApiRows<vexoUITouch> s_VexoUITouchRows{
    ScriptApiRow::Method<static_cast<void (vexoUITouch::*)(const VelkoEngine::Touch&)>(&vexoUITouch::Construct)>(".ctor"),
    ScriptApiRow::Method<static_cast<void (vexoUITouch::*)(VelkoEngine::TouchPhase, int32_t, Vector2, Vector2, float)>(
        &vexoUITouch::Construct)>(".ctor"),
    ScriptApiRow::Method<&vexoUITouch::phase>("get_phase"),
    ScriptApiRow::Method<&vexoUITouch::fingerId>("get_fingerId"),
    ScriptApiRow::Method<&vexoUITouch::position>("get_position"),
    ScriptApiRow::Method<&vexoUITouch::deltaPosition>("get_deltaPosition"),
    ScriptApiRow::Method<&vexoUITouch::deltaTime>("get_deltaTime"),
    ScriptApiRow::Method<&vexoUITouch::ToString>("ToString"),
};

static const ScriptApiRows<vexoUICamera> s_VexoUICameraRows{
    ScriptApiRow::Method<&vexoUICamera::AssignRaycastLayerMask>("AssignRaycastLayerMask"),
    ScriptApiRow::Method<&vexoUICamera::FilteredMask>("get_FilteredMask"),
    ScriptApiRow::Method<&vexoUICamera::HostCamera>("get_HostCamera"),
};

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

static const ScriptApiRows<vexoUIBaseItemControl> s_VexoUIBaseItemControlRows{
    ScriptApiRow::Method<&vexoUIBaseItemControl::SendMessageTarget>("get_SendMessageTarget"),
    ScriptApiRow::Method<&vexoUIBaseItemControl::set_SendMessageTarget>("set_SendMessageTarget"),
    ScriptApiRow::Method<&vexoUIBaseItemControl::ChangeGameObjectActiveState>("ChangeGameObjectActiveState"),
    ScriptApiRow::Method<&vexoUIBaseItemControl::ChangeGameObjectActiveStateWithNullCheck>("ChangeGameObjectActiveStateWithNullCheck"),
};

static const ScriptApiRows<vexoUIAudioManager> s_VexoUIAudioManagerRows{
    ScriptApiRow::Method<&vexoUIAudioManager::Instance>("get_Instance"),
    ScriptApiRow::Method<&vexoUIAudioManager::Play>("Play"),
};

} // namespace VexoScripts
