/*
 * Declares a component that plays an animation on a chosen UI event, with public settings for what
 * to play and how, and private state that keeps two-phase triggers from replaying.
 */
#pragma once

#include <string>

#include "kits/ui/UIPlayTween.h"

class Animation;
class Animator;

namespace UI
{
// Plays a legacy animation when its object receives one of the UI camera's
// events.
class UIPlayAnimation : public UIBehaviour, public UIEventReceiver
{
public:
    // Either this or animator is enough. If both are null, Start looks for an Animator first and
    // then for an Animation.
    Animation* target = nullptr;
    Animator* animator = nullptr;
    std::string clipName;
    AnimationOrTween::Trigger trigger = AnimationOrTween::Trigger::OnClick;
    AnimationOrTween::Direction playDirection = AnimationOrTween::Direction::Forward;
    bool resetOnPlay = false;
    bool clearSelection = false;
    AnimationOrTween::EnableCondition ifDisabledOnPlay = AnimationOrTween::EnableCondition::DoNothing;
    AnimationOrTween::DisableCondition disableWhenFinished = AnimationOrTween::DisableCondition::DoNotDisable;
    EventDelegate::List onFinished;
    GameObject* eventReceiver = nullptr;
    std::string callWhenFinished;

    // Skips the call if the requested state is already active.
    void Play(bool forward) { Play(forward, true); }
    void Play(bool forward, bool onlyIfDifferent);
    void OnFinished();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override;

private:
    // These triggers have an entering and a leaving phase, so Play is told to ignore repeats for
    // them.
    bool dualState() const { return trigger == AnimationOrTween::Trigger::OnHover || trigger == AnimationOrTween::Trigger::OnPress; }

    bool mStarted = false;
    bool mActivated = false;
    bool dragHighlight = false;
};
} // namespace UI
