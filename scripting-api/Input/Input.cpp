#include "scripting-api/Input/Input.h"

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "scripting-api/Input/InputBindings.h"
#include "scripting-api/Math/MathCallSlot.h"

namespace VelkoEngine
{
namespace
{
using Detail::AsNative;
using Trellis::ScriptString;

ICallString Arg(ScriptString* s)
{
    return ICallString{s};
}
} // namespace

bool Input::GetKey(int32_t key)
{
    return ScriptInputGetKeyInt(key);
}

bool Input::GetKey(ScriptString* name)
{
    return ScriptInputGetKeyString(Arg(name));
}

bool Input::GetKeyDown(int32_t key)
{
    return ScriptInputGetKeyDownInt(key);
}

bool Input::GetKeyDown(ScriptString* name)
{
    return ScriptInputGetKeyDownString(Arg(name));
}

bool Input::GetKeyUp(int32_t key)
{
    return ScriptInputGetKeyUpInt(key);
}

bool Input::GetKeyUp(ScriptString* name)
{
    return ScriptInputGetKeyUpString(Arg(name));
}

float Input::GetAxis(ScriptString* axisName)
{
    return ScriptInputGetAxis(Arg(axisName));
}

bool Input::GetButton(ScriptString* buttonName)
{
    return ScriptInputGetButton(Arg(buttonName));
}

bool Input::GetButtonDown(ScriptString* buttonName)
{
    return ScriptInputGetButtonDown(Arg(buttonName));
}

bool Input::GetButtonUp(ScriptString* buttonName)
{
    return ScriptInputGetButtonUp(Arg(buttonName));
}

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

bool Input::GetMouseButton(int32_t button)
{
    return ScriptInputGetMouseButton(button);
}

bool Input::GetMouseButtonDown(int32_t button)
{
    return ScriptInputGetMouseButtonDown(button);
}

bool Input::GetMouseButtonUp(int32_t button)
{
    return ScriptInputGetMouseButtonUp(button);
}

Vector3 Input::mousePosition()
{
    return AsNative<Vector3>(ScriptInputGetMousePosition());
}

ScriptString* Input::inputString()
{
    return ScriptInputGetInputString();
}

Trellis::ScriptArrayOf<ScriptString*>* Input::GetJoystickNames()
{
    return static_cast<Trellis::ScriptArrayOf<ScriptString*>*>(ScriptInputGetJoystickNames());
}

void Input::ResetInputAxes()
{
    ScriptInputResetInputAxes();
}

int32_t Input::touchCount()
{
    return ScriptInputGetTouchCount();
}

Touch Input::GetTouch(int32_t index)
{
    return AsNative<Touch>(ScriptInputGetTouch(index));
}

Trellis::ScriptArrayOf<Touch>* Input::touches()
{
    const int32_t count = touchCount();
    auto* array = static_cast<Trellis::ScriptArrayOf<Touch>*>(Trellis::NewArray(Trellis::ClassOf<Touch>(), count));
    for (int32_t i = 0; i < count; ++i)
        array->Data()[i] = GetTouch(i);
    return array;
}

bool Input::multiTouchEnabled()
{
    return ScriptInputGetMultiTouchEnabled();
}

void Input::set_multiTouchEnabled(bool enabled)
{
    ScriptInputSetMultiTouchEnabled(enabled);
}

void Input::set_imeCompositionMode(IMECompositionMode mode)
{
    ScriptInputSetIMECompositionMode(static_cast<int32_t>(mode));
}

ScriptString* Input::compositionString()
{
    return ScriptInputGetCompositionString();
}

void Input::set_compositionCursorPos(Vector2 position)
{
    const Vector2f native = AsNative<Vector2f>(position);
    ScriptInputSetCompositionCursorPos(native);
}
} // namespace VelkoEngine
