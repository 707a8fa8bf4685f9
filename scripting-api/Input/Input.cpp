/*
 * Answers script questions about keys, buttons, axes, the mouse, touches and text composition. Key
 * and mouse-button calls check their argument first and then meet in one query on the input
 * manager. Most other calls ask the manager directly and give a neutral answer when there is none,
 * while touches, joystick names and the axis reset go to platform functions instead. Touches are
 * copied out as values, so a script holds a snapshot. The second half registers the enums, the
 * touch struct and the input class, and its row tables list what scripts can call under which
 * name.
 */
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

// Selects which of the manager's three key tests to run, so that the checks on codes, names and
// mouse buttons are written once for all of them.
enum KeyQuery
{
    kHeld,
    kDown,
    kUp,
};

// Does no range check of its own: KeyByCode and MouseButton validate before calling, and KeyByName
// passes on a code it got from the name lookup. Without an input manager every key reads as not
// pressed.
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
    // Handles kUp as the default, so every path through the switch returns a value.
    default:
        return input->GetKeyUp(key);
    }
}

bool KeyByCode(int32_t key, KeyQuery query)
{
    // Code 0 is answered before the range check and is simply not pressed, without an error. The
    // codes that reach the manager run from 1 to kKeyCodeCount - 1.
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
    // The lookup yields 0 for a name it does not know. Unlike a key code of 0, which quietly reads
    // as not pressed, an unknown name raises and is quoted in the error.
    if (key == 0)
        RaiseArgumentException("Input Key named: %s is unknown", text.c_str());
    return QueryKey(key, query);
}

bool MouseButton(int32_t button, KeyQuery query)
{
    // Keeps the sum below inside the block of mouse codes: button 0 is kKeyCodeMouse0 and button 1
    // the code after it, while a negative button would land on some other key.
    if (button < 0 || button >= kKeyCodeMouseButtonCount)
        RaiseArgumentException("Invalid mouse button index.");
    return QueryKey(kKeyCodeMouse0 + button, query);
}

// Runs the query on the input manager, or returns the fallback when there is none. The fallback's
// type is taken from the query's result, so both branches agree and the value is returned by copy.
// Its argument is built on each call, even when the manager exists.
template <class Query> auto AskInput(Query query, decltype(query(std::declval<InputManager&>())) fallback)
{
    InputManager* input = GetInputManagerPtr();
    return input != nullptr ? query(*input) : fallback;
}

ScriptString* NewString(const std::string& text)
{
    // Passes the length explicitly, so a zero byte within the text does not cut it short.
    return ScriptingStringNewLen(text.data(), text.size());
}

// Function types under which the rows below publish internal calls: the string argument arrives as
// ICallString where the C++ function takes a ScriptString pointer.
typedef bool (*KeyCodeCall)(int32_t);
typedef bool (*KeyNameCall)(ICallString);
typedef bool (*NameCall)(ICallString);
} // namespace

bool Input::GetKey(int32_t key)
{
    return KeyByCode(key, kHeld);
}

bool Input::GetKey(ScriptString* name)
{
    return KeyByName(name, kHeld);
}

bool Input::GetKeyDown(int32_t key)
{
    return KeyByCode(key, kDown);
}

bool Input::GetKeyDown(ScriptString* name)
{
    return KeyByName(name, kDown);
}

bool Input::GetKeyUp(int32_t key)
{
    return KeyByCode(key, kUp);
}

bool Input::GetKeyUp(ScriptString* name)
{
    return KeyByName(name, kUp);
}

float Input::GetAxis(ScriptString* axisName)
{
    // The name is converted before the manager is looked up. The lambda may capture it by
    // reference because AskInput runs the query before it returns.
    const std::string name = ScriptingStringToUTF8(axisName);
    return AskInput([&](InputManager& input) { return input.GetAxis(name); }, 0.0f);
}

bool Input::GetButton(ScriptString* buttonName)
{
    const std::string name = ScriptingStringToUTF8(buttonName);
    return AskInput([&](InputManager& input) { return input.GetButton(name); }, false);
}

bool Input::GetButtonDown(ScriptString* buttonName)
{
    const std::string name = ScriptingStringToUTF8(buttonName);
    return AskInput([&](InputManager& input) { return input.GetButtonDown(name); }, false);
}

bool Input::GetButtonUp(ScriptString* buttonName)
{
    const std::string name = ScriptingStringToUTF8(buttonName);
    return AskInput([&](InputManager& input) { return input.GetButtonUp(name); }, false);
}

// The InputName overloads take a text together with its hash and hand both to the manager, so no
// script string is converted. The hash has to belong to the text.
float Input::GetAxis(InputName axisName)
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr ? input->GetAxis(axisName.text, axisName.hash) : 0.0f;
}

bool Input::GetButton(InputName buttonName)
{
    const InputManager* input = GetInputManagerPtr();
    // The && stops at a null manager, so the button then reads as not pressed.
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

bool Input::GetMouseButton(int32_t button)
{
    return MouseButton(button, kHeld);
}

bool Input::GetMouseButtonDown(int32_t button)
{
    return MouseButton(button, kDown);
}

bool Input::GetMouseButtonUp(int32_t button)
{
    return MouseButton(button, kUp);
}

Vector3 Input::mousePosition()
{
    const Vector2f position = AskInput([](InputManager& input) { return input.GetMousePosition(); }, Vector2f());
    // The manager reports two coordinates; z is filled with 0.
    return Vector3(position.x, position.y, 0.0f);
}

ScriptString* Input::inputString()
{
    return NewString(AskInput([](InputManager& input) { return input.GetInputString(); }, std::string()));
}

Trellis::ScriptArrayOf<ScriptString*>* Input::GetJoystickNames()
{
    std::vector<std::string> names;
    CollectJoystickNames(names);
    // The names go into a new script array. The cast is unchecked and relies on the helper
    // building an array of strings.
    return static_cast<Trellis::ScriptArrayOf<ScriptString*>*>(ScriptingStringArrayFromVector(names));
}

void Input::ResetInputAxes()
{
    PlatformInputReset();
}

int32_t Input::touchCount()
{
    return GetFrameTouchCount();
}

Touch Input::GetTouch(int32_t index)
{
    // With two touches in the frame, indices 0 and 1 are valid. An index outside the range is the
    // script's mistake and raises an argument error, whereas the failure below is reported as an
    // internal one.
    if (index < 0 || index >= GetFrameTouchCount())
        RaiseArgumentException("Index out of bounds.");
    ::Touch touch;
    if (!GetFrameTouch(index, touch))
        RaiseVelkoException("Internal error.");
    // Within this namespace plain Touch is the script struct and ::Touch the engine's. The
    // bit_cast compiles only while both have the same size and are trivially copyable; it does not
    // check field order, so a field moved in one must be moved in the other.
    return std::bit_cast<Touch>(touch);
}

// Builds a new array on each call, so a script that reads this in a loop over the touches
// allocates every time round; touchCount with GetTouch avoids that.
Trellis::ScriptArrayOf<Touch>* Input::touches()
{
    const int32_t count = touchCount();
    auto* array = static_cast<Trellis::ScriptArrayOf<Touch>*>(Trellis::NewArray(Trellis::ClassOf<Touch>(), count));
    // The count is read once for the array size, while GetTouch checks each index against the
    // current count. If touches vanished in between, it would raise instead of returning stale
    // entries.
    for (int32_t i = 0; i < count; ++i)
        array->Data()[i] = GetTouch(i);
    return array;
}

bool Input::multiTouchEnabled()
{
    return GetMultipleTouchEnabled();
}

void Input::set_multiTouchEnabled(bool value)
{
    SetMultipleTouchEnabled(value);
}

void Input::set_imeCompositionMode(IMECompositionMode mode)
{
    // Without a manager the mode is dropped and is not applied later. The enum is passed on as its
    // number, without a range check here.
    if (InputManager* input = GetInputManagerPtr())
        input->SetIMECompositionMode(static_cast<int32_t>(mode));
}

ScriptString* Input::compositionString()
{
    return NewString(AskInput([](InputManager& input) { return input.GetCompositionString(); }, std::string()));
}

void Input::set_compositionCursorPos(Vector2 position)
{
    // The bit_cast relies on the script vector and the engine vector having the same layout; as
    // with the mode, the position is lost when there is no manager.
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
// Constructing this static object makes the enum known to the runtime. The quoted names are what
// scripts see, so each must stay paired with its own enumerator.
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
// The list macro applies this to every (name, value) pair. An entry called Foo becomes
// c.EnumValue("Foo", KeyCode::Foo), so new keys are registered without an edit here. The value
// argument goes unused because the enumerator already carries it.
#define VELKO_KEY_CODE_VALUE(name, value) c.EnumValue(#name, KeyCode::name);
                                 VELKO_KEY_CODES(VELKO_KEY_CODE_VALUE)
#undef VELKO_KEY_CODE_VALUE
                             });

// The fields are registered under their member names and marked private; scripts read them through
// the getters in s_TouchRows. The raw position is registered as well, though no row there returns
// it.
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

// Builds the internal-call table from the rows of Input, so a call added to s_InputRows needs no
// second list.
InternalCallTable GetInputInternalCalls()
{
    return ScriptApiInternalCalls<Input>("VelkoEngine.Input");
}
// These getters read the copy that GetTouch returned. A touch kept by a script therefore goes on
// showing the frame it was taken in until it is fetched again.
int32_t Touch::fingerId() const
{
    return m_FingerId;
}

Vector2 Touch::position() const
{
    return m_Position;
}

Vector2 Touch::deltaPosition() const
{
    // The delta getters and their fields swap word order: deltaPosition reads m_PositionDelta and
    // deltaTime reads m_TimeDelta.
    return m_PositionDelta;
}

float Touch::deltaTime() const
{
    return m_TimeDelta;
}

int32_t Touch::tapCount() const
{
    return m_TapCount;
}

TouchPhase Touch::phase() const
{
    return m_Phase;
}

// Where the native signature differs from the script one, a function has two rows: StaticCallAs
// gives the internal call its native types, such as Vector3f for Vector3, and MethodOnly adds the
// script method. The two names can differ too, as with "GetKeyInt" and "GetKey". The casts pick
// one overload, since the bare function name would be ambiguous. The InputName overloads have no
// row and are reached from C++ only.
static const ScriptApiRows<Input> s_InputRows{
    ScriptApiRow::StaticCallAs<static_cast<bool (*)(int32_t)>(&Input::GetKey), KeyCodeCall>("GetKeyInt"),
    ScriptApiRow::MethodOnly<static_cast<bool (*)(int32_t)>(&Input::GetKey)>("GetKey"),
    ScriptApiRow::StaticCallAs<static_cast<bool (*)(ScriptString*)>(&Input::GetKey), KeyNameCall>("GetKeyString"),
    ScriptApiRow::MethodOnly<static_cast<bool (*)(ScriptString*)>(&Input::GetKey)>("GetKey"),
    ScriptApiRow::StaticCallAs<static_cast<bool (*)(int32_t)>(&Input::GetKeyDown), KeyCodeCall>("GetKeyDownInt"),
    ScriptApiRow::MethodOnly<static_cast<bool (*)(int32_t)>(&Input::GetKeyDown)>("GetKeyDown"),
    ScriptApiRow::StaticCallAs<static_cast<bool (*)(ScriptString*)>(&Input::GetKeyDown), KeyNameCall>("GetKeyDownString"),
    ScriptApiRow::MethodOnly<static_cast<bool (*)(ScriptString*)>(&Input::GetKeyDown)>("GetKeyDown"),
    ScriptApiRow::StaticCallAs<static_cast<bool (*)(int32_t)>(&Input::GetKeyUp), KeyCodeCall>("GetKeyUpInt"),
    ScriptApiRow::MethodOnly<static_cast<bool (*)(int32_t)>(&Input::GetKeyUp)>("GetKeyUp"),
    ScriptApiRow::StaticCallAs<static_cast<bool (*)(ScriptString*)>(&Input::GetKeyUp), KeyNameCall>("GetKeyUpString"),
    ScriptApiRow::MethodOnly<static_cast<bool (*)(ScriptString*)>(&Input::GetKeyUp)>("GetKeyUp"),
    ScriptApiRow::StaticCallAs<static_cast<float (*)(ScriptString*)>(&Input::GetAxis), float (*)(ICallString)>("GetAxis"),
    ScriptApiRow::MethodOnly<static_cast<float (*)(ScriptString*)>(&Input::GetAxis)>("GetAxis"),
    ScriptApiRow::StaticCallAs<static_cast<bool (*)(ScriptString*)>(&Input::GetButton), NameCall>("GetButton"),
    ScriptApiRow::MethodOnly<static_cast<bool (*)(ScriptString*)>(&Input::GetButton)>("GetButton"),
    ScriptApiRow::StaticCallAs<static_cast<bool (*)(ScriptString*)>(&Input::GetButtonDown), NameCall>("GetButtonDown"),
    ScriptApiRow::MethodOnly<static_cast<bool (*)(ScriptString*)>(&Input::GetButtonDown)>("GetButtonDown"),
    ScriptApiRow::StaticCallAs<static_cast<bool (*)(ScriptString*)>(&Input::GetButtonUp), NameCall>("GetButtonUp"),
    ScriptApiRow::MethodOnly<static_cast<bool (*)(ScriptString*)>(&Input::GetButtonUp)>("GetButtonUp"),
    // The key-code overloads C++ scripts call are script methods of their own.
    ScriptApiRow::MethodOnly<static_cast<bool (*)(KeyCode)>(&Input::GetKey)>("GetKey"),
    ScriptApiRow::MethodOnly<static_cast<bool (*)(KeyCode)>(&Input::GetKeyDown)>("GetKeyDown"),
    ScriptApiRow::MethodOnly<static_cast<bool (*)(KeyCode)>(&Input::GetKeyUp)>("GetKeyUp"),
    ScriptApiRow::Method<&Input::GetMouseButton>("GetMouseButton"),
    ScriptApiRow::Method<&Input::GetMouseButtonDown>("GetMouseButtonDown"),
    ScriptApiRow::Method<&Input::GetMouseButtonUp>("GetMouseButtonUp"),
    ScriptApiRow::StaticCallAs<&Input::mousePosition, Vector3f (*)()>("get_mousePosition"),
    ScriptApiRow::MethodOnly<&Input::mousePosition>("get_mousePosition"),
    ScriptApiRow::Method<&Input::inputString>("get_inputString"),
    ScriptApiRow::StaticCallAs<&Input::GetJoystickNames, ScriptingArrayPtr (*)()>("GetJoystickNames"),
    ScriptApiRow::MethodOnly<&Input::GetJoystickNames>("GetJoystickNames"),
    ScriptApiRow::Method<&Input::ResetInputAxes>("ResetInputAxes"),
    ScriptApiRow::Method<&Input::touchCount>("get_touchCount"),
    ScriptApiRow::StaticCallAs<&Input::GetTouch, ::Touch (*)(int32_t)>("GetTouch"),
    ScriptApiRow::MethodOnly<&Input::GetTouch>("GetTouch"),
    ScriptApiRow::MethodOnly<&Input::touches>("get_touches"),
    ScriptApiRow::Method<&Input::multiTouchEnabled>("get_multiTouchEnabled"),
    ScriptApiRow::Method<&Input::set_multiTouchEnabled>("set_multiTouchEnabled"),
    ScriptApiRow::StaticCallAs<&Input::set_imeCompositionMode, void (*)(int32_t)>("set_imeCompositionMode"),
    ScriptApiRow::MethodOnly<&Input::set_imeCompositionMode>("set_imeCompositionMode"),
    ScriptApiRow::Method<&Input::compositionString>("get_compositionString"),
    ScriptApiRow::StaticCallAs<&Input::set_compositionCursorPos, void (*)(const Vector2f&)>("INTERNAL_set_compositionCursorPos"),
    ScriptApiRow::MethodOnly<&Input::set_compositionCursorPos>("set_compositionCursorPos"),
};

// The getters need no cast and no second row: none is overloaded, and each is listed once under
// its "get_" name.
static const ScriptApiRows<Touch> s_TouchRows{
    ScriptApiRow::Method<&Touch::fingerId>("get_fingerId"),           ScriptApiRow::Method<&Touch::position>("get_position"),
    ScriptApiRow::Method<&Touch::deltaPosition>("get_deltaPosition"), ScriptApiRow::Method<&Touch::deltaTime>("get_deltaTime"),
    ScriptApiRow::Method<&Touch::tapCount>("get_tapCount"),           ScriptApiRow::Method<&Touch::phase>("get_phase"),
};

} // namespace VelkoEngine
