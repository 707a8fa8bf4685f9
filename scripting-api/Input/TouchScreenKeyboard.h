#pragma once

#include <cstdint>

#include "Platform/Trellis/TrellisObject.h"
#include "Platform/Trellis/TrellisRuntime.h"

struct InternalCallTable;

namespace VelkoEngine
{
enum class TouchScreenKeyboardType : int32_t
{
    Default = 0,
    ASCIICapable = 1,
    NumbersAndPunctuation = 2,
    URL = 3,
    NumberPad = 4,
    PhonePad = 5,
    NamePhonePad = 6,
    EmailAddress = 7,
};

struct TouchScreenKeyboard_InternalConstructorHelperArguments
{
    uint32_t keyboardType;
    uint32_t autocorrection;
    uint32_t multiline;
    uint32_t secure;
    uint32_t alert;
};

// A script's on-screen keyboard; the object owns its native keyboard until
// Destroy or its finaliser. Destroying it leaves the keyboard on screen;
// without its native keyboard the object answers empty text and false and
// ignores setters.
struct TouchScreenKeyboard : Trellis::ScriptObject
{
    void* m_Ptr;

    static TouchScreenKeyboard* Open(Trellis::ScriptString* text, TouchScreenKeyboardType type, bool autocorrection, bool multiline,
                                     bool secure, bool alert, Trellis::ScriptString* placeholder);
    // Without a placeholder; without alert style either.
    static TouchScreenKeyboard* Open(Trellis::ScriptString* text, TouchScreenKeyboardType type, bool autocorrection, bool multiline,
                                     bool secure, bool alert)
    {
        return Open(text, type, autocorrection, multiline, secure, alert, Trellis::NewString(""));
    }
    static TouchScreenKeyboard* Open(Trellis::ScriptString* text, TouchScreenKeyboardType type, bool autocorrection, bool multiline,
                                     bool secure)
    {
        return Open(text, type, autocorrection, multiline, secure, false);
    }
    Trellis::ScriptString* text();
    void set_text(Trellis::ScriptString* text);
    static void set_hideInput(bool hide);
    bool active();
    void set_active(bool active);
    bool done();
    bool wasCanceled();
    // Releases the native keyboard once; the on-screen keyboard stays.
    void Destroy();
    void Finalize() { Destroy(); }
    // What the script constructor calls: makes the native keyboard.
    void InternalConstructorHelper(const TouchScreenKeyboard_InternalConstructorHelperArguments& arguments, Trellis::ScriptString* text,
                                   Trellis::ScriptString* placeholder);
};

// The class's internal calls.
InternalCallTable GetTouchScreenKeyboardInternalCalls();
} // namespace VelkoEngine
