#include "Runtime/Input/OnScreenKeyboard.h"

namespace
{
const OnScreenKeyboardShell* s_Shell = nullptr;
} // namespace

void SetOnScreenKeyboardShell(const OnScreenKeyboardShell* shell)
{
    s_Shell = shell;
}

const OnScreenKeyboardShell* GetOnScreenKeyboardShell()
{
    return s_Shell;
}

KeyboardOnScreen::KeyboardOnScreen(const std::string& text, int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                                   const std::string& placeholder)
    : m_KeyboardType(keyboardType), m_Placeholder(placeholder), m_Autocorrection(autocorrection), m_Multiline(multiline), m_Secure(secure),
      m_Alert(alert)
{
    if (s_Shell != nullptr)
        s_Shell->open(m_KeyboardType, m_Autocorrection, m_Multiline, m_Secure, m_Alert, text.c_str(), m_Placeholder.c_str());
}

std::string KeyboardOnScreen::GetText() const
{
    return s_Shell != nullptr ? s_Shell->getText() : std::string();
}

void KeyboardOnScreen::SetText(const std::string& text)
{
    if (s_Shell != nullptr)
        s_Shell->setText(text);
}

bool KeyboardOnScreen::IsActive() const
{
    return s_Shell != nullptr && s_Shell->active();
}

void KeyboardOnScreen::SetActive(bool active)
{
    if (s_Shell != nullptr)
        (active ? s_Shell->show : s_Shell->hide)();
}

bool KeyboardOnScreen::IsDone() const
{
    return s_Shell != nullptr && s_Shell->done();
}

bool KeyboardOnScreen::WasCanceled() const
{
    return s_Shell != nullptr && s_Shell->canceled();
}

void KeyboardOnScreen::SetHideInput(bool hide)
{
    if (s_Shell != nullptr)
        s_Shell->setHideInput(hide);
}
