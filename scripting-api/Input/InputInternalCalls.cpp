#include <iterator>

#include "scripting-api/Input/Input.h"
#include "scripting-api/Input/InputBindings.h"

namespace
{
// One table per script class: its script-side method names and native functions.
const InternalCallEntry kInputCalls[] = {
    InternalCall<&ScriptInputGetKeyInt>("GetKeyInt"),
    InternalCall<&ScriptInputGetKeyString>("GetKeyString"),
    InternalCall<&ScriptInputGetKeyDownInt>("GetKeyDownInt"),
    InternalCall<&ScriptInputGetKeyDownString>("GetKeyDownString"),
    InternalCall<&ScriptInputGetKeyUpInt>("GetKeyUpInt"),
    InternalCall<&ScriptInputGetKeyUpString>("GetKeyUpString"),
    InternalCall<&ScriptInputGetAxis>("GetAxis"),
    InternalCall<&ScriptInputGetButton>("GetButton"),
    InternalCall<&ScriptInputGetButtonDown>("GetButtonDown"),
    InternalCall<&ScriptInputGetButtonUp>("GetButtonUp"),
    InternalCall<&ScriptInputGetMouseButton>("GetMouseButton"),
    InternalCall<&ScriptInputGetMouseButtonDown>("GetMouseButtonDown"),
    InternalCall<&ScriptInputGetMouseButtonUp>("GetMouseButtonUp"),
    InternalCall<&ScriptInputGetMousePosition>("get_mousePosition"),
    InternalCall<&ScriptInputGetInputString>("get_inputString"),
    InternalCall<&ScriptInputGetJoystickNames>("GetJoystickNames"),
    InternalCall<&ScriptInputResetInputAxes>("ResetInputAxes"),
    InternalCall<&ScriptInputGetTouchCount>("get_touchCount"),
    InternalCall<&ScriptInputGetTouch>("GetTouch"),
    InternalCall<&ScriptInputGetMultiTouchEnabled>("get_multiTouchEnabled"),
    InternalCall<&ScriptInputSetMultiTouchEnabled>("set_multiTouchEnabled"),
    InternalCall<&ScriptInputSetIMECompositionMode>("set_imeCompositionMode"),
    InternalCall<&ScriptInputGetCompositionString>("get_compositionString"),
    InternalCall<&ScriptInputSetCompositionCursorPos>("INTERNAL_set_compositionCursorPos"),
};
const InternalCallEntry kTouchScreenKeyboardCalls[] = {
    InternalCall<&ScriptTouchScreenKeyboardConstruct>("TouchScreenKeyboard_InternalConstructorHelper"),
    InternalCall<&ScriptTouchScreenKeyboardDestroy>("Destroy"),
    InternalCall<&ScriptTouchScreenKeyboardGetText>("get_text"),
    InternalCall<&ScriptTouchScreenKeyboardSetText>("set_text"),
    InternalCall<&ScriptTouchScreenKeyboardSetHideInput>("set_hideInput"),
    InternalCall<&ScriptTouchScreenKeyboardGetActive>("get_active"),
    InternalCall<&ScriptTouchScreenKeyboardSetActive>("set_active"),
    InternalCall<&ScriptTouchScreenKeyboardGetDone>("get_done"),
    InternalCall<&ScriptTouchScreenKeyboardGetWasCanceled>("get_wasCanceled"),
};

const InternalCallTable kTables[] = {
    MakeInternalCallTable("VelkoEngine.Input", kInputCalls),
    MakeInternalCallTable("VelkoEngine.TouchScreenKeyboard", kTouchScreenKeyboardCalls),
};
} // namespace

const InternalCallTable* GetInputInternalCallTables(int& outCount)
{
    outCount = static_cast<int>(std::size(kTables));
    return kTables;
}

void RegisterInputInternalCalls()
{
    VelkoEngine::LinkInputScriptClass();
    RegisterInternalCallTables(kTables, static_cast<int>(std::size(kTables)));
}
