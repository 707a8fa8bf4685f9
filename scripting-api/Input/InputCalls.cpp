/*
 * Answers the input queries of scripts: it checks the arguments, turns script strings into UTF-8,
 * then reads the input manager or the frame's touches. Key, key name and mouse button calls all
 * end in QueryKey, while axes, named buttons, pointer and text go through AskInput. Both fetch the
 * manager again at each call and have an answer ready when it is null. Key codes, key names and
 * mouse indices are checked before that lookup, so a bad one raises even while no manager exists.
 */
#include <string>
#include <vector>

#include "Platform/Trellis/TrellisClass.h"
#include "Runtime/Input/GameControllers.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Player/PlatformQueries.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "scripting-api/Input/InputBindings.h"

namespace
{
// Picks the manager read in QueryKey, so the held, down and up variants share one set of argument
// checks.
enum KeyQuery
{
    kHeld,
    kDown,
    kUp,
};

// Expects a code its caller has already checked; there is no range test here.
bool QueryKey(int key, KeyQuery query)
{
    const InputManager* input = GetInputManagerPtr();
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
    // Zero is tested before the range, so it stays a quiet false and never reaches the manager; -1
    // and kKeyCodeCount itself both raise.
    if (key == 0)
        return false;
    if (key < 0 || key >= kKeyCodeCount)
        RaiseArgumentException("Invalid KeyCode enum.");
    return QueryKey(key, query);
}

bool KeyByName(const ICallString& name, KeyQuery query)
{
    const std::string text = ScriptingStringArgToUTF8(name);
    const int key = StringToKeyCode(text);
    // StringToKeyCode reports an unknown name as 0, so here 0 raises, whereas the same value
    // passed as a code just reads false.
    if (key == 0)
        RaiseArgumentException("Input Key named: %s is unknown", text.c_str());
    return QueryKey(key, query);
}

bool MouseButton(int32_t button, KeyQuery query)
{
    if (button < 0 || button >= kKeyCodeMouseButtonCount)
        RaiseArgumentException("Invalid mouse button index.");
    // Mouse buttons are consecutive key codes: button 2 is read as kKeyCodeMouse0 + 2, through the
    // same key state as the keyboard.
    return QueryKey(kKeyCodeMouse0 + button, query);
}

// The fallback's type is taken from what the query returns, so both branches of the conditional
// agree and a caller's fallback converts to it. The query runs before AskInput returns, which is
// why callers can capture locals by reference.
template <class Query> auto AskInput(Query query, decltype(query(std::declval<InputManager&>())) fallback)
{
    InputManager* input = GetInputManagerPtr();
    return input != nullptr ? query(*input) : fallback;
}

ScriptingStringPtr NewString(const std::string& text)
{
    // The length is passed along, so a zero byte inside the text does not end it early.
    return ScriptingStringNewLen(text.data(), text.size());
}
} // namespace

bool ScriptInputGetKeyInt(int32_t key)
{
    return KeyByCode(key, kHeld);
}

bool ScriptInputGetKeyDownInt(int32_t key)
{
    return KeyByCode(key, kDown);
}

bool ScriptInputGetKeyUpInt(int32_t key)
{
    return KeyByCode(key, kUp);
}

bool ScriptInputGetKeyString(ICallString name)
{
    return KeyByName(name, kHeld);
}

bool ScriptInputGetKeyDownString(ICallString name)
{
    return KeyByName(name, kDown);
}

bool ScriptInputGetKeyUpString(ICallString name)
{
    return KeyByName(name, kUp);
}

float ScriptInputGetAxis(ICallString axisName)
{
    const std::string name = ScriptingStringArgToUTF8(axisName);
    return AskInput([&](InputManager& input) { return input.GetAxis(name); }, 0.0f);
}

bool ScriptInputGetButton(ICallString buttonName)
{
    const std::string name = ScriptingStringArgToUTF8(buttonName);
    return AskInput([&](InputManager& input) { return input.GetButton(name); }, false);
}

bool ScriptInputGetButtonDown(ICallString buttonName)
{
    const std::string name = ScriptingStringArgToUTF8(buttonName);
    return AskInput([&](InputManager& input) { return input.GetButtonDown(name); }, false);
}

bool ScriptInputGetButtonUp(ICallString buttonName)
{
    const std::string name = ScriptingStringArgToUTF8(buttonName);
    return AskInput([&](InputManager& input) { return input.GetButtonUp(name); }, false);
}

bool ScriptInputGetMouseButton(int32_t button)
{
    return MouseButton(button, kHeld);
}

bool ScriptInputGetMouseButtonDown(int32_t button)
{
    return MouseButton(button, kDown);
}

bool ScriptInputGetMouseButtonUp(int32_t button)
{
    return MouseButton(button, kUp);
}

Vector3f ScriptInputGetMousePosition()
{
    const Vector2f position = AskInput([](InputManager& input) { return input.GetMousePosition(); }, Vector2f());
    return Vector3f(position.x, position.y, 0.0f);
}

ScriptingStringPtr ScriptInputGetInputString()
{
    return NewString(AskInput([](InputManager& input) { return input.GetInputString(); }, std::string()));
}

ScriptingArrayPtr ScriptInputGetJoystickNames()
{
    std::vector<std::string> names;
    CollectJoystickNames(names);
    // Elements are string references, hence the pointer size. The length is fixed here from the
    // collected names, so the loop fills each slot exactly once.
    ScriptingArrayPtr array = ScriptingArrayNew(Trellis::GetStringClass(), int(sizeof(ScriptingStringPtr)), intptr_t(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        ScriptingArraySetString(array, int(i), NewString(names[i]));
    return array;
}

void ScriptInputResetInputAxes()
{
    PlatformInputReset();
}

int32_t ScriptInputGetTouchCount()
{
    return GetFrameTouchCount();
}

Touch ScriptInputGetTouch(int32_t index)
{
    // With two touches, indices 0 and 1 pass and 2 raises; with none, every index raises.
    if (index < 0 || index >= GetFrameTouchCount())
        RaiseArgumentException("Index out of bounds.");
    Touch touch;
    // The index has passed by now, so a failure means the count and the stored touches disagree;
    // it raises a different exception than a caller's bad index.
    if (!GetFrameTouch(index, touch))
        RaiseVelkoException("Internal error.");
    return touch;
}

bool ScriptInputGetMultiTouchEnabled()
{
    return GetMultipleTouchEnabled();
}

void ScriptInputSetMultiTouchEnabled(bool enabled)
{
    SetMultipleTouchEnabled(enabled);
}

void ScriptInputSetIMECompositionMode(int32_t mode)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetIMECompositionMode(mode);
}

ScriptingStringPtr ScriptInputGetCompositionString()
{
    return NewString(AskInput([](InputManager& input) { return input.GetCompositionString(); }, std::string()));
}

void ScriptInputSetCompositionCursorPos(const Vector2f* position)
{
    InputManager* input = GetInputManagerPtr();
    // The position arrives by pointer, so it is checked together with the manager; if either is
    // null the call does nothing.
    if (input != nullptr && position != nullptr)
        input->SetCompositionCursorPos(*position);
}
