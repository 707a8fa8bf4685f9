/*
 * Drives a legacy animation or an animator by hand from real time. A Play call goes through
 * Prepare, which finds or adds the component on the animated object, and then starts a clip or
 * state and enables the component. From then on Update moves the playback by the frame's real
 * delta until an end is reached, and Finish disables the component, notifies listeners and may
 * deactivate the object. The last direction is shared by these steps: it resolves a toggle, tells
 * which end counts as finished and decides the deactivation.
 */
#include "kits/ui/UIActiveAnimation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Simulation/Animation/Animation.h"
#include "Runtime/Simulation/Animation/AnimationState.h"
#include "Runtime/Simulation/Animation/Animator.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "kits/ui/UIButton.h"
#include "kits/ui/UIPanel.h"
#include "kits/ui/WexelTools.h"

namespace UI
{
using AnimationOrTween::Direction;
using AnimationOrTween::Trigger;

ActiveAnimation* ActiveAnimation::current = nullptr;

// Breadth first: the list doubles as the queue, so an animation on a direct child is found before
// one on a grandchild. The start must not be null.
Animation* FindAnimationAtOrBelow(Transform* trans)
{
    std::vector<Transform*> pending{trans};
    // Indexed because push_back below may move the vector's storage.
    for (size_t next = 0; next < pending.size(); ++next)
    {
        Transform* t = pending[next];
        if (Animation* anim = UIBehaviour::ObjectOf(t)->QueryComponent<Animation>())
            return anim;
        for (int i = 0; i < t->GetChildrenCount(); ++i)
            pending.push_back(&t->GetChild(i));
    }
    return nullptr;
}

namespace
{
const bool sActiveAnimationMethods = [] {
    return true;
}();

// Every state of the animation, or those of one name.
template <class F> void ForStates(Animation& anim, const std::string& name, F&& f)
{
    // An empty name picks every state, so a default clip played without a name still gets its
    // speed and time set.
    for (int i = 0, n = anim.GetStateCount(); i < n; ++i)
        if (AnimationState* state = anim.GetStateAtIndex(i); state != nullptr && (name.empty() || state->GetName() == name))
            f(*state);
}
} // namespace

ActiveAnimation* ActiveAnimation::Prepare(GameObject* go, AnimationOrTween::EnableCondition enableBeforePlay,
                                          AnimationOrTween::DisableCondition disableCondition)
{
    if (!WexelTools::GetActive(go))
    {
        if (enableBeforePlay != AnimationOrTween::EnableCondition::EnableThenPlay)
            return nullptr;
        WexelTools::SetActive(go, true);
        std::vector<UIPanel*> panels;
        UIBehaviour::GetInChildren<UIPanel>(static_cast<Transform*>(go->GetTransform()), false, panels);
        for (UIPanel* p : panels)
            p->Refresh();
    }
    ActiveAnimation* aa = UIBehaviour::Get<ActiveAnimation>(go);
    if (aa == nullptr)
        aa = UIBehaviour::Add<ActiveAnimation>(*go);
    // The two enumerations are matched by number, so their values must stay in step.
    aa->mDisableDirection = Direction(int(disableCondition));
    // Listeners from an earlier play are dropped, so callers add theirs after Play returns.
    aa->onFinished.clear();
    return aa;
}

ActiveAnimation* ActiveAnimation::Play(Animation* anim, const std::string& clipName, Direction playDirection,
                                       AnimationOrTween::EnableCondition enableBeforePlay, AnimationOrTween::DisableCondition disableCondition)
{
    ActiveAnimation* aa = anim != nullptr ? Prepare(anim->GetGameObjectPtr(), enableBeforePlay, disableCondition) : nullptr;
    if (aa != nullptr)
    {
        aa->mAnim = anim;
        aa->PlayClip(clipName, playDirection);
    }
    return aa;
}

ActiveAnimation* ActiveAnimation::Play(Animator* anim, const std::string& clipName, Direction playDirection,
                                       AnimationOrTween::EnableCondition enableBeforePlay, AnimationOrTween::DisableCondition disableCondition)
{
    ActiveAnimation* aa = anim != nullptr ? Prepare(anim->GetGameObjectPtr(), enableBeforePlay, disableCondition) : nullptr;
    if (aa != nullptr)
    {
        aa->mAnimator = anim;
        aa->PlayState(clipName, playDirection);
    }
    return aa;
}

void ActiveAnimation::PlayState(const std::string& clipName, Direction dir)
{
    // A component that has not played yet holds Toggle here, so its first toggle goes forward.
    if (dir == Direction::Toggle)
        dir = mLastDirection == Direction::Forward ? Direction::Reverse : Direction::Forward;
    // The state is already under way: only the direction changes, and Update carries on from the
    // present position instead of jumping to an end.
    if (enabled() && isPlaying() && mClip == clipName)
    {
        mLastDirection = dir;
        return;
    }
    set_enabled(true);
    mNotify = true;
    mLastDirection = dir;
    mClip = clipName;
    mAnimator->Play(mClip, 0, dir == Direction::Forward ? 0.0f : 1.0f);
}

float ActiveAnimation::playbackTime()
{
    // The clamp lets isPlaying() compare with exactly 0 or 1: a time of 1.07 becomes 1, the
    // forward end.
    return std::clamp(mAnimator->GetCurrentStateInfo(0).normalizedTime, 0.0f, 1.0f);
}

void ActiveAnimation::PlayClip(const std::string& clipName, Direction dir)
{
    if (dir == Direction::Toggle)
        dir = mLastDirection == Direction::Forward ? Direction::Reverse : Direction::Forward;
    set_enabled(true);
    // Switched off so that the engine does not advance the clip as well as Update.
    mAnim->SetEnabled(false);
    if (clipName.empty())
    {
        if (!mAnim->IsPlaying())
            mAnim->PlayDefaultAnimation(Animation::kStopSameLayer);
    }
    else if (!mAnim->IsPlaying(clipName))
        mAnim->Play(clipName, Animation::kStopSameLayer);
    // The toggle is resolved by now, and the direction's number serves as a sign: speed 1.5
    // becomes -1.5 in reverse.
    const float sign = float(int(dir));
    ForStates(*mAnim, clipName, [dir, sign](AnimationState& state) {
        state.SetSpeed(std::fabs(state.GetSpeed()) * sign);
        // Only a state resting at the end it is heading for is moved to the other; one stopped
        // midway keeps its time and turns round from there.
        if (dir == Direction::Reverse && state.GetTime() == 0.0f)
            state.SetTime(state.GetLength());
        else if (dir == Direction::Forward && state.GetTime() == state.GetLength())
            state.SetTime(0.0f);
    });
    mLastDirection = dir;
    mNotify = true;
    mAnim->Sample();
}

void ActiveAnimation::Reset()
{
    if (mAnim == nullptr)
    {
        if (mAnimator != nullptr)
            mAnimator->Play(mClip, 0, mLastDirection == Direction::Reverse ? 1.0f : 0.0f);
        return;
    }
    ForStates(*mAnim, std::string(), [this](AnimationState& state) {
        if (mLastDirection == Direction::Reverse)
            state.SetTime(state.GetLength());
        else if (mLastDirection == Direction::Forward)
            state.SetTime(0.0f);
    });
}

bool ActiveAnimation::isPlaying()
{
    if (mAnim == nullptr)
    {
        if (mAnimator == nullptr)
            return false;
        return playbackTime() != (mLastDirection == Direction::Reverse ? 0.0f : 1.0f);
    }
    bool playing = false;
    ForStates(*mAnim, std::string(), [this, &playing](AnimationState& state) {
        if (!mAnim->IsPlaying(state.GetName()))
            return;
        if (mLastDirection == Direction::Forward)
            playing = playing || state.GetTime() < state.GetLength();
        else if (mLastDirection == Direction::Reverse)
            playing = playing || state.GetTime() > 0.0f;
        else
            playing = true;
    });
    return playing;
}

void ActiveAnimation::Start()
{
    DropLegacyReceiver(onFinished, eventReceiver, callWhenFinished);
}

void ActiveAnimation::Update()
{
    const float delta = RealTime::deltaTime();
    if (delta == 0.0f)
        return;
    if (mAnim == nullptr)
    {
        if (mAnimator == nullptr)
        {
            set_enabled(false);
            return;
        }
        mAnimator->Update(mLastDirection == Direction::Reverse ? -delta : delta);
        if (isPlaying())
            return;
        mAnimator->SetEnabled(false);
        Finish();
        return;
    }
    bool playing = false;
    ForStates(*mAnim, std::string(), [this, delta, &playing](AnimationState& state) {
        if (!mAnim->IsPlaying(state.GetName()))
            return;
        const float movement = state.GetSpeed() * delta;
        state.SetTime(state.GetTime() + movement);
        // Time is pinned to the end it passes: a clip at 0.95 of 1.0 moved by 0.1 is set back to
        // 1.0 and no longer counts as playing.
        if (movement < 0.0f)
        {
            if (state.GetTime() > 0.0f)
                playing = true;
            else
                state.SetTime(0.0f);
        }
        else if (state.GetTime() < state.GetLength())
            playing = true;
        else
            state.SetTime(state.GetLength());
    });
    // Sampled before Finish, so listeners see the final pose.
    mAnim->Sample();
    if (!playing)
        Finish();
}

void ActiveAnimation::Finish()
{
    // Disabled, and the flag below cleared, before the callbacks, so a listener that calls Play
    // again leaves the component enabled with a fresh notification due.
    set_enabled(false);
    if (!mNotify)
        return;
    mNotify = false;
    {
        const CurrentDuringRun<ActiveAnimation> running(current, this);
        EventDelegate::Execute(&onFinished);
        if (eventReceiver != nullptr && !callWhenFinished.empty())
            SendUIMessage(eventReceiver, callWhenFinished);
    }
    // Read after the callbacks: a listener that restarted playback the other way can keep the
    // object active. Toggle stands for no deactivation.
    if (mDisableDirection != Direction::Toggle && mLastDirection == mDisableDirection)
        WexelTools::SetActive(gameObject(), false);
}
} // namespace UI
