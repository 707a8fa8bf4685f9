#include "kits/ui/UIAnchor.h"

#include "Runtime/Simulation/Animation/Animation.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/HierarchyQueries.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "kits/ui/UIAtlas.h"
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
    if (container == nullptr && widgetContainer != nullptr)
    {
        container = widgetContainer->gameObject();
        widgetContainer = nullptr;
    }
    mRoot = WexelTools::FindInParents<UIRoot>(transform());
    if (uiCamera == nullptr)
        uiCamera = WexelTools::FindCameraForLayer(layer());
    Update();
    mStarted = true;
}

void UIScreenPlacer::ScreenSizeChanged()
{
    if (mStarted && runOnlyOnce)
        Update();
}

UIScreenPlacer::RectSource UIScreenPlacer::ContainerRect(Transform* reference, UIWidget*& wc, UIPanel*& pc)
{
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
            const Vector4 cr = pc->finalClipRegion();
            mRect = Rect(cr.x - 0.5f * cr.z, cr.y - 0.5f * cr.w, cr.z, cr.w);
        }
        else
        {
            const Vector2 screen = ScreenSize();
            const float r = mRoot != nullptr ? float(mRoot->activeHeight()) / screen.y * 0.5f : 0.5f;
            mRect = Rect(-screen.x * r, -screen.y * r, screen.x * 2.0f * r, screen.y * 2.0f * r);
        }
        return RectSource::Other;
    }
    if (container != nullptr)
    {
        Transform* ct = static_cast<Transform*>(container->GetTransform());
        const Bounds b = reference != nullptr ? WexelMath::CalculateRelativeWidgetBounds(reference, ct)
                                              : WexelMath::CalculateRelativeWidgetBounds(ct);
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
    v.x += pixelOffset.x + relativeOffset.x * mRect.width();
    v.y += pixelOffset.y + relativeOffset.y * mRect.height();
    if (source == RectSource::Camera)
    {
        if (uiCamera->GetOrthographic())
        {
            v.x = Mathf::Round(v.x);
            v.y = Mathf::Round(v.y);
        }
        const Vector3 here = Position(trans);
        const Vector3f screen = uiCamera->WorldToScreenPoint(Vector3f(here.x, here.y, here.z));
        v.z = screen.z;
        const Vector3f world = uiCamera->ScreenToWorldPoint(Vector3f(v.x, v.y, v.z));
        v = Vector3(world.x, world.y, world.z);
    }
    else
    {
        v.x = Mathf::Round(v.x);
        v.y = Mathf::Round(v.y);
        if (pc != nullptr)
            v = TransformPoint(*pc->transform(), v);
        else if (containerParent != nullptr)
            v = TransformPoint(*containerParent, v);
        v.z = Position(trans).z;
    }
    if (!(Position(trans) == v))
        SetPosition(trans, v);
    if (runOnlyOnce && UIBehaviour::isPlaying())
        set_enabled(false);
}

void UIStretch::Update()
{
    if (AnimationIsPlaying(true) || style == Style::None)
        return;
    Transform& trans = *transform();
    UIWidget* wc = nullptr;
    UIPanel* pc = nullptr;
    const RectSource source = ContainerRect(trans.GetParent(), wc, pc);
    if (source == RectSource::None)
        return;
    bool adjust = false;
    if (source == RectSource::Camera && mRoot != nullptr)
        adjust = mRoot->GetPixelSizeAdjustment(Mathf::RoundToInt(ScreenSize().y)) != 1.0f;
    float rectWidth = mRect.width();
    float rectHeight = mRect.height();
    if (adjust && rectHeight > 1.0f)
    {
        const float scale = float(mRoot->activeHeight()) / rectHeight;
        rectWidth *= scale;
        rectHeight *= scale;
    }
    UIWidget* widget = UIBehaviour::Get<UIWidget>(gameObject());
    UISprite* sprite = dynamic_cast<UISprite*>(widget);
    UIPanel* panel = UIBehaviour::Get<UIPanel>(gameObject());
    Vector3 size = widget != nullptr ? Vector3(float(widget->width()), float(widget->height()), 0) : LocalScale(trans);
    switch (style)
    {
    case Style::Horizontal:
        size.x = relativeSize.x * rectWidth;
        break;
    case Style::Vertical:
        size.y = relativeSize.y * rectHeight;
        break;
    case Style::BasedOnHeight:
        size.x = relativeSize.x * rectHeight;
        size.y = relativeSize.y * rectHeight;
        break;
    case Style::FillKeepingRatio:
    case Style::FitInternalKeepingRatio:
    {
        const float ratio = initialSize.x / initialSize.y;
        const float screenRatio = rectWidth / rectHeight;
        const bool widthLimits = style == Style::FillKeepingRatio ? ratio < screenRatio : ratio > screenRatio;
        if (widthLimits)
        {
            size.x = rectWidth;
            size.y = initialSize.y * rectWidth / initialSize.x;
        }
        else
        {
            size.x = initialSize.x * rectHeight / initialSize.y;
            size.y = rectHeight;
        }
        break;
    }
    default:
        size.x = relativeSize.x * rectWidth;
        size.y = relativeSize.y * rectHeight;
        break;
    }
    if (widget != nullptr)
    {
        const float m = sprite != nullptr && sprite->atlas() != nullptr ? sprite->atlas()->pixelSize() : 1.0f;
        if (style != Style::Vertical)
            widget->set_width(Mathf::RoundToInt(size.x - (sprite != nullptr ? m : 1.0f) * borderPadding.x));
        if (style != Style::Horizontal)
            widget->set_height(Mathf::RoundToInt(size.y - (sprite != nullptr ? m : 1.0f) * borderPadding.y));
        size = Vector3(1, 1, 1);
    }
    else if (panel != nullptr)
    {
        Vector4 cr = panel->baseClipRegion();
        if (style == Style::Vertical)
            cr.w = size.y - borderPadding.y;
        else if (style == Style::Horizontal)
            cr.z = size.x - borderPadding.x;
        else
        {
            cr.z = size.x - borderPadding.x;
            cr.w = size.y - borderPadding.y;
        }
        panel->set_baseClipRegion(cr);
        size = Vector3(1, 1, 1);
    }
    else
    {
        if (style != Style::Vertical)
            size.x -= borderPadding.x;
        if (style != Style::Horizontal)
            size.y -= borderPadding.y;
    }
    if (!(LocalScale(trans) == size))
        SetLocalScale(trans, size);
    if (runOnlyOnce && UIBehaviour::isPlaying())
        set_enabled(false);
}
} // namespace UI

namespace UI
{
void UIViewport::Start()
{
    mCam = gameObject()->QueryComponent<Camera>();
    if (sourceCamera == nullptr)
        sourceCamera = static_cast<Camera*>(FindMainCamera());
}

void UIViewport::LateUpdate()
{
    if (topLeft == nullptr || bottomRight == nullptr || sourceCamera == nullptr || mCam == nullptr)
        return;
    const Vector3 a = Position(*topLeft);
    const Vector3 b = Position(*bottomRight);
    const Vector3f tl = sourceCamera->WorldToScreenPoint(Vector3f(a.x, a.y, a.z));
    const Vector3f br = sourceCamera->WorldToScreenPoint(Vector3f(b.x, b.y, b.z));
    const Vector2 screen = ScreenSize();
    const Rectf rect(tl.x / screen.x, br.y / screen.y, (br.x - tl.x) / screen.x, (tl.y - br.y) / screen.y);
    if (!(mCam->GetNormalizedViewportRect() == rect))
        mCam->SetNormalizedViewportRect(rect);
    const float size = fullSize * rect.height;
    if (mCam->GetOrthographicSize() != size)
        mCam->SetOrthographicSize(size);
}

void UIOrthoCamera::Start()
{
    mCam = gameObject()->QueryComponent<Camera>();
    mTrans = transform();
    if (mCam != nullptr)
        mCam->SetOrthographic(true);
}

void UIOrthoCamera::Update()
{
    if (mCam == nullptr || mTrans == nullptr)
        return;
    const Rectf& r = mCam->GetNormalizedViewportRect();
    const float screenHeight = ScreenSize().y;
    const float size = (r.GetYMax() * screenHeight - r.y * screenHeight) * 0.5f * LossyScale(*mTrans).y;
    if (!Mathf::Approximately(size, mCam->GetOrthographicSize()))
        mCam->SetOrthographicSize(size);
}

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
