#pragma once

#include "kits/ui/BetterList.h"
#include "kits/ui/UIBehaviour.h"

class Camera;

namespace UI
{
class UIRect;
class UIRoot;

// One edge's anchor: a fraction between two opposite sides of the target
// plus whole units. No target: the edge is free.
struct AnchorPoint
{
    Transform* target = nullptr;
    float relative = 0.0f;
    int absolute = 0;
    UIRect* rect = nullptr;
    Camera* targetCam = nullptr;

    AnchorPoint() = default;
    explicit AnchorPoint(float rel) : relative(rel) {}

    void Set(float rel, float abs);
    void Set(Transform* t, float rel, float abs)
    {
        target = t;
        Set(rel, abs);
    }
    void SetToNearest(float abs0, float abs1, float abs2) { SetToNearest(0.0f, 0.5f, 1.0f, abs0, abs1, abs2); }
    void SetToNearest(float rel0, float rel1, float rel2, float abs0, float abs1, float abs2);
    void SetHorizontal(Transform* parent, float localPos);
    void SetVertical(Transform* parent, float localPos);
    // The target's sides (left, top, right, bottom), or null.
    const Vector3* GetSides(Transform* relativeTo);
};

// The base of everything that covers a rectangle: four edge anchors, a
// parent rectangle and root found lazily, anchors resolved once per frame
// in dependency order.
class UIRect : public UIBehaviour
{
public:
    AnchorPoint leftAnchor{0.0f};
    AnchorPoint rightAnchor{1.0f};
    AnchorPoint bottomAnchor{0.0f};
    AnchorPoint topAnchor{1.0f};
    float finalAlpha = 1.0f;

    GameObject* cachedGameObject() const { return gameObject(); }
    Transform* cachedTransform() const { return transform(); }
    Camera* anchorCamera();
    bool isFullyAnchored() const { return leftAnchor.target && rightAnchor.target && topAnchor.target && bottomAnchor.target; }
    virtual bool isAnchoredHorizontally() const { return leftAnchor.target || rightAnchor.target; }
    virtual bool isAnchoredVertically() const { return bottomAnchor.target || topAnchor.target; }
    virtual bool canBeAnchored() const { return true; }
    bool isAnchored() const
    {
        return (leftAnchor.target || rightAnchor.target || topAnchor.target || bottomAnchor.target) && canBeAnchored();
    }
    UIRect* parent();
    UIRoot* root();

    virtual float alpha() const = 0;
    virtual void set_alpha(float value) = 0;
    virtual float CalculateFinalAlpha(int frameID) = 0;
    virtual const Vector3* localCorners() = 0;
    virtual const Vector3* worldCorners() = 0;
    virtual void Invalidate(bool includeChildren);
    virtual const Vector3* GetSides(Transform* relativeTo);

    void UpdateAnchors()
    {
        if (isAnchored())
            OnAnchor();
    }
    void SetAnchor(Transform* t);
    void SetAnchor(GameObject* go);
    void SetAnchor(GameObject* go, int left, int bottom, int right, int top);
    void ResetAnchors();
    // The rectangle's children list (those whose parent rectangle is this).
    const BetterList<UIRect*>& children() const { return mChildren; }
    bool changed() const { return mChanged; }

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    virtual void ParentHasChanged();

protected:
    virtual void OnInit();
    virtual void OnAnchor() = 0;
    virtual void OnStart() = 0;
    virtual void OnUpdate() {}
    Vector3 GetLocalPos(const AnchorPoint& ac, Transform* trans);
    // Where an anchored edge lies in parent's space: between the target's
    // sides, or at its position; `current` when the anchor has no target.
    float AnchoredEdge(AnchorPoint& a, bool horizontal, Transform* parent, float current);

    BetterList<UIRect*> mChildren;
    bool mChanged = true;
    bool mParentFound = false;
    UIRoot* mRoot = nullptr;
    UIRect* mParent = nullptr;
    Camera* mMyCam = nullptr;
    int mUpdateFrame = -1;
    bool mAnchorsCached = false;
    bool mRootSet = false;

    static Vector3 mSides[4];
};
} // namespace UI
