#pragma once

#include <string>
#include <vector>

#include "kits/ui/BetterList.h"
#include "kits/ui/UIProgressBar.h"
#include "kits/ui/UIToggledComponents.h"
#include "kits/ui/UIToggledObjects.h"
#include "kits/ui/UISavedOption.h"
#include "kits/ui/UISoundVolume.h"

class Animation;

namespace UI
{
class UISprite;
class UIWidget;

// A check box, or a radio button when it shares a non-zero group with
// others: a click flips it, its sprite fades to show the state, and its
// change delegates run.
class UIToggle : public UIWidgetContainer, public UIEventReceiver
{
public:
    // Every enabled toggle.
    static BetterList<UIToggle*>& list();
    // The toggle whose change is announced; null at other times.
    static UIToggle* current;

    int group = 0;
    UIWidget* activeSprite = nullptr;
    Animation* activeAnimation = nullptr;
    bool startsActive = false;
    bool instantTween = false;
    bool optionCanBeNone = false;
    EventDelegate::List onChange;
    // Older versions' check mark and animation, kept with the data; nothing
    // reads them.
    UISprite* checkSprite = nullptr;
    Animation* checkAnimation = nullptr;
    // Older versions' notification: a message with the state.
    GameObject* eventReceiver = nullptr;
    std::string functionName = "OnActivate";
    bool startsChecked = false;

    bool value() const { return mIsActive; }
    void set_value(bool v);
    [[deprecated("Use 'value' instead")]] bool isChecked() const { return value(); }
    [[deprecated("Use 'value' instead")]] void set_isChecked(bool v) { set_value(v); }
    void Set(bool state);
    static UIToggle* GetActiveToggle(int group);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnClick();
    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override;

private:
    bool mIsActive = true;
    bool mStarted = false;
};

} // namespace UI
