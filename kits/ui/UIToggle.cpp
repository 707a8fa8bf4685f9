#include "kits/ui/UIToggle.h"

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "kits/ui/UIActiveAnimation.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIPlayTween.h"
#include "kits/ui/UIPopupList.h"
#include "kits/ui/UIProgressBar.h"
#include "kits/ui/UITweener.h"
#include "kits/ui/UIWidget.h"
#include "kits/ui/WexelTools.h"
#include "scripting-api/Application/PlayerPrefs.h"

namespace UI
{
UIToggle* UIToggle::current = nullptr;

namespace
{
Trellis::ScriptString* Text(const std::string& s)
{
    return Trellis::NewString(s.c_str());
}

// Legacy single target: into the matching list when both are empty.
template <class T> void UpgradeTarget(T*& target, bool inverse, std::vector<T*>& activate, std::vector<T*>& deactivate)
{
    if (target == nullptr)
        return;
    if (activate.empty() && deactivate.empty())
        (inverse ? deactivate : activate).push_back(target);
    else
        target = nullptr;
}

const bool sToggleMethods = [] {
    EventDelegate::RegisterMethod<UIToggledComponents>("Toggle", &UIToggledComponents::Toggle);
    EventDelegate::RegisterMethod<UIToggledObjects>("Toggle", &UIToggledObjects::Toggle);
    EventDelegate::RegisterMethod<UISavedOption>("SaveSelection", &UISavedOption::SaveSelection);
    EventDelegate::RegisterMethod<UISavedOption>("SaveState", &UISavedOption::SaveState);
    EventDelegate::RegisterMethod<UISoundVolume>("OnChange", &UISoundVolume::OnChange);
    return true;
}();
} // namespace

BetterList<UIToggle*>& UIToggle::list()
{
    static BetterList<UIToggle*> toggles;
    return toggles;
}

void UIToggle::set_value(bool v)
{
    // The one that is on in a group goes off only when another comes on.
    if (group != 0 && !v && !optionCanBeNone && mStarted)
        return;
    Set(v);
}

UIToggle* UIToggle::GetActiveToggle(int groupNumber)
{
    BetterList<UIToggle*>& toggles = list();
    for (int i = 0; i < toggles.size; ++i)
        if (UIToggle* t = toggles[i]; t != nullptr && t->group == groupNumber && t->mIsActive)
            return t;
    return nullptr;
}

void UIToggle::OnEnable()
{
    list().Add(this);
}

void UIToggle::OnDisable()
{
    list().Remove(this);
}

void UIToggle::Start()
{
    if (startsChecked)
    {
        startsChecked = false;
        startsActive = true;
    }
    mIsActive = !startsActive;
    mStarted = true;
    Set(startsActive);
}

void UIToggle::Set(bool state)
{
    if (!mStarted)
    {
        mIsActive = state;
        startsActive = state;
        if (activeSprite != nullptr)
            activeSprite->set_alpha(state ? 1.0f : 0.0f);
        return;
    }
    if (state == mIsActive)
        return;
    if (state && group != 0)
    {
        BetterList<UIToggle*>& toggles = list();
        for (int i = 0, n = toggles.size; i < n;)
        {
            UIToggle* t = toggles[i];
            if (t != this && t->group == group)
                t->Set(false);
            if (toggles.size != n)
            {
                n = toggles.size;
                i = 0;
            }
            else
                ++i;
        }
    }
    mIsActive = state;
    if (activeSprite != nullptr)
    {
        if (instantTween)
            activeSprite->set_alpha(state ? 1.0f : 0.0f);
        else
            TweenAlpha::Begin(*activeSprite->gameObject(), 0.15f, state ? 1.0f : 0.0f);
    }
    {
        const CurrentDuringRun<UIToggle> running(current, this);
        if (EventDelegate::IsValid(&onChange))
            EventDelegate::Execute(&onChange);
        else if (eventReceiver != nullptr && !functionName.empty())
            SendUIMessage(eventReceiver, functionName, mIsActive);
    }
    if (activeAnimation != nullptr)
        ActiveAnimation::Play(activeAnimation, state ? AnimationOrTween::Direction::Forward : AnimationOrTween::Direction::Reverse);
}

void UIToggle::OnClick()
{
    if (enabled())
        set_value(!value());
}

void UIToggle::OnUIEvent(const std::string& name, const UIEventArgument&)
{
    if (name == "OnClick")
        OnClick();
}

// ---- Toggled components and objects -----------------------------------------------

void UIToggledComponents::Awake()
{
    UpgradeTarget(target, inverse, activate, deactivate);
    if (UIToggle* toggle = UIBehaviour::Get<UIToggle>(gameObject()))
        EventDelegate::Add(&toggle->onChange, EventDelegate(this, "Toggle"));
}

void UIToggledComponents::Toggle()
{
    if (!enabled() || UIToggle::current == nullptr)
        return;
    const bool on = UIToggle::current->value();
    for (UIBehaviour* b : activate)
        if (b != nullptr)
            b->set_enabled(on);
    for (UIBehaviour* b : deactivate)
        if (b != nullptr)
            b->set_enabled(!on);
}

void UIToggledObjects::Awake()
{
    UpgradeTarget(target, inverse, activate, deactivate);
    if (UIToggle* toggle = UIBehaviour::Get<UIToggle>(gameObject()))
        EventDelegate::Add(&toggle->onChange, EventDelegate(this, "Toggle"));
}

void UIToggledObjects::Toggle()
{
    if (UIToggle::current == nullptr)
        return;
    const bool on = UIToggle::current->value();
    if (!enabled())
        return;
    for (GameObject* go : activate)
        Set(go, on);
    for (GameObject* go : deactivate)
        Set(go, !on);
}

void UIToggledObjects::Set(GameObject* go, bool state)
{
    if (go != nullptr)
        WexelTools::SetActive(go, state);
}

// ---- Saved options and the sound volume ---------------------------------------------

std::string UISavedOption::key() const
{
    return keyName.empty() ? "Wexel State: " + std::string(gameObject()->GetName()) : keyName;
}

void UISavedOption::Awake()
{
    mList = UIBehaviour::Get<UIPopupList>(gameObject());
    mCheck = UIBehaviour::Get<UIToggle>(gameObject());
}

namespace
{
void ChildToggles(UIBehaviour& owner, std::vector<UIToggle*>& out)
{
    UIBehaviour::GetInChildren<UIToggle>(owner.transform(), true, out);
}
} // namespace

void UISavedOption::OnEnable()
{
    if (mList != nullptr)
        EventDelegate::Add(&mList->onChange, EventDelegate(this, "SaveSelection"));
    if (mCheck != nullptr)
        EventDelegate::Add(&mCheck->onChange, EventDelegate(this, "SaveState"));
    if (mList != nullptr)
    {
        const std::string stored = Trellis::StringToUTF8(VelkoEngine::PlayerPrefs::GetString(Text(key())));
        if (!stored.empty())
            mList->set_value(stored);
        return;
    }
    if (mCheck != nullptr)
    {
        mCheck->set_value(VelkoEngine::PlayerPrefs::GetInt(Text(key()), 1) != 0);
        return;
    }
    const std::string chosen = Trellis::StringToUTF8(VelkoEngine::PlayerPrefs::GetString(Text(key())));
    std::vector<UIToggle*> toggles;
    ChildToggles(*this, toggles);
    for (UIToggle* t : toggles)
        t->set_value(t->gameObject()->GetName() == chosen);
}

void UISavedOption::OnDisable()
{
    if (mCheck != nullptr)
        EventDelegate::Remove(&mCheck->onChange, EventDelegate(this, "SaveState"));
    if (mList != nullptr)
        EventDelegate::Remove(&mList->onChange, EventDelegate(this, "SaveSelection"));
    if (mCheck != nullptr || mList != nullptr)
        return;
    std::vector<UIToggle*> toggles;
    ChildToggles(*this, toggles);
    for (UIToggle* t : toggles)
        if (t->value())
        {
            VelkoEngine::PlayerPrefs::SetString(Text(key()), Text(t->gameObject()->GetName()));
            return;
        }
}

void UISavedOption::SaveSelection()
{
    if (UIPopupList::current != nullptr)
        VelkoEngine::PlayerPrefs::SetString(Text(key()), Text(UIPopupList::current->value()));
}

void UISavedOption::SaveState()
{
    if (UIToggle::current != nullptr)
        VelkoEngine::PlayerPrefs::SetInt(Text(key()), UIToggle::current->value() ? 1 : 0);
}

void UISoundVolume::Awake()
{
    mSlider = UIBehaviour::Get<UISlider>(gameObject());
    if (mSlider == nullptr)
        mSlider = UIBehaviour::Add<UISlider>(*gameObject());
    mSlider->set_value(WexelTools::soundVolume());
    EventDelegate::Add(&mSlider->onChange, EventDelegate(this, "OnChange"));
}

void UISoundVolume::OnChange()
{
    if (UIProgressBar::current != nullptr)
        WexelTools::set_soundVolume(UIProgressBar::current->value());
}

namespace
{
const ClassAttributes<UIToggle> s_UIToggleClassAttributes{VelkoEngine::RunsInEditMode(),
                                                          VelkoEngine::ComponentMenu("Wexel/Interaction/Toggle")};
const ClassAttributes<UIToggledComponents> s_UIToggledComponentsClassAttributes{
    RequiresComponent<UIToggle>("UIToggle"), VelkoEngine::RunsInEditMode(),
    VelkoEngine::ComponentMenu("Wexel/Interaction/Toggled Components")};
const ClassAttributes<UIToggledObjects> s_UIToggledObjectsClassAttributes{VelkoEngine::RunsInEditMode(),
                                                                          VelkoEngine::ComponentMenu("Wexel/Interaction/Toggled Objects")};
const ClassAttributes<UISavedOption> s_UISavedOptionClassAttributes{VelkoEngine::ComponentMenu("Wexel/Interaction/Saved Option")};
const ClassAttributes<UISoundVolume> s_UISoundVolumeClassAttributes{RequiresComponent<UISlider>("UISlider"),
                                                                    VelkoEngine::ComponentMenu("Wexel/Interaction/Sound Volume")};
} // namespace
} // namespace UI
