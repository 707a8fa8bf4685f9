/*
 * Runs a text field: validates text, keeps it in mValue and draws it on a label. Text set by
 * callers, read from preferences or typed on the on-screen keyboard goes through set_value, which
 * stores it, redraws and then fires onChange. Selection arrives as OnSelect and opens or closes
 * the keyboard or input composition. The selection, the keyboard and the draw offset are static,
 * so fields share them and the old field must be deselected before the next is selected. Setup is
 * lazy: entry points call Init while mDoInit is set.
 */
#include "kits/ui/UIInput.h"

#include <algorithm>

#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Objects/Input/InputManager.h"
#include "Runtime/Objects/Input/OnScreenKeyboard.h"
#include "kits/ui/Localization.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIKitLog.h"
#include "kits/ui/UILabel.h"
#include "kits/ui/WexelMath.h"
#include "kits/ui/WexelTools.h"
#include "scripting-api/Application/Application.h"

namespace UI
{
UIInput* UIInput::current = nullptr;
UIInput* UIInput::selection = nullptr;
int UIInput::mDrawStart = 0;
std::unique_ptr<KeyboardOnScreen> UIInput::mKeyboard;
GameObject* UIInput::sSelectedObject = nullptr;

namespace
{
const std::string& InputComposition()
{
    // The function returns a reference, so the fallback must outlive the call.
    static const std::string none;
    InputManager* input = GetInputManagerPtr();
    return input != nullptr ? input->GetCompositionString() : none;
}

void SetCompositionMode(int mode)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetIMECompositionMode(mode);
}

// These tests cover ASCII only, so the Alphanumeric, Username and Name rules drop a letter such as
// 'é'.
bool IsLower(char16_t c)
{
    return c >= 'a' && c <= 'z';
}

bool IsUpper(char16_t c)
{
    return c >= 'A' && c <= 'Z';
}

bool IsDigit(char16_t c)
{
    return c >= '0' && c <= '9';
}
} // namespace

// The shared pointers do not own the field, so those that still name it or its object are cleared
// here. The keyboard is closed only if this field is the selection, as it may belong to another.
UIInput::~UIInput()
{
    if (selection == this)
    {
        selection = nullptr;
        mKeyboard.reset();
    }
    if (current == this)
        current = nullptr;
    if (sSelectedObject == gameObject())
        sSelectedObject = nullptr;
}

bool UIInput::UsesOnScreenKeyboard()
{
    using VelkoEngine::RuntimePlatform;
    const RuntimePlatform platform = VelkoEngine::Application::platform();
    return platform == RuntimePlatform::IPhonePlayer || platform == RuntimePlatform::Android || GetOnScreenKeyboardShell() != nullptr;
}

// Deselects before it selects: OnDeselectEvent clears selection whichever field it names, so the
// other order would wipe out the field just selected. The new object is stored before either call,
// so a handler that sets the same object again returns at once.
void UIInput::set_selectedObject(GameObject* go)
{
    if (sSelectedObject == go)
        return;
    GameObject* previous = sSelectedObject;
    sSelectedObject = go;
    if (previous != nullptr)
        for (UIBehaviour* b : UIBehaviour::On(previous))
            if (auto* field = dynamic_cast<UIInput*>(b))
                field->OnSelect(false);
    if (go != nullptr)
        for (UIBehaviour* b : UIBehaviour::On(go))
            if (auto* field = dynamic_cast<UIInput*>(b))
                field->OnSelect(true);
}

const std::string& UIInput::value()
{
    if (mDoInit)
        Init();
    return mValue;
}

void UIInput::set_value(const std::string& input)
{
    if (mDoInit)
        Init();
    mDrawStart = 0;
    const std::string v = Validate(input);
    // The keyboard is written only when its text differs from the validated one. Under Integer,
    // typed "12a" arrives with mCached "12a", becomes "12" and is sent back; a typed "12" leaves
    // the keyboard alone.
    if (isSelected() && mKeyboard != nullptr && mCached != v)
    {
        mKeyboard->SetText(v);
        mCached = v;
    }
    // An unchanged value does not fire onChange, so a handler that sets the same value again does
    // not loop. mValue is stored first because UpdateLabel reads it back.
    if (v != mValue)
    {
        mValue = v;
        // Edits to a selected field are not saved one by one; Submit saves the value.
        if (!isSelected())
            SaveToPlayerPrefs(v);
        UpdateLabel();
        ExecuteOnChange();
    }
}

void UIInput::set_defaultText(const std::string& value)
{
    if (mDoInit)
        Init();
    mDefaultText = value;
    UpdateLabel();
}

void UIInput::set_isSelected(bool value)
{
    // The UI camera keeps the selection where there is one.
    if (UICamera::list().size > 0)
    {
        // Only the selected field may clear the selection, so switching one field off cannot
        // deselect another.
        if (value)
            UICamera::set_selectedObject(gameObject());
        else if (isSelected())
            UICamera::set_selectedObject(nullptr);
        return;
    }
    if (value)
        set_selectedObject(gameObject());
    else if (isSelected())
        set_selectedObject(nullptr);
}

// The caret is fixed at the end of the value, counted in char16_t units.
int UIInput::cursorPosition()
{
    return int(ToWString(value()).size());
}

// Rebuilds the text one character at a time, so each rule sees what has been accepted so far, not
// the raw input; a result of 0 drops the character. onValidate, when set, replaces the built-in
// rules. The limit is applied last and counts accepted characters: with Integer and a limit of 3,
// "1a234" gives "123".
std::string UIInput::Validate(const std::string& val)
{
    if (val.empty())
        return std::string();
    const std::u16string in = ToWString(val);
    std::u16string out;
    out.reserve(in.size());
    for (char16_t c : in)
    {
        if (onValidate)
            c = onValidate(out, int(out.size()), c);
        else if (validation != Validation::None)
            c = Validate(out, int(out.size()), c);
        if (c != 0)
            out += c;
    }
    if (characterLimit > 0 && int(out.size()) > characterLimit)
        out.resize(size_t(characterLimit));
    return ToUTF8(out);
}

char16_t UIInput::Validate(const std::u16string& text, int pos, char16_t ch)
{
    // A disabled field takes characters unchanged, whatever its rule.
    if (validation == Validation::None || !enabled())
        return ch;
    const bool hasMinus = text.find(u'-') != std::u16string::npos;
    switch (validation)
    {
    case Validation::Integer:
        if (IsDigit(ch))
            return ch;
        // A minus passes only as the first character: "-1-2" becomes "-12".
        return ch == '-' && pos == 0 && !hasMinus ? ch : 0;
    case Validation::Float:
        if (IsDigit(ch))
            return ch;
        if (ch == '-' && pos == 0 && !hasMinus)
            return ch;
        // Only the first point passes: "1.2.3" becomes "1.23".
        return ch == '.' && text.find(u'.') == std::u16string::npos ? ch : 0;
    case Validation::Alphanumeric:
        return IsDigit(ch) || IsLower(ch) || IsUpper(ch) ? ch : 0;
    case Validation::Username:
        if (IsUpper(ch))
            return char16_t(ch - 'A' + 'a');
        return IsLower(ch) || IsDigit(ch) ? ch : 0;
    // Starts each word with a capital and lowers the rest, but keeps a capital after an
    // apostrophe: "jOHN o'Brien" becomes "John O'Brien". Empty text counts as following a space,
    // so a leading space or apostrophe is dropped. When text grows at its end, pos lies past it
    // and both neighbours clamp to the last character.
    case Validation::Name:
    {
        const int length = int(text.size());
        const char16_t last = length > 0 ? text[size_t(std::clamp(pos, 0, length - 1))] : u' ';
        const char16_t next = length > 0 ? text[size_t(std::clamp(pos + 1, 0, length - 1))] : u'\n';
        if (IsLower(ch))
            return last == ' ' ? char16_t(ch - 'a' + 'A') : ch;
        if (IsUpper(ch))
            return last != ' ' && last != '\'' ? char16_t(ch - 'A' + 'a') : ch;
        if (ch == ' ')
            return last != ' ' && last != '\'' && next != ' ' && next != '\'' ? ch : 0;
        if (ch == '\'')
            return last != ' ' && last != '\'' && next != '\'' && text.find(u'\'') == std::u16string::npos ? ch : 0;
        return 0;
    }
    default:
        return 0;
    }
}

// Takes the label's own text, colour and pivot as the field's defaults, so it must read them
// before UpdateLabel overwrites them. mDoInit is cleared first, since UpdateLabel would otherwise
// call back into Init. Without a label the flag stays set and a later call tries again.
void UIInput::Init()
{
    if (!mDoInit || label == nullptr)
        return;
    mDoInit = false;
    mDefaultText = label->text();
    mDefaultColor = label->color();
    label->set_supportEncoding(false);
    if (label->alignment() == WexelText::Alignment::Justified)
    {
        label->set_alignment(WexelText::Alignment::Left);
        UIKitWarning("Input fields using labels with justified alignment are not supported at this time");
    }
    mPivot = label->pivot();
    UpdateLabel();
}

void UIInput::SaveToPlayerPrefs(const std::string& val)
{
    if (savedAs.empty())
        return;
    const Localization::Services& prefs = Localization::services();
    // An empty value removes the saved entry. Either service may be unset, and is then skipped.
    if (val.empty())
    {
        if (prefs.deletePreference)
            prefs.deletePreference(savedAs);
    }
    else if (prefs.setPreference)
        prefs.setPreference(savedAs, val);
}

void UIInput::OnSelect(bool isSelected)
{
    if (isSelected)
        OnSelectEvent();
    else
        OnDeselectEvent();
}

void UIInput::OnSelectEvent()
{
    selection = this;
    if (mDoInit)
        Init();
    if (label == nullptr || !WexelTools::GetActive(this))
        return;
    label->set_color(activeTextColor);
    if (UsesOnScreenKeyboard())
    {
        // A password field ignores keyboardType and does not hand over the default text.
        if (inputType == InputType::Password)
            mKeyboard = std::make_unique<KeyboardOnScreen>(mValue, int(KeyboardType::Default), false, false, true, false, std::string());
        else
            mKeyboard = std::make_unique<KeyboardOnScreen>(mValue, int(keyboardType), inputType == InputType::AutoCorrect, label->multiLine(),
                                                           false, false, mDefaultText);
        // Matches the keyboard's starting text, so Update does not take it for an edit.
        mCached = mValue;
    }
    else
    {
        SetCompositionMode(1);
        const Vector3 corner = label->worldCorners()[0];
        Vector2 pos(corner.x, corner.y);
        if (Camera* cam = WexelTools::FindCameraForLayer(label->layer()))
        {
            const Vector3f p = cam->WorldToScreenPoint(Vector3f(corner.x, corner.y, corner.z));
            pos = Vector2(p.x, p.y);
        }
        // The y axis is flipped for the composition cursor: on a screen 720 high, y 100 becomes
        // 620.
        if (InputManager* input = GetInputManagerPtr())
            input->SetCompositionCursorPos(Vector2f(pos.x, ScreenSize().y - pos.y));
        mDrawStart = 0;
    }
    UpdateLabel();
}

void UIInput::OnDeselectEvent()
{
    if (mDoInit)
        Init();
    if (label != nullptr && WexelTools::GetActive(this))
    {
        if (mKeyboard != nullptr)
        {
            mKeyboard->SetActive(false);
            mKeyboard.reset();
        }
        if (mValue.empty())
        {
            label->set_text(mDefaultText);
            label->set_color(mDefaultColor);
        }
        else
            label->set_text(mValue);
        SetCompositionMode(0);
        RestoreLabelPivot();
    }
    // Cleared before the redraw, so that UpdateLabel draws the field as unselected. That call
    // settles the final text, with a password shown as asterisks.
    selection = nullptr;
    UpdateLabel();
}

void UIInput::Update()
{
    if (mKeyboard == nullptr || !isSelected())
        return;
    const std::string t = mKeyboard->GetText();
    if (t != mCached)
    {
        // Stored before set_value, which compares it with the validated text to decide whether to
        // correct the keyboard.
        mCached = t;
        set_value(t);
    }
    // Tested again because set_value runs onChange handlers, and one that deselects the field
    // drops the keyboard.
    if (mKeyboard != nullptr && mKeyboard->IsDone())
    {
        if (!mKeyboard->WasCanceled())
            Submit();
        // Dropped before deselecting, so OnDeselectEvent finds no keyboard left to close. A
        // cancelled entry skips Submit but keeps the edits already in mValue.
        mKeyboard.reset();
        set_isSelected(false);
        mCached.clear();
    }
}

void UIInput::Submit()
{
    if (!WexelTools::GetActive(this))
        return;
    const CurrentDuringRun<UIInput> running(current, this);
    if (mDoInit)
        Init();
    // Callbacks run before the save, so a value they set is the one stored.
    EventDelegate::Execute(&onSubmit);
    SaveToPlayerPrefs(mValue);
}

void UIInput::ExecuteOnChange()
{
    if (!EventDelegate::IsValid(&onChange))
        return;
    const CurrentDuringRun<UIInput> running(current, this);
    EventDelegate::Execute(&onChange);
}

// Chooses what the label shows: the default text when empty and unselected, otherwise the value,
// masked for a password, with the pending composition at the caret. A selected ClampContent label
// shows only the part from mDrawStart on, and its pivot follows the side the text is held to.
void UIInput::UpdateLabel()
{
    if (label == nullptr)
        return;
    if (mDoInit)
        Init();
    const bool selected = isSelected();
    const std::string full = value();
    const std::string& composition = InputComposition();
    const bool empty = full.empty() && composition.empty();
    label->set_color(empty && !selected ? mDefaultColor : activeTextColor);
    std::u16string shown;
    if (empty)
    {
        shown = selected ? std::u16string() : ToWString(mDefaultText);
        RestoreLabelPivot();
    }
    else
    {
        const std::u16string fullText = ToWString(full);
        shown = inputType == InputType::Password ? std::u16string(fullText.size(), u'*') : fullText;
        // The mask has one asterisk per character, so the caret index holds for masked text too.
        const int sel = selected ? std::min(int(shown.size()), cursorPosition()) : 0;
        if (selected)
            shown.insert(size_t(sel), ToWString(composition));
        if (selected && label->overflowMethod() == UILabel::Overflow::ClampContent)
        {
            const int off = label->CalculateOffsetToFit(ToUTF8(shown));
            // No offset is needed, so drawing starts at the first character again and the label's
            // own pivot returns.
            if (off == 0)
            {
                mDrawStart = 0;
                RestoreLabelPivot();
            }
            else if (sel < mDrawStart)
            {
                mDrawStart = sel;
                SetPivotToLeft();
            }
            else if (off < mDrawStart)
            {
                mDrawStart = off;
                SetPivotToLeft();
            }
            else
            {
                // Measures only the text up to the caret. If that gives 5 while mDrawStart is 0,
                // drawing moves on to index 5, the first five characters are cut below and the
                // label is held to its right side.
                const int off2 = label->CalculateOffsetToFit(ToUTF8(shown.substr(0, size_t(sel))));
                if (off2 > mDrawStart)
                {
                    mDrawStart = off2;
                    SetPivotToRight();
                }
            }
            // The start is capped at the text's length, since substr throws when it begins beyond
            // the end.
            if (mDrawStart != 0)
                shown = shown.substr(std::min(size_t(mDrawStart), shown.size()));
        }
        else
        {
            mDrawStart = 0;
            RestoreLabelPivot();
        }
    }
    label->set_text(ToUTF8(shown));
}

// Only the horizontal part changes. The vertical part comes from mPivot, the pivot saved by Init,
// so repeated switches do not drift.
void UIInput::SetPivotToLeft()
{
    const Vector2 po = WexelMath::GetPivotOffset(mPivot);
    label->set_pivot(WexelMath::GetPivot(Vector2(0, po.y)));
}

void UIInput::SetPivotToRight()
{
    const Vector2 po = WexelMath::GetPivotOffset(mPivot);
    label->set_pivot(WexelMath::GetPivot(Vector2(1, po.y)));
}

void UIInput::RestoreLabelPivot()
{
    if (label != nullptr && label->pivot() != mPivot)
        label->set_pivot(mPivot);
}

void UIInput::Start()
{
    // A value already present wins over the saved preference, which is read only when the field
    // starts empty.
    if (mValue.empty())
    {
        if (!savedAs.empty() && Localization::HasPreference(savedAs))
            set_value(Localization::services().getPreference(savedAs, std::string()));
        return;
    }
    std::string v = mValue;
    // Turns a typed backslash and n into a real line break: the four characters a, \, n, b become
    // three. The search resumes after the inserted break.
    for (size_t at = v.find("\\n"); at != std::string::npos; at = v.find("\\n", at + 1))
        v.replace(at, 2, "\n");
    set_value(v);
}

namespace
{
const ClassAttributes<UIInput> s_UIInputClassAttributes{VelkoEngine::ComponentMenu("Wexel/UI/Input Field")};
} // namespace
} // namespace UI
