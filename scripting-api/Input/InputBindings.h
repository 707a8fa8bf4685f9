#pragma once

#include <cstdint>

#include "Runtime/Input/TouchInput.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTypes.h"

// Native side of the script class Input: the state the touch layer, the input
// manager and the controller polling prepared for the frame. Before the input
// manager is loaded keys and buttons read false, axes 0 and the mouse the
// origin. Main thread only.

// Codes 1..569 answer the key state; 0 answers false; any other code raises
// "Invalid KeyCode enum.".
bool ScriptInputGetKeyInt(int32_t key);
bool ScriptInputGetKeyDownInt(int32_t key);
bool ScriptInputGetKeyUpInt(int32_t key);
// A name the key table does not know raises "Input Key named: <name> is unknown".
bool ScriptInputGetKeyString(ICallString name);
bool ScriptInputGetKeyDownString(ICallString name);
bool ScriptInputGetKeyUpString(ICallString name);
// Unknown axis names read 0 or false.
float ScriptInputGetAxis(ICallString axisName);
bool ScriptInputGetButton(ICallString buttonName);
bool ScriptInputGetButtonDown(ICallString buttonName);
bool ScriptInputGetButtonUp(ICallString buttonName);
// Buttons 0..6; any other raises "Invalid mouse button index.".
bool ScriptInputGetMouseButton(int32_t button);
bool ScriptInputGetMouseButtonDown(int32_t button);
bool ScriptInputGetMouseButtonUp(int32_t button);
// Screen pixels, origin at the bottom left; z is 0.
Vector3f ScriptInputGetMousePosition();
ScriptingStringPtr ScriptInputGetInputString();
// One description per connected controller, in controller order.
ScriptingArrayPtr ScriptInputGetJoystickNames();
// The platform's input reset, which changes nothing on this platform.
void ScriptInputResetInputAxes();
int32_t ScriptInputGetTouchCount();
// An index outside 0..touchCount - 1 raises "Index out of bounds.".
Touch ScriptInputGetTouch(int32_t index);
bool ScriptInputGetMultiTouchEnabled();
void ScriptInputSetMultiTouchEnabled(bool enabled);
void ScriptInputSetIMECompositionMode(int32_t mode);
ScriptingStringPtr ScriptInputGetCompositionString();
void ScriptInputSetCompositionCursorPos(const Vector2f* position);

// ---- TouchScreenKeyboard ---------------------------------------------------
// A keyboard object without its native keyboard answers empty text and false
// and ignores setters.
void ScriptTouchScreenKeyboardConstruct(ScriptingObjectPtr self, const uint32_t* arguments, ICallString text, ICallString placeholder);
// Releases the native keyboard once; the on-screen keyboard stays.
void ScriptTouchScreenKeyboardDestroy(ScriptingObjectPtr self);
ScriptingStringPtr ScriptTouchScreenKeyboardGetText(ScriptingObjectPtr self);
void ScriptTouchScreenKeyboardSetText(ScriptingObjectPtr self, ICallString text);
void ScriptTouchScreenKeyboardSetHideInput(bool hide);
bool ScriptTouchScreenKeyboardGetActive(ScriptingObjectPtr self);
void ScriptTouchScreenKeyboardSetActive(ScriptingObjectPtr self, bool active);
bool ScriptTouchScreenKeyboardGetDone(ScriptingObjectPtr self);
bool ScriptTouchScreenKeyboardGetWasCanceled(ScriptingObjectPtr self);

// One registration function per call above, by class, in each class's own
// order.
const InternalCallRegistration* GetInputInternalCallRegistrations(int& outCount);
// Runs every registration function and links the Input and keyboard script
// classes. Call before the script runtime starts.
void RegisterInputInternalCalls();
