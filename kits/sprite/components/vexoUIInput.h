#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Trellis/TrellisGCAllocator.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "kits/sprite/components/vexoKitEvents.h"
#include "kits/sprite/components/vexoSpriteComponents.h"
#include "kits/sprite/ui/vexoUICallbacks.h"
#include "scripting-api/Audio/Audio.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Math/Ray.h"
#include "scripting-api/Math/Vector.h"
#include "scripting-api/Object/GameObject.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/Camera.h"

// The sprite UI's input core: the manager that turns the pointer into
// presses of the items under it, the items and their events, the UI cameras
// and the UI's own clock (see vexoSpriteComponents.h for the pattern).
namespace VexoScripts
{
struct vexoUIItem;

// One pointer of a frame, copied, never shared. Only its constructors write
// it; scripts read it through its getters.
struct vexoUITouch
{
    static constexpr int32_t MOUSE_POINTER_FINGER_ID = 9999;

    vexoUITouch() = default;
    // Phase, finger and position only: the deltas stay zero.
    explicit vexoUITouch(const VelkoEngine::Touch& touch);
    vexoUITouch(VelkoEngine::TouchPhase phase, int32_t fingerId, VelkoEngine::Vector2 position, VelkoEngine::Vector2 deltaPosition,
                float deltaTime);
    // The script constructors, on the value in place.
    void Construct(const VelkoEngine::Touch& touch) { *this = vexoUITouch(touch); }
    void Construct(VelkoEngine::TouchPhase phase, int32_t fingerId, VelkoEngine::Vector2 position, VelkoEngine::Vector2 deltaPosition,
                   float deltaTime)
    {
        *this = vexoUITouch(phase, fingerId, position, deltaPosition, deltaTime);
    }

    VelkoEngine::TouchPhase phase() const { return m_Phase; }
    int32_t fingerId() const { return m_FingerId; }
    VelkoEngine::Vector2 position() const { return m_Position; }
    VelkoEngine::Vector2 deltaPosition() const { return m_DeltaPosition; }
    float deltaTime() const { return m_DeltaTime; }
    // "phase,finger,(x, y),(dx, dy),time", each in the engine's text form.
    Trellis::ScriptString* ToString() const;

    // The fields under the script's names, private there as here.
    static void DescribeScript(Trellis::ClassBuilder<vexoUITouch>& c);

private:
    void set_phase(VelkoEngine::TouchPhase value) { m_Phase = value; }
    void set_fingerId(int32_t value) { m_FingerId = value; }
    void set_position(VelkoEngine::Vector2 value) { m_Position = value; }
    void set_deltaPosition(VelkoEngine::Vector2 value) { m_DeltaPosition = value; }
    void set_deltaTime(float value) { m_DeltaTime = value; }

    VelkoEngine::TouchPhase m_Phase = VelkoEngine::TouchPhase::Began;
    int32_t m_FingerId = 0;
    VelkoEngine::Vector2 m_Position;
    VelkoEngine::Vector2 m_DeltaPosition;
    float m_DeltaTime = 0.0f;
};

// A camera through which the UI is hit.
struct vexoUICamera : VelkoEngine::TrellisBehaviour
{
    int32_t raycastLayerMask = -1;

    void AssignRaycastLayerMask(int32_t mask) { raycastLayerMask = mask; }
    int32_t FilteredMask();
    VelkoEngine::Camera* HostCamera();
    void OnEnable();
    void OnDisable();
};

// A frame time that ignores the game's time scale.
struct vexoUITime
{
    static double lastRealTime;
    static float _deltaTime;
    static void Init();
    static void Update();
    static float deltaTime() { return _deltaTime; }
};

struct vexoUIManager : VelkoEngine::TrellisBehaviour
{
    static constexpr int MAX_MULTI_TOUCH_COUNT = 5;
    static constexpr const char* MOUSE_WHEEL_AXES_NAME = "Mouse ScrollWheel";
    static double version;
    static int32_t releaseId;

    VelkoEngine::Camera* uiCamera = nullptr;
    int32_t raycastLayerMask = -1;
    bool areHoverEventsTracked = true;
    bool useMultiTouch = false;

    vexoUIManager();
    static vexoUIManager* Instance();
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
    VexoKit::vexoCallbackList<> OnInputUpdate;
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
    bool isHoverEnabled = false;
    Trellis::ScriptArrayOf<VelkoEngine::Transform*>* editorExtraBounds = nullptr;
    Trellis::ScriptArrayOf<VelkoEngine::Transform*>* editorIgnoreBounds = nullptr;

    bool IsPressed() const { return isPressed; }
    const vexoUITouch& Touch() const { return touch; }
    vexoUIItem* ParentUIItem() const { return parentUIItem; }
    void UpdateParent();
    void ManuallySetParent(vexoUIItem* parent) { SetParentItem(parent); }
    void RemoveParent() { parentUIItem = nullptr; }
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

// The base of the controls that listen to one item.
struct vexoUIBaseItemControl : VelkoEngine::TrellisBehaviour
{
    vexoUIItem* uiItem = nullptr;

    VelkoEngine::GameObject* SendMessageTarget();
    void set_SendMessageTarget(VelkoEngine::GameObject* target);
    static void ChangeGameObjectActiveState(VelkoEngine::GameObject* gameObject, bool active);
    static void ChangeGameObjectActiveStateWithNullCheck(VelkoEngine::GameObject* gameObject, bool active);
    void DoSendMessage(Trellis::ScriptString* methodName, Trellis::ScriptObject* param);
    // The item exists (neither none nor destroyed).
    bool HasItem();
};

struct vexoUIAudioManager : VelkoEngine::TrellisBehaviour
{
    static vexoUIAudioManager* Instance();
    void Awake();
    void OnDestroy();
    void Setup();
    void Play(VelkoEngine::AudioClip* clip);

    VelkoEngine::AudioSource* audioSrc = nullptr;
};

struct vexoUISoundItem : vexoUIBaseItemControl
{
    VelkoEngine::AudioClip* downButtonSound = nullptr;
    VelkoEngine::AudioClip* upButtonSound = nullptr;
    VelkoEngine::AudioClip* clickButtonSound = nullptr;
    VelkoEngine::AudioClip* releaseButtonSound = nullptr;

    void OnEnable();
    void OnDisable();
    void PlayDownSound() { PlaySound(downButtonSound); }
    void PlayUpSound() { PlaySound(upButtonSound); }
    void PlayClickSound() { PlaySound(clickButtonSound); }
    void PlayReleaseSound() { PlaySound(releaseButtonSound); }
    void PlaySound(VelkoEngine::AudioClip* clip);
};

// A sprite animator on the UI's clock: it runs while the game's time scale is 0.
struct vexoUISpriteAnimator : vexoSpriteAnimator
{
    void LateUpdate();
};

// ---- helpers the UI's components share ----

// Neither none nor destroyed.
bool KitAlive(Trellis::ScriptObject* object);
// The first script component of class T on the game object, or null.
Trellis::ScriptObject* KitScriptOnObject(VelkoEngine::GameObject* gameObject, ScriptingClassPtr klass);
template <class T> T* KitScriptOn(VelkoEngine::GameObject* gameObject)
{
    return static_cast<T*>(KitScriptOnObject(gameObject, Trellis::ClassOf<T>()));
}
// Adds a script component of class T; null (reported) when it cannot.
Trellis::ScriptObject* AddKitScript(VelkoEngine::GameObject* gameObject, ScriptingClassPtr klass);
template <class T> T* AddKitScriptOf(VelkoEngine::GameObject* gameObject)
{
    return static_cast<T*>(AddKitScript(gameObject, Trellis::ClassOf<T>()));
}
// The engine component of the class on the game object, as its wrapper.
Trellis::ScriptObject* EngineComponentOn(VelkoEngine::GameObject* gameObject, int classID);
// A message with the argument, requiring a receiver; nothing without a
// target or a name.
void SendUIMessage(VelkoEngine::GameObject* target, Trellis::ScriptString* name, Trellis::ScriptObject* argument);
// The press point of an item: its touch through the control's UI camera,
// at the item's depth, with the item's world z.
VelkoEngine::Vector3 UIClickWorldPosition(VelkoEngine::GameObject* control, vexoUIItem* item);
// The same in the plane z (the pointer's depth is taken there).
VelkoEngine::Vector3 UIClickWorldPositionAt(VelkoEngine::GameObject* control, vexoUIItem* item, float z);
bool IsEmpty(Trellis::ScriptString* text);
// A script field private and not stored: runtime state scripts can hold.
inline constexpr uint32_t kUIRuntimeField = Trellis::kFieldAttrPrivate | Trellis::kFieldAttrNotSerialized;

// What keeps each of the sprite UI's units in the program.
void RegisterUIInputKitScripts();
// Keep the input core's units in every program; the input registration
// calls them.
void RegisterUICameraKitScript();
void RegisterUIManagerKitScript();
void RegisterUIItemKitScript();
void RegisterUIBaseItemControlKitScript();
void RegisterUISpriteAnimatorKitScript();
void RegisterUIAudioManagerKitScript();
void RegisterUISoundItemKitScript();
void RegisterUIToggleButtonKitScript();
void RegisterUIToggleControlKitScript();
void RegisterUIToggleButtonGroupKitScript();
void RegisterUIMultiStateToggleButtonKitScript();
void RegisterUIUpDownButtonKitScript();
void RegisterUIUpDownHoverButtonKitScript();
void RegisterUIHoverItemKitScript();
void RegisterUITweenItemKitScript();
void RegisterUIDropDownItemKitScript();
void RegisterUIDropDownMenuKitScript();
void RegisterUIDragItemKitScript();
void RegisterUIProgressBarKitScript();
void RegisterUIScrollingKitScripts();
// Keep the layouts', the scrollbar's and the scrollable area's units in
// every program; the scrolling registration calls them.
void RegisterUILayoutKitScript();
void RegisterUILayoutContainerKitScript();
void RegisterUILayoutContainerSizerKitScript();
void RegisterUIScrollbarKitScript();
void RegisterUIScrollableAreaKitScript();
void RegisterUITextInputKitScripts();
void RegisterButtonKitScripts();
} // namespace VexoScripts
