#include "scripting-api/Input/Input.h"

#include <string>
#include <vector>

#include "Platform/Trellis/TrellisClass.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/Input/GameControllers.h"
#include "Runtime/Objects/Input/InputManager.h"
#include "Runtime/Objects/Input/TouchInput.h"
#include "Core/Math/Vector2.h"
#include "Core/Math/Vector3.h"
#include "Runtime/Device/Settings/PlatformQueries.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
namespace
{
using Trellis::ScriptString;

enum KeyQuery
{
    kHeld,
    kDown,
    kUp,
};

bool QueryKey(int key, KeyQuery query)
{
    // The manager table itself never moves; its input slot is read on every
    // query, so a manager replaced by a reload is the one asked.
    static const ManagerContext& s_InputKeyContext = GetManagerContext();
    const InputManager* input = static_cast<const InputManager*>(s_InputKeyContext.m_Managers[ManagerContext::kInputManager]);
    if (input == nullptr)
        return false;
    switch (query)
    {
    case kHeld:
        return input->GetKey(key);
    case kDown:
        return input->GetKeyDown(key);
    default:
        return input->GetKeyUp(key);
    }
}

bool KeyByCode(int32_t key, KeyQuery query)
{
    if (key == 0)
        return false;
    if (key < 0 || key >= kKeyCodeCount)
        RaiseArgumentException("Invalid KeyCode enum.");
    return QueryKey(key, query);
}

bool KeyByName(ScriptString* name, KeyQuery query)
{
    const std::string text = ScriptingStringArgToUTF8(ICallString{name});
    const int key = StringToKeyCode(text);
    if (key == 0)
        RaiseArgumentException("Input Key named: %s is unknown", text.c_str());
    return QueryKey(key, query);
}

bool MouseButton(int32_t button, KeyQuery query)
{
    if (button < 0 || button >= kKeyCodeMouseButtonCount)
        RaiseArgumentException("Invalid mouse button index.");
    return QueryKey(kKeyCodeMouse0 + button, query);
}

template <class Query> auto AskInput(Query query, decltype(query(std::declval<InputManager&>())) fallback)
{
    InputManager* input = GetInputManagerPtr();
    return input != nullptr ? query(*input) : fallback;
}

ScriptString* NewString(const std::string& text)
{
    return ScriptingStringNewLen(text.data(), text.size());
}

typedef bool (*KeyCodeCall)(int32_t);
typedef bool (*KeyNameCall)(ICallString);
typedef bool (*NameCall)(ICallString);
} // namespace

VELKO_API_STATIC_OVERLOAD_AS(Input, bool, GetKey, (int32_t), (int32_t key), "GetKey", "GetKeyInt", KeyCodeCall)
{
    return KeyByCode(key, kHeld);
}

VELKO_API_STATIC_OVERLOAD_AS(Input, bool, GetKey, (ScriptString*), (ScriptString * name), "GetKey", "GetKeyString", KeyNameCall)
{
    return KeyByName(name, kHeld);
}

VELKO_API_STATIC_OVERLOAD_AS(Input, bool, GetKeyDown, (int32_t), (int32_t key), "GetKeyDown", "GetKeyDownInt", KeyCodeCall)
{
    return KeyByCode(key, kDown);
}

VELKO_API_STATIC_OVERLOAD_AS(Input, bool, GetKeyDown, (ScriptString*), (ScriptString * name), "GetKeyDown", "GetKeyDownString", KeyNameCall)
{
    return KeyByName(name, kDown);
}

VELKO_API_STATIC_OVERLOAD_AS(Input, bool, GetKeyUp, (int32_t), (int32_t key), "GetKeyUp", "GetKeyUpInt", KeyCodeCall)
{
    return KeyByCode(key, kUp);
}

VELKO_API_STATIC_OVERLOAD_AS(Input, bool, GetKeyUp, (ScriptString*), (ScriptString * name), "GetKeyUp", "GetKeyUpString", KeyNameCall)
{
    return KeyByName(name, kUp);
}

VELKO_API_STATIC_OVERLOAD_AS(Input, float, GetAxis, (ScriptString*), (ScriptString * axisName), "GetAxis", "GetAxis",
                             float (*)(ICallString))
{
    const std::string name = ScriptingStringToUTF8(axisName);
    return AskInput([&](InputManager& input) { return input.GetAxis(name); }, 0.0f);
}

VELKO_API_STATIC_OVERLOAD_AS(Input, bool, GetButton, (ScriptString*), (ScriptString * buttonName), "GetButton", "GetButton", NameCall)
{
    const std::string name = ScriptingStringToUTF8(buttonName);
    return AskInput([&](InputManager& input) { return input.GetButton(name); }, false);
}

VELKO_API_STATIC_OVERLOAD_AS(Input, bool, GetButtonDown, (ScriptString*), (ScriptString * buttonName), "GetButtonDown", "GetButtonDown",
                             NameCall)
{
    const std::string name = ScriptingStringToUTF8(buttonName);
    return AskInput([&](InputManager& input) { return input.GetButtonDown(name); }, false);
}

VELKO_API_STATIC_OVERLOAD_AS(Input, bool, GetButtonUp, (ScriptString*), (ScriptString * buttonName), "GetButtonUp", "GetButtonUp", NameCall)
{
    const std::string name = ScriptingStringToUTF8(buttonName);
    return AskInput([&](InputManager& input) { return input.GetButtonUp(name); }, false);
}

// The key-code overloads C++ scripts call are script methods of their own.
VELKO_API_METHOD_ROW(Input, "GetKey", (static_cast<bool (*)(KeyCode)>(&Input::GetKey)))
VELKO_API_METHOD_ROW(Input, "GetKeyDown", (static_cast<bool (*)(KeyCode)>(&Input::GetKeyDown)))
VELKO_API_METHOD_ROW(Input, "GetKeyUp", (static_cast<bool (*)(KeyCode)>(&Input::GetKeyUp)))

float Input::GetAxis(InputName axisName)
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr ? input->GetAxis(axisName.text, axisName.hash) : 0.0f;
}

bool Input::GetButton(InputName buttonName)
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr && input->GetButton(buttonName.text, buttonName.hash);
}

bool Input::GetButtonDown(InputName buttonName)
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr && input->GetButtonDown(buttonName.text, buttonName.hash);
}

bool Input::GetButtonUp(InputName buttonName)
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr && input->GetButtonUp(buttonName.text, buttonName.hash);
}

VELKO_API(Input, bool, GetMouseButton, (int32_t button), "GetMouseButton")
{
    return MouseButton(button, kHeld);
}

VELKO_API(Input, bool, GetMouseButtonDown, (int32_t button), "GetMouseButtonDown")
{
    return MouseButton(button, kDown);
}

VELKO_API(Input, bool, GetMouseButtonUp, (int32_t button), "GetMouseButtonUp")
{
    return MouseButton(button, kUp);
}

VELKO_API_STATIC_AS(Input, Vector3, mousePosition, (), "get_mousePosition", "get_mousePosition", Vector3f (*)())
{
    const Vector2f position = AskInput([](InputManager& input) { return input.GetMousePosition(); }, Vector2f());
    return Vector3(position.x, position.y, 0.0f);
}

VELKO_API_GET(Input, ScriptString*, inputString)
{
    return NewString(AskInput([](InputManager& input) { return input.GetInputString(); }, std::string()));
}

VELKO_API_STATIC_AS(Input, Trellis::ScriptArrayOf<ScriptString*>*, GetJoystickNames, (), "GetJoystickNames", "GetJoystickNames",
                    ScriptingArrayPtr (*)())
{
    std::vector<std::string> names;
    CollectJoystickNames(names);
    return static_cast<Trellis::ScriptArrayOf<ScriptString*>*>(ScriptingStringArrayFromVector(names));
}

VELKO_API(Input, void, ResetInputAxes, (), "ResetInputAxes")
{
    PlatformInputReset();
}

VELKO_API_GET(Input, int32_t, touchCount)
{
    return GetFrameTouchCount();
}

VELKO_API_STATIC_AS(Input, Touch, GetTouch, (int32_t index), "GetTouch", "GetTouch", ::Touch (*)(int32_t))
{
    if (index < 0 || index >= GetFrameTouchCount())
        RaiseArgumentException("Index out of bounds.");
    ::Touch touch;
    if (!GetFrameTouch(index, touch))
        RaiseVelkoException("Internal error.");
    return std::bit_cast<Touch>(touch);
}

VELKO_API_METHOD_ROW(Input, "get_touches", &Input::touches)
Trellis::ScriptArrayOf<Touch>* Input::touches()
{
    const int32_t count = touchCount();
    auto* array = static_cast<Trellis::ScriptArrayOf<Touch>*>(Trellis::NewArray(Trellis::ClassOf<Touch>(), count));
    for (int32_t i = 0; i < count; ++i)
        array->Data()[i] = GetTouch(i);
    return array;
}

VELKO_API_GET(Input, bool, multiTouchEnabled)
{
    return GetMultipleTouchEnabled();
}

VELKO_API_SET(Input, bool, multiTouchEnabled)
{
    SetMultipleTouchEnabled(value);
}

VELKO_API_STATIC_AS(Input, void, set_imeCompositionMode, (IMECompositionMode mode), "set_imeCompositionMode", "set_imeCompositionMode",
                    void (*)(int32_t))
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetIMECompositionMode(static_cast<int32_t>(mode));
}

VELKO_API_GET(Input, ScriptString*, compositionString)
{
    return NewString(AskInput([](InputManager& input) { return input.GetCompositionString(); }, std::string()));
}

VELKO_API_STATIC_AS(Input, void, set_compositionCursorPos, (Vector2 position), "set_compositionCursorPos",
                    "INTERNAL_set_compositionCursorPos", void (*)(const Vector2f&))
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetCompositionCursorPos(std::bit_cast<Vector2f>(position));
}

namespace
{
template <class T> using Reg = Trellis::ClassRegistrationOf<T>;

// The static class has no instances; this stands for it in the runtime.
struct InputTag : Trellis::ScriptObject
{
};
const Reg<TouchPhase> s_TouchPhase(kEngineImageName, "VelkoEngine", "TouchPhase",
                                   [](auto& c)
                                   {
                                       c.EnumValue("Began", TouchPhase::Began);
                                       c.EnumValue("Moved", TouchPhase::Moved);
                                       c.EnumValue("Stationary", TouchPhase::Stationary);
                                       c.EnumValue("Ended", TouchPhase::Ended);
                                       c.EnumValue("Canceled", TouchPhase::Canceled);
                                   });

const Reg<IMECompositionMode> s_IMECompositionMode(kEngineImageName, "VelkoEngine", "IMECompositionMode",
                                                   [](auto& c)
                                                   {
                                                       c.EnumValue("Auto", IMECompositionMode::Auto);
                                                       c.EnumValue("On", IMECompositionMode::On);
                                                       c.EnumValue("Off", IMECompositionMode::Off);
                                                   });

const Reg<KeyCode> s_KeyCode(kEngineImageName, "VelkoEngine", "KeyCode",
                             [](auto& c)
                             {
#define VELKO_KEY_CODE_VALUE(name, value) c.EnumValue(#name, KeyCode::name);
                                 VELKO_KEY_CODES(VELKO_KEY_CODE_VALUE)
#undef VELKO_KEY_CODE_VALUE
                             });

const Reg<Touch> s_Touch(kEngineImageName, "VelkoEngine", "Touch",
                         [](auto& c)
                         {
                             c.Field("m_FingerId", &Touch::m_FingerId, Trellis::kFieldAttrPrivate);
                             c.Field("m_Position", &Touch::m_Position, Trellis::kFieldAttrPrivate);
                             c.Field("m_RawPosition", &Touch::m_RawPosition, Trellis::kFieldAttrPrivate);
                             c.Field("m_PositionDelta", &Touch::m_PositionDelta, Trellis::kFieldAttrPrivate);
                             c.Field("m_TimeDelta", &Touch::m_TimeDelta, Trellis::kFieldAttrPrivate);
                             c.Field("m_TapCount", &Touch::m_TapCount, Trellis::kFieldAttrPrivate);
                             c.Field("m_Phase", &Touch::m_Phase, Trellis::kFieldAttrPrivate);
                             AddScriptApiMethods<Touch>(c);
                         });

const Reg<InputTag> s_Input(kEngineImageName, "VelkoEngine", "Input",
                            [](auto& c)
                            {
                                c.Sealed();
                                AddScriptApiMethods<Input>(c);
                            });
} // namespace

InternalCallTable GetInputInternalCalls()
{
    return ScriptApiInternalCalls<Input>("VelkoEngine.Input");
}
VELKO_API(Touch, int32_t, fingerId, () const, "get_fingerId")
{
    return m_FingerId;
}

VELKO_API(Touch, Vector2, position, () const, "get_position")
{
    return m_Position;
}

VELKO_API(Touch, Vector2, deltaPosition, () const, "get_deltaPosition")
{
    return m_PositionDelta;
}

VELKO_API(Touch, float, deltaTime, () const, "get_deltaTime")
{
    return m_TimeDelta;
}

VELKO_API(Touch, int32_t, tapCount, () const, "get_tapCount")
{
    return m_TapCount;
}

VELKO_API(Touch, TouchPhase, phase, () const, "get_phase")
{
    return m_Phase;
}
} // namespace VelkoEngine
