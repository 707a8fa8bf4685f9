/*
 * Offers the keyboard operations as free functions that take the script object as a plain handle.
 * They work on the same m_Ptr as the class's own methods, so a keyboard built through either set
 * can be read or destroyed through the other. Construct raises an error for a null handle, whereas
 * the other functions taking a handle treat it like a destroyed keyboard.
 */
#include "Runtime/Input/OnScreenKeyboard.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "scripting-api/Input/InputBindings.h"
#include "scripting-api/Input/TouchScreenKeyboard.h"

namespace
{
using VelkoEngine::TouchScreenKeyboard;

KeyboardOnScreen* Native(ScriptingObjectPtr self)
{
    // Folds two cases into one null result, a null handle and an object without a native keyboard,
    // so callers need a single test.
    return self != nullptr ? static_cast<KeyboardOnScreen*>(static_cast<TouchScreenKeyboard*>(self)->m_Ptr) : nullptr;
}
} // namespace

void ScriptTouchScreenKeyboardConstruct(ScriptingObjectPtr self, const uint32_t* arguments, ICallString text, ICallString placeholder)
{
    // The code below dereferences both pointers, so RaiseNullArgument has to leave the function.
    // The array must hold five words, in the order of
    // TouchScreenKeyboard_InternalConstructorHelperArguments.
    if (self == nullptr || arguments == nullptr)
        RaiseNullArgument();
    // keyboardType, autocorrection, multiline, secure, alert.
    static_cast<TouchScreenKeyboard*>(self)->m_Ptr =
        new KeyboardOnScreen(ScriptingStringArgToUTF8(text), int(arguments[0]), arguments[1] != 0, arguments[2] != 0, arguments[3] != 0,
                             arguments[4] != 0, ScriptingStringArgToUTF8(placeholder));
}

void ScriptTouchScreenKeyboardDestroy(ScriptingObjectPtr self)
{
    if (KeyboardOnScreen* keyboard = Native(self))
    {
        // Must precede the delete: a later Destroy or the object's finaliser then sees null and
        // does not free the keyboard again.
        static_cast<TouchScreenKeyboard*>(self)->m_Ptr = nullptr;
        delete keyboard;
    }
}

ScriptingStringPtr ScriptTouchScreenKeyboardGetText(ScriptingObjectPtr self)
{
    const KeyboardOnScreen* keyboard = Native(self);
    const std::string text = keyboard != nullptr ? keyboard->GetText() : std::string();
    return ScriptingStringNewLen(text.data(), text.size());
}

void ScriptTouchScreenKeyboardSetText(ScriptingObjectPtr self, ICallString text)
{
    // The string argument is converted only when a keyboard is there to take it.
    if (KeyboardOnScreen* keyboard = Native(self))
        keyboard->SetText(ScriptingStringArgToUTF8(text));
}

void ScriptTouchScreenKeyboardSetHideInput(bool hide)
{
    KeyboardOnScreen::SetHideInput(hide);
}

bool ScriptTouchScreenKeyboardGetActive(ScriptingObjectPtr self)
{
    const KeyboardOnScreen* keyboard = Native(self);
    return keyboard != nullptr && keyboard->IsActive();
}

void ScriptTouchScreenKeyboardSetActive(ScriptingObjectPtr self, bool active)
{
    if (KeyboardOnScreen* keyboard = Native(self))
        keyboard->SetActive(active);
}

bool ScriptTouchScreenKeyboardGetDone(ScriptingObjectPtr self)
{
    const KeyboardOnScreen* keyboard = Native(self);
    return keyboard != nullptr && keyboard->IsDone();
}

bool ScriptTouchScreenKeyboardGetWasCanceled(ScriptingObjectPtr self)
{
    const KeyboardOnScreen* keyboard = Native(self);
    return keyboard != nullptr && keyboard->WasCanceled();
}
