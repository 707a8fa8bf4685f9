/*
 * Keeps a widget's size, pivot, colour and anchors, and turns them into vertices in the space of
 * its panel. Setters store a value and raise mChanged, for a refill, or mMoved, for a new
 * transform; UpdateTransform adds movement it detects, and UpdateGeometry consumes both flags, so
 * it has to run second. Visibility flags and the alpha of the parents combine into finalAlpha,
 * which is cached by frame number. A started, enabled widget joins its panel through CreatePanel
 * and leaves it through RemoveFromPanel. The corner methods share one buffer, mCorners.
 */
#include "kits/ui/UIWidget.h"

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Textures/Texture.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIDrawCall.h"
#include "kits/ui/UIKitLog.h"
#include "kits/ui/UIPanel.h"
#include "kits/ui/WexelMath.h"
#include "kits/ui/WexelTools.h"

namespace UI
{
void UIWidget::CopyWidgetTo(UIWidget& copy) const
{
    // The size goes through the setters before the aspect mode is copied, since a mode that
    // derives one side would make that side's setter return. The ratio comes later still, because
    // SetDimensions overwrites it in Free mode.
    copy.set_pivot(pivot());
    copy.set_depth(depth());
    copy.set_width(width());
    copy.set_height(height());
    copy.set_color(color());
    copy.autoResizeBoxCollider = autoResizeBoxCollider;
    copy.hideIfOffScreen = hideIfOffScreen;
    copy.keepAspectRatio = keepAspectRatio;
    copy.aspectRatio = aspectRatio;
    copy.set_enabled(enabled());
}

Texture* MainTextureOf(const Material* material)
{
    if (material == nullptr)
        return nullptr;
    static const ShaderPropertyID mainTex("_MainTex");
    // The material holds the texture by instance ID; an object of another type, or none, comes
    // back as null.
    return dynamic_cast<Texture*>(Object::IDToPointer(material->GetTextureInstanceID(mainTex)));
}

void UIWidget::set_color(const Color& value)
{
    if (mColor == value)
        return;
    // Children multiply their alpha by this widget's but do not take its tint, so they are
    // invalidated for an alpha change alone.
    const bool alphaChange = mColor.a != value.a;
    mColor = value;
    Invalidate(alphaChange);
}

void UIWidget::set_alpha(float value)
{
    if (mColor.a == value)
        return;
    mColor.a = value;
    Invalidate(true);
}

void UIWidget::set_width(int value)
{
    const int min = minWidth();
    if (value < min)
        value = min;
    // With BasedOnHeight the width is a result of the height, so it cannot be set by itself.
    if (mWidth == value || keepAspectRatio == AspectRatioSource::BasedOnHeight)
        return;
    // OnAnchor works out an anchored size from the edges and would overwrite a plain size change,
    // so in that case the edges themselves are adjusted.
    if (!isAnchoredHorizontally())
    {
        SetDimensions(value, mHeight);
        return;
    }
    if (leftAnchor.target != nullptr && rightAnchor.target != nullptr)
    {
        // The edge on the pivot's side stays put: going from 100 to 130 moves the right edge by 30
        // for a left pivot, and the left edge by -30 for a right one.
        if (mPivot == Pivot::BottomLeft || mPivot == Pivot::Left || mPivot == Pivot::TopLeft)
            WexelMath::AdjustWidget(*this, 0, 0, float(value - mWidth), 0);
        else if (mPivot == Pivot::BottomRight || mPivot == Pivot::Right || mPivot == Pivot::TopRight)
            WexelMath::AdjustWidget(*this, float(mWidth - value), 0, 0, 0);
        else
        {
            int diff = value - mWidth;
            // Made even so that both edges move by whole units: 100 to 105 gives 4, two on each
            // side, and a width of 104. A difference of 1 becomes 0 and changes nothing.
            diff = diff - (diff & 1);
            if (diff != 0)
                WexelMath::AdjustWidget(*this, -diff * 0.5f, 0, diff * 0.5f, 0);
        }
    }
    else if (leftAnchor.target != nullptr)
        WexelMath::AdjustWidget(*this, 0, 0, float(value - mWidth), 0);
    else
        WexelMath::AdjustWidget(*this, float(mWidth - value), 0, 0, 0);
}

void UIWidget::set_height(int value)
{
    const int min = minHeight();
    if (value < min)
        value = min;
    // The width setter ignores a change while the width follows the height;
    // the height setter likewise while the height follows the width.
    if (mHeight == value || keepAspectRatio == AspectRatioSource::BasedOnWidth)
        return;
    if (!isAnchoredVertically())
    {
        SetDimensions(mWidth, value);
        return;
    }
    if (bottomAnchor.target != nullptr && topAnchor.target != nullptr)
    {
        // As with the width, the edge at the pivot stays: a top pivot moves the bottom edge, a
        // bottom pivot the top edge.
        if (mPivot == Pivot::TopLeft || mPivot == Pivot::Top || mPivot == Pivot::TopRight)
            WexelMath::AdjustWidget(*this, 0, float(mHeight - value), 0, 0);
        else if (mPivot == Pivot::BottomLeft || mPivot == Pivot::Bottom || mPivot == Pivot::BottomRight)
            WexelMath::AdjustWidget(*this, 0, 0, 0, float(value - mHeight));
        else
        {
            int diff = value - mHeight;
            // The same even step as for the width: 50 to 53 gives 2, one unit for each edge.
            diff = diff - (diff & 1);
            if (diff != 0)
                WexelMath::AdjustWidget(*this, 0, -diff * 0.5f, 0, diff * 0.5f);
        }
    }
    else if (bottomAnchor.target != nullptr)
        WexelMath::AdjustWidget(*this, 0, 0, 0, float(value - mHeight));
    else
        WexelMath::AdjustWidget(*this, 0, float(mHeight - value), 0, 0);
}

void UIWidget::set_pivot(Pivot value)
{
    if (mPivot == value)
        return;
    // The rectangle is to stay where it is while the pivot moves, so the transform is shifted by
    // what the lower left corner lost. Going from a left pivot to a centre one at width 100 and
    // scale 1 takes that corner from 0 to -50, so x grows by 50. The corner is copied, as the next
    // worldCorners call overwrites the buffer.
    const Vector3 before = worldCorners()[0];
    mPivot = value;
    mChanged = true;
    const Vector3 after = worldCorners()[0];
    Transform& t = *cachedTransform();
    Vector3 pos = Position(t);
    const float z = LocalPosition(t).z;
    pos.x += before.x - after.x;
    pos.y += before.y - after.y;
    SetPosition(t, pos);
    pos = LocalPosition(t);
    pos.x = Mathf::Round(pos.x);
    pos.y = Mathf::Round(pos.y);
    // The local z is put back as it was, so the way through world space and the rounding leave it
    // alone.
    pos.z = z;
    SetLocalPosition(t, pos);
}

void UIWidget::set_rawPivot(Pivot value)
{
    if (mPivot == value)
        return;
    // Unlike set_pivot this leaves the transform alone, so the rectangle itself shifts around it
    // and the collider has to follow.
    mPivot = value;
    if (autoResizeBoxCollider)
        ResizeCollider();
    MarkAsChanged();
}

Vector2 UIWidget::pivotOffset() const
{
    return WexelMath::GetPivotOffset(mPivot);
}

void UIWidget::set_depth(int value)
{
    if (mDepth == value)
        return;
    // The widget leaves the panel before its depth changes and joins again afterwards, so the
    // depth does not change while the panel holds it. Outside play mode the panel is sorted and
    // its draw calls are rebuilt at once.
    if (panel != nullptr)
        panel->RemoveWidget(this);
    mDepth = value;
    if (panel != nullptr)
    {
        panel->AddWidget(this);
        if (!UIBehaviour::isPlaying())
        {
            panel->SortWidgets();
            panel->RebuildAllDrawCalls();
        }
    }
}

int UIWidget::raycastDepth()
{
    if (panel == nullptr)
        CreatePanel();
    // The panel's depth outweighs the widget's as long as widget depths stay within a thousand:
    // panel 2 and widget 15 give 2015.
    return panel != nullptr ? mDepth + panel->depth() * 1000 : mDepth;
}

void UIWidget::set_drawRegion(const Vector4& value)
{
    if (mDrawRegion == value)
        return;
    mDrawRegion = value;
    if (autoResizeBoxCollider)
        ResizeCollider();
    MarkAsChanged();
}

bool UIWidget::isVisible() const
{
    return mIsVisibleByPanel && mIsVisibleByAlpha && mIsInFront && finalAlpha > 0.001f && WexelTools::GetActive(this);
}

const Vector3* UIWidget::localCorners()
{
    // The order is lower left, upper left, upper right, lower right. A pivot offset of (0.5, 0.5)
    // and a size of 100 by 40 give x from -50 to 50 and y from -20 to 20. The result points into
    // mCorners and lasts until the next call that fills it.
    const Vector2 offset = pivotOffset();
    const float x0 = -offset.x * float(mWidth);
    const float y0 = -offset.y * float(mHeight);
    const float x1 = x0 + float(mWidth);
    const float y1 = y0 + float(mHeight);
    mCorners[0] = Vector3(x0, y0, 0);
    mCorners[1] = Vector3(x0, y1, 0);
    mCorners[2] = Vector3(x1, y1, 0);
    mCorners[3] = Vector3(x1, y0, 0);
    return mCorners;
}

const Vector3* UIWidget::worldCorners()
{
    // Fills the buffer with local corners and then transforms them in place, so local corners
    // fetched earlier become world ones.
    localCorners();
    const Transform& t = *cachedTransform();
    for (Vector3& corner : mCorners)
        corner = TransformPoint(t, corner);
    return mCorners;
}

Vector2 UIWidget::localSize()
{
    const Vector3* cr = localCorners();
    const Vector3 d = cr[2] - cr[0];
    return Vector2(d.x, d.y);
}

Vector4 UIWidget::drawingDimensions()
{
    const Vector2 offset = pivotOffset();
    const float x0 = -offset.x * float(mWidth);
    const float y0 = -offset.y * float(mHeight);
    const float x1 = x0 + float(mWidth);
    const float y1 = y0 + float(mHeight);
    // Left, bottom, right, top. The draw region holds fractions of the rectangle: at width 100
    // with a centred pivot, a left value of 0.25 starts drawing at -25. Untouched edges skip Lerp
    // and stay exact.
    return Vector4(mDrawRegion.x == 0.0f ? x0 : Mathf::Lerp(x0, x1, mDrawRegion.x),
                   mDrawRegion.y == 0.0f ? y0 : Mathf::Lerp(y0, y1, mDrawRegion.y),
                   mDrawRegion.z == 1.0f ? x1 : Mathf::Lerp(x0, x1, mDrawRegion.z),
                   mDrawRegion.w == 1.0f ? y1 : Mathf::Lerp(y0, y1, mDrawRegion.w));
}

Vector4 UIWidget::DrawingDimensionsOfSource(int w, int h) const
{
    const Vector2 offset = pivotOffset();
    const float W = float(mWidth), H = float(mHeight);
    const float x0 = -offset.x * W;
    const float y0 = -offset.y * H;
    float x1 = x0 + W;
    float y1 = y0 + H;
    // An odd source loses one source pixel, scaled to the widget, at its right or top edge: 33
    // pixels shown 66 wide end 2 units earlier. An odd count is not zero, so the division holds.
    if ((w & 1) != 0)
        x1 -= W / float(w);
    if ((h & 1) != 0)
        y1 -= H / float(h);
    const Vector4& d = mDrawRegion;
    return Vector4(d.x == 0.0f ? x0 : Mathf::Lerp(x0, x1, d.x), d.y == 0.0f ? y0 : Mathf::Lerp(y0, y1, d.y),
                   d.z == 1.0f ? x1 : Mathf::Lerp(x0, x1, d.z), d.w == 1.0f ? y1 : Mathf::Lerp(y0, y1, d.w));
}

void UIWidget::SetEvenSize(int w, int h)
{
    // Rounds an odd size up, 33 to 34, so that a centred widget has whole halves. The setters
    // still apply their minimum and aspect rules.
    set_width((w & 1) == 1 ? w + 1 : w);
    set_height((h & 1) == 1 ? h + 1 : h);
}

void UIWidget::FillOneQuad(BetterList<Vector3>& verts, BetterList<Vector2>& uvs, BetterList<Color32>& cols, const Rect& uv, bool premultiplied)
{
    Color c = mColor;
    // finalAlpha already includes the parents' alpha. UpdateGeometry brings it up to date before
    // it calls OnFill.
    c.a = finalAlpha;
    if (premultiplied && c.a != 1.0f)
    {
        // Premultiplied blending does not scale the colour by alpha, so the fade has to be in the
        // colour itself.
        c.r *= c.a;
        c.g *= c.a;
        c.b *= c.a;
    }
    const Color32 col(c);
    const Vector4 v = drawingDimensions();
    // The corners go in the same order as the UVs and colours after them; changing one order alone
    // would twist the image. Positions are local, and UpdateGeometry takes them into panel space
    // later.
    verts.Add(Vector3(v.x, v.y, 0));
    verts.Add(Vector3(v.x, v.w, 0));
    verts.Add(Vector3(v.z, v.w, 0));
    verts.Add(Vector3(v.z, v.y, 0));
    uvs.Add(Vector2(uv.xMin(), uv.yMin()));
    uvs.Add(Vector2(uv.xMin(), uv.yMax()));
    uvs.Add(Vector2(uv.xMax(), uv.yMax()));
    uvs.Add(Vector2(uv.xMax(), uv.yMin()));
    for (int i = 0; i < 4; ++i)
        cols.Add(col);
}

void UIWidget::set_material(Material*)
{
    // The base class has nowhere to store a material, so a kind of widget that takes one has to
    // override this; the texture and shader setters work alike.
    RaiseManagedException("System", "NotImplementedException", "%s has no material setter", typeName());
}

Texture* UIWidget::mainTexture() const
{
    return MainTextureOf(material());
}

void UIWidget::set_mainTexture(Texture*)
{
    RaiseManagedException("System", "NotImplementedException", "%s has no mainTexture setter", typeName());
}

Shader* UIWidget::shader() const
{
    Material* mat = material();
    return mat != nullptr ? mat->GetShader() : nullptr;
}

void UIWidget::set_shader(Shader*)
{
    RaiseManagedException("System", "NotImplementedException", "%s has no shader setter", typeName());
}

const Vector3* UIWidget::GetSides(Transform* relativeTo)
{
    const Vector2 offset = pivotOffset();
    const float x0 = -offset.x * float(mWidth);
    const float y0 = -offset.y * float(mHeight);
    const float x1 = x0 + float(mWidth);
    const float y1 = y0 + float(mHeight);
    const float cx = (x0 + x1) * 0.5f;
    const float cy = (y0 + y1) * 0.5f;
    const Transform& t = *cachedTransform();
    // Edge midpoints in the order left, top, right, bottom, in world space or in that of
    // relativeTo. They overwrite any corners still held in mCorners.
    mCorners[0] = TransformPoint(t, Vector3(x0, cy, 0));
    mCorners[1] = TransformPoint(t, Vector3(cx, y1, 0));
    mCorners[2] = TransformPoint(t, Vector3(x1, cy, 0));
    mCorners[3] = TransformPoint(t, Vector3(cx, y0, 0));
    if (relativeTo != nullptr)
        for (Vector3& c : mCorners)
            c = InverseTransformPoint(*relativeTo, c);
    return mCorners;
}

void UIWidget::SetDimensions(int w, int h)
{
    if (mWidth == w && mHeight == h)
        return;
    mWidth = w;
    mHeight = h;
    // Free mode records the ratio for later use: 200 by 100 stores 2, and after a switch to
    // BasedOnHeight a height of 50 gives a width of 100. The other modes replace the side that
    // depends on the ratio.
    if (keepAspectRatio == AspectRatioSource::Free)
        aspectRatio = float(mWidth) / float(mHeight);
    else if (keepAspectRatio == AspectRatioSource::BasedOnHeight)
        mWidth = Mathf::RoundToInt(float(mHeight) * aspectRatio);
    else if (keepAspectRatio == AspectRatioSource::BasedOnWidth)
        mHeight = Mathf::RoundToInt(float(mWidth) / aspectRatio);
    // Makes the next UpdateTransform call onChange although the transform itself has not moved.
    mMoved = true;
    if (autoResizeBoxCollider)
        ResizeCollider();
    MarkAsChanged();
}

void UIWidget::SetRect(float x, float y, float w, float h)
{
    const Vector2 po = pivotOffset();
    // The rectangle comes by its lower left corner, but the transform stands at the pivot: x 10,
    // width 100 and a pivot of 0.5 give 60.
    const float fx = Mathf::Lerp(x, x + w, po.x);
    const float fy = Mathf::Lerp(y, y + h, po.y);
    int finalWidth = Mathf::FloorToInt(w + 0.5f);
    int finalHeight = Mathf::FloorToInt(h + 0.5f);
    if (po.x == 0.5f)
        finalWidth = (finalWidth >> 1) << 1;
    if (po.y == 0.5f)
        finalHeight = (finalHeight >> 1) << 1;
    Transform& t = *cachedTransform();
    Vector3 pos = LocalPosition(t);
    pos.x = Mathf::Floor(fx + 0.5f);
    pos.y = Mathf::Floor(fy + 0.5f);
    if (finalWidth < minWidth())
        finalWidth = minWidth();
    if (finalHeight < minHeight())
        finalHeight = minHeight();
    SetLocalPosition(t, pos);
    if (isAnchored())
    {
        Transform* parent = t.GetParent();
        if (leftAnchor.target)
            leftAnchor.SetHorizontal(parent, x);
        if (rightAnchor.target)
            rightAnchor.SetHorizontal(parent, x + float(finalWidth));
        if (bottomAnchor.target)
            bottomAnchor.SetVertical(parent, y);
        if (topAnchor.target)
            topAnchor.SetVertical(parent, y + float(finalHeight));
    }
}

namespace
{
Bounds BoundsOfPoints(const Vector3* points, int count)
{
    // Starts from the first point and not from zero, which would pull the origin into the bounds;
    // count must be at least 1.
    Vector3 mn = points[0], mx = points[0];
    for (int i = 1; i < count; ++i)
    {
        mn = Vector3::Min(mn, points[i]);
        mx = Vector3::Max(mx, points[i]);
    }
    Bounds b((mn + mx) * 0.5f, Vector3(0, 0, 0));
    b.set_min(mn);
    b.set_max(mx);
    return b;
}
} // namespace

Bounds UIWidget::CalculateBounds()
{
    return BoundsOfPoints(localCorners(), 4);
}

Bounds UIWidget::CalculateBounds(Transform* relativeParent)
{
    if (relativeParent == nullptr)
        return CalculateBounds();
    const Vector3* corners = worldCorners();
    // The corners go through world space into the parent's space first, so for a rotated widget
    // the bounds enclose the turned rectangle.
    Vector3 mapped[4];
    const Matrix4x4 toLocal = WorldToLocal(*relativeParent);
    for (int i = 0; i < 4; ++i)
        mapped[i] = toLocal.MultiplyPoint3x4(corners[i]);
    return BoundsOfPoints(mapped, 4);
}

float UIWidget::CalculateFinalAlpha(int frameID)
{
    // One calculation per frame, however many children ask for it. Invalidate sets the stored
    // frame to -1 to force a new one.
    if (mAlphaFrameID != frameID)
    {
        mAlphaFrameID = frameID;
        UpdateFinalAlpha(frameID);
    }
    return finalAlpha;
}

void UIWidget::UpdateFinalAlpha(int frameID)
{
    if (!mIsVisibleByAlpha || !mIsInFront)
        finalAlpha = 0.0f;
    else
    {
        UIRect* pt = parent();
        // The product runs up the chain of parents: a parent at 0.5 and an own alpha of 0.5 give
        // 0.25. A hidden widget gives 0, which its children then inherit.
        finalAlpha = pt != nullptr ? pt->CalculateFinalAlpha(frameID) * mColor.a : mColor.a;
    }
}

float UIWidget::CalculateCumulativeAlpha(int frameID)
{
    // Leaves out this widget's own visibility flags, because Invalidate uses the result to set
    // mIsVisibleByAlpha. With finalAlpha in its place, a widget once hidden would stay at 0 and
    // not come back.
    UIRect* pt = parent();
    return pt != nullptr ? pt->CalculateFinalAlpha(frameID) * mColor.a : mColor.a;
}

bool UIWidget::UpdateVisibility(bool visibleByAlpha, bool visibleByPanel)
{
    if (mIsVisibleByAlpha != visibleByAlpha || mIsVisibleByPanel != visibleByPanel)
    {
        // A refill is needed both ways: UpdateGeometry creates the vertices of a widget that
        // appears and clears those of one that vanishes.
        mChanged = true;
        mIsVisibleByAlpha = visibleByAlpha;
        mIsVisibleByPanel = visibleByPanel;
        return true;
    }
    return false;
}

void UIWidget::Invalidate(bool includeChildren)
{
    mChanged = true;
    mAlphaFrameID = -1;
    if (panel != nullptr)
    {
        // The panel's visibility test is made only where it can matter: the widget hides off
        // screen or the panel clips.
        const bool vis = (hideIfOffScreen || panel->clipsChildren()) ? panel->IsVisible(this) : true;
        const int frame = UIBehaviour::frameCount();
        // Visibility comes before the final alpha, which reads the flag set here.
        UpdateVisibility(CalculateCumulativeAlpha(frame) > 0.001f, vis);
        UpdateFinalAlpha(frame);
        if (includeChildren)
            UIRect::Invalidate(true);
    }
}

void UIWidget::SetDirty()
{
    // Without a draw call there is nothing to mark, so a visible widget that has vertices tries to
    // join a panel.
    if (drawCall != nullptr)
        drawCall->isDirty = true;
    else if (isVisible() && hasVertices())
        CreatePanel();
}

void UIWidget::RemoveFromPanel()
{
    if (panel != nullptr)
    {
        panel->RemoveWidget(this);
        panel = nullptr;
    }
}

void UIWidget::MarkAsChanged()
{
    if (!WexelTools::GetActive(this))
        return;
    mChanged = true;
    // In play mode the flag is enough and waits for UpdateGeometry; otherwise the draw call is
    // marked at once.
    if (panel != nullptr && isActiveAndEnabled() && !mPlayMode)
    {
        SetDirty();
        CheckLayer();
    }
}

UIPanel* UIWidget::CreatePanel()
{
    // Null comes back while the widget is not started or not enabled, so callers have to check the
    // result. A widget that already has a panel keeps it.
    if (m_Started && panel == nullptr && isActiveAndEnabled())
    {
        panel = UIPanel::Find(cachedTransform(), true, layer());
        if (panel != nullptr)
        {
            // The parent is looked up again under the new panel. The panel has to be set by now,
            // as Invalidate works out visibility and alpha only with one.
            mParentFound = false;
            panel->AddWidget(this);
            CheckLayer();
            Invalidate(true);
        }
    }
    return panel;
}

void UIWidget::CheckLayer()
{
    if (panel != nullptr && panel->layer() != layer())
    {
        UIKitWarning("You can't place widgets on a layer different than the UIPanel that manages them.\n"
                     "If you want to move widgets to a different layer, parent them to a new panel instead.",
                     gameObject());
        // The panel's layer wins: the widget is moved back to it after the warning.
        set_layer(panel->layer());
    }
}

void UIWidget::ParentHasChanged()
{
    UIRect::ParentHasChanged();
    if (panel != nullptr)
    {
        UIPanel* p = UIPanel::Find(cachedTransform(), true, layer());
        if (panel != p)
        {
            // Leaving comes first because it clears the panel pointer; CreatePanel does nothing
            // while one is set.
            RemoveFromPanel();
            CreatePanel();
        }
    }
}

void UIWidget::OnAnchor()
{
    float lt, bt, rt, tt;
    Transform& trans = *cachedTransform();
    Transform* parent = trans.GetParent();
    Vector3 pos = LocalPosition(trans);
    const Vector2 pvt = pivotOffset();

    const bool oneTarget =
        leftAnchor.target == bottomAnchor.target && leftAnchor.target == rightAnchor.target && leftAnchor.target == topAnchor.target;
    mIsInFront = true;
    // Null sides mean that the shared target has no rectangle, so the four offsets are measured
    // from a single point.
    if (oneTarget && leftAnchor.GetSides(parent) == nullptr)
    {
        // A plain transform: its position, hidden behind the anchor camera
        // when asked.
        const Vector3 lp = GetLocalPos(leftAnchor, parent);
        lt = lp.x + float(leftAnchor.absolute);
        bt = lp.y + float(bottomAnchor.absolute);
        rt = lp.x + float(rightAnchor.absolute);
        tt = lp.y + float(topAnchor.absolute);
        mIsInFront = !hideIfOffScreen || lp.z >= 0.0f;
    }
    else
    {
        // An unanchored edge stays where it is now, not a width away from
        // an anchored opposite edge: one anchored side stretches the widget.
        const float left = pos.x - pvt.x * float(mWidth);
        const float bottom = pos.y - pvt.y * float(mHeight);
        lt = AnchoredEdge(leftAnchor, true, parent, left);
        rt = AnchoredEdge(rightAnchor, true, parent, left + float(mWidth));
        bt = AnchoredEdge(bottomAnchor, false, parent, bottom);
        tt = AnchoredEdge(topAnchor, false, parent, bottom + float(mHeight));
    }

    // The transform goes to the pivot's place between the edges: edges at 0 and 200 with a pivot
    // of 0.5 give 100.
    const Vector3 newPos(Mathf::Lerp(lt, rt, pvt.x), Mathf::Lerp(bt, tt, pvt.y), pos.z);
    int w = Mathf::FloorToInt(rt - lt + 0.5f);
    int h = Mathf::FloorToInt(tt - bt + 0.5f);
    // A stored ratio of 0 is skipped, since the height is found by dividing by it. With
    // BasedOnWidth, a width of 200 and a ratio of 2 give a height of 100, whatever the vertical
    // anchors say.
    if (keepAspectRatio != AspectRatioSource::Free && aspectRatio != 0.0f)
    {
        if (keepAspectRatio == AspectRatioSource::BasedOnHeight)
            w = Mathf::RoundToInt(float(h) * aspectRatio);
        else
            h = Mathf::RoundToInt(float(w) / aspectRatio);
    }
    if (w < minWidth())
        w = minWidth();
    if (h < minHeight())
        h = minHeight();
    // A squared distance, so shifts below about 0.03 units are dropped and do not mark the
    // transform as changed each time.
    if (Vector3::SqrMagnitude(pos - newPos) > 0.001f)
    {
        SetLocalPosition(trans, newPos);
        if (mIsInFront)
            mChanged = true;
    }
    if (mWidth != w || mHeight != h)
    {
        // Written directly, because the setters would adjust the anchors that this size has just
        // been worked out from.
        mWidth = w;
        mHeight = h;
        if (mIsInFront)
            mChanged = true;
        if (autoResizeBoxCollider)
            ResizeCollider();
    }
}

bool UIWidget::UpdateTransform(int frame)
{
    Transform& trans = *cachedTransform();
    if (!mMoved && (panel == nullptr || !panel->widgetsAreStatic) && trans.GetHasChanged())
    {
        // Cleared once seen, so a transform at rest costs no matrix work in later frames.
        trans.SetHasChanged(false);
        mLocalToPanel = panel != nullptr ? panel->worldToLocal * LocalToWorld(trans) : LocalToWorld(trans);
        // Tells UpdateGeometry that the matrix is already that of this frame.
        mMatrixFrame = frame;
        const Vector2 offset = pivotOffset();
        const float x0 = -offset.x * float(mWidth);
        const float y0 = -offset.y * float(mHeight);
        const float x1 = x0 + float(mWidth);
        const float y1 = y0 + float(mHeight);
        Vector3 v0 = TransformPoint(trans, Vector3(x0, y0, 0));
        Vector3 v1 = TransformPoint(trans, Vector3(x1, y1, 0));
        if (panel != nullptr)
        {
            // Compared in panel space: when panel and widget move together the two corners stay
            // the same, and nothing has to be rebuilt.
            v0 = panel->worldToLocal.MultiplyPoint3x4(v0);
            v1 = panel->worldToLocal.MultiplyPoint3x4(v1);
        }
        if (Vector3::SqrMagnitude(mOldV0 - v0) > 0.000001f || Vector3::SqrMagnitude(mOldV1 - v1) > 0.000001f)
        {
            mMoved = true;
            mOldV0 = v0;
            mOldV1 = v1;
        }
    }
    if (mMoved && onChange)
        onChange();
    return mMoved || mChanged;
}

bool UIWidget::UpdateGeometry(int frame)
{
    const float a = CalculateFinalAlpha(frame);
    // Alpha is baked into the vertex colours, so a new value, even one from a parent, needs a
    // refill.
    if (mIsVisibleByAlpha && mLastAlpha != a)
        mChanged = true;
    mLastAlpha = a;

    if (mChanged)
    {
        mChanged = false;
        if (mIsVisibleByAlpha && a > 0.001f && shader() != nullptr)
        {
            // When a refill yields nothing, true is returned just if vertices existed before, so
            // the caller learns once that they are gone.
            const bool hadVertices = geometry.hasVertices();
            if (fillGeometry)
            {
                geometry.Clear();
                OnFill(geometry.verts, geometry.uvs, geometry.cols);
            }
            if (!geometry.hasVertices())
                return hadVertices;
        }
        else if (geometry.hasVertices())
        {
            // Hidden or without a shader: the old vertices go, and true reports their loss. With
            // fillGeometry off this class neither fills nor clears them.
            if (fillGeometry)
                geometry.Clear();
            mMoved = false;
            return true;
        }
        else
        {
            mMoved = false;
            return false;
        }
    }
    else if (!(mMoved && geometry.hasVertices()))
    {
        // Neither refilled nor moved with vertices to move, so the geometry stands as it is.
        mMoved = false;
        return false;
    }

    // UpdateTransform skips the matrix if mMoved was already set, for example by SetDimensions, so
    // it is made here when it is not from this frame.
    if (mMatrixFrame != frame)
    {
        Transform& trans = *cachedTransform();
        mLocalToPanel = panel != nullptr ? panel->worldToLocal * LocalToWorld(trans) : LocalToWorld(trans);
        mMatrixFrame = frame;
    }
    geometry.ApplyTransform(mLocalToPanel);
    mMoved = false;
    return true;
}

void UIWidget::MakePixelPerfect()
{
    Transform& t = *cachedTransform();
    Vector3 pos = LocalPosition(t);
    pos.z = Mathf::Round(pos.z);
    pos.x = Mathf::Round(pos.x);
    pos.y = Mathf::Round(pos.y);
    SetLocalPosition(t, pos);
    const Vector3 ls = LocalScale(t);
    // Keeps the sign of x and y, so a mirrored widget stays mirrored: -0.7 becomes -1.
    SetLocalScale(t, Vector3(ls.x < 0.0f ? -1.0f : 1.0f, ls.y < 0.0f ? -1.0f : 1.0f, 1.0f));
}

int UIWidget::FullCompareFunc(UIWidget* left, UIWidget* right)
{
    const int val = UIPanel::CompareFunc(left->panel, right->panel);
    return val == 0 ? PanelCompareFunc(left, right) : val;
}

int UIWidget::PanelCompareFunc(UIWidget* left, UIWidget* right)
{
    if (left->mDepth < right->mDepth)
        return -1;
    if (left->mDepth > right->mDepth)
        return 1;
    Material* leftMat = left->material();
    Material* rightMat = right->material();
    if (leftMat == rightMat)
        return 0;
    if (leftMat != nullptr && rightMat == nullptr)
        return -1;
    if (leftMat == nullptr)
        return 1;
    // Equal depths are ordered by material, which puts widgets that share one next to each other;
    // those without a material come last.
    return leftMat->GetInstanceID() < rightMat->GetInstanceID() ? -1 : 1;
}

void UIWidget::Awake()
{
    mPlayMode = UIBehaviour::isPlaying();
}

void UIWidget::OnInit()
{
    UIRect::OnInit();
    RemoveFromPanel();
    mMoved = true;
    // An untouched 100 by 100 size with a scale longer than 8 selects the upgrade. The scale is
    // reset after UpgradeFrom265, which would otherwise find it already at 1.
    if (mWidth == 100 && mHeight == 100 && Vector3::SqrMagnitude(LocalScale(*cachedTransform())) > 64.0f)
    {
        UpgradeFrom265();
        SetLocalScale(*cachedTransform(), Vector3(1, 1, 1));
    }
    UIRect::Update();
}

void UIWidget::OnDisable()
{
    // Leaves the panel before the base class shuts down, so the panel does not keep a disabled
    // widget.
    RemoveFromPanel();
    UIRect::OnDisable();
}

void UIWidget::OnDestroy()
{
    RemoveFromPanel();
}

namespace
{
const ClassAttributes<UIWidget> s_UIWidgetClassAttributes{VelkoEngine::ComponentMenu("Wexel/UI/Wexel Widget"),
                                                          VelkoEngine::RunsInEditMode()};
} // namespace
} // namespace UI
