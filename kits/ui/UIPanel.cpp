/*
 * Gathers a panel's widgets into draw calls and keeps those calls filled, placed, clipped and
 * ordered. The first panel to reach LateUpdate in a frame updates every listed panel, then hands
 * out render queues in list order, which is depth order. Within a panel a widget's change either
 * marks one draw call dirty, to be refilled, or sets mRebuild, which makes all of them anew. Many
 * setters only store a value and reset a cache stamp or raise mResized, leaving the work to the
 * next pass. The panel list and the frame stamp of that pass are shared by all panels.
 */
#include "kits/ui/UIPanel.h"

#include <algorithm>
#include <climits>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Simulation/Physics/Rigidbody.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIRoot.h"
#include "kits/ui/UIScrollView.h"
#include "kits/ui/UISprings.h"
#include "kits/ui/UIWidget.h"
#include "kits/ui/WexelMath.h"
#include "kits/ui/WexelTools.h"

namespace UI
{
// One scratch array for all panels: localCorners, worldCorners and GetSides write here and return
// a pointer to it. Copy the values before asking again, even when asking another panel.
Vector3 UIPanel::mCorners[4];
int UIPanel::mUpdateFrame = -1;

BetterList<UIPanel*>& UIPanel::list()
{
    // Built on the first call, so it is ready even for code that runs during static
    // initialization.
    static BetterList<UIPanel*> panels;
    return panels;
}

void UIPanel::ResetSharedUpdate()
{
    // Forgets that the shared pass has run, so the next LateUpdate does the work even within the
    // same frame.
    mUpdateFrame = -1;
}

int UIPanel::nextUnusedDepth()
{
    // INT_MIN marks that no depth was found. Panels at depths 0 and 5 give 6, a single panel at -3
    // gives -2, and an empty list gives 0.
    int highest = INT_MIN;
    BetterList<UIPanel*>& panels = list();
    for (int i = 0; i < panels.size; ++i)
        highest = std::max(highest, panels.buffer[size_t(i)]->mDepth);
    return highest == INT_MIN ? 0 : highest + 1;
}

int UIPanel::CompareFunc(UIPanel* a, UIPanel* b)
{
    if (a == b || a == nullptr || b == nullptr)
        return 0;
    if (a->mDepth < b->mDepth)
        return -1;
    if (a->mDepth > b->mDepth)
        return 1;
    // Equal depths are settled by instance ID, so two different panels do not tie and their order
    // does not depend on how the list was sorted before.
    return a->GetInstanceID() < b->GetInstanceID() ? -1 : 1;
}

UIPanel* UIPanel::Find(Transform* trans, bool createIfMissing, int layer)
{
    if (trans == nullptr)
        return nullptr;
    // The walk starts at trans itself, so a panel on the same object is found first. If none turns
    // up, top has reached the root of the hierarchy, and that is what CreateUI receives.
    Transform* top = trans;
    for (Transform* t = trans; t != nullptr; t = t->GetParent())
    {
        if (UIPanel* panel = UIBehaviour::Get<UIPanel>(t))
            return panel;
        top = t;
    }
    return createIfMissing ? WexelTools::CreateUI(top, false, layer) : nullptr;
}

void UIPanel::set_depth(int value)
{
    if (mDepth == value)
        return;
    mDepth = value;
    // LateUpdate hands out render queues in list order, so a new depth has an effect on drawing
    // only once the list is sorted again.
    list().Sort(CompareFunc);
}

void UIPanel::set_sortingOrder(int value)
{
    if (mSortingOrder == value)
        return;
    mSortingOrder = value;
    // The sorting order does not affect geometry, so it goes straight to the existing draw calls
    // without a refill.
    UpdateDrawCalls();
}

void UIPanel::set_alpha(float value)
{
    // Clamped before the comparison, so asking for 1.5 on a panel already at 1 counts as no
    // change.
    const float val = Mathf::Clamp01(value);
    if (mAlpha == val)
        return;
    mAlphaFrameID = -1;
    // Makes UpdateWidgets look at the visibility of widgets that have not moved, since their
    // cumulative alpha may have crossed the threshold.
    mResized = true;
    mAlpha = val;
    SetDirty();
}

bool UIPanel::usedForUI() const
{
    return mCam != nullptr && mCam->GetOrthographic();
}

Vector3 UIPanel::drawCallOffset() const
{
    if (mHalfPixelOffset && mCam != nullptr && mCam->GetOrthographic())
    {
        const Vector2 size = const_cast<UIPanel*>(this)->GetWindowSize();
        const float mod = 1.0f / size.y / mCam->GetOrthographicSize();
        return Vector3(-mod, mod, 0.0f);
    }
    return Vector3(0, 0, 0);
}

void UIPanel::set_clipping(UIDrawCall::Clipping value)
{
    if (mClipping == value)
        return;
    mResized = true;
    mClipping = value;
    // The cached bounds depend on GetViewSize, which answers differently with and without
    // clipping. Dropping the stamp has them recomputed even if they were already computed in this
    // frame.
    mMatrixFrame = -1;
}

void UIPanel::StartCullSuspension()
{
    // A cull time of 0 becomes 0.001, which has normally passed already, so the first change of
    // the clip does not suspend culling. Later changes do for 0.15 seconds: at time 10 the
    // suspension lasts until 10.15. UpdateWidgets reads the value and ignores it when
    // cullWhileDragging is set.
    mCullTime = mCullTime == 0.0f ? 0.001f : RealTime::time() + 0.15f;
}

void UIPanel::set_clipOffset(const Vector2& value)
{
    // The difference is taken from the stored offset, which stays as it is when a change is
    // ignored. A slow drift is therefore picked up once it adds up to more than 0.001.
    if (Mathf::Abs(mClipOffset.x - value.x) > 0.001f || Mathf::Abs(mClipOffset.y - value.y) > 0.001f)
    {
        mResized = true;
        StartCullSuspension();
        mClipOffset = value;
        mMatrixFrame = -1;
    }
}

// x and y are the centre of the region, z and w its full width and height. The new region has to
// be stored before the scroll view is told, because the view positions its content by it.
void UIPanel::set_baseClipRegion(const Vector4& value)
{
    if (Mathf::Abs(mClipRange.x - value.x) > 0.001f || Mathf::Abs(mClipRange.y - value.y) > 0.001f ||
        Mathf::Abs(mClipRange.z - value.z) > 0.001f || Mathf::Abs(mClipRange.w - value.w) > 0.001f)
    {
        mResized = true;
        StartCullSuspension();
        mClipRange = value;
        mMatrixFrame = -1;
        // The view puts its content back where its bars say, in the new clip.
        if (UIScrollView* view = UIBehaviour::Get<UIScrollView>(gameObject()))
            view->UpdatePosition();
    }
}

// The region in the panel's own space as centre and full size. A clip range of (10, 0, 200, 100)
// with an offset of (5, -20) gives (15, -20, 200, 100); without clipping it is the window, centred
// on 0.
Vector4 UIPanel::finalClipRegion()
{
    const Vector2 size = GetViewSize();
    if (mClipping != UIDrawCall::Clipping::None)
        return Vector4(mClipRange.x + mClipOffset.x, mClipRange.y + mClipOffset.y, size.x, size.y);
    return Vector4(0, 0, size.x, size.y);
}

Vector2 UIPanel::GetViewSize()
{
    if (mClipping != UIDrawCall::Clipping::None)
        return Vector2(mClipRange.z, mClipRange.w);
    return GetWindowSize();
}

Vector2 UIPanel::GetWindowSize()
{
    Vector2 size = ScreenSize();
    // The root's factor turns screen pixels into the root's units: a 1920 by 1080 screen with a
    // factor of 0.5 gives 960 by 540. Without a root the size stays in pixels.
    if (UIRoot* rt = root())
        size = size * rt->GetPixelSizeAdjustment(Mathf::RoundToInt(size.y));
    return size;
}

namespace
{
// Bottom-left, top-left, top-right, bottom-right of a rectangle.
void PanelCornersOf(Vector3 (&corners)[4], float x0, float y0, float w, float h)
{
    corners[0] = Vector3(x0, y0, 0);
    corners[1] = Vector3(x0, y0 + h, 0);
    corners[2] = Vector3(x0 + w, y0 + h, 0);
    corners[3] = Vector3(x0 + w, y0, 0);
}
} // namespace

const Vector3* UIPanel::localCorners()
{
    if (mClipping == UIDrawCall::Clipping::None)
    {
        const Vector2 size = GetViewSize();
        PanelCornersOf(mCorners, -0.5f * size.x, -0.5f * size.y, size.x, size.y);
        // The unclipped view belongs to the camera, so its corners go from the camera's space to
        // the world and from there into the panel's. Without a camera the rectangle stays centred
        // on the panel.
        if (mCam != nullptr)
        {
            Transform& camTrans = *static_cast<Transform*>(mCam->GetGameObject().GetTransform());
            Transform& self = *cachedTransform();
            for (Vector3& c : mCorners)
                c = InverseTransformPoint(self, TransformPoint(camTrans, c));
        }
        return mCorners;
    }
    // The centre minus half the size gives the lower left corner: centre 15 and width 200 start at
    // -85.
    PanelCornersOf(mCorners, mClipOffset.x + mClipRange.x - 0.5f * mClipRange.z, mClipOffset.y + mClipRange.y - 0.5f * mClipRange.w,
                   mClipRange.z, mClipRange.w);
    return mCorners;
}

const Vector3* UIPanel::worldCorners()
{
    if (mClipping != UIDrawCall::Clipping::None)
    {
        // Called for its side effect: it fills mCorners, which the loop below then converts in
        // place.
        localCorners();
        Transform& self = *cachedTransform();
        for (Vector3& c : mCorners)
            c = TransformPoint(self, c);
        return mCorners;
    }
    // Without a camera the view is taken around the panel itself (the corner
    // array would otherwise hold whatever the last computation left there).
    const Vector2 size = GetViewSize();
    PanelCornersOf(mCorners, -0.5f * size.x, -0.5f * size.y, size.x, size.y);
    Transform& frame = mCam != nullptr ? *static_cast<Transform*>(mCam->GetGameObject().GetTransform()) : *cachedTransform();
    for (Vector3& c : mCorners)
        c = TransformPoint(frame, c);
    return mCorners;
}

const Vector3* UIPanel::GetSides(Transform* relativeTo)
{
    // A panel that neither clips nor asks for an anchor offset has no rectangle of its own to
    // offer, so the base class answers.
    if (mClipping == UIDrawCall::Clipping::None && !anchorOffset)
        return UIRect::GetSides(relativeTo);
    const Vector2 size = GetViewSize();
    const Vector2 cr = mClipping != UIDrawCall::Clipping::None ? Vector2(mClipRange.x + mClipOffset.x, mClipRange.y + mClipOffset.y)
                                                                : Vector2(0, 0);
    const float x0 = cr.x - 0.5f * size.x, y0 = cr.y - 0.5f * size.y;
    const float x1 = x0 + size.x, y1 = y0 + size.y;
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    const Matrix4x4 mat = LocalToWorld(*cachedTransform());
    // Midpoints of the edges in the order left, top, right, bottom, unlike the corner methods,
    // which start at the bottom left corner.
    mCorners[0] = mat.MultiplyPoint3x4(Vector3(x0, cy, 0));
    mCorners[1] = mat.MultiplyPoint3x4(Vector3(cx, y1, 0));
    mCorners[2] = mat.MultiplyPoint3x4(Vector3(x1, cy, 0));
    mCorners[3] = mat.MultiplyPoint3x4(Vector3(cx, y0, 0));
    if (relativeTo != nullptr)
        for (Vector3& c : mCorners)
            c = InverseTransformPoint(*relativeTo, c);
    return mCorners;
}

// Has the existing draw calls refilled in the next pass, without regrouping the widgets, and drops
// the cached alpha of the panel and its children.
void UIPanel::SetDirty()
{
    for (int i = 0; i < drawCalls.size; ++i)
        drawCalls.buffer[size_t(i)]->isDirty = true;
    Invalidate(true);
}

void UIPanel::Refresh()
{
    mRebuild = true;
    // Any panel can run the shared pass, so the first one listed does. If the pass has already run
    // in this frame, mRebuild stays set for the next one.
    if (list().size > 0)
        list().buffer[0]->LateUpdate();
}

void UIPanel::AddWidget(UIWidget* w)
{
    if (widgets.size == 0)
        widgets.Add(w);
    else if (UIWidget::PanelCompareFunc(w, widgets.buffer[0]) == -1)
        widgets.Insert(0, w);
    else
    {
        // Searches from the back, so a widget that compares equal lands behind its equals. The
        // check against the first widget has already been made, which guarantees that the loop
        // finds a place.
        for (int i = widgets.size; i > 0;)
        {
            if (UIWidget::PanelCompareFunc(w, widgets.buffer[size_t(--i)]) == -1)
                continue;
            widgets.Insert(i + 1, w);
            break;
        }
    }
    FindDrawCall(w);
}

void UIPanel::RemoveWidget(UIWidget* w)
{
    if (widgets.Remove(w) && w->drawCall != nullptr)
    {
        const int depth = w->depth();
        // A widget at either end of the draw call's depth range may have been what set that end,
        // so the ranges must be worked out again. With a range of 2 to 5, removing depth 3 only
        // needs a refill, while removing 5 needs a rebuild.
        if (depth == w->drawCall->depthStart || depth == w->drawCall->depthEnd)
            mRebuild = true;
        w->drawCall->isDirty = true;
        w->drawCall = nullptr;
    }
}

void UIPanel::SortWidgets()
{
    widgets.Sort(UIWidget::PanelCompareFunc);
}

UIDrawCall* UIPanel::FindDrawCall(UIWidget* w)
{
    Material* mat = w->material();
    Texture* tex = w->mainTexture();
    const int depth = w->depth();
    for (int i = 0; i < drawCalls.size; ++i)
    {
        UIDrawCall* dc = drawCalls.buffer[size_t(i)];
        // Each draw call also answers for the free depths next to it, and the first and last reach
        // out without limit. With calls covering 0 to 2 and 5 to 7, the first accepts anything up
        // to 4, so a widget at depth 3 is tried there.
        const int dcStart = i == 0 ? INT_MIN : drawCalls.buffer[size_t(i - 1)]->depthEnd + 1;
        const int dcEnd = i + 1 == drawCalls.size ? INT_MAX : drawCalls.buffer[size_t(i + 1)]->depthStart - 1;
        if (dcStart <= depth && dcEnd >= depth)
        {
            if (dc->baseMaterial() == mat && dc->mainTexture() == tex)
            {
                // A hidden widget that would fit is left without a draw call and causes no
                // rebuild.
                if (w->isVisible())
                {
                    w->drawCall = dc;
                    if (w->hasVertices())
                        dc->isDirty = true;
                    return dc;
                }
            }
            else
                mRebuild = true;
            return nullptr;
        }
    }
    // Reached when there are no draw calls, or when two of them share a depth. Calls covering 0 to
    // 2 and 2 to 4 accept up to 1 and from 3 on, so depth 2 finds no place.
    mRebuild = true;
    return nullptr;
}

void UIPanel::UpdateDrawCalls()
{
    Transform& trans = *cachedTransform();
    const bool isUI = usedForUI();
    Vector4 range(0, 0, 0, 0);
    if (mClipping != UIDrawCall::Clipping::None)
    {
        const Vector4 cr = finalClipRegion();
        // Draw calls take the region as centre and half size, while finalClipRegion gives the full
        // size.
        range = Vector4(cr.x, cr.y, cr.z * 0.5f, cr.w * 0.5f);
    }
    // A zero extent, as when nothing is clipped, is replaced by half the screen.
    if (range.z == 0.0f)
        range.z = ScreenSize().x * 0.5f;
    if (range.w == 0.0f)
        range.w = ScreenSize().y * 0.5f;
    if (mHalfPixelOffset)
    {
        range.x -= 0.5f;
        range.y += 0.5f;
    }

    Vector3 pos;
    if (isUI)
    {
        Transform* parent = trans.GetParent();
        pos = LocalPosition(trans);
        if (parent != nullptr)
        {
            // The draw calls are moved to whole units, and the part rounded away is added to the
            // clip centre so that the clipped area stays where it was. A local x of 10.3 becomes
            // 10, and range.x grows by 0.3.
            const float x = Mathf::Round(pos.x);
            const float y = Mathf::Round(pos.y);
            range.x += pos.x - x;
            range.y += pos.y - y;
            pos.x = x;
            pos.y = y;
            pos = TransformPoint(*parent, pos);
        }
        pos = pos + drawCallOffset();
    }
    else
        pos = Position(trans);

    const Quaternion rot = Rotation(trans);
    const Vector3 scale = LossyScale(trans);
    for (int i = 0; i < drawCalls.size; ++i)
    {
        UIDrawCall* dc = drawCalls.buffer[size_t(i)];
        Transform& t = *dc->transform();
        t.SetPositionAndRotation(Vector3f(pos.x, pos.y, pos.z), Quaternionf(rot.x, rot.y, rot.z, rot.w));
        t.SetLocalScale(Vector3f(scale.x, scale.y, scale.z));
        // Successive calls get successive queues, so later ones are drawn on top: three calls from
        // 3000 take 3000, 3001 and 3002. In Explicit mode they all share the starting queue.
        dc->set_renderQueue(renderQueue == RenderQueue::Explicit ? startingRenderQueue : startingRenderQueue + i);
        dc->set_clipping(mClipping);
        dc->set_clipRange(range);
        dc->set_clipSoftness(mClipSoftness);
        dc->alwaysOnScreen =
            alwaysOnScreen && (mClipping == UIDrawCall::Clipping::None || mClipping == UIDrawCall::Clipping::ConstrainButDontClip);
        dc->set_sortingOrder(mSortingOrder);
        dc->OnWillRenderObject();
    }
}

float UIPanel::CalculateFinalAlpha(int frameID)
{
    // Worked out once per frame ID, by climbing through the parents: a panel at 0.5 under a parent
    // whose final alpha is 0.5 gives 0.25. A stamp of -1 forces a new computation.
    if (mAlphaFrameID != frameID)
    {
        mAlphaFrameID = frameID;
        UIRect* pt = parent();
        finalAlpha = pt != nullptr ? pt->CalculateFinalAlpha(frameID) * mAlpha : mAlpha;
    }
    return finalAlpha;
}

void UIPanel::Invalidate(bool includeChildren)
{
    mAlphaFrameID = -1;
    UIRect::Invalidate(includeChildren);
}

void UIPanel::UpdateTransformMatrix()
{
    const int fc = UIBehaviour::frameCount();
    // At most one computation per frame, so whatever changes the clip must reset mMatrixFrame, or
    // visibility tests later in the frame would use the old bounds.
    if (mMatrixFrame == fc)
        return;
    mMatrixFrame = fc;
    worldToLocal = WorldToLocal(*cachedTransform());
    const Vector2 size = GetViewSize() * 0.5f;
    const float x = mClipOffset.x + mClipRange.x;
    const float y = mClipOffset.y + mClipRange.y;
    mMin = Vector2(x - size.x, y - size.y);
    mMax = Vector2(x + size.x, y + size.y);
}

bool UIPanel::IsVisible(const Vector3& worldPos)
{
    if (mAlpha < 0.001f)
        return false;
    if (mClipping == UIDrawCall::Clipping::None || mClipping == UIDrawCall::Clipping::ConstrainButDontClip)
        return true;
    UpdateTransformMatrix();
    const Vector3 pos = worldToLocal.MultiplyPoint3x4(worldPos);
    // The bounds are in panel space, hence the conversion of the point first. A point exactly on
    // an edge counts as visible.
    return !(pos.x < mMin.x || pos.y < mMin.y || pos.x > mMax.x || pos.y > mMax.y);
}

bool UIPanel::IsVisible(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d)
{
    UpdateTransformMatrix();
    const Vector3 pa = worldToLocal.MultiplyPoint3x4(a);
    const Vector3 pb = worldToLocal.MultiplyPoint3x4(b);
    const Vector3 pc = worldToLocal.MultiplyPoint3x4(c);
    const Vector3 pd = worldToLocal.MultiplyPoint3x4(d);
    // Compares the box around the four converted corners with the clip bounds. For a rotated
    // widget that box is larger than the widget, so near a corner the answer can be true although
    // nothing shows.
    const float minX = std::min({pa.x, pb.x, pc.x, pd.x}), maxX = std::max({pa.x, pb.x, pc.x, pd.x});
    const float minY = std::min({pa.y, pb.y, pc.y, pd.y}), maxY = std::max({pa.y, pb.y, pc.y, pd.y});
    if (maxX < mMin.x || maxY < mMin.y || minX > mMax.x || minY > mMax.y)
        return false;
    return true;
}

bool UIPanel::IsVisible(UIWidget* w)
{
    // Without real clipping a widget is tested only if it asks to be hidden when off screen.
    if ((mClipping == UIDrawCall::Clipping::None || mClipping == UIDrawCall::Clipping::ConstrainButDontClip) && !w->hideIfOffScreen)
        return true;
    const Vector3* corners = w->worldCorners();
    return IsVisible(corners[0], corners[1], corners[2], corners[3]);
}

Vector3 UIPanel::CalculateConstrainOffset(const Vector2& min, const Vector2& max)
{
    const Vector4 cr = finalClipRegion();
    const float offsetX = cr.z * 0.5f, offsetY = cr.w * 0.5f;
    Vector2 minArea(cr.x - offsetX, cr.y - offsetY);
    Vector2 maxArea(cr.x + offsetX, cr.y + offsetY);
    // The soft border fades, so content is kept inside it: a region centred on 0, 200 wide and
    // with a softness of 10, allows -90 to 90.
    if (mClipping == UIDrawCall::Clipping::SoftClip)
    {
        minArea.x += mClipSoftness.x;
        minArea.y += mClipSoftness.y;
        maxArea.x -= mClipSoftness.x;
        maxArea.y -= mClipSoftness.y;
    }
    const Vector2 offset = WexelMath::ConstrainRect(min, max, minArea, maxArea);
    return Vector3(offset.x, offset.y, 0.0f);
}

bool UIPanel::ConstrainTargetToBounds(Transform* target, Bounds& targetBounds, bool immediate)
{
    const Vector3 mn = targetBounds.min(), mx = targetBounds.max();
    const Vector3 offset = CalculateConstrainOffset(Vector2(mn.x, mn.y), Vector2(mx.x, mx.y));
    // Written as "not greater than zero" so that a NaN offset also ends here instead of moving the
    // target.
    if (!(Vector3::SqrMagnitude(offset) > 0.0f))
        return false;
    GameObject* go = UIBehaviour::ObjectOf(target);
    if (immediate)
    {
        SetLocalPosition(*target, LocalPosition(*target) + offset);
        // The caller's bounds follow the target, so they can be used again without measuring. With
        // a spring they keep the old position, because the target has yet to move.
        targetBounds.set_center(targetBounds.center() + offset);
        // A spring still on its way would pull the target back out.
        if (SpringPosition* sp = go != nullptr ? UIBehaviour::Get<SpringPosition>(go) : nullptr)
            sp->set_enabled(false);
        return true;
    }
    if (go != nullptr)
    {
        SpringPosition* sp = SpringPosition::Begin(*go, LocalPosition(*target) + offset, 13.0f);
        sp->ignoreTimeScale = true;
        sp->worldSpace = false;
    }
    return true;
}

bool UIPanel::ConstrainTargetToBounds(Transform* target, bool immediate)
{
    // Measured in the panel's space, the same space as the clip region it is compared with.
    Bounds bounds = WexelMath::CalculateRelativeWidgetBounds(cachedTransform(), target);
    return ConstrainTargetToBounds(target, bounds, immediate);
}

void UIPanel::FindCamera()
{
    // The UI camera that draws the layer first: it decides whether the panel
    // is drawn for the UI and how its draw calls are snapped to pixels.
    mCam = WexelTools::FindCameraForLayer(mLayer);
}

void UIPanel::Awake()
{
    // Only some desktop platforms of old shader levels shift by half a pixel.
    mHalfPixelOffset = false;
}

void UIPanel::OnInit()
{
    UIRect::OnInit();
    // Colliders under the panel move with it: a kinematic body keeps the
    // physics from treating them as static geometry rebuilt at each move.
    if (GameObject* go = gameObject(); go != nullptr && go->QueryComponent<Rigidbody>() == nullptr)
    {
        std::string error;
        // Reached only when the object has no body yet, so enabling the panel again does not add a
        // second one. If adding fails, the panel carries on without it.
        if (auto* body = static_cast<Rigidbody*>(AddComponentByName(*go, "Rigidbody", &error)))
        {
            body->SetIsKinematic(true);
            body->SetUseGravity(false);
        }
    }
    mRebuild = true;
    mAlphaFrameID = -1;
    mMatrixFrame = -1;
    list().Add(this);
    list().Sort(CompareFunc);
}

void UIPanel::OnStart()
{
    // Must come before FindCamera, which searches by mLayer.
    mLayer = layer();
    FindCamera();
}

void UIPanel::OnDisable()
{
    for (int i = 0; i < drawCalls.size; ++i)
        UIDrawCall::Destroy(drawCalls.buffer[size_t(i)]);
    drawCalls.Clear();
    list().Remove(this);
    mAlphaFrameID = -1;
    mMatrixFrame = -1;
    // With the last panel gone the shared stamp is cleared as well, so a panel enabled later in
    // the same frame is still updated.
    if (list().size == 0)
    {
        UIDrawCall::ReleaseAll();
        mUpdateFrame = -1;
    }
    UIRect::OnDisable();
}

void UIPanel::OnDestroy()
{
    // Its widgets look for a panel again instead of keeping a dangling one.
    for (int i = 0; i < widgets.size; ++i)
        if (UIWidget* w = widgets.buffer[size_t(i)]; w != nullptr && w->panel == this)
        {
            w->panel = nullptr;
            w->drawCall = nullptr;
        }
    widgets.Clear();
}

void UIPanel::LateUpdate()
{
    const int fc = UIBehaviour::frameCount();
    if (mUpdateFrame == fc)
        return;
    mUpdateFrame = fc;
    // All panels are updated before any queue is assigned, because the queues depend on how many
    // draw calls each panel ends up with.
    BetterList<UIPanel*>& panels = list();
    for (int i = 0; i < panels.size; ++i)
        panels.buffer[size_t(i)]->UpdateSelf();
    int rq = 3000;
    for (int i = 0; i < panels.size; ++i)
    {
        UIPanel* p = panels.buffer[size_t(i)];
        if (p->renderQueue == RenderQueue::Automatic)
        {
            // Queues are handed out without gaps: if the first automatic panel has 4 draw calls
            // from 3000, the next one starts at 3004.
            p->startingRenderQueue = rq;
            p->UpdateDrawCalls();
            rq += p->drawCalls.size;
        }
        else if (p->renderQueue == RenderQueue::StartAt)
        {
            // The panel keeps its own start, and automatic panels after it begin beyond its last
            // call: a start of 3100 with 2 calls raises rq to 3102. The maximum keeps rq from
            // moving backwards.
            p->UpdateDrawCalls();
            if (p->drawCalls.size != 0)
                rq = std::max(rq, p->startingRenderQueue + p->drawCalls.size);
        }
        else
        {
            // All draw calls of such a panel share one queue, so only one is used up, however many
            // there are.
            p->UpdateDrawCalls();
            if (p->drawCalls.size != 0)
                rq = std::max(rq, p->startingRenderQueue + 1);
        }
    }
}

void UIPanel::UpdateSelf()
{
    // The order matters: UpdateWidgets compares the cull time with mUpdateTime and tests against
    // the fresh bounds, and it raises the flags that decide below between a rebuild and a refill.
    mUpdateTime = RealTime::time();
    UpdateTransformMatrix();
    UpdateLayers();
    UpdateWidgets();
    if (mRebuild)
    {
        // Cleared before filling, so that a request made while filling survives until the next
        // pass.
        mRebuild = false;
        FillAllDrawCalls();
    }
    else
    {
        for (int i = 0; i < drawCalls.size;)
        {
            UIDrawCall* dc = drawCalls.buffer[size_t(i)];
            if (dc->isDirty && !FillDrawCall(dc))
            {
                UIDrawCall::Destroy(dc);
                drawCalls.RemoveAt(i);
                // Removal moves the next draw call into this slot, so the index must not advance.
                continue;
            }
            ++i;
        }
    }
}

void UIPanel::UpdateLayers()
{
    const int current = layer();
    if (mLayer == current)
        return;
    mLayer = current;
    FindCamera();
    WexelTools::SetChildLayer(cachedTransform(), mLayer);
    for (int i = 0; i < drawCalls.size; ++i)
        drawCalls.buffer[size_t(i)]->set_layer(mLayer);
}

void UIPanel::UpdateWidgets()
{
    // While culling is suspended, widgets are treated as visible and on screen. Both the start and
    // the end of a suspension raise mResized, so that widgets which have not moved are judged
    // again too.
    const bool forced = !cullWhileDragging && mCullTime > mUpdateTime;
    if (mForced != forced)
    {
        mForced = forced;
        mResized = true;
    }
    if (widgets.size == 0)
    {
        mResized = false;
        return;
    }
    bool changed = false;
    const bool clipped = clipsChildren();
    const int frame = UIBehaviour::frameCount();
    for (int i = 0, imax = widgets.size; i < imax; ++i)
    {
        UIWidget* w = widgets.buffer[size_t(i)];
        if (w->panel != this || !w->enabled())
            continue;
        // UpdateTransform stands first so that it runs for each widget handled here; the other way
        // round, mResized would skip it.
        if (w->UpdateTransform(frame) || mResized)
        {
            const bool vis = forced || w->CalculateCumulativeAlpha(frame) > 0.001f;
            w->UpdateVisibility(vis, forced || (!clipped && !w->hideIfOffScreen) || IsVisible(w));
        }
        if (w->UpdateGeometry(frame))
        {
            changed = true;
            // Once a rebuild is due, marking single draw calls is pointless. FindDrawCall may
            // itself ask for one, which ends the search for the remaining widgets.
            if (!mRebuild)
            {
                if (w->drawCall != nullptr)
                    w->drawCall->isDirty = true;
                else
                    FindDrawCall(w);
            }
        }
    }
    if (changed && onGeometryUpdated)
        onGeometryUpdated();
    mResized = false;
}

void UIPanel::FillAllDrawCalls()
{
    for (int i = 0; i < drawCalls.size; ++i)
        UIDrawCall::Destroy(drawCalls.buffer[size_t(i)]);
    drawCalls.Clear();
    Material* mat = nullptr;
    Texture* tex = nullptr;
    Shader* sdr = nullptr;
    UIDrawCall* dc = nullptr;
    // Neighbours in the sorted list share a draw call as long as material, texture and shader stay
    // the same. Widgets with materials A, A, B, A therefore make three calls, since joining the
    // last A to the first two would draw it beneath B.
    for (int i = 0; i < widgets.size; ++i)
    {
        UIWidget* w = widgets.buffer[size_t(i)];
        // Skipped before the materials are compared, so a hidden widget does not split a run of
        // otherwise matching ones.
        if (!w->isVisible() || !w->hasVertices())
        {
            w->drawCall = nullptr;
            continue;
        }
        Material* mt = w->material();
        Texture* tx = w->mainTexture();
        Shader* sd = w->shader();
        if (mat != mt || tex != tx || sdr != sd)
        {
            mat = mt;
            tex = tx;
            sdr = sd;
            if (dc != nullptr && dc->verts.size != 0)
            {
                drawCalls.Add(dc);
                dc->UpdateGeometry();
                dc = nullptr;
            }
        }
        if (mat != nullptr || sdr != nullptr || tex != nullptr)
        {
            if (dc == nullptr)
            {
                dc = UIDrawCall::Create(this, mat, tex, sdr);
                dc->depthStart = w->depth();
                dc->depthEnd = dc->depthStart;
                dc->panel = this;
            }
            else
            {
                // The range is widened as widgets join; FindDrawCall and RemoveWidget rely on it.
                const int rd = w->depth();
                if (rd < dc->depthStart)
                    dc->depthStart = rd;
                if (rd > dc->depthEnd)
                    dc->depthEnd = rd;
            }
            w->drawCall = dc;
            if (generateNormals)
                w->WriteToBuffers(dc->verts, dc->uvs, dc->cols, &dc->norms, &dc->tans);
            else
                w->WriteToBuffers(dc->verts, dc->uvs, dc->cols, nullptr, nullptr);
        }
    }
    // No change of material follows the last run, so it has to be finished here. A call that
    // received no vertices is destroyed instead of listed.
    if (dc != nullptr && dc->verts.size != 0)
    {
        drawCalls.Add(dc);
        dc->UpdateGeometry();
    }
    else if (dc != nullptr)
        UIDrawCall::Destroy(dc);
}

// Writes the widgets already assigned to this draw call again, in list order, without changing its
// depth range. False means that nothing is left to draw, and UpdateSelf then destroys the call.
bool UIPanel::FillDrawCall(UIDrawCall* dc)
{
    if (dc == nullptr)
        return false;
    dc->isDirty = false;
    for (int i = 0; i < widgets.size;)
    {
        UIWidget* w = widgets.buffer[size_t(i)];
        if (w == nullptr)
        {
            widgets.RemoveAt(i);
            continue;
        }
        if (w->drawCall == dc)
        {
            if (w->isVisible() && w->hasVertices())
            {
                if (generateNormals)
                    w->WriteToBuffers(dc->verts, dc->uvs, dc->cols, &dc->norms, &dc->tans);
                else
                    w->WriteToBuffers(dc->verts, dc->uvs, dc->cols, nullptr, nullptr);
            }
            else
                w->drawCall = nullptr;
        }
        ++i;
    }
    if (dc->verts.size != 0)
    {
        dc->UpdateGeometry();
        return true;
    }
    return false;
}

void UIPanel::OnAnchor()
{
    if (mClipping == UIDrawCall::Clipping::None)
        return;
    Transform& trans = *cachedTransform();
    Transform* parent = trans.GetParent();
    const Vector2 size = GetViewSize();
    const Vector3 p = LocalPosition(trans);
    // One target for all four edges or one each: the edges are the same.
    float lt = AnchoredEdge(leftAnchor, true, parent, mClipRange.x - 0.5f * size.x);
    float rt = AnchoredEdge(rightAnchor, true, parent, mClipRange.x + 0.5f * size.x);
    float bt = AnchoredEdge(bottomAnchor, false, parent, mClipRange.y - 0.5f * size.y);
    float tt = AnchoredEdge(topAnchor, false, parent, mClipRange.y + 0.5f * size.y);
    // The edges are in the parent's space, while the clip range counts from the panel's position
    // and clip offset, so both are taken off. An edge at 300 with the panel at 100 and an offset
    // of 20 becomes 180.
    const float offsetX = p.x + mClipOffset.x;
    const float offsetY = p.y + mClipOffset.y;
    lt -= offsetX;
    rt -= offsetX;
    bt -= offsetY;
    tt -= offsetY;
    const float newX = Mathf::Lerp(lt, rt, 0.5f);
    const float newY = Mathf::Lerp(bt, tt, 0.5f);
    // Keeps the region from collapsing or turning inside out when the anchors meet or cross: edges
    // at 50 and 40 give -10, which becomes 20, or the softness if that is larger.
    const float newWidth = std::max(rt - lt, std::max(20.0f, mClipSoftness.x));
    const float newHeight = std::max(tt - bt, std::max(20.0f, mClipSoftness.y));
    // Goes through the setter so that anchors which have not moved fall under its 0.001 threshold
    // and do not suspend culling again.
    set_baseClipRegion(Vector4(newX, newY, newWidth, newHeight));
}

namespace
{
const ClassAttributes<UIPanel> s_UIPanelClassAttributes{VelkoEngine::ComponentMenu("Wexel/UI/UIPanel"), VelkoEngine::RunsInEditMode()};
} // namespace
} // namespace UI
