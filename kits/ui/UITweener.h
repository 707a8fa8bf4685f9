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

// A widget's (or any rectangle's) alpha.
class TweenAlpha : public UITweener
{
public:
    float from = 1.0f;
    float to = 1.0f;
    UIRect* cachedRect();
    float value();
    void set_value(float v);
    // The older name of `value`.
    float alpha() { return value(); }
    void set_alpha(float v) { set_value(v); }
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    static TweenAlpha* Begin(GameObject& go, float duration, float alpha);

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    UIRect* mRect = nullptr;
};

// A widget's colour.
class TweenColor : public UITweener
{
public:
    Color from = Color::white();
    Color to = Color::white();
    Color value();
    void set_value(const Color& v);
    Color color() { return value(); }
    void set_color(const Color& v) { set_value(v); }
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    static TweenColor* Begin(GameObject& go, float duration, const Color& color);

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    void SetCurrentValueToStart() { set_value(from); }
    void SetCurrentValueToEnd() { set_value(to); }
    void Cache();
    VelkoEngine::Material* MaterialWrapper() const;
    bool mCached = false;
    UIWidget* mWidget = nullptr;
    // The renderer's own material (by its instance ID) and a light: a
    // destroyed one is none.
    int32_t mMat = 0;
    PPtr<Light> mLight;
};

// A transform's position (local unless `worldSpace`); an anchored rectangle
// moves with its anchors.
class TweenPosition : public UITweener
{
public:
    Vector3 from = Vector3(0, 0, 0);
    Vector3 to = Vector3(0, 0, 0);
    bool worldSpace = false;
    Transform* cachedTransform() const { return transform(); }
    Vector3 value() const;
    void set_value(const Vector3& v);
    Vector3 position() const { return value(); }
    void set_position(const Vector3& v) { set_value(v); }
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    static TweenPosition* Begin(GameObject& go, float duration, const Vector3& pos);
    void Awake() override;

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    void SetCurrentValueToStart() { set_value(from); }
    void SetCurrentValueToEnd() { set_value(to); }
    UIRect* mRect = nullptr;
};

// A transform's local scale.
class TweenScale : public UITweener
{
public:
    Vector3 from = Vector3(1, 1, 1);
    Vector3 to = Vector3(1, 1, 1);
    bool updateTable = false;
    Transform* cachedTransform() const { return transform(); }
    Vector3 value() const { return LocalScale(*transform()); }
    void set_value(const Vector3& v) { SetLocalScale(*transform(), v); }
    Vector3 scale() const { return value(); }
    void set_scale(const Vector3& v) { set_value(v); }
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    static TweenScale* Begin(GameObject& go, float duration, const Vector3& scale);

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    void SetCurrentValueToStart() { set_value(from); }
    void SetCurrentValueToEnd() { set_value(to); }
    UITable* mTable = nullptr;
};

// A transform's local rotation, interpolated as Euler angles (plain numbers).
class TweenRotation : public UITweener
{
public:
    Vector3 from = Vector3(0, 0, 0);
    Vector3 to = Vector3(0, 0, 0);
    Transform* cachedTransform() const { return transform(); }
    Quaternion value() const { return LocalRotation(*transform()); }
    void set_value(const Quaternion& q);
    Quaternion rotation() const { return value(); }
    void set_rotation(const Quaternion& q) { set_value(q); }
    void SetStartToCurrentValue() override;
    void SetEndToCurrentValue() override;
    static TweenRotation* Begin(GameObject& go, float duration, const Quaternion& rot);

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    void SetCurrentValueToStart() { set_value(Quaternion::Euler(from.x, from.y, from.z)); }
    void SetCurrentValueToEnd() { set_value(Quaternion::Euler(to.x, to.y, to.z)); }
};

// After a size or scale step with `updateTable`: the table at or above the
// tween lays out again; without one the flag clears itself.
void TweenTableStep(UIBehaviour& tween, bool& updateTable, UITable*& table);

// A widget's width or height, in whole units.
template <class Derived, bool Height> class TweenWidgetSize : public UITweener
{
public:
    int from = 100;
    int to = 100;
    bool updateTable = false;
    UIWidget* cachedWidget();
    int value();
    void set_value(int v);
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    static Derived* Begin(UIWidget& widget, float duration, int size);

protected:
    void SetCurrentValueToStart() { set_value(from); }
    void SetCurrentValueToEnd() { set_value(to); }

protected:
    void OnUpdate(float factor, bool) override
    {
        set_value(Mathf::RoundToInt(float(from) * (1.0f - factor) + float(to) * factor));
        TweenTableStep(*this, updateTable, mTable);
    }

private:
    UIWidget* mWidget = nullptr;
    UITable* mTable = nullptr;
};

class TweenWidth : public TweenWidgetSize<TweenWidth, false>
{
public:
    int width() { return value(); }
    void set_width(int v) { set_value(v); }
};

class TweenHeight : public TweenWidgetSize<TweenHeight, true>
{
public:
    int height() { return value(); }
    void set_height(int v) { set_value(v); }
};

// A camera's field of view, or its orthographic size.
class TweenFOV : public UITweener
{
public:
    float from = 45.0f;
    float to = 45.0f;
    Camera* cachedCamera() const;
    float value() const;
    void set_value(float v);
    float fov() const { return value(); }
    void set_fov(float v) { set_value(v); }
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    static TweenFOV* Begin(GameObject& go, float duration, float to);

protected:
    void OnUpdate(float factor, bool) override { set_value(from * (1.0f - factor) + to * factor); }

private:
    void SetCurrentValueToStart() { set_value(from); }
    void SetCurrentValueToEnd() { set_value(to); }
};

class TweenOrthoSize : public UITweener
{
public:
    float from = 1.0f;
    float to = 1.0f;
    Camera* cachedCamera() const;
    float value() const;
    void set_value(float v);
    float orthoSize() const { return value(); }
    void set_orthoSize(float v) { set_value(v); }
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    static TweenOrthoSize* Begin(GameObject& go, float duration, float to);

protected:
    void OnUpdate(float factor, bool) override { set_value(from * (1.0f - factor) + to * factor); }
};

// An audio source's volume; the source plays only while it can be heard.
class TweenVolume : public UITweener
{
public:
    float from = 1.0f;
    float to = 1.0f;
    AudioSource* audioSource();
    float value();
    void set_value(float v);
    float volume() { return value(); }
    void set_volume(float v) { set_value(v); }
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    static TweenVolume* Begin(GameObject& go, float duration, float targetVolume);

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    PPtr<AudioSource> mSource;
};

// The own transform from one transform (or where it stood at the first
// step) to another: position, rotation and scale. The ends are references,
// so a destroyed one reads as none.
class TweenTransform : public UITweener
{
public:
    PPtr<Transform> from;
    PPtr<Transform> to;
    bool parentWhenFinished = false;

    static TweenTransform* Begin(GameObject& go, float duration, Transform* to) { return Begin(go, duration, nullptr, to); }
    static TweenTransform* Begin(GameObject& go, float duration, Transform* from, Transform* to);

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    Transform* mTrans = nullptr;
    Vector3 mPos;
    Quaternion mRot;
    Vector3 mScale;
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
