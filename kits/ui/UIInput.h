#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kits/ui/EventDelegate.h"
#include "kits/ui/UIBehaviour.h"
#include "kits/ui/UICamera.h"
#include "scripting-api/Input/TouchScreenKeyboard.h"

class KeyboardOnScreen;

namespace UI
{
class UILabel;

// Turns a label into an editable text field: selected, it takes the
// keyboard's text each frame, validated and limited, shown in the label
// (scrolled so the cursor at the end stays in view); unselected and empty,
// it shows a default text. Changes and submissions run delegate lists.
class UIInput : public UIBehaviour, public UIEventReceiver
{
public:
    enum class InputType : int32_t
    {
        Standard = 0,
        AutoCorrect = 1,
        Password = 2,
    };
    enum class Validation : int32_t
    {
        None = 0,
        Integer = 1,
        Float = 2,
        Alphanumeric = 3,
        Username = 4,
        Name = 5,
    };
    // The engine's on-screen keyboard layouts, passed on unchanged.
    using KeyboardType = VelkoEngine::TouchScreenKeyboardType;
    // (accepted text, index, character) → the character to add, or 0.
    using OnValidate = std::function<char16_t(const std::u16string& text, int charIndex, char16_t addedChar)>;

    UILabel* label = nullptr;
    InputType inputType = InputType::Standard;
    KeyboardType keyboardType = KeyboardType::Default;
    Validation validation = Validation::None;
    int characterLimit = 0;
    std::string savedAs;
    GameObject* selectOnTab = nullptr;
    Color activeTextColor = Color::white();
    Color caretColor = Color(1, 1, 1, 0.8f);
    Color selectionColor = Color(1, 223.0f / 255.0f, 141.0f / 255.0f, 0.5f);
    EventDelegate::List onSubmit;
    EventDelegate::List onChange;
    OnValidate onValidate;
    std::string mValue;

    static UIInput* current;
    static UIInput* selection;

    ~UIInput() override;

    const std::string& value();
    void set_value(const std::string& value);
    const std::string& text() { return value(); }
    void set_text(const std::string& v) { set_value(v); }
    const std::string& defaultText() const { return mDefaultText; }
    void set_defaultText(const std::string& value);
    bool isSelected() const { return selection == this; }
    void set_isSelected(bool value);
    int cursorPosition();
    int selectionStart() { return cursorPosition(); }
    int selectionEnd() { return cursorPosition(); }
    std::string Validate(const std::string& val);
    void Submit();
    void UpdateLabel();
    virtual void OnSelect(bool isSelected);
    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override
    {
        if (name == "OnSelect" && std::holds_alternative<bool>(arg))
            OnSelect(std::get<bool>(arg));
    }

    void Start() override;
    void Update() override;

    // The object selected for keyboard input, as the kit's UI camera keeps
    // it: selecting another tells the old field and the new one.
    static GameObject* selectedObject() { return sSelectedObject; }
    static void set_selectedObject(GameObject* go);
    // Whether fields take their text from an on-screen keyboard (the phone
    // platforms, and wherever the shell offers one) rather than only the
    // input method's composition.
    static bool UsesOnScreenKeyboard();

protected:
    char16_t Validate(const std::u16string& text, int pos, char16_t ch);
    void Init();
    void SaveToPlayerPrefs(const std::string& val);
    void OnSelectEvent();
    void OnDeselectEvent();
    void SetPivotToLeft();
    void SetPivotToRight();
    void RestoreLabelPivot();
    void ExecuteOnChange();

private:
    std::string mDefaultText;
    Color mDefaultColor = Color::white();
    bool mDoInit = true;
    Pivot mPivot = Pivot::Left;
    std::string mCached;

    static int mDrawStart;
    static std::unique_ptr<KeyboardOnScreen> mKeyboard;
    static GameObject* sSelectedObject;
};
} // namespace UI
