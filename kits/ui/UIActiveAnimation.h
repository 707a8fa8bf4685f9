#pragma once

#include <string>

#include "kits/ui/UIPlayTween.h"
#include "kits/ui/UIPlayAnimation.h"

class Animation;
class Animator;

namespace UI
{
// The first legacy animation on the object or below it, nearest first.
Animation* FindAnimationAtOrBelow(Transform* trans);

// Plays a legacy animation forward or backward on real time, sampling it by
// hand so it runs while the game is paused; reports the end once and can
// then deactivate its object.
class ActiveAnimation : public UIBehaviour
{
public:
    static ActiveAnimation* current;

    EventDelegate::List onFinished;
    GameObject* eventReceiver = nullptr;
    std::string callWhenFinished;

    // Null when the object is inactive and may not be activated.
    static ActiveAnimation* Play(Animation* anim, const std::string& clipName, AnimationOrTween::Direction playDirection,
                                 AnimationOrTween::EnableCondition enableBeforePlay, AnimationOrTween::DisableCondition disableCondition);
    static ActiveAnimation* Play(Animation* anim, const std::string& clipName, AnimationOrTween::Direction playDirection)
    {
        return Play(anim, clipName, playDirection, AnimationOrTween::EnableCondition::DoNothing,
                    AnimationOrTween::DisableCondition::DoNotDisable);
    }
    static ActiveAnimation* Play(Animation* anim, AnimationOrTween::Direction playDirection) { return Play(anim, std::string(), playDirection); }
    // The same for an animator: its state `clipName` on layer 0.
    static ActiveAnimation* Play(Animator* anim, const std::string& clipName, AnimationOrTween::Direction playDirection,
                                 AnimationOrTween::EnableCondition enableBeforePlay, AnimationOrTween::DisableCondition disableCondition);
    static ActiveAnimation* Play(Animator* anim, const std::string& clipName, AnimationOrTween::Direction playDirection)
    {
        return Play(anim, clipName, playDirection, AnimationOrTween::EnableCondition::DoNothing,
                    AnimationOrTween::DisableCondition::DoNotDisable);
    }
    static ActiveAnimation* Play(Animator* anim, AnimationOrTween::Direction playDirection) { return Play(anim, std::string(), playDirection); }

    void Reset();
    bool isPlaying();

    void Start() override;
    void Update() override;

private:
    static ActiveAnimation* Prepare(GameObject* go, AnimationOrTween::EnableCondition enableBeforePlay,
                                    AnimationOrTween::DisableCondition disableCondition);
    void PlayClip(const std::string& clipName, AnimationOrTween::Direction dir);
    void PlayState(const std::string& clipName, AnimationOrTween::Direction dir);
    float playbackTime();
    void Finish();

    Animation* mAnim = nullptr;
    Animator* mAnimator = nullptr;
    std::string mClip;
    AnimationOrTween::Direction mLastDirection = AnimationOrTween::Direction::Toggle;
    AnimationOrTween::Direction mDisableDirection = AnimationOrTween::Direction::Toggle;
    bool mNotify = false;
};
} // namespace UI
