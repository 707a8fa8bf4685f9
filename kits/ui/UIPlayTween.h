#pragma once

#include <string>
#include <vector>

#include "kits/ui/EventDelegate.h"
#include "kits/ui/UICamera.h"
#include "kits/ui/UITweener.h"

class AudioClip;

namespace UI
{
class UIPanel;
class UIWidget;

namespace AnimationOrTween
{
enum class Trigger : int32_t
{
    OnClick = 0,
    OnHover = 1,
    OnPress = 2,
    OnHoverTrue = 3,
    OnHoverFalse = 4,
    OnPressTrue = 5,
    OnPressFalse = 6,
    OnActivate = 7,
    OnActivateTrue = 8,
    OnActivateFalse = 9,
    OnDoubleClick = 10,
    OnSelect = 11,
    OnSelectTrue = 12,
    OnSelectFalse = 13,
};
enum class EnableCondition : int32_t
{
    DoNothing = 0,
    EnableThenPlay = 1,
};
enum class DisableCondition : int32_t
{
    DisableAfterReverse = -1,
    DoNotDisable = 0,
    DisableAfterForward = 1,
};
} // namespace AnimationOrTween

// A message to `go` by name that no receiver need answer: the kit's
// components and the object's script components hear it.
void SendUIMessage(GameObject* go, const std::string& name, const UIEventArgument& arg = std::monostate());

// With delegates to run, the older receiver and message are forgotten.
void DropLegacyReceiver(const EventDelegate::List& onFinished, GameObject*& receiver, std::string& message);
// On enable: the hover the camera sees now, and whether the current touch
// already presses or hovers the object for a press or hover trigger.
void SyncWithCurrentTouch(UIEventReceiver& self, GameObject* go, bool started, AnimationOrTween::Trigger trigger, bool& activated);

// Plays a group of tweens on a target when its object receives one of the
// UI camera's events, and reports once all of them finished.
class UIPlayTween : public UIBehaviour, public UIEventReceiver
{
public:
    GameObject* tweenTarget = nullptr;
    int tweenGroup = 0;
    AnimationOrTween::Trigger trigger = AnimationOrTween::Trigger::OnClick;
    AnimationOrTween::Direction playDirection = AnimationOrTween::Direction::Forward;
    bool resetOnPlay = false;
    bool resetIfDisabled = false;
    AnimationOrTween::EnableCondition ifDisabledOnPlay = AnimationOrTween::EnableCondition::DoNothing;
    AnimationOrTween::DisableCondition disableWhenFinished = AnimationOrTween::DisableCondition::DoNotDisable;
    bool includeChildren = false;
    EventDelegate::List onFinished;
    // Older versions' notification.
    GameObject* eventReceiver = nullptr;
    std::string callWhenFinished;

    void Play(bool forward);
    void OnFinished();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override;

private:
    // Plays on `trigger`, or on its true or false form with the value.
    void PlayOn(AnimationOrTween::Trigger both, AnimationOrTween::Trigger whenTrue, AnimationOrTween::Trigger whenFalse, bool value,
                bool setActivated);

    std::vector<UITweener*> mTweens;
    bool mStarted = false;
    int mActive = 0;
    bool mActivated = false;
};
} // namespace UI

// The kit's scripts once declared here, each in the header of its name;
// this header's includers keep seeing them.
#include "kits/ui/AnimatedAlpha.h"
#include "kits/ui/AnimatedColor.h"
#include "kits/ui/UIPlaySound.h"
