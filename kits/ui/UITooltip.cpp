/*
 * Shows one tooltip in two stages: SetText measures the text, sizes the background, finds the
 * resting position and sets a target of 1, and Update then moves the current value toward the
 * target and derives alpha, scale and position from it. An empty text just sets the target to 0,
 * so the window fades out with its old text and place. mPos and mSize carry the layout from
 * SetText to Update.
 */
#include "kits/ui/UITooltip.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "kits/ui/UICamera.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UILabel.h"
#include "kits/ui/UISprite.h"
#include "kits/ui/WexelTools.h"

namespace UI
{
UITooltip* UITooltip::mInstance = nullptr;

void UITooltip::Start()
{
    mTrans = transform();
    mWidgets.clear();
    UIBehaviour::GetInChildren<UIWidget>(mTrans, false, mWidgets);
    mPos = LocalPosition(*mTrans);
    if (uiCamera == nullptr)
        uiCamera = WexelTools::FindCameraForLayer(layer());
    SetAlpha(0.0f);
}

void UITooltip::Update()
{
    if (mCurrent == mTarget)
        return;
    mCurrent = Mathf::Lerp(mCurrent, mTarget, std::clamp(RealTime::deltaTime() * appearSpeed, 0.0f, 1.0f));
    // Lerp closes just a share of the gap, so the last 0.001 is snapped; after that the check at
    // the top ends the work.
    if (std::fabs(mCurrent - mTarget) < 0.001f)
        mCurrent = mTarget;
    // Squared, so the fade starts slowly: a current value of 0.5 gives an alpha of 0.25.
    SetAlpha(mCurrent * mCurrent);
    if (scalingTransitions)
    {
        // At 0 the window is 1.5 times its size and a quarter of its size to the left of and above
        // mPos; at 1 it has scale 1 and stands on mPos.
        const Vector3 offset(mSize.x * 0.25f, -mSize.y * 0.25f, mSize.z * 0.25f);
        const float s = 1.5f - mCurrent * 0.5f;
        SetLocalScale(*mTrans, Vector3(s, s, s));
        SetLocalPosition(*mTrans, Vector3::Lerp(mPos - offset, mPos, mCurrent));
    }
}

void UITooltip::SetAlpha(float val)
{
    for (UIWidget* w : mWidgets)
    {
        Color c = w->color();
        c.a = val;
        w->set_color(c);
    }
}

void UITooltip::SetText(const std::string& tooltipText)
{
    if (text == nullptr || tooltipText.empty())
    {
        mTarget = 0.0f;
        return;
    }
    // ShowText works from Awake on, so a text can come before Start has cached the transform and
    // the widgets.
    if (mTrans == nullptr)
        Start();
    mTarget = 1.0f;
    text->set_text(tooltipText);
    const Vector2 mouse = UICamera::input().mousePosition();
    mPos = Vector3(mouse.x, mouse.y, 0);
    if (background != nullptr && !background->isAnchored())
    {
        const Transform& textTrans = *text->transform();
        const Vector3 p = LocalPosition(textTrans);
        const Vector3 s = LocalScale(textTrans);
        const Vector2 printed = text->printedSize();
        mSize = Vector3(printed.x * s.x, printed.y * s.y, 0);
        const Vector4 b = background->border();
        // The text's inset beyond the border is repeated on the far side: a printed width of 100,
        // borders of 4 and 4 and a text at x 10 give 100 + 8 + 12 = 120.
        mSize.x += b.x + b.z + (p.x - b.x) * 2.0f;
        mSize.y += b.y + b.w + (-p.y - b.y) * 2.0f;
        background->set_width(Mathf::RoundToInt(mSize.x));
        background->set_height(Mathf::RoundToInt(mSize.y));
    }
    const Vector2 screen = ScreenSize();
    if (uiCamera != nullptr)
    {
        mPos.x = std::clamp(mPos.x / screen.x, 0.0f, 1.0f);
        mPos.y = std::clamp(mPos.y / screen.y, 0.0f, 1.0f);
        const Transform* parent = mTrans->GetParent();
        const float parentScale = parent != nullptr ? LossyScale(*parent).y : 1.0f;
        const float activeSize = uiCamera->GetOrthographicSize() / parentScale;
        // Pixels for one unit of the parent's space: a screen height of 1000 and an active size of
        // 500 give 1.
        const float ratio = screen.y * 0.5f / activeSize;
        const Vector2 max(ratio * mSize.x / screen.x, ratio * mSize.y / screen.y);
        // The window extends right and down from its position, so x is limited by its width and y
        // by its height, both as fractions of the screen.
        mPos.x = std::min(mPos.x, 1.0f - max.x);
        mPos.y = std::max(mPos.y, max.y);
        const Vector3f world = uiCamera->ViewportToWorldPoint(Vector3f(mPos.x, mPos.y, 0));
        SetPosition(*mTrans, Vector3(world.x, world.y, world.z));
        mPos = LocalPosition(*mTrans);
        mPos.x = Mathf::Round(mPos.x);
        mPos.y = Mathf::Round(mPos.y);
        SetLocalPosition(*mTrans, mPos);
    }
    else
    {
        if (mPos.x + mSize.x > screen.x)
            mPos.x = screen.x - mSize.x;
        if (mPos.y - mSize.y < 0.0f)
            mPos.y = mSize.y;
        mPos.x -= screen.x * 0.5f;
        mPos.y -= screen.y * 0.5f;
    }
}

namespace
{
const ClassAttributes<UITooltip> s_UITooltipClassAttributes{VelkoEngine::ComponentMenu("Wexel/UI/Tooltip")};
} // namespace
} // namespace UI
