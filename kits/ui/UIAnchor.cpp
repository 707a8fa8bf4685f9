/*
 * Works out a rectangle to follow and places an object at one of its sides, corners or its centre.
 * Start resolves the container, root and camera and runs the first Update. ContainerRect picks the
 * rectangle and reports whether it is in camera pixels or in other units, which decides how Update
 * turns the point into a world position. An anchor set to run once disables itself after placing,
 * so later screen resizes reach it through the handler registered in Awake.
 */
#include "kits/ui/UIAnchor.h"

#include "Runtime/Simulation/Animation/Animation.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "kits/ui/UICamera.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIPanel.h"
#include "kits/ui/UIRoot.h"
#include "kits/ui/UISprite.h"
#include "kits/ui/WexelMath.h"
#include "kits/ui/WexelTools.h"

namespace UI
{
void UIScreenPlacer::Awake()
{
    mResizeHandle = UICamera::onScreenResize += [this] { ScreenSizeChanged(); };
}

void UIScreenPlacer::OnDestroy()
{
    UICamera::onScreenResize -= mResizeHandle;
    mResizeHandle = 0;
}

void UIScreenPlacer::Start()
{
    // The widget container is only a fallback: it becomes the container object when none is set,
    // so the code after this reads one field.
    if (container == nullptr && widgetContainer != nullptr)
    {
        container = widgetContainer->gameObject();
        widgetContainer = nullptr;
    }
    mRoot = WexelTools::FindInParents<UIRoot>(transform());
    if (uiCamera == nullptr)
        uiCamera = WexelTools::FindCameraForLayer(layer());
    Update();
    // Set last, so a resize reported before Start has resolved the camera and root is ignored.
    mStarted = true;
}

void UIScreenPlacer::ScreenSizeChanged()
{
    if (mStarted && runOnlyOnce)
        Update();
}

UIScreenPlacer::RectSource UIScreenPlacer::ContainerRect(Transform* reference, UIWidget*& wc, UIPanel*& pc)
{
    // The first match wins: widget, panel, other container, camera. At most one of wc and pc comes
    // back set.
    wc = container != nullptr ? UIBehaviour::Get<UIWidget>(container) : nullptr;
    pc = container != nullptr && wc == nullptr ? UIBehaviour::Get<UIPanel>(container) : nullptr;
    if (wc != nullptr)
    {
        const Bounds b = wc->CalculateBounds(reference);
        mRect = Rect(b.min().x, b.min().y, b.size().x, b.size().y);
        return RectSource::Other;
    }
    if (pc != nullptr)
    {
        if (pc->clipping() != UIDrawCall::Clipping::None)
        {
            // The region holds a centre and a size: (10, 20, 100, 40) gives a rectangle starting
            // at (-40, 0).
            const Vector4 cr = pc->finalClipRegion();
            mRect = Rect(cr.x - 0.5f * cr.z, cr.y - 0.5f * cr.w, cr.z, cr.w);
        }
        else
        {
            const Vector2 screen = ScreenSize();
            // Scales screen pixels to the root's units, halved: a 2560 by 1440 screen with an
            // active height of 720 gives r = 0.25 and a rectangle of 1280 by 720 centred on the
            // origin.
            const float r = mRoot != nullptr ? float(mRoot->activeHeight()) / screen.y * 0.5f : 0.5f;
            mRect = Rect(-screen.x * r, -screen.y * r, screen.x * 2.0f * r, screen.y * 2.0f * r);
        }
        return RectSource::Other;
    }
    if (container != nullptr)
    {
        Transform* ct = static_cast<Transform*>(container->GetTransform());
        const Bounds b =
            reference != nullptr ? WexelMath::CalculateRelativeWidgetBounds(reference, ct) : WexelMath::CalculateRelativeWidgetBounds(ct);
        mRect = Rect(b.min().x, b.min().y, b.size().x, b.size().y);
        return RectSource::Other;
    }
    if (uiCamera != nullptr)
    {
        const Rectf pr = uiCamera->GetPixelRect();
        mRect = Rect(pr.x, pr.y, pr.width, pr.height);
        return RectSource::Camera;
    }
    return RectSource::None;
}

bool UIScreenPlacer::AnimationIsPlaying(bool evenWhenDisabled) const
{
    const Animation* anim = gameObject()->QueryComponent<Animation>();
    return anim != nullptr && (evenWhenDisabled || anim->GetEnabled()) && anim->IsPlaying();
}

void UIAnchor::Update()
{
    // A playing animation owns the position.
    if (AnimationIsPlaying(false))
        return;
    Transform& trans = *transform();
    Transform* containerParent = container != nullptr ? static_cast<Transform*>(container->GetTransform())->GetParent() : nullptr;
    UIWidget* wc = nullptr;
    UIPanel* pc = nullptr;
    const RectSource source = ContainerRect(containerParent, wc, pc);
    if (source == RectSource::None)
        return;
    const float cx = (mRect.xMin() + mRect.xMax()) * 0.5f;
    const float cy = (mRect.yMin() + mRect.yMax()) * 0.5f;
    Vector3 v(cx, cy, 0);
    if (side != Side::Center)
    {
        if (side == Side::Right || side == Side::TopRight || side == Side::BottomRight)
            v.x = mRect.xMax();
        else if (side == Side::Top || side == Side::Center || side == Side::Bottom)
            v.x = cx;
        else
            v.x = mRect.xMin();
        if (side == Side::Top || side == Side::TopRight || side == Side::TopLeft)
            v.y = mRect.yMax();
        else if (side == Side::Left || side == Side::Center || side == Side::Right)
            v.y = cy;
        else
            v.y = mRect.yMin();
    }
    // Relative offsets are fractions of the rectangle: 0.1 of a width of 800 adds 80 to the pixel
    // offset.
    v.x += pixelOffset.x + relativeOffset.x * mRect.width();
    v.y += pixelOffset.y + relativeOffset.y * mRect.height();
    if (source == RectSource::Camera)
    {
        if (uiCamera->GetOrthographic())
        {
            v.x = Mathf::Round(v.x);
            v.y = Mathf::Round(v.y);
        }
        // The object's own screen depth goes into the conversion back, so the move keeps its depth
        // in front of the camera.
        const Vector3 here = Position(trans);
        const Vector3f screen = uiCamera->WorldToScreenPoint(Vector3f(here.x, here.y, here.z));
        v.z = screen.z;
        const Vector3f world = uiCamera->ScreenToWorldPoint(Vector3f(v.x, v.y, v.z));
        v = Vector3(world.x, world.y, world.z);
    }
    else
    {
        // Rounded before the transform, so the point lands on whole units of the container's
        // space, not of the world.
        v.x = Mathf::Round(v.x);
        v.y = Mathf::Round(v.y);
        // The panel's rectangle is in its own space, the others in that of the container's parent;
        // without a parent the point is used as a world position.
        if (pc != nullptr)
            v = TransformPoint(*pc->transform(), v);
        else if (containerParent != nullptr)
            v = TransformPoint(*containerParent, v);
        v.z = Position(trans).z;
    }
    if (!(Position(trans) == v))
        SetPosition(trans, v);
    // Outside play mode the component stays enabled, so it keeps following while a scene is
    // edited.
    if (runOnlyOnce && UIBehaviour::isPlaying())
        set_enabled(false);
}
} // namespace UI

namespace UI
{
namespace
{
const ClassAttributes<UIAnchor> s_UIAnchorClassAttributes{VelkoEngine::ComponentMenu("Wexel/UI/UIAnchor"), VelkoEngine::RunsInEditMode()};
const ClassAttributes<UIStretch> s_UIStretchClassAttributes{VelkoEngine::ComponentMenu("Wexel/UI/UIStretch"),
                                                            VelkoEngine::RunsInEditMode()};
const ClassAttributes<UIViewport> s_UIViewportClassAttributes{
    RequiresEngineComponent("Camera"), VelkoEngine::ComponentMenu("Wexel/UI/UIViewport"), VelkoEngine::RunsInEditMode()};
const ClassAttributes<UIOrthoCamera> s_UIOrthoCameraClassAttributes{
    RequiresEngineComponent("Camera"), VelkoEngine::ComponentMenu("Wexel/UI/UIOrthoCamera"), VelkoEngine::RunsInEditMode()};
} // namespace
} // namespace UI
