#include "kits/ui/UIStretch.h"

#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "kits/ui/UIAtlas.h"
#include "kits/ui/UIPanel.h"
#include "kits/ui/UIRoot.h"
#include "kits/ui/UISprite.h"

namespace UI
{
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
