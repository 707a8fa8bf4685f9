#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Math/AnimationCurve.h"
#include "kits/ui/EventDelegate.h"
#include "kits/ui/UIBehaviour.h"

class AudioSource;
class Camera;
class Light;
namespace VelkoEngine
{
struct Material;
}

namespace UI
{
class UIRect;
class UITable;
class UIWidget;

namespace AnimationOrTween
{
enum class Direction : int32_t
{
    Reverse = -1,
    Toggle = 0,
    Forward = 1,
};
} // namespace AnimationOrTween

// The base of the kit's tweens: a factor running 0..1 over `duration` after
// `delay`, once, in a loop or back and forth, shaped by an easing and a
// curve and handed to the concrete tween; a one-shot tween switches itself
// off at its end and runs its finished callbacks.
class UITweener : public UIBehaviour
{
public:
    enum class Method : int32_t
    {
        Linear = 0,
        EaseIn = 1,
        EaseOut = 2,
        EaseInOut = 3,
        BounceIn = 4,
        BounceOut = 5,
    };
    enum class Style : int32_t
    {
        Once = 0,
        Loop = 1,
        PingPong = 2,
    };
    // The shape applied after the easing, an engine curve; the default is
    // the straight line from (0, 0) to (1, 1). Null: none.
    using Curve = std::shared_ptr<AnimationCurve>;
    static Curve DefaultCurve();

    static UITweener* current;

    Method method = Method::Linear;
    Style style = Style::Once;
    Curve animationCurve = DefaultCurve();
    bool ignoreTimeScale = true;
    float delay = 0.0f;
    float duration = 1.0f;
    bool steeperCurves = false;
    int tweenGroup = 0;
    EventDelegate::List onFinished;
    // Legacy: the object told by name when a one-shot tween ends.
    PPtr<GameObject> eventReceiver;
    std::string callWhenFinished;

    float amountPerDelta();
    float tweenFactor() const { return mFactor; }
    void set_tweenFactor(float value);
    AnimationOrTween::Direction direction() const
    {
        return mAmountPerDelta < 0.0f ? AnimationOrTween::Direction::Reverse : AnimationOrTween::Direction::Forward;
    }

    void Play() { Play(true); }
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void Play(bool forward);
    void Toggle();
    void ResetToBeginning();
    void Sample(float factor, bool isFinished);
    void SetOnFinished(EventDelegate::Callback callback) { EventDelegate::Set(&onFinished, std::move(callback)); }
    // The list then holds this very delegate, so its owner can remove it.
    void SetOnFinished(EventDelegate::Ptr del) { EventDelegate::Set(&onFinished, std::move(del)); }
    void AddOnFinished(EventDelegate::Callback callback) { EventDelegate::Add(&onFinished, std::move(callback)); }
    void AddOnFinished(const EventDelegate& del) { EventDelegate::Add(&onFinished, del); }
    void RemoveOnFinished(const EventDelegate& del);
    virtual void SetStartToCurrentValue() {}
    virtual void SetEndToCurrentValue() {}

    void Start() override { Update(); }
    void Update() override;
    void OnDisable() override { mStarted = false; }
    // A new or reset tween takes the target's current value as both ends.
    void Reset();

    // The tween of kind T on go that `Begin` reuses (group 0), or a new one,
    // set to play once over `duration` from factor 0.
    template <class T> static T* Begin(GameObject& go, float duration);

protected:
    // Begin, then from the current value to `to`; no duration shows the end.
    template <class T, class V> static T* BeginFromTo(GameObject& go, float duration, const V& to)
    {
        T* comp = Begin<T>(go, duration);
        comp->from = comp->value();
        comp->to = to;
        if (duration <= 0.0f)
        {
            comp->Sample(1.0f, true);
            comp->set_enabled(false);
        }
        return comp;
    }
    virtual void OnUpdate(float factor, bool isFinished) = 0;

private:
    static float BounceLogic(float val);
    void Finish();

    bool mStarted = false;
    float mStartTime = 0.0f;
    float mDuration = 0.0f;
    float mAmountPerDelta = 1000.0f;
    float mFactor = 0.0f;
    EventDelegate::List* mTemp = nullptr;
};

template <class T> T* UITweener::Begin(GameObject& go, float duration)
{
    T* comp = UIBehaviour::Get<T>(&go);
    if (comp != nullptr && comp->tweenGroup != 0)
    {
        comp = nullptr;
        for (UIBehaviour* b : UIBehaviour::On(&go))
            if (T* t = dynamic_cast<T*>(b); t != nullptr && t->tweenGroup == 0)
            {
                comp = t;
                break;
            }
    }
    if (comp == nullptr)
        comp = UIBehaviour::Add<T>(go);
    comp->mStarted = false;
    comp->duration = duration;
    comp->mFactor = 0.0f;
    comp->mAmountPerDelta = std::fabs(comp->mAmountPerDelta);
    comp->style = Style::Once;
    comp->animationCurve = DefaultCurve();
    comp->eventReceiver = nullptr;
    comp->callWhenFinished.clear();
    comp->set_enabled(true);
    if (duration <= 0.0f)
    {
        comp->Sample(1.0f, true);
        comp->set_enabled(false);
    }
    return comp;
}
} // namespace UI

// The kit's scripts once declared here, each in the header of its name;
// this header's includers keep seeing them.
#include "kits/ui/TweenAlpha.h"
#include "kits/ui/TweenColor.h"
#include "kits/ui/TweenFOV.h"
#include "kits/ui/TweenOrthoSize.h"
#include "kits/ui/TweenPosition.h"
#include "kits/ui/TweenRotation.h"
#include "kits/ui/TweenScale.h"
#include "kits/ui/TweenTransform.h"
#include "kits/ui/TweenVolume.h"
#include "kits/ui/TweenWidgetSize.h"
