/*
 * Backs a script's keyboard object with a native KeyboardOnScreen, held through the untyped
 * pointer m_Ptr. Open allocates the script object and InternalConstructorHelper fills m_Ptr; the
 * text and state members then fetch that pointer through Native, test it and forward the call.
 * Destroy releases the native keyboard, and the object can still be called afterwards. The rest
 * describes the enum, the class and its callable members to the script runtime, so a changed
 * member signature has to be carried into the table of rows at the end.
 */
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
    // m_Ptr is a void pointer, so this cast holds only while InternalConstructorHelper stores
    // exactly a KeyboardOnScreen. Constness stops at the script object: a const one still yields a
    // modifiable native pointer, and the getters add const themselves.
    return static_cast<KeyboardOnScreen*>(keyboard->m_Ptr);
}
} // namespace

// Allocates the script object, then runs the same helper the script constructor calls, so both
// routes build the native side alike.
TouchScreenKeyboard* TouchScreenKeyboard::Open(ScriptString* text, TouchScreenKeyboardType type, bool autocorrection, bool multiline,
                                               bool secure, bool alert, ScriptString* placeholder)
{
    TouchScreenKeyboard* keyboard = Trellis::New<TouchScreenKeyboard>();
    // The values go in by position, in the struct's order. All five are uint32_t, so swapping two
    // flags would still compile. The scoped enum needs the explicit cast; PhonePad, for instance,
    // arrives as 5.
    keyboard->InternalConstructorHelper({uint32_t(type), autocorrection, multiline, secure, alert}, text, placeholder);
    return keyboard;
}

void TouchScreenKeyboard::InternalConstructorHelper(const TouchScreenKeyboard_InternalConstructorHelperArguments& arguments,
                                                    ScriptString* text, ScriptString* placeholder)
{
    // Any nonzero flag word counts as true, so 1 and 2 both switch an option on. The pointer is
    // stored without a look at the old one, so the helper expects an object that holds no native
    // keyboard yet.
    m_Ptr = new KeyboardOnScreen(ScriptingStringToUTF8(text), int(arguments.keyboardType), arguments.autocorrection != 0,
                                 arguments.multiline != 0, arguments.secure != 0, arguments.alert != 0, ScriptingStringToUTF8(placeholder));
}

ScriptString* TouchScreenKeyboard::text()
{
    const KeyboardOnScreen* keyboard = Native(this);
    // The local string keeps the bytes alive while the script string is built from pointer and
    // length.
    const std::string text = keyboard != nullptr ? keyboard->GetText() : std::string();
    return ScriptingStringNewLen(text.data(), text.size());
}

void TouchScreenKeyboard::set_text(ScriptString* value)
{
    if (KeyboardOnScreen* keyboard = Native(this))
        keyboard->SetText(ScriptingStringToUTF8(value));
}

// Static, and passed to the native class rather than to one keyboard, so it needs no opened
// keyboard and m_Ptr plays no part.
void TouchScreenKeyboard::set_hideInput(bool value)
{
    KeyboardOnScreen::SetHideInput(value);
}

bool TouchScreenKeyboard::active()
{
    const KeyboardOnScreen* keyboard = Native(this);
    // The null test has to stay on the left: && then skips the native call for a destroyed object.
    return keyboard != nullptr && keyboard->IsActive();
}

// Ownership does not change here: after set_active(false) m_Ptr still holds the native keyboard,
// and Destroy or the finaliser still has to release it.
void TouchScreenKeyboard::set_active(bool value)
{
    if (KeyboardOnScreen* keyboard = Native(this))
        keyboard->SetActive(value);
}

bool TouchScreenKeyboard::done()
{
    const KeyboardOnScreen* keyboard = Native(this);
    // A script waiting for true must read this before Destroy, because with m_Ptr null the answer
    // is false whatever the keyboard reported earlier.
    return keyboard != nullptr && keyboard->IsDone();
}

bool TouchScreenKeyboard::wasCanceled()
{
    const KeyboardOnScreen* keyboard = Native(this);
    // False has two meanings, not cancelled or no native keyboard left, and the caller cannot tell
    // them apart from this value.
    return keyboard != nullptr && keyboard->WasCanceled();
}

void TouchScreenKeyboard::Destroy()
{
    if (KeyboardOnScreen* keyboard = Native(this))
    {
        // Cleared before the delete, so m_Ptr does not point at a keyboard being torn down and a
        // second call finds null. Finalize also ends up here: after an explicit Destroy, the
        // finaliser's call does nothing and the delete runs once.
        m_Ptr = nullptr;
        delete keyboard;
    }
}

namespace
{
template <class T> using Reg = Trellis::ClassRegistrationOf<T>;

// Each name is paired by hand with its enumerator, so a value added to the enum in the header
// needs its own line here too.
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
    // The prefix repeats the namespace and class name registered above; a rename has to reach both
    // places.
    return ScriptApiInternalCalls<TouchScreenKeyboard>("VelkoEngine.TouchScreenKeyboard");
}

// A CallAs row spells out a free-function signature with the object as first parameter, while a
// Method row takes the member as declared; several names, such as get_text, have one of each. Open
// is overloaded, so the static_cast is needed to pick the form with seven parameters.
static const ScriptApiRows<TouchScreenKeyboard> s_TouchScreenKeyboardRows{
    ScriptApiRow::MethodOnly<static_cast<TouchScreenKeyboard* (*)(ScriptString*, TouchScreenKeyboardType, bool, bool, bool, bool,
                                                                  ScriptString*)>(&TouchScreenKeyboard::Open)>("Open"),
    ScriptApiRow::CallAs<&TouchScreenKeyboard::InternalConstructorHelper,
                         void (*)(ScriptingObjectPtr, const TouchScreenKeyboard_InternalConstructorHelperArguments&, ICallString,
                                  ICallString)>("TouchScreenKeyboard_InternalConstructorHelper"),
    ScriptApiRow::CallAs<&TouchScreenKeyboard::text, ScriptingStringPtr (*)(ScriptingObjectPtr)>("get_text"),
    ScriptApiRow::Method<&TouchScreenKeyboard::text>("get_text"),
    ScriptApiRow::CallAs<&TouchScreenKeyboard::set_text, void (*)(ScriptingObjectPtr, ICallString)>("set_text"),
    ScriptApiRow::Method<&TouchScreenKeyboard::set_text>("set_text"),
    ScriptApiRow::Method<&TouchScreenKeyboard::set_hideInput>("set_hideInput"),
    ScriptApiRow::CallAs<&TouchScreenKeyboard::active, bool (*)(ScriptingObjectPtr)>("get_active"),
    ScriptApiRow::Method<&TouchScreenKeyboard::active>("get_active"),
    ScriptApiRow::CallAs<&TouchScreenKeyboard::set_active, void (*)(ScriptingObjectPtr, bool)>("set_active"),
    ScriptApiRow::Method<&TouchScreenKeyboard::set_active>("set_active"),
    ScriptApiRow::CallAs<&TouchScreenKeyboard::done, bool (*)(ScriptingObjectPtr)>("get_done"),
    ScriptApiRow::Method<&TouchScreenKeyboard::done>("get_done"),
    ScriptApiRow::CallAs<&TouchScreenKeyboard::wasCanceled, bool (*)(ScriptingObjectPtr)>("get_wasCanceled"),
    ScriptApiRow::Method<&TouchScreenKeyboard::wasCanceled>("get_wasCanceled"),
    ScriptApiRow::CallAs<&TouchScreenKeyboard::Destroy, void (*)(ScriptingObjectPtr)>("Destroy"),
    ScriptApiRow::Method<&TouchScreenKeyboard::Destroy>("Destroy"),
    ScriptApiRow::Method<&TouchScreenKeyboard::Finalize>("Finalize"),
};

} // namespace VelkoEngine
