#pragma once

#include <string>

// The engine's side of the on-screen keyboard: one native object per script
// keyboard, and the shell's keyboard reached through the entry points the
// shell installs. Without them every query answers empty or false. Main
// thread only.
struct OnScreenKeyboardShell
{
    // Opens a keyboard; it shows before the next frame. `text` may be null.
    void (*open)(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert, const char* text, const char* placeholder);
    void (*show)();
    void (*hide)();
    void (*setText)(const std::string& text);
    std::string (*getText)();
    bool (*active)();
    bool (*done)();
    bool (*canceled)();
    void (*setHideInput)(bool hide);
};
// Fills the hook "OnScreenKeyboardShell" (the shell); `shell` must outlive
// it, null empties it.
void SetOnScreenKeyboardShell(const OnScreenKeyboardShell* shell);
const OnScreenKeyboardShell* GetOnScreenKeyboardShell();

class KeyboardOnScreen
{
public:
    // Stores the settings and opens the shell's keyboard.
    KeyboardOnScreen(const std::string& text, int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                     const std::string& placeholder);

    std::string GetText() const;
    void SetText(const std::string& text);
    bool IsActive() const;
    // True shows, false hides.
    void SetActive(bool active);
    bool IsDone() const;
    bool WasCanceled() const;
    static void SetHideInput(bool hide);

    int GetKeyboardType() const { return m_KeyboardType; }
    const std::string& GetPlaceholder() const { return m_Placeholder; }
    bool IsAlert() const { return m_Alert; }

private:
    int m_KeyboardType;
    std::string m_Placeholder;
    bool m_Autocorrection;
    bool m_Multiline;
    bool m_Secure;
    bool m_Alert;
};
