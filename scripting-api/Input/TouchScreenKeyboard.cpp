#include "scripting-api/Input/TouchScreenKeyboard.h"

#include <string>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Objects/Input/OnScreenKeyboard.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
namespace
{
using Trellis::ScriptString;

// Null once destroyed: the object then answers empty text and false and
// ignores setters.
KeyboardOnScreen* Native(const TouchScreenKeyboard* keyboard)
{
    return static_cast<KeyboardOnScreen*>(keyboard->m_Ptr);
}
} // namespace

VELKO_API_METHOD_ROW(TouchScreenKeyboard, "Open",
                     (static_cast<TouchScreenKeyboard* (*)(ScriptString*, TouchScreenKeyboardType, bool, bool, bool, bool, ScriptString*)>(
                         &TouchScreenKeyboard::Open)))
TouchScreenKeyboard* TouchScreenKeyboard::Open(ScriptString* text, TouchScreenKeyboardType type, bool autocorrection, bool multiline,
                                               bool secure, bool alert, ScriptString* placeholder)
{
    TouchScreenKeyboard* keyboard = Trellis::New<TouchScreenKeyboard>();
    keyboard->InternalConstructorHelper({uint32_t(type), autocorrection, multiline, secure, alert}, text, placeholder);
    return keyboard;
}

VELKO_API_CALL_AS(TouchScreenKeyboard, "TouchScreenKeyboard_InternalConstructorHelper", &TouchScreenKeyboard::InternalConstructorHelper,
                  void (*)(ScriptingObjectPtr, const TouchScreenKeyboard_InternalConstructorHelperArguments&, ICallString, ICallString))
void TouchScreenKeyboard::InternalConstructorHelper(const TouchScreenKeyboard_InternalConstructorHelperArguments& arguments,
                                                    ScriptString* text, ScriptString* placeholder)
{
    m_Ptr = new KeyboardOnScreen(ScriptingStringToUTF8(text), int(arguments.keyboardType), arguments.autocorrection != 0,
                                 arguments.multiline != 0, arguments.secure != 0, arguments.alert != 0, ScriptingStringToUTF8(placeholder));
}

VELKO_API_GET_CALL_AS(TouchScreenKeyboard, ScriptString*, text, ScriptingStringPtr (*)(ScriptingObjectPtr))
{
    const KeyboardOnScreen* keyboard = Native(this);
    const std::string text = keyboard != nullptr ? keyboard->GetText() : std::string();
    return ScriptingStringNewLen(text.data(), text.size());
}

VELKO_API_SET_CALL_AS(TouchScreenKeyboard, ScriptString*, text, void (*)(ScriptingObjectPtr, ICallString))
{
    if (KeyboardOnScreen* keyboard = Native(this))
        keyboard->SetText(ScriptingStringToUTF8(value));
}

VELKO_API_SET(TouchScreenKeyboard, bool, hideInput)
{
    KeyboardOnScreen::SetHideInput(value);
}

VELKO_API_GET_CALL_AS(TouchScreenKeyboard, bool, active, bool (*)(ScriptingObjectPtr))
{
    const KeyboardOnScreen* keyboard = Native(this);
    return keyboard != nullptr && keyboard->IsActive();
}

VELKO_API_SET_CALL_AS(TouchScreenKeyboard, bool, active, void (*)(ScriptingObjectPtr, bool))
{
    if (KeyboardOnScreen* keyboard = Native(this))
        keyboard->SetActive(value);
}

VELKO_API_GET_CALL_AS(TouchScreenKeyboard, bool, done, bool (*)(ScriptingObjectPtr))
{
    const KeyboardOnScreen* keyboard = Native(this);
    return keyboard != nullptr && keyboard->IsDone();
}

VELKO_API_GET_CALL_AS(TouchScreenKeyboard, bool, wasCanceled, bool (*)(ScriptingObjectPtr))
{
    const KeyboardOnScreen* keyboard = Native(this);
    return keyboard != nullptr && keyboard->WasCanceled();
}

VELKO_API_AS(TouchScreenKeyboard, void, Destroy, (), void (*)(ScriptingObjectPtr))
{
    if (KeyboardOnScreen* keyboard = Native(this))
    {
        m_Ptr = nullptr;
        delete keyboard;
    }
}

VELKO_API_ROW(TouchScreenKeyboard, "Finalize", &TouchScreenKeyboard::Finalize)

namespace
{
template <class T> using Reg = Trellis::ClassRegistrationOf<T>;

const Reg<TouchScreenKeyboardType> s_KeyboardType(kEngineImageName, "VelkoEngine", "TouchScreenKeyboardType",
                                                  [](auto& c)
                                                  {
                                                      c.EnumValue("Default", TouchScreenKeyboardType::Default);
                                                      c.EnumValue("ASCIICapable", TouchScreenKeyboardType::ASCIICapable);
                                                      c.EnumValue("NumbersAndPunctuation", TouchScreenKeyboardType::NumbersAndPunctuation);
                                                      c.EnumValue("URL", TouchScreenKeyboardType::URL);
                                                      c.EnumValue("NumberPad", TouchScreenKeyboardType::NumberPad);
                                                      c.EnumValue("PhonePad", TouchScreenKeyboardType::PhonePad);
                                                      c.EnumValue("NamePhonePad", TouchScreenKeyboardType::NamePhonePad);
                                                      c.EnumValue("EmailAddress", TouchScreenKeyboardType::EmailAddress);
                                                  });

const Reg<TouchScreenKeyboard> s_Keyboard(kEngineImageName, "VelkoEngine", "TouchScreenKeyboard",
                                          [](auto& c)
                                          {
                                              c.Sealed();
                                              c.Field("m_Ptr", &TouchScreenKeyboard::m_Ptr, Trellis::kFieldAttrPrivate);
                                              AddScriptApiMethods<TouchScreenKeyboard>(c);
                                          });
} // namespace

InternalCallTable GetTouchScreenKeyboardInternalCalls()
{
    return ScriptApiInternalCalls<TouchScreenKeyboard>("VelkoEngine.TouchScreenKeyboard");
}
} // namespace VelkoEngine
