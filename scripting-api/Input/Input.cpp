#include "scripting-api/Input/Input.h"

#include "Runtime/Input/TouchInput.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "scripting-api/Math/MathCallSlot.h"

namespace VelkoEngine
{
namespace
{
using Detail::AsNative;
using Detail::MathCallSlot;
using Trellis::ScriptString;

typedef bool (*CodeQuery)(int32_t);
typedef bool (*NameQuery)(ICallString);
typedef float (*AxisQuery)(ICallString);
typedef Vector3f (*VectorGetter)();
typedef ScriptString* (*StringGetter)();
typedef Trellis::ScriptArray* (*ArrayGetter)();
typedef void (*VoidCall)();
typedef int32_t (*IntGetter)();
typedef ::Touch (*TouchGetter)(int32_t);
typedef bool (*BoolGetter)();
typedef void (*BoolSetter)(bool);
typedef void (*IntSetter)(int32_t);
typedef void (*PointSetter)(const Vector2f*);

constinit MathCallSlot<CodeQuery> s_GetKeyInt("VelkoEngine.Input::GetKeyInt(VelkoEngine.KeyCode)");
constinit MathCallSlot<NameQuery> s_GetKeyString("VelkoEngine.Input::GetKeyString(System.String)");
constinit MathCallSlot<CodeQuery> s_GetKeyDownInt("VelkoEngine.Input::GetKeyDownInt(VelkoEngine.KeyCode)");
constinit MathCallSlot<NameQuery> s_GetKeyDownString("VelkoEngine.Input::GetKeyDownString(System.String)");
constinit MathCallSlot<CodeQuery> s_GetKeyUpInt("VelkoEngine.Input::GetKeyUpInt(VelkoEngine.KeyCode)");
constinit MathCallSlot<NameQuery> s_GetKeyUpString("VelkoEngine.Input::GetKeyUpString(System.String)");
constinit MathCallSlot<AxisQuery> s_GetAxis("VelkoEngine.Input::GetAxis(System.String)");
constinit MathCallSlot<NameQuery> s_GetButton("VelkoEngine.Input::GetButton(System.String)");
constinit MathCallSlot<NameQuery> s_GetButtonDown("VelkoEngine.Input::GetButtonDown(System.String)");
constinit MathCallSlot<NameQuery> s_GetButtonUp("VelkoEngine.Input::GetButtonUp(System.String)");
constinit MathCallSlot<CodeQuery> s_GetMouseButton("VelkoEngine.Input::GetMouseButton(System.Int32)");
constinit MathCallSlot<CodeQuery> s_GetMouseButtonDown("VelkoEngine.Input::GetMouseButtonDown(System.Int32)");
constinit MathCallSlot<CodeQuery> s_GetMouseButtonUp("VelkoEngine.Input::GetMouseButtonUp(System.Int32)");
constinit MathCallSlot<VectorGetter> s_MousePosition("VelkoEngine.Input::get_mousePosition()");
constinit MathCallSlot<StringGetter> s_InputString("VelkoEngine.Input::get_inputString()");
constinit MathCallSlot<ArrayGetter> s_JoystickNames("VelkoEngine.Input::GetJoystickNames()");
constinit MathCallSlot<VoidCall> s_ResetInputAxes("VelkoEngine.Input::ResetInputAxes()");
constinit MathCallSlot<IntGetter> s_TouchCount("VelkoEngine.Input::get_touchCount()");
constinit MathCallSlot<TouchGetter> s_GetTouch("VelkoEngine.Input::GetTouch(System.Int32)");
constinit MathCallSlot<BoolGetter> s_MultiTouchEnabled("VelkoEngine.Input::get_multiTouchEnabled()");
constinit MathCallSlot<BoolSetter> s_SetMultiTouchEnabled("VelkoEngine.Input::set_multiTouchEnabled(System.Boolean)");
constinit MathCallSlot<IntSetter> s_SetIMECompositionMode("VelkoEngine.Input::set_imeCompositionMode(VelkoEngine.IMECompositionMode)");
constinit MathCallSlot<StringGetter> s_CompositionString("VelkoEngine.Input::get_compositionString()");
constinit MathCallSlot<PointSetter> s_SetCompositionCursorPos("VelkoEngine.Input::INTERNAL_set_compositionCursorPos(VelkoEngine.Vector2&)");

ICallString Arg(ScriptString* s)
{
    return ICallString{s};
}
} // namespace

bool Input::GetKey(int32_t key)
{
    return s_GetKeyInt.Get()(key);
}

bool Input::GetKey(ScriptString* name)
{
    return s_GetKeyString.Get()(Arg(name));
}

bool Input::GetKeyDown(int32_t key)
{
    return s_GetKeyDownInt.Get()(key);
}

bool Input::GetKeyDown(ScriptString* name)
{
    return s_GetKeyDownString.Get()(Arg(name));
}

bool Input::GetKeyUp(int32_t key)
{
    return s_GetKeyUpInt.Get()(key);
}

bool Input::GetKeyUp(ScriptString* name)
{
    return s_GetKeyUpString.Get()(Arg(name));
}

float Input::GetAxis(ScriptString* axisName)
{
    return s_GetAxis.Get()(Arg(axisName));
}

bool Input::GetButton(ScriptString* buttonName)
{
    return s_GetButton.Get()(Arg(buttonName));
}

bool Input::GetButtonDown(ScriptString* buttonName)
{
    return s_GetButtonDown.Get()(Arg(buttonName));
}

bool Input::GetButtonUp(ScriptString* buttonName)
{
    return s_GetButtonUp.Get()(Arg(buttonName));
}

bool Input::GetMouseButton(int32_t button)
{
    return s_GetMouseButton.Get()(button);
}

bool Input::GetMouseButtonDown(int32_t button)
{
    return s_GetMouseButtonDown.Get()(button);
}

bool Input::GetMouseButtonUp(int32_t button)
{
    return s_GetMouseButtonUp.Get()(button);
}

Vector3 Input::mousePosition()
{
    return AsNative<Vector3>(s_MousePosition.Get()());
}

ScriptString* Input::inputString()
{
    return s_InputString.Get()();
}

Trellis::ScriptArrayOf<ScriptString*>* Input::GetJoystickNames()
{
    return static_cast<Trellis::ScriptArrayOf<ScriptString*>*>(s_JoystickNames.Get()());
}

void Input::ResetInputAxes()
{
    s_ResetInputAxes.Get()();
}

int32_t Input::touchCount()
{
    return s_TouchCount.Get()();
}

Touch Input::GetTouch(int32_t index)
{
    return AsNative<Touch>(s_GetTouch.Get()(index));
}

bool Input::multiTouchEnabled()
{
    return s_MultiTouchEnabled.Get()();
}

void Input::set_multiTouchEnabled(bool enabled)
{
    s_SetMultiTouchEnabled.Get()(enabled);
}

void Input::set_imeCompositionMode(IMECompositionMode mode)
{
    s_SetIMECompositionMode.Get()(static_cast<int32_t>(mode));
}

ScriptString* Input::compositionString()
{
    return s_CompositionString.Get()();
}

void Input::set_compositionCursorPos(Vector2 position)
{
    const Vector2f native = AsNative<Vector2f>(position);
    s_SetCompositionCursorPos.Get()(&native);
}
} // namespace VelkoEngine
