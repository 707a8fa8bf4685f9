#include "scripting-api/Input/Input.h"
#include "scripting-api/Input/InputBindings.h"

namespace
{
template <class Function> void Add(const char* name, Function function)
{
    ScriptingAddInternalCall(name, reinterpret_cast<const void*>(function));
}

// Each entry's lambda is the one registration function of its call.
#define VELKO_INPUT_CALL(method, function)                                                                                                 \
    {                                                                                                                                      \
        "VelkoEngine.Input", [] { Add("VelkoEngine.Input::" method, &function); }                                                          \
    }
#define VELKO_KEYBOARD_CALL(method, function)                                                                                              \
    {                                                                                                                                      \
        "VelkoEngine.TouchScreenKeyboard", [] { Add("VelkoEngine.TouchScreenKeyboard::" method, &function); }                              \
    }

const InternalCallRegistration kRegistrations[] = {
    VELKO_INPUT_CALL("GetKeyInt", ScriptInputGetKeyInt),
    VELKO_INPUT_CALL("GetKeyString", ScriptInputGetKeyString),
    VELKO_INPUT_CALL("GetKeyDownInt", ScriptInputGetKeyDownInt),
    VELKO_INPUT_CALL("GetKeyDownString", ScriptInputGetKeyDownString),
    VELKO_INPUT_CALL("GetKeyUpInt", ScriptInputGetKeyUpInt),
    VELKO_INPUT_CALL("GetKeyUpString", ScriptInputGetKeyUpString),
    VELKO_INPUT_CALL("GetAxis", ScriptInputGetAxis),
    VELKO_INPUT_CALL("GetButton", ScriptInputGetButton),
    VELKO_INPUT_CALL("GetButtonDown", ScriptInputGetButtonDown),
    VELKO_INPUT_CALL("GetButtonUp", ScriptInputGetButtonUp),
    VELKO_INPUT_CALL("GetMouseButton", ScriptInputGetMouseButton),
    VELKO_INPUT_CALL("GetMouseButtonDown", ScriptInputGetMouseButtonDown),
    VELKO_INPUT_CALL("GetMouseButtonUp", ScriptInputGetMouseButtonUp),
    VELKO_INPUT_CALL("get_mousePosition", ScriptInputGetMousePosition),
    VELKO_INPUT_CALL("get_inputString", ScriptInputGetInputString),
    VELKO_INPUT_CALL("GetJoystickNames", ScriptInputGetJoystickNames),
    VELKO_INPUT_CALL("ResetInputAxes", ScriptInputResetInputAxes),
    VELKO_INPUT_CALL("get_touchCount", ScriptInputGetTouchCount),
    VELKO_INPUT_CALL("GetTouch", ScriptInputGetTouch),
    VELKO_INPUT_CALL("get_multiTouchEnabled", ScriptInputGetMultiTouchEnabled),
    VELKO_INPUT_CALL("set_multiTouchEnabled", ScriptInputSetMultiTouchEnabled),
    VELKO_INPUT_CALL("set_imeCompositionMode", ScriptInputSetIMECompositionMode),
    VELKO_INPUT_CALL("get_compositionString", ScriptInputGetCompositionString),
    VELKO_INPUT_CALL("INTERNAL_set_compositionCursorPos", ScriptInputSetCompositionCursorPos),
    VELKO_KEYBOARD_CALL("TouchScreenKeyboard_InternalConstructorHelper", ScriptTouchScreenKeyboardConstruct),
    VELKO_KEYBOARD_CALL("Destroy", ScriptTouchScreenKeyboardDestroy),
    VELKO_KEYBOARD_CALL("get_text", ScriptTouchScreenKeyboardGetText),
    VELKO_KEYBOARD_CALL("set_text", ScriptTouchScreenKeyboardSetText),
    VELKO_KEYBOARD_CALL("set_hideInput", ScriptTouchScreenKeyboardSetHideInput),
    VELKO_KEYBOARD_CALL("get_active", ScriptTouchScreenKeyboardGetActive),
    VELKO_KEYBOARD_CALL("set_active", ScriptTouchScreenKeyboardSetActive),
    VELKO_KEYBOARD_CALL("get_done", ScriptTouchScreenKeyboardGetDone),
    VELKO_KEYBOARD_CALL("get_wasCanceled", ScriptTouchScreenKeyboardGetWasCanceled),
};

#undef VELKO_INPUT_CALL
#undef VELKO_KEYBOARD_CALL
} // namespace

const InternalCallRegistration* GetInputInternalCallRegistrations(int& outCount)
{
    outCount = static_cast<int>(sizeof(kRegistrations) / sizeof(kRegistrations[0]));
    return kRegistrations;
}

void RegisterInputInternalCalls()
{
    VelkoEngine::LinkInputScriptClass();
    for (const InternalCallRegistration& registration : kRegistrations)
        registration.registerCalls();
}
