/*
 * Declares the state and interface that widgets, draw calls and clipping share within one panel.
 * Widgets come in through AddWidget and leave through RemoveWidget, and the panel keeps them
 * beside the draw calls they are batched into. A full rebuild is requested by raising a flag
 * rather than done on the spot, so several requests in a row collapse into one. The static members
 * are common to all panels: the ordered list, the frame guard and a corner buffer.
 */
#pragma once

#include <functional>

#include "kits/ui/UIDrawCall.h"
#include "kits/ui/UIRect.h"

class Camera;

namespace UI
{
class UIWidget;

// Collects the widgets below it into batched draw calls once per frame,
// clips and culls them against its region, and orders its draw calls'
// render queues after the panels before it.
class UIPanel : public UIRect
{
public:
    enum class RenderQueue : int32_t
    {
        Automatic = 0,
        StartAt = 1,
        Explicit = 2,
    };
    using OnGeometryUpdated = std::function<void()>;

    bool showInPanelTool = true;
    bool generateNormals = false;
    bool widgetsAreStatic = false;
    bool cullWhileDragging = false;
    bool alwaysOnScreen = false;
    bool anchorOffset = false;
    RenderQueue renderQueue = RenderQueue::Automatic;
    int startingRenderQueue = 3000;
    OnGeometryUpdated onGeometryUpdated;
    BetterList<UIWidget*> widgets;
    BetterList<UIDrawCall*> drawCalls;
    // Identity until it is first computed, so a point put through it before then comes out
    // unchanged.
    Matrix4x4 worldToLocal = Matrix4x4::identity();

    // Every enabled and started panel, in CompareFunc order.
    static BetterList<UIPanel*>& list();
    static int nextUnusedDepth();
    static int CompareFunc(UIPanel* a, UIPanel* b);
    // Searches without creating a panel. Both short overloads pass -1 as the layer when the caller
    // names none.
    static UIPanel* Find(Transform* trans) { return Find(trans, false, -1); }
    static UIPanel* Find(Transform* trans, bool createIfMissing) { return Find(trans, createIfMissing, -1); }
    static UIPanel* Find(Transform* trans, bool createIfMissing, int layer);

    int depth() const { return mDepth; }
    void set_depth(int value);
    int sortingOrder() const { return mSortingOrder; }
    void set_sortingOrder(int value);
    // The panel's own stored alpha, with nothing from its parents mixed in; CalculateFinalAlpha is
    // the per-frame counterpart.
    float alpha() const override { return mAlpha; }
    void set_alpha(float value) override;
    bool halfPixelOffset() const { return mHalfPixelOffset; }
    bool usedForUI() const;
    Vector3 drawCallOffset() const;
    // Returns the cached pointer without a lookup, so it is null until a camera has been stored.
    Camera* camera() const { return mCam; }

    UIDrawCall::Clipping clipping() const { return mClipping; }
    void set_clipping(UIDrawCall::Clipping value);
    // Narrower than canBeAnchored: just the alpha and soft modes count here, while anything other
    // than None lets the panel be anchored.
    bool clipsChildren() const { return mClipping == UIDrawCall::Clipping::AlphaClip || mClipping == UIDrawCall::Clipping::SoftClip; }
    bool canBeAnchored() const override { return mClipping != UIDrawCall::Clipping::None; }
    const Vector2& clipOffset() const { return mClipOffset; }
    void set_clipOffset(const Vector2& value);
    const Vector4& baseClipRegion() const { return mClipRange; }
    void set_baseClipRegion(const Vector4& value);
    const Vector4& clipRange() const { return mClipRange; }
    // A second name for the base region. Both getters read mClipRange and this setter forwards, so
    // the two names cannot drift apart.
    void set_clipRange(const Vector4& value) { set_baseClipRegion(value); }
    const Vector2& clipSoftness() const { return mClipSoftness; }
    void set_clipSoftness(const Vector2& value)
    {
        // An equal value is ignored. A new one is stored without raising mRebuild or mResized.
        if (!(mClipSoftness == value))
            mClipSoftness = value;
    }
    Vector4 finalClipRegion();
    // Width and height each run GetViewSize, so code that needs both can call that once instead.
    float width() { return GetViewSize().x; }
    float height() { return GetViewSize().y; }
    Vector2 GetViewSize();
    Vector2 GetWindowSize();
    const Vector3* localCorners() override;
    const Vector3* worldCorners() override;
    const Vector3* GetSides(Transform* relativeTo) override;

    void SetDirty();
    // The draw calls stay as they are until the flag is acted on; rebuildPending reports the
    // request meanwhile.
    void RebuildAllDrawCalls() { mRebuild = true; }
    void Refresh();
    void AddWidget(UIWidget* w);
    void RemoveWidget(UIWidget* w);
    void SortWidgets();
    UIDrawCall* FindDrawCall(UIWidget* w);
    void UpdateDrawCalls();
    float CalculateFinalAlpha(int frameID) override;
    void Invalidate(bool includeChildren) override;
    void UpdateTransformMatrix();
    bool IsVisible(const Vector3& worldPos);
    bool IsVisible(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d);
    bool IsVisible(UIWidget* w);
    virtual Vector3 CalculateConstrainOffset(const Vector2& min, const Vector2& max);
    bool ConstrainTargetToBounds(Transform* target, Bounds& targetBounds, bool immediate);
    bool ConstrainTargetToBounds(Transform* target, bool immediate);
    bool rebuildPending() const { return mRebuild; }

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Forgets the shared frame guard (tests leave no state behind).
    static void ResetSharedUpdate();

protected:
    void OnInit() override;
    void OnStart() override;
    void OnAnchor() override;

private:
    // Stored fields are put in place before Awake by the loader.
    friend struct UIStoredForm;
    void UpdateSelf();
    void UpdateLayers();
    void UpdateWidgets();
    void FillAllDrawCalls();
    bool FillDrawCall(UIDrawCall* dc);
    void FindCamera();
    void StartCullSuspension();

    float mAlpha = 1.0f;
    UIDrawCall::Clipping mClipping = UIDrawCall::Clipping::None;
    Vector4 mClipRange = Vector4(0, 0, 300, 200);
    Vector2 mClipSoftness = Vector2(4, 4);
    int mDepth = 0;
    int mSortingOrder = 0;
    Vector2 mClipOffset = Vector2(0, 0);

    bool mRebuild = false;
    bool mResized = false;
    Camera* mCam = nullptr;
    float mCullTime = 0.0f;
    float mUpdateTime = 0.0f;
    int mMatrixFrame = -1;
    int mAlphaFrameID = 0;
    int mLayer = -1;
    Vector2 mMin;
    Vector2 mMax;
    bool mHalfPixelOffset = false;
    bool mForced = false;

    // One buffer for all panels: corners written here for one panel are lost once another writes
    // its own, so copy values that must last.
    static Vector3 mCorners[4];
    // Static because the guard spans panels: a value left by one is seen by the next.
    static int mUpdateFrame;
};
} // namespace UI
