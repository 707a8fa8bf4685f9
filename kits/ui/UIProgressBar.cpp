/*
 * Keeps a value from 0 to 1 and shows it by filling or cropping a foreground widget and moving an
 * optional thumb. Changes go through set_value, which redraws with ForceUpdate and runs onChange;
 * swapping a widget only sets mIsDirty, and Update redraws later. ScreenToValue and LocalToValue
 * go the other way, turning a pointer position into a value. The raw value is stored, while
 * value() returns it snapped to steps, and that snapped figure is what is drawn and compared.
 */
#include "kits/ui/UIProgressBar.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIKitLog.h"
#include "kits/ui/UIRayPlane.h"
#include "kits/ui/UISprite.h"
#include "kits/ui/UIWidget.h"
#include "kits/ui/WexelTools.h"

namespace UI
{
UIProgressBar* UIProgressBar::current = nullptr;

namespace
{
float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

// Halves away from zero.
float RoundHalfAway(float v)
{
    return std::round(v);
}

Vector3 LerpPoint(const Vector3& a, const Vector3& b, float t)
{
    return Vector3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

void EnableColliderByAlpha(UIWidget& widget)
{
    if (Collider* col = widget.gameObject()->QueryComponent<Collider>())
        col->SetEnabled(widget.alpha() > 0.001f);
}

} // namespace

Transform* UIProgressBar::cachedTransform()
{
    if (mTrans == nullptr)
        mTrans = transform();
    return mTrans;
}

// A lookup that finds nothing is repeated on the next call. Once found, the camera is kept, even
// if the object's layer changes later.
Camera* UIProgressBar::cachedCamera()
{
    if (mCam == nullptr)
        mCam = WexelTools::FindCameraForLayer(layer());
    return mCam;
}

void UIProgressBar::set_foregroundWidget(UIWidget* value)
{
    if (mFG != value)
    {
        mFG = value;
        mIsDirty = true;
    }
}

void UIProgressBar::set_backgroundWidget(UIWidget* value)
{
    if (mBG != value)
    {
        mBG = value;
        mIsDirty = true;
    }
}

void UIProgressBar::set_fillDirection(FillDirection value)
{
    if (mFill != value)
    {
        mFill = value;
        ForceUpdate();
    }
}

// Snaps to evenly spaced stops that include both ends. With 5 steps, 0.6 becomes round(2.4) / 4 =
// 0.5. At 0 or 1 steps the value is continuous, which also avoids dividing by zero.
float UIProgressBar::value() const
{
    if (numberOfSteps > 1)
        return RoundHalfAway(mValue * float(numberOfSteps - 1)) / float(numberOfSteps - 1);
    return mValue;
}

void UIProgressBar::set_value(float v)
{
    const float clamped = Clamp01(v);
    if (clamped == mValue)
        return;
    const float before = value();
    mValue = clamped;
    // The raw value is kept even if the snapped one did not move: with 5 steps, going from 0.5 to
    // 0.6 is stored but neither redraws nor notifies. Small drags can thus add up to the next
    // step.
    if (before == value())
        return;
    ForceUpdate();
    if (WexelTools::GetActive(this) && EventDelegate::IsValid(&onChange))
        RunOnChange();
}

// Sets current for the length of the run, so that a callback can tell which bar called it.
void UIProgressBar::RunOnChange()
{
    const CurrentDuringRun<UIProgressBar> running(current, this);
    EventDelegate::Execute(&onChange);
}

// Reads the foreground first, then the background; a bar with neither counts as opaque.
float UIProgressBar::alpha() const
{
    if (mFG != nullptr)
        return mFG->alpha();
    if (mBG != nullptr)
        return mBG->alpha();
    return 1.0f;
}

void UIProgressBar::set_alpha(float value)
{
    for (UIWidget* w : {mFG, mBG})
        if (w != nullptr)
        {
            w->set_alpha(value);
            // A widget faded to 0.001 or below stops taking input, and gets its collider back when
            // it is shown again.
            EnableColliderByAlpha(*w);
        }
    if (thumb != nullptr)
        if (UIWidget* w = UIBehaviour::Get<UIWidget>(thumb))
        {
            w->set_alpha(value);
            EnableColliderByAlpha(*w);
        }
}

// Upgrade comes first because the foreground check relies on what it leaves in the fields. In play
// mode a bar without a foreground disables itself and skips the rest; otherwise listeners hear the
// starting value once, after OnStart.
void UIProgressBar::Start()
{
    Upgrade();
    if (UIBehaviour::isPlaying())
    {
        if (mFG == nullptr)
        {
            UIKitWarning("Progress bar needs a foreground widget to work with");
            set_enabled(false);
            return;
        }
        if (mBG != nullptr)
            mBG->autoResizeBoxCollider = true;
        OnStart();
        RunOnChange();
    }
    ForceUpdate();
}

void UIProgressBar::Update()
{
    if (mIsDirty)
        ForceUpdate();
}

// The limits are applied even on an inactive object; upgrading and redrawing wait until it is
// active.
void UIProgressBar::OnValidate()
{
    const bool active = WexelTools::GetActive(this);
    if (active)
    {
        Upgrade();
        mIsDirty = true;
    }
    mValue = Clamp01(mValue);
    numberOfSteps = std::clamp(numberOfSteps, 0, 20);
    if (active)
        ForceUpdate();
}

void UIProgressBar::ForceUpdate()
{
    mIsDirty = false;
    const float v = value();
    if (mFG != nullptr)
    {
        auto* sprite = dynamic_cast<UISprite*>(mFG);
        // A filled sprite does its own cropping, so it gets the amount and direction. Other
        // widgets have their draw region cut instead.
        if (sprite != nullptr && sprite->type() == UISprite::Type::Filled)
        {
            sprite->set_fillDirection(isHorizontal() ? UISprite::FillDirection::Horizontal : UISprite::FillDirection::Vertical);
            sprite->set_invert(isInverted());
            sprite->set_fillAmount(v);
        }
        else
        {
            switch (mFill)
            {
            case FillDirection::LeftToRight:
                mFG->set_drawRegion(Vector4(0, 0, v, 1));
                break;
            case FillDirection::RightToLeft:
                // The region is left, bottom, right, top as fractions. At 0.3 this is (0.7, 0, 1,
                // 1), the right-hand 30 percent.
                mFG->set_drawRegion(Vector4(1 - v, 0, 1, 1));
                break;
            case FillDirection::BottomToTop:
                mFG->set_drawRegion(Vector4(0, 0, 1, v));
                break;
            case FillDirection::TopToBottom:
                mFG->set_drawRegion(Vector4(0, 1 - v, 1, 1));
                break;
            }
        }
    }
    if (thumb != nullptr && (mFG != nullptr || mBG != nullptr))
        PlaceThumb(mFG != nullptr ? *mFG : *mBG, v);
}

// Moves the thumb along the middle line of the reference widget, inside its borders. A bar from
// -100 to 100 with side borders of 10 gives a path from -90 to 90, so 0.25 lands at -45, or at 45
// when inverted.
void UIProgressBar::PlaceThumb(UIWidget& reference, float v)
{
    // The corners run bottom left, top left, top right, bottom right, and the border holds left,
    // bottom, right, top; each corner is moved inwards by the two borders that meet there.
    const Vector3* c = reference.localCorners();
    const Vector4 b = reference.border();
    Vector3 corners[4] = {
        Vector3(c[0].x + b.x, c[0].y + b.y, c[0].z),
        Vector3(c[1].x + b.x, c[1].y - b.w, c[1].z),
        Vector3(c[2].x - b.z, c[2].y - b.w, c[2].z),
        Vector3(c[3].x - b.z, c[3].y + b.y, c[3].z),
    };
    // Taken to world space because the thumb may hang under a different parent than the widget.
    for (Vector3& corner : corners)
        corner = TransformPoint(*reference.transform(), corner);
    Vector3 from;
    Vector3 to;
    if (isHorizontal())
    {
        from = LerpPoint(corners[0], corners[1], 0.5f);
        to = LerpPoint(corners[2], corners[3], 0.5f);
    }
    else
    {
        from = LerpPoint(corners[0], corners[3], 0.5f);
        to = LerpPoint(corners[1], corners[2], 0.5f);
    }
    SetThumbPosition(LerpPoint(from, to, isInverted() ? 1.0f - v : v));
}

void UIProgressBar::SetThumbPosition(const Vector3& worldPos)
{
    Transform* parent = thumb->GetParent();
    if (parent != nullptr)
    {
        Vector3 local = InverseTransformPoint(*parent, worldPos);
        // Rounded to whole units in the parent's space, with z flattened to 0.
        local = Vector3(RoundHalfAway(local.x), RoundHalfAway(local.y), 0.0f);
        const Vector3 now = LocalPosition(*thumb);
        // Distances are compared squared, which saves a root. A thumb that is already in place is
        // not written again.
        if (Vector3::SqrMagnitude(now - local) > 0.001f * 0.001f)
            SetLocalPosition(*thumb, local);
    }
    else if (Vector3::SqrMagnitude(Position(*thumb) - worldPos) > 0.00001f * 0.00001f)
        SetPosition(*thumb, worldPos);
}

// Casts a ray through the screen point onto the plane the bar lies in, so a tilted bar works too.
// Without a camera or a hit the current value is returned, leaving the bar as it is.
float UIProgressBar::ScreenToValue(const Vector2& screenPos)
{
    Transform& t = *cachedTransform();
    const Vector3 origin = Position(t);
    const Vector3 normal = Rotation(t) * Vector3(0, 0, -1);
    Camera* cam = cachedCamera();
    Vector3 hit;
    if (cam == nullptr || !ScreenRayHitsPlane(*cam, screenPos, origin, normal, hit))
        return value();
    const Vector3 local = InverseTransformPoint(t, hit);
    return LocalToValue(Vector2(local.x, local.y));
}

float UIProgressBar::LocalToValue(const Vector2& localPos)
{
    if (mFG == nullptr)
        return value();
    const Vector3* c = mFG->localCorners();
    const Vector3 size = c[2] - c[0];
    // Corners 0 and 2 are opposite, so this is the share of the way across. From -100 to 100, x =
    // 50 gives 0.75, or 0.25 when inverted. Points outside the widget give results below 0 or
    // above 1, which set_value clamps.
    const float d = isHorizontal() ? (localPos.x - c[0].x) / size.x : (localPos.y - c[0].y) / size.y;
    return isInverted() ? 1.0f - d : d;
}

// ---- UISlider ---------------------------------------------------------------------------

// ---- UIScrollBar -------------------------------------------------------------------------

namespace
{
const ClassAttributes<UIWidgetContainer> s_UIWidgetContainerClassAttributes{
    VelkoEngine::ComponentMenu("Wexel/Interaction/Widget Container")};
const ClassAttributes<UIProgressBar> s_UIProgressBarClassAttributes{VelkoEngine::RunsInEditMode(),
                                                                    VelkoEngine::ComponentMenu("Wexel/Interaction/Wexel Progress Bar")};
const ClassAttributes<UISlider> s_UISliderClassAttributes{VelkoEngine::RunsInEditMode(),
                                                          VelkoEngine::ComponentMenu("Wexel/Interaction/Wexel Slider")};
const ClassAttributes<UIScrollBar> s_UIScrollBarClassAttributes{VelkoEngine::RunsInEditMode(),
                                                                VelkoEngine::ComponentMenu("Wexel/Interaction/Wexel Scroll Bar")};
} // namespace
} // namespace UI
