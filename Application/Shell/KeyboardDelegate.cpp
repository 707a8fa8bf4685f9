#include "Application/Shell/KeyboardDelegate.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "Application/Shell/PendingAppEvents.h"
#include "Runtime/Objects/Input/OnScreenKeyboard.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"
#include "Runtime/Objects/Input/TouchInput.h"

namespace
{
std::unique_ptr<KeyboardDelegate> s_Instance;
bool s_HideInput = false;
bool s_HideInputPending = false;

// The toolbar's height above the keyboard, and what the field leaves for Done
// and Cancel.
const float kToolbarHeight = 48.0f;

void RemoveLastCharacter(std::string& text)
{
    if (text.empty())
        return;
    size_t at = text.size() - 1;
    // Step back over UTF-8 continuation bytes.
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        --at;
    text.erase(at);
}
} // namespace

KeyboardDelegate::KeyboardDelegate() : m_ToolbarView(std::make_shared<TouchView>())
{
    // The toolbar's first frame, hidden until a keyboard opens.
    *m_ToolbarView = TouchView{0.0f, 160.0f, 320.0f, 64.0f};
    SetViewTouchPolicy(m_ToolbarView, kViewTouchIgnore);
}

KeyboardDelegate::~KeyboardDelegate()
{
    ClearViewTouchPolicy(m_ToolbarView.get());
}

void KeyboardDelegate::Initialize()
{
    if (s_Instance != nullptr)
    {
        std::fprintf(stderr, "[KeyboardDelegate Initialize] called after creating keyboard\n");
        std::abort();
    }
    s_Instance = std::make_unique<KeyboardDelegate>();
}

KeyboardDelegate& KeyboardDelegate::Instance()
{
    if (s_Instance == nullptr)
        s_Instance = std::make_unique<KeyboardDelegate>();
    return *s_Instance;
}

KeyboardDelegate* KeyboardDelegate::InstanceIfCreated()
{
    return s_Instance.get();
}

void KeyboardDelegate::Destroy()
{
    s_Instance.reset();
    s_HideInput = false;
    s_HideInputPending = false;
}

void KeyboardDelegate::SetKeyboardParams(const KeyboardParams& params)
{
    if (m_Active)
        Hide();
    m_InitialText = params.text != nullptr ? params.text : "";
    m_Multiline = params.multiline;
    m_Secure = params.secure;
    m_KeyboardType = params.keyboardType;
    if (m_Multiline)
        m_ViewText = m_InitialText;
    else
    {
        m_Placeholder = params.placeholder;
        m_FieldText = m_InitialText;
    }
    ShouldHideInput(s_HideInput);
    m_Done = false;
    m_Canceled = false;
    m_Active = true;
}

void KeyboardDelegate::Show()
{
    ShowUI();
}

void KeyboardDelegate::Hide()
{
    HideUI();
    m_Done = true;
}

void KeyboardDelegate::ShowUI()
{
    m_EditViewHidden = true;
    m_EditViewInGameView = true;
    m_FirstResponder = true;
}

void KeyboardDelegate::HideUI()
{
    m_FirstResponder = false;
    m_EditViewInGameView = false;
    m_EditViewHidden = true;
}

void KeyboardDelegate::TextInputCancel()
{
    m_Canceled = true;
    Hide();
}

void KeyboardDelegate::SystemHideKeyboard()
{
    m_Active = m_FirstResponder;
    m_EditViewHidden = true;
    m_Area = KeyboardRect();
}

void KeyboardDelegate::ShouldHideInput(bool hide)
{
    // Keyboards without a return key keep their field: there is no other way
    // to finish them.
    const bool hasReturnKey = m_KeyboardType == kKeyboardDefault || m_KeyboardType == kKeyboardASCIICapable ||
                              m_KeyboardType == kKeyboardNumbersAndPunctuation || m_KeyboardType == kKeyboardURL ||
                              m_KeyboardType == kKeyboardEmailAddress;
    m_InputHidden = hide && hasReturnKey;
}

void KeyboardDelegate::UpdateInputHidden()
{
    if (s_HideInputPending)
    {
        ShouldHideInput(s_HideInput);
        s_HideInputPending = false;
    }
    m_ReturnKeyType = m_InputHidden ? 9 : 0;
    m_EditViewHidden = m_InputHidden;
}

void KeyboardDelegate::PositionInput(const KeyboardRect& frame, float x, float y)
{
    if (m_Multiline)
    {
        const float height = GetScreenManager().GetDPI() > 300.0f ? 75.0f : 100.0f;
        m_EditViewFrame = {0.0f, y - kToolbarHeight, frame.width, height};
    }
    else
    {
        // No status bar on this platform.
        m_EditViewFrame = {0.0f, y - kToolbarHeight, frame.width, kToolbarHeight};
        m_TextFieldWidth = frame.width - 54.0f - 100.0f;
        *m_ToolbarView = TouchView{m_EditViewFrame.x, m_EditViewFrame.y, m_EditViewFrame.width, m_EditViewFrame.height};
    }
    m_Area = {x, y, frame.width, frame.height};
    UpdateInputHidden();
}

KeyboardRect KeyboardDelegate::QueryArea() const
{
    if (m_EditViewHidden)
        return m_Area;
    const float left = std::min(m_Area.x, m_EditViewFrame.x);
    const float top = std::min(m_Area.y, m_EditViewFrame.y);
    const float right = std::max(m_Area.x + m_Area.width, m_EditViewFrame.x + m_EditViewFrame.width);
    const float bottom = std::max(m_Area.y + m_Area.height, m_EditViewFrame.y + m_EditViewFrame.height);
    return {left, top, right - left, bottom - top};
}

std::string KeyboardDelegate::GetText() const
{
    if (m_Canceled)
        return m_InitialText;
    return m_Multiline ? m_ViewText : m_FieldText;
}

void KeyboardDelegate::SetText(const std::string& text)
{
    (m_Multiline ? m_ViewText : m_FieldText) = text;
}

void KeyboardDelegate::KeyboardDidShow(const KeyboardRect& frame)
{
    PositionInput(frame, frame.x, frame.y);
    m_Active = true;
}

void KeyboardDelegate::KeyboardDidChangeFrame(const KeyboardRect& frame, float gameViewHeight)
{
    m_Active = true;
    if (frame.y >= gameViewHeight)
        SystemHideKeyboard();
    else
        PositionInput(frame, frame.x, frame.y);
}

void KeyboardDelegate::InsertText(const std::string& utf8)
{
    if (m_FirstResponder)
        (m_Multiline ? m_ViewText : m_FieldText) += utf8;
}

void KeyboardDelegate::DeleteBackward()
{
    if (m_FirstResponder)
        RemoveLastCharacter(m_Multiline ? m_ViewText : m_FieldText);
}

void KeyboardDelegate::StartReorientation()
{
    KeyboardDelegate* keyboard = InstanceIfCreated();
    if (keyboard != nullptr && keyboard->m_Active)
    {
        keyboard->HideUI();
        keyboard->m_Rotating = true;
    }
}

void KeyboardDelegate::FinishReorientation()
{
    KeyboardDelegate* keyboard = InstanceIfCreated();
    if (keyboard != nullptr && keyboard->m_Rotating)
    {
        keyboard->ShowUI();
        keyboard->m_Rotating = false;
    }
}

void KeyboardDelegate::SetHideInput(bool hide)
{
    s_HideInput = hide;
    s_HideInputPending = true;
    KeyboardDelegate* keyboard = InstanceIfCreated();
    if (keyboard != nullptr && keyboard->m_Active)
        keyboard->UpdateInputHidden();
}

void ShellKeyboardOpen(const KeyboardParams& params)
{
    KeyboardDelegate::Instance().SetKeyboardParams(params);
    SetPendingAppEvent(kPendingKeyboardShow);
}

void ShellKeyboardShow()
{
    KeyboardDelegate& keyboard = KeyboardDelegate::Instance();
    keyboard.Show();
    const std::shared_ptr<const TouchView>& view = GetTouchGameView();
    const float width = view != nullptr ? view->width : 0.0f;
    const float height = view != nullptr ? view->height : 0.0f;
    keyboard.KeyboardDidShow({0.0f, height, width, 0.0f});
}

void ShellKeyboardHide()
{
    if (KeyboardDelegate* keyboard = KeyboardDelegate::InstanceIfCreated())
        keyboard->Hide();
}

namespace
{
// Queries before the delegate exists answer as a closed keyboard.
template <class Query> auto AskKeyboard(Query query, decltype(query(std::declval<KeyboardDelegate&>())) fallback)
{
    KeyboardDelegate* keyboard = KeyboardDelegate::InstanceIfCreated();
    return keyboard != nullptr ? query(*keyboard) : fallback;
}

void OpenFromEngine(int type, bool autocorrection, bool multiline, bool secure, bool alert, const char* text, const char* placeholder)
{
    KeyboardParams params;
    params.text = text;
    params.placeholder = placeholder != nullptr ? placeholder : "";
    params.keyboardType = type;
    params.autocorrectionType = autocorrection ? 0 : 1;
    params.keyboardAppearance = alert ? 1 : 0;
    params.multiline = multiline;
    params.secure = secure;
    ShellKeyboardOpen(params);
}

void ShowFromEngine()
{
    if (KeyboardDelegate* keyboard = KeyboardDelegate::InstanceIfCreated())
        keyboard->Show();
}

void SetTextFromEngine(const std::string& text)
{
    if (KeyboardDelegate* keyboard = KeyboardDelegate::InstanceIfCreated())
        keyboard->SetText(text);
}

const OnScreenKeyboardShell kShellKeyboard = {
    &OpenFromEngine,
    &ShowFromEngine,
    &ShellKeyboardHide,
    &SetTextFromEngine,
    [] { return AskKeyboard([](KeyboardDelegate& k) { return k.GetText(); }, std::string()); },
    [] { return AskKeyboard([](KeyboardDelegate& k) { return k.IsActive(); }, false); },
    [] { return AskKeyboard([](KeyboardDelegate& k) { return k.IsDone(); }, false); },
    [] { return AskKeyboard([](KeyboardDelegate& k) { return k.IsCanceled(); }, false); },
    &KeyboardDelegate::SetHideInput,
};
} // namespace

const OnScreenKeyboardShell& GetShellOnScreenKeyboard()
{
    return kShellKeyboard;
}
