/*
 * Forwards script keyboard calls to the function table held in a hook. The table has to be
 * installed before a keyboard is constructed, since opening happens in the constructor and is not
 * retried. Text and visibility live behind the table and not in the object, so several
 * KeyboardOnScreen objects read and change the same keyboard.
 */
#include "Runtime/Objects/Input/OnScreenKeyboard.h"

#include "Core/Misc/Hook.h"

namespace
{
Hook<const OnScreenKeyboardShell*> s_OnScreenKeyboardShell("OnScreenKeyboardShell");
} // namespace

void SetOnScreenKeyboardShell(const OnScreenKeyboardShell* shell)
{
    s_OnScreenKeyboardShell.Fill(shell);
}

const OnScreenKeyboardShell* GetOnScreenKeyboardShell()
{
    return s_OnScreenKeyboardShell.Get();
}

KeyboardOnScreen::KeyboardOnScreen(const std::string& text, int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                                   const std::string& placeholder)
    : m_KeyboardType(keyboardType), m_Placeholder(placeholder), m_Autocorrection(autocorrection), m_Multiline(multiline), m_Secure(secure),
      m_Alert(alert)
{
    // The settings are stored even with no shell, but the initial text is not kept. The text
    // pointer belongs to the caller's string, so a shell that needs it after the call has to copy
    // it.
    if (s_OnScreenKeyboardShell)
        s_OnScreenKeyboardShell.Get()->open(m_KeyboardType, m_Autocorrection, m_Multiline, m_Secure, m_Alert, text.c_str(),
                                            m_Placeholder.c_str());
}

std::string KeyboardOnScreen::GetText() const
{
    return s_OnScreenKeyboardShell ? s_OnScreenKeyboardShell.Get()->getText() : std::string();
}

void KeyboardOnScreen::SetText(const std::string& text)
{
    if (s_OnScreenKeyboardShell)
        s_OnScreenKeyboardShell.Get()->setText(text);
}

bool KeyboardOnScreen::IsActive() const
{
    return s_OnScreenKeyboardShell && s_OnScreenKeyboardShell.Get()->active();
}

void KeyboardOnScreen::SetActive(bool active)
{
    // Picks one of the two entry points first, then calls it through the trailing parentheses.
    if (s_OnScreenKeyboardShell)
        (active ? s_OnScreenKeyboardShell.Get()->show : s_OnScreenKeyboardShell.Get()->hide)();
}

bool KeyboardOnScreen::IsDone() const
{
    return s_OnScreenKeyboardShell && s_OnScreenKeyboardShell.Get()->done();
}

bool KeyboardOnScreen::WasCanceled() const
{
    return s_OnScreenKeyboardShell && s_OnScreenKeyboardShell.Get()->canceled();
}

void KeyboardOnScreen::SetHideInput(bool hide)
{
    if (s_OnScreenKeyboardShell)
        s_OnScreenKeyboardShell.Get()->setHideInput(hide);
}
