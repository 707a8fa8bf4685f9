/*
 * Provides the groundwork for the UI components: liveness checks, finding and adding components,
 * guarded messages, turning a press into a world point, the touch value and an unscaled frame
 * time. The component helpers first resolve the script object to its native one and give null if
 * there is none, so callers have a single result to test. The click position combines the touch
 * stored in the item with the camera the manager picks for the control. The clock is static state
 * that Init starts and Update must advance once a frame.
 */
#include "kits/sprite/components/vexoUIInput.h"

#include <algorithm>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "kits/sprite/components/vexoKitObjects.h"
#include "kits/sprite/components/vexoUIItem.h"
#include "kits/sprite/components/vexoUIManager.h"
#include "kits/sprite/vexoKitLog.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Math/MathText.h"
#include "scripting-api/ScriptApi.h"
#include "scripting-api/Transform/Transform.h"

namespace VexoScripts
{
using VelkoEngine::Vector2;
using VelkoEngine::Vector3;
using VexoKit::VexoLogError;

// ---- shared helpers ----

bool KitAlive(Trellis::ScriptObject* object)
{
    // A script object can outlive the native object it stands for, so the native side is asked for
    // instead of comparing the pointer with null.
    return KitNative<::Object>(object) != nullptr;
}

namespace
{
::GameObject* NativeUIObject(VelkoEngine::GameObject* gameObject)
{
    return KitNative<::GameObject>(gameObject);
}
} // namespace

Trellis::ScriptObject* KitScriptOnObject(VelkoEngine::GameObject* gameObject, ScriptingClassPtr klass)
{
    ::GameObject* native = NativeUIObject(gameObject);
    if (native == nullptr)
        return nullptr;
    // The components are tried by index and the first match wins. A behaviour without a script
    // instance is passed over. KitScriptOn casts the result without a check of its own, so it
    // relies on the class test made here.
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
    // A behaviour that was added but has no script instance counts as a failure too, since callers
    // need the instance.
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
        // Derived classes match as well, so asking for a base class finds the first component of
        // any kind below it.
        if (::Object::IsDerivedFrom(component.GetCachedClassID(), classID))
            return ScriptingWrapperFor(&component);
    }
    return nullptr;
}

bool IsEmpty(Trellis::ScriptString* text)
{
    // Null and zero length count as the same; a string of blanks is not empty.
    return text == nullptr || text->m_Length == 0;
}

void SendUIMessage(VelkoEngine::GameObject* target, Trellis::ScriptString* name, Trellis::ScriptObject* argument)
{
    // An unset target or name is an ordinary setup and is skipped without a report.
    if (KitAlive(target) && !IsEmpty(name))
        target->SendMessage(name, argument, VelkoEngine::SendMessageOptions::RequireReceiver);
}

Vector3 UIClickWorldPosition(VelkoEngine::GameObject* control, vexoUIItem* item)
{
    // The item must exist: its position is read here before any check.
    return UIClickWorldPositionAt(control, item, item->transform()->position().z);
}

Vector3 UIClickWorldPositionAt(VelkoEngine::GameObject* control, vexoUIItem* item, float z)
{
    vexoUIManager* manager = vexoUIManager::Instance();
    VelkoEngine::Camera* camera = manager != nullptr ? manager->GetUICameraForControl(control) : nullptr;
    // With no manager or no live camera the touch can't be converted, so the item's own x and y
    // stand in for the press point.
    if (!KitAlive(camera))
    {
        const Vector3 itemPosition = item->transform()->position();
        return Vector3(itemPosition.x, itemPosition.y, z);
    }
    const Vector2 screen = item->Touch().position();
    // ScreenToWorldPoint takes its z as the distance from the camera, not as a world coordinate. A
    // camera at z -10 and a plane at z 0 give a depth of 10. This holds for a camera that looks
    // along the z axis.
    const float depth = z - camera->transform()->position().z;
    const Vector3 world = camera->ScreenToWorldPoint(Vector3(screen.x, screen.y, depth));
    // The requested z is put back, so the result lies exactly in the plane whatever the conversion
    // returned.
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
    // The phase number is the index into the names, so their order has to follow the enum's
    // values.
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

// ---- vexoUITime ----

double vexoUITime::lastRealTime = 0.0;
// A sixtieth of a second, so code that reads the delta before Init or Update has run gets a usable
// value and not zero.
float vexoUITime::_deltaTime = 1.0f / 60.0f;

void vexoUITime::Init()
{
    lastRealTime = VelkoEngine::Time::realtimeSinceStartup();
    // No frame has been measured yet, so the engine's upper limit serves until the first Update.
    _deltaTime = VelkoEngine::Time::maximumDeltaTime();
}

void vexoUITime::Update()
{
    const double now = VelkoEngine::Time::realtimeSinceStartup();
    const float scale = VelkoEngine::Time::timeScale();
    // At a time scale near zero the division below would fail or blow up, so the real clock is
    // used. It is capped at about a fifteenth of a second: a hitch of 2 seconds counts as 0.067.
    // Otherwise the scale is divided out: a delta of 0.008 at scale 0.5 gives 0.016.
    if (scale < 0.001f)
        _deltaTime = std::min(0.06666667f, float(now - lastRealTime));
    else
        _deltaTime = VelkoEngine::Time::deltaTime() / scale;
    // Stored in both cases, so when the game is paused the first real-clock delta spans one frame
    // and not all the time since Init.
    lastRealTime = now;
}

// ---- script rows ------------------------------------------------------------------

namespace
{
VEXO_KIT_EVENT_CLASS(s_VexoKitActionScript, "vexoKitEvent", )
VEXO_KIT_EVENT_CLASS(s_VexoKitFloatActionScript, "vexoKitEvent(Single)", float)
VEXO_KIT_EVENT_CLASS(s_VexoKitItemActionScript, "vexoKitEvent(vexoUIItem)", vexoUIItem*)

const Trellis::ClassRegistrationOf<vexoUITouch> s_VexoUITouchScript(kVexoAssemblyName, "", "vexoUITouch", &vexoUITouch::DescribeScript);
} // namespace

// Each of the input core's scripts stands in the file of its name.
void RegisterUIInputKitScripts()
{
    RegisterUICameraKitScript();
    RegisterUIManagerKitScript();
    RegisterUIItemKitScript();
    RegisterUIBaseItemControlKitScript();
    RegisterUISpriteAnimatorKitScript();
    RegisterUIAudioManagerKitScript();
    RegisterUISoundItemKitScript();
}

// Both constructors go by the name .ctor and differ only in their parameters; the casts pick the
// overload for each row.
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

} // namespace VexoScripts
