#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "kits/sprite/components/vexoSpriteComponents.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Math/Vector.h"
#include "scripting-api/Object/GameObject.h"

// The sprite UI's input core: the pointer's touch, the UI's own clock and
// the helpers the UI's components share. The manager that turns the pointer
// into presses of the items under it, the items, the UI cameras and the
// sounds each have the header of their name (see vexoSpriteComponents.h for
// the pattern).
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

// A frame time that ignores the game's time scale.
struct vexoUITime
{
    static double lastRealTime;
    static float _deltaTime;
    static void Init();
    static void Update();
    static float deltaTime() { return _deltaTime; }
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
// Keep the input core's units in every program; the input registration
// calls them.
void RegisterUICameraKitScript();
void RegisterUIManagerKitScript();
void RegisterUIItemKitScript();
void RegisterUIBaseItemControlKitScript();
void RegisterUISpriteAnimatorKitScript();
void RegisterUIAudioManagerKitScript();
void RegisterUISoundItemKitScript();
} // namespace VexoScripts
