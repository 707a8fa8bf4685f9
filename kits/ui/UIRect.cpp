/*
 * Resolves a rectangle's four edge anchors and keeps its links to parent, children and root.
 * ResetAnchors turns each anchor's target into a rectangle or, failing that, looks up a camera for
 * it; Update brings the target rectangles up to date first and then runs OnAnchor, where a derived
 * class can ask AnchoredEdge for an edge. Parent and root are looked up on first use and cached
 * behind flags, which OnInit, OnDisable and ParentHasChanged clear. The parent's children list
 * follows the same calls: OnInit joins it, OnDisable leaves it, ParentHasChanged moves between
 * lists.
 */
#include "kits/ui/UIRect.h"

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "kits/ui/UIRoot.h"
#include "kits/ui/WexelMath.h"
#include "kits/ui/WexelTools.h"

namespace UI
{
// One array for all rectangles: the next base GetSides call that fills it, on any rectangle,
// overwrites it, so read the values before asking again.
Vector3 UIRect::mSides[4];

void AnchorPoint::Set(float rel, float abs)
{
    relative = rel;
    // Rounds to the nearest whole unit with halves going up: 2.5 gives 3 and -2.5 gives -2.
    absolute = Mathf::FloorToInt(abs + 0.5f);
}

void AnchorPoint::SetToNearest(float rel0, float rel1, float rel2, float abs0, float abs1, float abs2)
{
    // Compares distances without sign but stores the signed offset: 40, -10 and -60 choose rel1
    // with absolute -10.
    const float a0 = Mathf::Abs(abs0), a1 = Mathf::Abs(abs1), a2 = Mathf::Abs(abs2);
    if (a0 < a1 && a0 < a2)
        Set(rel0, abs0);
    else if (a1 < a0 && a1 < a2)
        Set(rel1, abs1);
    else
        Set(rel2, abs2);
}

namespace
{
// The absolute offset that keeps an edge at localPos (parent's space) on one
// axis: x between the target's left and right sides, y between its bottom
// and top, or the target's position when it has no rectangle.
int AnchorAbsoluteFor(AnchorPoint& a, Transform* parent, float localPos, bool horizontal)
{
    // Solves the edge formula for the offset. With sides at -100 and 100 and relative 1, the
    // target point is 100, so an edge at 90 gets -10. Without a rectangle the target itself is
    // read and must not be null.
    float pos;
    if (a.rect != nullptr)
    {
        const Vector3* sides = a.rect->GetSides(parent);
        pos = horizontal ? Mathf::Lerp(sides[0].x, sides[2].x, a.relative) : Mathf::Lerp(sides[3].y, sides[1].y, a.relative);
    }
    else
    {
        Vector3 p = Position(*a.target);
        if (parent != nullptr)
            p = InverseTransformPoint(*parent, p);
        pos = horizontal ? p.x : p.y;
    }
    return Mathf::FloorToInt(localPos - pos + 0.5f);
}
} // namespace

void AnchorPoint::SetHorizontal(Transform* parent, float localPos)
{
    absolute = AnchorAbsoluteFor(*this, parent, localPos, true);
}

void AnchorPoint::SetVertical(Transform* parent, float localPos)
{
    absolute = AnchorAbsoluteFor(*this, parent, localPos, false);
}

const Vector3* AnchorPoint::GetSides(Transform* relativeTo)
{
    if (target == nullptr)
        return nullptr;
    if (rect != nullptr)
        return rect->GetSides(relativeTo);
    GameObject* go = UIBehaviour::ObjectOf(target);
    if (Camera* cam = go != nullptr ? go->QueryComponent<Camera>() : nullptr)
        return WexelTools::GetSides(cam, relativeTo);
    return nullptr;
}

Camera* UIRect::anchorCamera()
{
    if (!mAnchorsCached)
        ResetAnchors();
    return mMyCam;
}

UIRect* UIRect::parent()
{
    if (!mParentFound)
    {
        // Set before the search and whatever its result, so a rectangle without a parent does not
        // search again on each call.
        mParentFound = true;
        Transform* t = cachedTransform();
        mParent = WexelTools::FindInParents<UIRect>(t != nullptr ? t->GetParent() : nullptr);
    }
    return mParent;
}

UIRoot* UIRect::root()
{
    if (parent() != nullptr)
        return mParent->root();
    if (!mRootSet)
    {
        mRootSet = true;
        mRoot = WexelTools::FindInParents<UIRoot>(cachedTransform());
    }
    return mRoot;
}

void UIRect::Invalidate(bool includeChildren)
{
    mChanged = true;
    if (includeChildren)
        for (int i = 0; i < mChildren.size; ++i)
            mChildren.buffer[size_t(i)]->Invalidate(true);
}

const Vector3* UIRect::GetSides(Transform* relativeTo)
{
    if (anchorCamera() != nullptr)
        return WexelTools::GetSides(mMyCam, relativeTo);
    const Vector3 pos = Position(*cachedTransform());
    for (Vector3& side : mSides)
        side = relativeTo != nullptr ? InverseTransformPoint(*relativeTo, pos) : pos;
    return mSides;
}

Vector3 UIRect::GetLocalPos(const AnchorPoint& ac, Transform* trans)
{
    if (anchorCamera() == nullptr || ac.targetCam == nullptr)
        return LocalPosition(*cachedTransform());
    // Moves the target from its camera's view to the same viewport point in this rectangle's
    // camera, then into trans's space, so the two may be drawn by different cameras. ResetAnchors
    // sets targetCam only for a target without a rectangle.
    const Vector3 world = Position(*ac.target);
    const Vector3f viewport = ac.targetCam->WorldToViewportPoint(Vector3f(world.x, world.y, world.z));
    const Vector3f back = mMyCam->ViewportToWorldPoint(viewport);
    Vector3 pos(back.x, back.y, back.z);
    if (trans != nullptr)
        pos = InverseTransformPoint(*trans, pos);
    pos.x = Mathf::Floor(pos.x + 0.5f);
    pos.y = Mathf::Floor(pos.y + 0.5f);
    return pos;
}

float UIRect::AnchoredEdge(AnchorPoint& a, bool horizontal, Transform* parent, float current)
{
    if (a.target == nullptr)
        return current;
    // With sides from 0 to 200, relative 1 and absolute -10 the edge lies at 190.
    const Vector3* sides = a.GetSides(parent);
    if (sides != nullptr)
        return horizontal ? WexelMath::Lerp(sides[0].x, sides[2].x, a.relative) + float(a.absolute)
                          : WexelMath::Lerp(sides[3].y, sides[1].y, a.relative) + float(a.absolute);
    const Vector3 lp = GetLocalPos(a, parent);
    return (horizontal ? lp.x : lp.y) + float(a.absolute);
}

void UIRect::SetAnchor(Transform* t)
{
    leftAnchor.target = t;
    rightAnchor.target = t;
    topAnchor.target = t;
    bottomAnchor.target = t;
    // Must come before UpdateAnchors: rect and targetCam still belong to the old target until this
    // runs. relative and absolute stay as they were.
    ResetAnchors();
    UpdateAnchors();
}

void UIRect::SetAnchor(GameObject* go)
{
    SetAnchor(go != nullptr ? static_cast<Transform*>(go->GetTransform()) : nullptr);
}

void UIRect::SetAnchor(GameObject* go, int left, int bottom, int right, int top)
{
    Transform* t = go != nullptr ? static_cast<Transform*>(go->GetTransform()) : nullptr;
    leftAnchor.target = t;
    rightAnchor.target = t;
    topAnchor.target = t;
    bottomAnchor.target = t;
    leftAnchor.relative = 0.0f;
    rightAnchor.relative = 1.0f;
    bottomAnchor.relative = 0.0f;
    topAnchor.relative = 1.0f;
    leftAnchor.absolute = left;
    rightAnchor.absolute = right;
    bottomAnchor.absolute = bottom;
    topAnchor.absolute = top;
    ResetAnchors();
    UpdateAnchors();
}

void UIRect::ResetAnchors()
{
    mAnchorsCached = true;
    AnchorPoint* anchors[4] = {&leftAnchor, &bottomAnchor, &rightAnchor, &topAnchor};
    for (AnchorPoint* a : anchors)
        a->rect = a->target != nullptr ? UIBehaviour::Get<UIRect>(a->target) : nullptr;
    mMyCam = WexelTools::FindCameraForLayer(layer());
    for (AnchorPoint* a : anchors)
    {
        if (a->target == nullptr || a->rect != nullptr)
            a->targetCam = nullptr;
        else
        {
            GameObject* go = UIBehaviour::ObjectOf(a->target);
            a->targetCam = WexelTools::FindCameraForLayer(go != nullptr ? static_cast<int>(go->GetLayer()) : 0);
        }
    }
}

void UIRect::OnEnable()
{
    mAnchorsCached = false;
    if (m_Started)
        OnInit();
}

void UIRect::Start()
{
    m_Started = true;
    OnInit();
    OnStart();
}

void UIRect::Update()
{
    if (!mAnchorsCached)
        ResetAnchors();
    const int frame = UIBehaviour::frameCount();
    if (mUpdateFrame == frame)
        return;
    // Stamped before the targets are visited. Two rectangles anchored to each other would
    // otherwise call Update back and forth without end; it also makes a rectangle already updated
    // by a dependent one skip its own later call.
    mUpdateFrame = frame;
    bool anyTarget = false;
    AnchorPoint* anchors[4] = {&leftAnchor, &bottomAnchor, &rightAnchor, &topAnchor};
    for (AnchorPoint* a : anchors)
    {
        if (a->target == nullptr)
            continue;
        anyTarget = true;
        if (a->rect != nullptr && a->rect->mUpdateFrame != frame)
            a->rect->Update();
    }
    if (anyTarget)
        OnAnchor();
    OnUpdate();
}

void UIRect::OnInit()
{
    mChanged = true;
    mRootSet = false;
    mParentFound = false;
    if (parent() != nullptr)
        mParent->mChildren.Add(this);
}

void UIRect::OnDisable()
{
    // Uses mParent and not parent(), which could start a new search; the list to leave is the one
    // joined earlier.
    if (mParent != nullptr)
        mParent->mChildren.Remove(this);
    mParent = nullptr;
    mRoot = nullptr;
    mRootSet = false;
    mParentFound = false;
}

void UIRect::ParentHasChanged()
{
    mParentFound = false;
    Transform* t = cachedTransform();
    UIRect* pt = WexelTools::FindInParents<UIRect>(t != nullptr ? t->GetParent() : nullptr);
    // The old mParent is still held here, so the rectangle can leave that list before joining the
    // new one. The root is looked up again only if the parent differs.
    if (mParent != pt)
    {
        if (mParent != nullptr)
            mParent->mChildren.Remove(this);
        mParent = pt;
        if (mParent != nullptr)
            mParent->mChildren.Add(this);
        mRootSet = false;
    }
}
} // namespace UI
