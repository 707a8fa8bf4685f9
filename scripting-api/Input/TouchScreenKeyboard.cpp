#include "scripting-api/Input/TouchScreenKeyboard.h"

#include "Runtime/Scripting/ScriptingTypes.h"
#include "scripting-api/Math/MathCallSlot.h"

namespace VelkoEngine
{
namespace
{
using Detail::MathCallSlot;
using Trellis::ScriptString;

typedef void (*ConstructCall)(ScriptingObjectPtr, TouchScreenKeyboard_InternalConstructorHelperArguments*, ICallString, ICallString);
typedef ScriptString* (*TextGetter)(ScriptingObjectPtr);
typedef void (*TextSetter)(ScriptingObjectPtr, ICallString);
typedef bool (*FlagGetter)(ScriptingObjectPtr);
typedef void (*FlagSetter)(ScriptingObjectPtr, bool);
typedef void (*StaticFlagSetter)(bool);
typedef void (*SelfCall)(ScriptingObjectPtr);

constinit MathCallSlot<ConstructCall>
    s_Construct("VelkoEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper("
                "VelkoEngine.TouchScreenKeyboard_InternalConstructorHelperArguments&,System.String,System.String)");
constinit MathCallSlot<SelfCall> s_Destroy("VelkoEngine.TouchScreenKeyboard::Destroy()");
constinit MathCallSlot<TextGetter> s_GetText("VelkoEngine.TouchScreenKeyboard::get_text()");
constinit MathCallSlot<TextSetter> s_SetText("VelkoEngine.TouchScreenKeyboard::set_text(System.String)");
constinit MathCallSlot<StaticFlagSetter> s_SetHideInput("VelkoEngine.TouchScreenKeyboard::set_hideInput(System.Boolean)");
constinit MathCallSlot<FlagGetter> s_GetActive("VelkoEngine.TouchScreenKeyboard::get_active()");
constinit MathCallSlot<FlagSetter> s_SetActive("VelkoEngine.TouchScreenKeyboard::set_active(System.Boolean)");
constinit MathCallSlot<FlagGetter> s_GetDone("VelkoEngine.TouchScreenKeyboard::get_done()");
constinit MathCallSlot<FlagGetter> s_GetWasCanceled("VelkoEngine.TouchScreenKeyboard::get_wasCanceled()");
} // namespace

TouchScreenKeyboard* TouchScreenKeyboard::Open(ScriptString* text, TouchScreenKeyboardType type, bool autocorrection, bool multiline,
                                               bool secure, bool alert, ScriptString* placeholder)
{
    TouchScreenKeyboard* keyboard = Trellis::New<TouchScreenKeyboard>();
    TouchScreenKeyboard_InternalConstructorHelperArguments arguments = {uint32_t(type), autocorrection, multiline, secure, alert};
    s_Construct.Get()(keyboard, &arguments, ICallString{text}, ICallString{placeholder});
    return keyboard;
}

ScriptString* TouchScreenKeyboard::text()
{
    return s_GetText.Get()(this);
}

void TouchScreenKeyboard::set_text(ScriptString* text)
{
    s_SetText.Get()(this, ICallString{text});
}

void TouchScreenKeyboard::set_hideInput(bool hide)
{
    s_SetHideInput.Get()(hide);
}

bool TouchScreenKeyboard::active()
{
    return s_GetActive.Get()(this);
}

void TouchScreenKeyboard::set_active(bool active)
{
    s_SetActive.Get()(this, active);
}

bool TouchScreenKeyboard::done()
{
    return s_GetDone.Get()(this);
}

bool TouchScreenKeyboard::wasCanceled()
{
    return s_GetWasCanceled.Get()(this);
}

void TouchScreenKeyboard::Destroy()
{
    s_Destroy.Get()(this);
}
} // namespace VelkoEngine
