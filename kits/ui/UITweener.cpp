/*
 * Moves a factor between 0 and 1 at a signed rate, bends it by an easing and then a curve, and
 * hands the result to the concrete tween's OnUpdate. The sign of mAmountPerDelta is the direction:
 * Play and Toggle set it, and ping-pong flips it at both ends. Clearing mStarted makes the next
 * Update take a new start time, so the delay runs again. A tween of style Once ends in Finish,
 * which samples the end value, switches the tween off and then runs the callbacks.
 */
#include "kits/ui/UITweener.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Media/Audio/AudioSource.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "kits/ui/UICamera.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIWidget.h"

namespace UI
{
UITweener* UITweener::current = nullptr;

namespace
{
float TweenClamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

// The engine's clock, or the kit's real time where no engine clock runs.
void TweenClock(bool ignoreTimeScale, float& delta, float& now)
{
    if (!ignoreTimeScale)
        if (const TimeManager* time = GetTimeManagerPtr())
        {
            delta = time->GetDeltaTime();
            now = time->GetTime();
            return;
        }
    delta = RealTime::deltaTime();
    now = RealTime::time();
}
} // namespace

UITweener::Curve UITweener::DefaultCurve()
{
    // A new curve for each call, so changing one tween's curve leaves the others alone. The two
    // inner slopes of 1 make the straight line.
    auto curve = std::make_shared<AnimationCurve>();
    AnimationCurve::Keyframe start(0.0f, 0.0f);
    start.inSlope = 0.0f;
    start.outSlope = 1.0f;
    AnimationCurve::Keyframe end(1.0f, 1.0f);
    end.inSlope = 1.0f;
    end.outSlope = 0.0f;
    curve->AddKey(start);
    curve->AddKey(end);
    return curve;
}

void UITweener::Reset()
{
    if (mStarted)
        return;
    SetStartToCurrentValue();
    SetEndToCurrentValue();
}

float UITweener::amountPerDelta()
{
    // The rate is worked out again when the duration changes, and is then positive: 0.25 seconds
    // gives 4 per second, and zero or less gives 1000. Otherwise the stored rate keeps its sign.
    if (mDuration != duration)
    {
        mDuration = duration;
        mAmountPerDelta = std::fabs(duration > 0.0f ? 1.0f / duration : 1000.0f);
    }
    return mAmountPerDelta;
}

void UITweener::set_tweenFactor(float value)
{
    mFactor = TweenClamp01(value);
}

void UITweener::Play(bool forward)
{
    // Refreshes the rate before the sign goes on; a later refresh for a changed duration would
    // drop a reverse direction. The factor is kept, so a tween turned midway goes on from where it
    // is.
    mAmountPerDelta = std::fabs(amountPerDelta());
    if (!forward)
        mAmountPerDelta = -mAmountPerDelta;
    set_enabled(true);
    Update();
}

void UITweener::Toggle()
{
    // Above 0 the present direction is reversed; at 0 the tween can just go forward.
    if (mFactor > 0.0f)
        mAmountPerDelta = -amountPerDelta();
    else
        mAmountPerDelta = std::fabs(amountPerDelta());
    set_enabled(true);
}

void UITweener::ResetToBeginning()
{
    mStarted = false;
    // A reversed tween begins at 1. The sample puts that value on the target at once, without
    // waiting for Update or the delay.
    mFactor = mAmountPerDelta < 0.0f ? 1.0f : 0.0f;
    Sample(mFactor, false);
}

void UITweener::RemoveOnFinished(const EventDelegate& del)
{
    // While Finish runs the callbacks they sit in the detached list, so a delegate is removed
    // there too; otherwise it would be put back afterwards.
    EventDelegate::Remove(&onFinished, del);
    if (mTemp != nullptr)
        EventDelegate::Remove(mTemp, del);
}

void UITweener::Update()
{
    float delta = 0.0f, now = 0.0f;
    TweenClock(ignoreTimeScale, delta, now);
    if (!mStarted)
    {
        mStarted = true;
        mStartTime = now + delay;
    }
    if (now < mStartTime)
        return;
    mFactor += amountPerDelta() * delta;
    if (style == Style::Loop)
    {
        // Keeps the overshoot, so the loop does not lose time: 1.3 goes on at 0.3.
        if (mFactor > 1.0f)
            mFactor -= std::floor(mFactor);
    }
    else if (style == Style::PingPong)
    {
        if (mFactor > 1.0f)
        {
            // Reflects the overshoot at the end and turns round: 1.2 becomes 0.8 going down, and
            // below, -0.2 becomes 0.2 going up.
            mFactor = 1.0f - (mFactor - std::floor(mFactor));
            mAmountPerDelta = -mAmountPerDelta;
        }
        else if (mFactor < 0.0f)
        {
            mFactor = -mFactor;
            mFactor -= std::floor(mFactor);
            mAmountPerDelta = -mAmountPerDelta;
        }
    }
    if (style == Style::Once && (duration == 0.0f || mFactor > 1.0f || mFactor < 0.0f))
        Finish();
    else
        Sample(mFactor, false);
}

void UITweener::Finish()
{
    // Clamping gives the target its exact end value and lets the comparisons with 0 and 1 below
    // hold.
    mFactor = TweenClamp01(mFactor);
    Sample(mFactor, true);
    // Switched off before the callbacks run, so one that plays this tween again leaves it enabled.
    if (duration == 0.0f || (mFactor == 1.0f && mAmountPerDelta > 0.0f) || (mFactor == 0.0f && mAmountPerDelta < 0.0f))
        set_enabled(false);
    const CurrentDuringRun<UITweener> running(current, this);
    {
        // The callbacks run from a detached list: ones they add come first,
        // the surviving old ones after them. Put back also when a callback
        // raises, so no callback is lost and nothing keeps this list's
        // address.
        EventDelegate::List detached;
        detached.swap(onFinished);
        mTemp = &detached;
        struct PutBack
        {
            UITweener& tween;
            EventDelegate::List& list;
            ~PutBack()
            {
                if (tween.mTemp != &list)
                    return;
                for (const EventDelegate::Ptr& del : list)
                    if (del != nullptr)
                        EventDelegate::Add(&tween.onFinished, *del, del->oneShot);
                tween.mTemp = nullptr;
            }
        } putBack{*this, detached};
        EventDelegate::Execute(&detached);
    }
    // The legacy receiver: the engine's send-message, no receiver needed.
    // The tweener is no script object; its receivers read `current`.
    if (GameObject* receiver = eventReceiver; receiver != nullptr && !callWhenFinished.empty())
        UICamera::SendMessage(receiver, callWhenFinished);
}

float UITweener::BounceLogic(float val)
{
    // Four parabolas: the first rises from 0 to about 1, the others dip to 0.75, 0.9375 and
    // 0.984375 and come back, the last one reaching 1 at 1.
    if (val < 0.363636f)
        return 7.5685f * val * val;
    if (val < 0.727272f)
    {
        val -= 0.545454f;
        return 7.5625f * val * val + 0.75f;
    }
    if (val < 0.90909f)
    {
        val -= 0.818181f;
        return 7.5625f * val * val + 0.9375f;
    }
    val -= 0.9545454f;
    return 7.5625f * val * val + 0.984375f;
}

void UITweener::Sample(float factor, bool isFinished)
{
    float v = TweenClamp01(factor);
    const float halfPi = 1.5707964f, twoPi = 6.2831855f;
    switch (method)
    {
    case Method::EaseIn:
        // At 0.5 this gives about 0.29, and about 0.09 with steeper curves.
        v = 1.0f - std::sin(halfPi * (1.0f - v));
        if (steeperCurves)
            v *= v;
        break;
    case Method::EaseOut:
        v = std::sin(halfPi * v);
        if (steeperCurves)
        {
            // Squares the distance left to the end, which mirrors the steeper EaseIn: 0.5 gives
            // about 0.71, then 0.91.
            v = 1.0f - v;
            v = 1.0f - v * v;
        }
        break;
    case Method::EaseInOut:
        v = v - std::sin(v * twoPi) / twoPi;
        if (steeperCurves)
        {
            // Maps the value to -1..1 and squares its distance from the nearer end, so both halves
            // steepen alike around 0.5.
            float w = v * 2.0f - 1.0f;
            const float sign = w >= 0.0f ? 1.0f : -1.0f;
            w = 1.0f - std::fabs(w);
            w = 1.0f - w * w;
            v = sign * w * 0.5f + 0.5f;
        }
        break;
    case Method::BounceIn:
        v = BounceLogic(v);
        break;
    case Method::BounceOut:
        v = 1.0f - BounceLogic(1.0f - v);
        break;
    default:
        break;
    }
    // The curve gets the eased value, not the raw factor; without a curve the eased value goes out
    // as it is.
    if (animationCurve)
        v = animationCurve->Evaluate(v);
    OnUpdate(v, isFinished);
}

// The target each one tweens comes with it.
const ClassAttributes<TweenFOV> s_TweenFOVClassAttributes{RequiresEngineComponent("Camera")};
const ClassAttributes<TweenOrthoSize> s_TweenOrthoSizeClassAttributes{RequiresEngineComponent("Camera")};
const ClassAttributes<TweenHeight> s_TweenHeightClassAttributes{RequiresComponent<UIWidget>("UIWidget")};
const ClassAttributes<TweenWidth> s_TweenWidthClassAttributes{RequiresComponent<UIWidget>("UIWidget")};
const ClassAttributes<TweenVolume> s_TweenVolumeClassAttributes{RequiresEngineComponent("AudioSource")};
} // namespace UI
