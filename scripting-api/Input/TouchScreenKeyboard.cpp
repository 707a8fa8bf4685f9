#include "scripting-api/Input/TouchScreenKeyboard.h"

#include "Runtime/Scripting/ScriptingTypes.h"
#include "scripting-api/Input/InputBindings.h"

namespace VelkoEngine
{
using Trellis::ScriptString;

TouchScreenKeyboard* TouchScreenKeyboard::Open(ScriptString* text, TouchScreenKeyboardType type, bool autocorrection, bool multiline,
                                               bool secure, bool alert, ScriptString* placeholder)
{
    TouchScreenKeyboard* keyboard = Trellis::New<TouchScreenKeyboard>();
    TouchScreenKeyboard_InternalConstructorHelperArguments arguments = {uint32_t(type), autocorrection, multiline, secure, alert};
    ScriptTouchScreenKeyboardConstruct(keyboard, arguments, ICallString{text}, ICallString{placeholder});
    return keyboard;
}

ScriptString* TouchScreenKeyboard::text()
{
    return ScriptTouchScreenKeyboardGetText(this);
}

void TouchScreenKeyboard::set_text(ScriptString* text)
{
    ScriptTouchScreenKeyboardSetText(this, ICallString{text});
}

void TouchScreenKeyboard::set_hideInput(bool hide)
{
    ScriptTouchScreenKeyboardSetHideInput(hide);
}

bool TouchScreenKeyboard::active()
{
    return ScriptTouchScreenKeyboardGetActive(this);
}

void TouchScreenKeyboard::set_active(bool active)
{
    ScriptTouchScreenKeyboardSetActive(this, active);
}

bool TouchScreenKeyboard::done()
{
    return ScriptTouchScreenKeyboardGetDone(this);
}

bool TouchScreenKeyboard::wasCanceled()
{
    return ScriptTouchScreenKeyboardGetWasCanceled(this);
}

void TouchScreenKeyboard::Destroy()
{
    ScriptTouchScreenKeyboardDestroy(this);
}
} // namespace VelkoEngine
