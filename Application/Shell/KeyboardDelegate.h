#pragma once

#include <memory>
#include <string>

struct TouchView;

// The on-screen keyboard as the shell shows it: a one-line field in a toolbar
// above the keyboard (Done, Cancel) or a multi-line text view. Scripts poll
// its text and its active, done and cancelled states each frame. On this
// platform typed text comes from the window's text input and the keyboard
// has no height of its own. Main thread only.

// Script TouchScreenKeyboardType values.
enum KeyboardType
{
    kKeyboardDefault = 0,
    kKeyboardASCIICapable = 1,
    kKeyboardNumbersAndPunctuation = 2,
    kKeyboardURL = 3,
    kKeyboardNumberPad = 4,
    kKeyboardPhonePad = 5,
    kKeyboardNamePhonePad = 6,
    kKeyboardEmailAddress = 7,
};

struct KeyboardParams
{
    // Null text opens with an empty one.
    const char* text = nullptr;
    std::string placeholder;
    long keyboardType = kKeyboardDefault;
    // 0 the default autocorrection, 1 none.
    long autocorrectionType = 0;
    // 0 default, 1 alert.
    long keyboardAppearance = 0;
    bool multiline = false;
    bool secure = false;
};

struct KeyboardRect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool operator==(const KeyboardRect&) const = default;
};

class KeyboardDelegate
{
public:
    // The toolbar's view is registered with the touch input so that touches
    // on it never reach the game.
    KeyboardDelegate();
    ~KeyboardDelegate();
    KeyboardDelegate(const KeyboardDelegate&) = delete;
    KeyboardDelegate& operator=(const KeyboardDelegate&) = delete;

    // Creates the instance; a second call is a programming error.
    static void Initialize();
    // The instance, created on first use.
    static KeyboardDelegate& Instance();
    // Null before the instance exists.
    static KeyboardDelegate* InstanceIfCreated();
    // Drops the instance (tests).
    static void Destroy();

    // Opening: hides an open keyboard first, takes the parameters, resets done
    // and cancelled, becomes active.
    void SetKeyboardParams(const KeyboardParams& params);
    void Show();
    void Hide();
    void ShowUI();
    void HideUI();
    // The keyboard went away without Done or Cancel.
    void SystemHideKeyboard();
    void UpdateInputHidden();
    void ShouldHideInput(bool hide);
    // The keyboard's frame in game-view points and its origin.
    void PositionInput(const KeyboardRect& frame, float x, float y);
    // The keyboard's area, with the edit view when it shows.
    KeyboardRect QueryArea() const;
    std::string GetText() const;
    void SetText(const std::string& text);
    bool IsActive() const { return m_Active; }
    bool IsDone() const { return m_Done; }
    bool IsCanceled() const { return m_Canceled; }

    // --- Platform events ---
    void KeyboardDidShow(const KeyboardRect& frame);
    void KeyboardDidChangeFrame(const KeyboardRect& frame, float gameViewHeight);
    void KeyboardWillHide() { SystemHideKeyboard(); }
    // Return in the one-line field and Done both finish; Cancel keeps the text
    // given at open.
    void TextFieldShouldReturn() { Hide(); }
    void TextInputDone() { Hide(); }
    void TextInputCancel();
    // Typed text and the backspace key, while the input has the focus.
    void InsertText(const std::string& utf8);
    void DeleteBackward();
    bool HasInputFocus() const { return m_FirstResponder; }

    // Around a rotation the field hides and comes back.
    static void StartReorientation();
    static void FinishReorientation();

    // The process-wide hide-input switch scripts set at any time; applied at
    // once while a keyboard is active, else when one opens.
    static void SetHideInput(bool hide);

    // --- What the views show (tests, the window back-end) ---
    bool IsEditViewHidden() const { return m_EditViewHidden; }
    bool IsEditViewShown() const { return m_EditViewInGameView && !m_EditViewHidden; }
    const KeyboardRect& GetEditViewFrame() const { return m_EditViewFrame; }
    float GetTextFieldWidth() const { return m_TextFieldWidth; }
    // 9 (Done) while the input is hidden, else 0 (default).
    int GetReturnKeyType() const { return m_ReturnKeyType; }
    bool IsMultiline() const { return m_Multiline; }
    bool IsSecure() const { return m_Secure; }
    const std::string& GetPlaceholder() const { return m_Placeholder; }
    // What the field or the text view holds now (a cancel aside).
    const std::string& GetShownText() const { return m_Multiline ? m_ViewText : m_FieldText; }
    // The toolbar's view, its frame the edit view's while one line shows.
    const std::shared_ptr<TouchView>& GetToolbarView() const { return m_ToolbarView; }

private:
    std::string m_FieldText;
    std::string m_ViewText;
    std::string m_InitialText;
    std::string m_Placeholder;
    long m_KeyboardType = kKeyboardDefault;
    KeyboardRect m_Area;
    KeyboardRect m_EditViewFrame;
    float m_TextFieldWidth = 120.0f;
    int m_ReturnKeyType = 0;
    std::shared_ptr<TouchView> m_ToolbarView;
    bool m_Multiline = false;
    bool m_Secure = false;
    bool m_InputHidden = false;
    bool m_Active = false;
    bool m_Done = false;
    bool m_Canceled = false;
    bool m_Rotating = false;
    bool m_EditViewHidden = true;
    bool m_EditViewInGameView = false;
    bool m_FirstResponder = false;
};

// --- The engine's entry points ---
// Opens a keyboard; it shows before the next frame (the pending show).
void ShellKeyboardOpen(const KeyboardParams& params);
// The pending show: the field appears above a keyboard at the bottom of the
// game view (this platform's keyboard takes no room).
void ShellKeyboardShow();
// A loaded level closes the keyboard.
void ShellKeyboardHide();
// The engine's keyboard entry points over this delegate (installed by
// InstallShellServices).
struct OnScreenKeyboardShell;
const OnScreenKeyboardShell& GetShellOnScreenKeyboard();
