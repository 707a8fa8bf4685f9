#include "kits/ui/UITweener.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Media/Audio/AudioSource.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "kits/ui/UICamera.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIGrid.h"
#include "kits/ui/UIKitLog.h"
#include "kits/ui/UIRect.h"
#include "kits/ui/UIWidget.h"
#include "kits/ui/WexelMath.h"
#include "kits/ui/WexelTools.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace UI
{
UITweener* UITweener::current = nullptr;

namespace
{
float TweenClamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

// A cached kit component while it lives: a destroyed one counts as none.
template <class T> T* TweenLive(T*& cached)
{
    if (cached != nullptr)
    {
        const std::vector<UIBehaviour*>& all = UIBehaviour::All();
        if (std::find(all.begin(), all.end(), static_cast<UIBehaviour*>(cached)) == all.end())
            cached = nullptr;
    }
    return cached;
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
    mAmountPerDelta = std::fabs(amountPerDelta());
    if (!forward)
        mAmountPerDelta = -mAmountPerDelta;
    set_enabled(true);
    Update();
}

void UITweener::Toggle()
{
    if (mFactor > 0.0f)
        mAmountPerDelta = -amountPerDelta();
    else
        mAmountPerDelta = std::fabs(amountPerDelta());
    set_enabled(true);
}

void UITweener::ResetToBeginning()
{
    mStarted = false;
    mFactor = mAmountPerDelta < 0.0f ? 1.0f : 0.0f;
    Sample(mFactor, false);
}

void UITweener::RemoveOnFinished(const EventDelegate& del)
{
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
        if (mFactor > 1.0f)
            mFactor -= std::floor(mFactor);
    }
    else if (style == Style::PingPong)
    {
        if (mFactor > 1.0f)
        {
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
    mFactor = TweenClamp01(mFactor);
    Sample(mFactor, true);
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
        v = 1.0f - std::sin(halfPi * (1.0f - v));
        if (steeperCurves)
            v *= v;
        break;
    case Method::EaseOut:
        v = std::sin(halfPi * v);
        if (steeperCurves)
        {
            v = 1.0f - v;
            v = 1.0f - v * v;
        }
        break;
    case Method::EaseInOut:
        v = v - std::sin(v * twoPi) / twoPi;
        if (steeperCurves)
        {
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
    if (animationCurve)
        v = animationCurve->Evaluate(v);
    OnUpdate(v, isFinished);
}

UIRect* TweenAlpha::cachedRect()
{
    if (TweenLive(mRect) == nullptr)
    {
        mRect = UIBehaviour::Get<UIRect>(gameObject());
        if (mRect == nullptr)
        {
            std::vector<UIRect*> rects;
            UIBehaviour::GetInChildren<UIRect>(transform(), false, rects);
            mRect = rects.empty() ? nullptr : rects.front();
        }
    }
    return mRect;
}

float TweenAlpha::value()
{
    UIRect* r = cachedRect();
    return r != nullptr ? r->alpha() : 0.0f;
}

void TweenAlpha::set_value(float v)
{
    if (UIRect* r = cachedRect())
        r->set_alpha(v);
}

void TweenAlpha::OnUpdate(float factor, bool)
{
    set_value(Mathf::Lerp(from, to, factor));
}

TweenAlpha* TweenAlpha::Begin(GameObject& go, float duration, float alpha)
{
    return BeginFromTo<TweenAlpha>(go, duration, alpha);
}

void TweenColor::Cache()
{
    mCached = true;
    mWidget = UIBehaviour::Get<UIWidget>(gameObject());
    // The renderer's own material (the script API makes the per-renderer
    // copy), kept by the engine object: its script wrapper is taken anew
    // at each use.
    mMat = 0;
    // Without script classes bound (a tool or test world) there is no
    // wrapper to make the copy through, and nothing of the renderer's to tint.
    if (Renderer* renderer = gameObject()->QueryComponent<Renderer>())
        if (auto* wrapper = static_cast<VelkoEngine::Renderer*>(ScriptingWrapperFor(renderer)))
            if (VelkoEngine::Material* mat = wrapper->material())
                mMat = ScriptingObjectGetInstanceID(mat);
    mLight = gameObject()->QueryComponent<Light>();
    if (mWidget == nullptr && mMat == 0 && mLight.GetInstanceID() == 0)
    {
        std::vector<UIWidget*> widgets;
        UIBehaviour::GetInChildren<UIWidget>(transform(), false, widgets);
        mWidget = widgets.empty() ? nullptr : widgets.front();
    }
}

VelkoEngine::Material* TweenColor::MaterialWrapper() const
{
    Object* mat = mMat != 0 ? dynamic_cast<Velko::Material*>(Object::IDToPointer(mMat)) : nullptr;
    return mat != nullptr ? static_cast<VelkoEngine::Material*>(ScriptingWrapperFor(mat)) : nullptr;
}

Color TweenColor::value()
{
    if (!mCached)
        Cache();
    if (UIWidget* widget = TweenLive(mWidget))
        return widget->color();
    if (Light* light = mLight)
    {
        const ColorRGBAf& c = light->GetColor();
        return Color(c.r, c.g, c.b, c.a);
    }
    if (VelkoEngine::Material* mat = MaterialWrapper())
        return mat->color();
    return Color::black();
}

void TweenColor::set_value(const Color& v)
{
    if (!mCached)
        Cache();
    if (UIWidget* widget = TweenLive(mWidget))
        widget->set_color(v);
    if (VelkoEngine::Material* mat = MaterialWrapper())
        mat->set_color(v);
    if (Light* light = mLight)
    {
        light->SetColor(ColorRGBAf(v.r, v.g, v.b, v.a));
        light->SetEnabled(v.r + v.g + v.b > 0.01f);
    }
}

void TweenColor::OnUpdate(float factor, bool)
{
    set_value(Color::Lerp(from, to, factor));
}

TweenColor* TweenColor::Begin(GameObject& go, float duration, const Color& color)
{
    return BeginFromTo<TweenColor>(go, duration, color);
}

void TweenPosition::Awake()
{
    mRect = UIBehaviour::Get<UIRect>(gameObject());
}

Vector3 TweenPosition::value() const
{
    return worldSpace ? Position(*transform()) : LocalPosition(*transform());
}

void TweenPosition::set_value(const Vector3& v)
{
    // A rectangle destroyed alone reads as none; it is not looked up again.
    if (TweenLive(mRect) != nullptr && mRect->isAnchored() && !worldSpace)
    {
        const Vector3 now = LocalPosition(*transform());
        WexelMath::MoveRect(*mRect, v.x - now.x, v.y - now.y);
    }
    else if (worldSpace)
        SetPosition(*transform(), v);
    else
        SetLocalPosition(*transform(), v);
}

void TweenPosition::OnUpdate(float factor, bool)
{
    set_value(from * (1.0f - factor) + to * factor);
}

TweenPosition* TweenPosition::Begin(GameObject& go, float duration, const Vector3& pos)
{
    return BeginFromTo<TweenPosition>(go, duration, pos);
}

void TweenScale::OnUpdate(float factor, bool)
{
    set_value(from * (1.0f - factor) + to * factor);
    TweenTableStep(*this, updateTable, mTable);
}

void TweenTableStep(UIBehaviour& tween, bool& updateTable, UITable*& table)
{
    if (!updateTable)
        return;
    // A destroyed table is looked up again.
    if (TweenLive(table) == nullptr)
        table = WexelTools::FindInParents<UITable>(tween.transform());
    if (table == nullptr)
    {
        updateTable = false;
        return;
    }
    table->set_repositionNow(true);
}

TweenScale* TweenScale::Begin(GameObject& go, float duration, const Vector3& scale)
{
    return BeginFromTo<TweenScale>(go, duration, scale);
}
void TweenRotation::set_value(const Quaternion& q)
{
    SetLocalRotation(*transform(), q);
}

void TweenRotation::SetStartToCurrentValue()
{
    from = value().eulerAngles();
}

void TweenRotation::SetEndToCurrentValue()
{
    to = value().eulerAngles();
}

void TweenRotation::OnUpdate(float factor, bool)
{
    const float f = std::clamp(factor, 0.0f, 1.0f);
    set_value(Quaternion::Euler(Mathf::Lerp(from.x, to.x, f), Mathf::Lerp(from.y, to.y, f), Mathf::Lerp(from.z, to.z, f)));
}

TweenRotation* TweenRotation::Begin(GameObject& go, float duration, const Quaternion& rot)
{
    TweenRotation* comp = UITweener::Begin<TweenRotation>(go, duration);
    comp->from = comp->value().eulerAngles();
    comp->to = rot.eulerAngles();
    if (duration <= 0.0f)
    {
        comp->Sample(1.0f, true);
        comp->set_enabled(false);
    }
    return comp;
}
namespace
{
Camera* TweenCameraOf(const UIBehaviour& tween)
{
    return tween.gameObject() != nullptr ? tween.gameObject()->QueryComponent<Camera>() : nullptr;
}
} // namespace

template <class Derived, bool Height> UIWidget* TweenWidgetSize<Derived, Height>::cachedWidget()
{
    if (TweenLive(mWidget) == nullptr)
        mWidget = UIBehaviour::Get<UIWidget>(gameObject());
    return mWidget;
}

template <class Derived, bool Height> Derived* TweenWidgetSize<Derived, Height>::Begin(UIWidget& widget, float duration, int size)
{
    return BeginFromTo<Derived>(*widget.gameObject(), duration, size);
}

template <class Derived, bool Height> int TweenWidgetSize<Derived, Height>::value()
{
    UIWidget* w = cachedWidget();
    return w == nullptr ? 0 : Height ? w->height() : w->width();
}

template <class Derived, bool Height> void TweenWidgetSize<Derived, Height>::set_value(int v)
{
    if (UIWidget* w = cachedWidget())
    {
        if (Height)
            w->set_height(v);
        else
            w->set_width(v);
    }
}

template class TweenWidgetSize<TweenWidth, false>;
template class TweenWidgetSize<TweenHeight, true>;

Camera* TweenFOV::cachedCamera() const
{
    return TweenCameraOf(*this);
}

float TweenFOV::value() const
{
    const Camera* cam = TweenCameraOf(*this);
    return cam != nullptr ? cam->GetFieldOfView() : 0.0f;
}

void TweenFOV::set_value(float v)
{
    if (Camera* cam = TweenCameraOf(*this))
        cam->SetFieldOfView(v);
}

TweenFOV* TweenFOV::Begin(GameObject& go, float duration, float to)
{
    return BeginFromTo<TweenFOV>(go, duration, to);
}

Camera* TweenOrthoSize::cachedCamera() const
{
    return TweenCameraOf(*this);
}

float TweenOrthoSize::value() const
{
    const Camera* cam = TweenCameraOf(*this);
    return cam != nullptr ? cam->GetOrthographicSize() : 0.0f;
}

void TweenOrthoSize::set_value(float v)
{
    if (Camera* cam = TweenCameraOf(*this))
        cam->SetOrthographicSize(v);
}

TweenOrthoSize* TweenOrthoSize::Begin(GameObject& go, float duration, float to)
{
    return BeginFromTo<TweenOrthoSize>(go, duration, to);
}
AudioSource* TweenVolume::audioSource()
{
    if (static_cast<AudioSource*>(mSource) == nullptr)
    {
        mSource = gameObject()->QueryComponent<AudioSource>();
        if (static_cast<AudioSource*>(mSource) == nullptr)
        {
            UIKitError("TweenVolume needs an AudioSource to work with");
            set_enabled(false);
        }
    }
    return mSource;
}

float TweenVolume::value()
{
    AudioSource* source = audioSource();
    return source != nullptr ? source->GetVolume() : 0.0f;
}

void TweenVolume::set_value(float v)
{
    if (AudioSource* source = audioSource())
        source->SetVolume(v);
}

void TweenVolume::OnUpdate(float factor, bool)
{
    set_value(from * (1.0f - factor) + to * factor);
    if (AudioSource* source = audioSource())
        source->SetEnabled(source->GetVolume() > 0.01f);
}

// The base samples the end before the new end is set, so a duration of 0
// leaves the volume where the tween's previous end put it.
TweenVolume* TweenVolume::Begin(GameObject& go, float duration, float targetVolume)
{
    TweenVolume* comp = UITweener::Begin<TweenVolume>(go, duration);
    comp->from = comp->value();
    comp->to = targetVolume;
    return comp;
}

TweenTransform* TweenTransform::Begin(GameObject& go, float duration, Transform* fromTransform, Transform* toTransform)
{
    TweenTransform* comp = UITweener::Begin<TweenTransform>(go, duration);
    comp->from = fromTransform;
    comp->to = toTransform;
    if (duration <= 0.0f)
    {
        comp->Sample(1.0f, true);
        comp->set_enabled(false);
    }
    return comp;
}

void TweenTransform::OnUpdate(float f, bool isFinished)
{
    Transform* goal = to;
    if (goal == nullptr)
        return;
    if (mTrans == nullptr)
    {
        mTrans = transform();
        mPos = Position(*mTrans);
        mRot = Rotation(*mTrans);
        mScale = LocalScale(*mTrans);
    }
    Transform* start = from;
    const Vector3 pos0 = start != nullptr ? Position(*start) : mPos;
    const Quaternion rot0 = start != nullptr ? Rotation(*start) : mRot;
    const Vector3 scale0 = start != nullptr ? LocalScale(*start) : mScale;
    SetPosition(*mTrans, pos0 * (1.0f - f) + Position(*goal) * f);
    SetLocalScale(*mTrans, scale0 * (1.0f - f) + LocalScale(*goal) * f);
    const Quaternion rot = Quaternion::Slerp(rot0, Rotation(*goal), f);
    Transform* parent = mTrans->GetParent();
    SetLocalRotation(*mTrans, parent != nullptr ? Quaternion::Inverse(Rotation(*parent)) * rot : rot);
    if (parentWhenFinished && isFinished)
        mTrans->SetParent(goal, kWorldPositionStays);
}

// The target each one tweens comes with it.
const ClassAttributes<TweenFOV> s_TweenFOVClassAttributes{RequiresEngineComponent("Camera")};
const ClassAttributes<TweenOrthoSize> s_TweenOrthoSizeClassAttributes{RequiresEngineComponent("Camera")};
const ClassAttributes<TweenHeight> s_TweenHeightClassAttributes{RequiresComponent<UIWidget>("UIWidget")};
const ClassAttributes<TweenWidth> s_TweenWidthClassAttributes{RequiresComponent<UIWidget>("UIWidget")};
const ClassAttributes<TweenVolume> s_TweenVolumeClassAttributes{RequiresEngineComponent("AudioSource")};
} // namespace UI
