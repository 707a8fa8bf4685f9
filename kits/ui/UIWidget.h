#pragma once

#include <functional>
#include <string>

#include "kits/ui/UIGeometry.h"
#include "kits/ui/UIRect.h"

namespace Velko
{
class Material;
}
class Shader;
class Texture;

namespace UI
{
using Velko::Material;
class UIDrawCall;
class UIPanel;

// A visible rectangle with a pivot, a size in whole units, a depth and a
// colour, whose kind fills its geometry with quads; its panel batches it.
class UIWidget : public UIRect
{
public:
    enum class AspectRatioSource : int32_t
    {
        Free = 0,
        BasedOnWidth = 1,
        BasedOnHeight = 2,
    };
    using OnDimensionsChanged = std::function<void()>;
    using HitCheck = std::function<bool(const Vector3&)>;

    OnDimensionsChanged onChange;
    bool autoResizeBoxCollider = false;
    bool hideIfOffScreen = false;
    AspectRatioSource keepAspectRatio = AspectRatioSource::Free;
    float aspectRatio = 1.0f;
    HitCheck hitCheck;
    UIPanel* panel = nullptr;
    UIGeometry geometry;
    bool fillGeometry = true;
    UIDrawCall* drawCall = nullptr;

    const Color& color() const { return mColor; }
    void set_color(const Color& value);
    float alpha() const override { return mColor.a; }
    void set_alpha(float value) override;
    int width() const { return mWidth; }
    void set_width(int value);
    int height() const { return mHeight; }
    void set_height(int value);
    Pivot pivot() const { return mPivot; }
    void set_pivot(Pivot value);
    Pivot rawPivot() const { return mPivot; }
    void set_rawPivot(Pivot value);
    Vector2 pivotOffset() const;
    int depth() const { return mDepth; }
    void set_depth(int value);
    int raycastDepth();
    const Vector4& drawRegion() const { return mDrawRegion; }
    void set_drawRegion(const Vector4& value);
    bool isVisible() const;
    bool hasVertices() const { return geometry.hasVertices(); }
    bool isVisibleByAlpha() const { return mIsVisibleByAlpha; }
    bool isVisibleByPanel() const { return mIsVisibleByPanel; }

    const Vector3* localCorners() override;
    const Vector3* worldCorners() override;
    virtual Vector2 localSize();
    virtual Vector4 drawingDimensions();
    virtual Material* material() const { return nullptr; }
    // Kinds that draw with their own material, texture or shader override
    // these; the others raise the script runtime's not-implemented error.
    virtual void set_material(Material* value);
    virtual Texture* mainTexture() const;
    virtual void set_mainTexture(Texture* value);
    virtual Shader* shader() const;
    virtual void set_shader(Shader* value);
    virtual int minWidth() const { return 2; }
    virtual int minHeight() const { return 2; }
    virtual Vector4 border() const { return Vector4(0, 0, 0, 0); }
    Vector2 relativeSize() const { return Vector2(1, 1); }
    // The object's collider is a box.
    bool hasBoxCollider() const;

    const Vector3* GetSides(Transform* relativeTo) override;
    void SetDimensions(int w, int h);
    void SetRect(float x, float y, float width, float height);
    Bounds CalculateBounds();
    Bounds CalculateBounds(Transform* relativeParent);
    float CalculateFinalAlpha(int frameID) override;
    float CalculateCumulativeAlpha(int frameID);
    bool UpdateVisibility(bool visibleByAlpha, bool visibleByPanel);
    void Invalidate(bool includeChildren) override;
    void SetDirty();
    void RemoveFromPanel();
    virtual void MarkAsChanged();
    UIPanel* CreatePanel();
    void CheckLayer();
    void ParentHasChanged() override;
    bool UpdateTransform(int frame);
    bool UpdateGeometry(int frame);
    void WriteToBuffers(BetterList<Vector3>& v, BetterList<Vector2>& u, BetterList<Color32>& c, BetterList<Vector3>* n,
                        BetterList<Vector4>* t)
    {
        geometry.WriteToBuffers(v, u, c, n, t);
    }
    virtual void MakePixelPerfect();
    // The class name callers see ("UIWidget", "UISprite" ...).
    virtual const char* typeName() const { return "UIWidget"; }

    static int FullCompareFunc(UIWidget* left, UIWidget* right);
    static int PanelCompareFunc(UIWidget* left, UIWidget* right);

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override
    {
        if (!paused)
            MarkAsChanged();
    }

protected:
    // The settings every widget kind copies to its copy.
    void CopyWidgetTo(UIWidget& copy) const;

    void OnInit() override;
    void OnStart() override { CreatePanel(); }
    void OnAnchor() override;
    void OnUpdate() override
    {
        if (panel == nullptr)
            CreatePanel();
    }
    virtual void UpgradeFrom265();
    virtual void OnFill(BetterList<Vector3>& verts, BetterList<Vector2>& uvs, BetterList<Color32>& cols)
    {
        (void)verts;
        (void)uvs;
        (void)cols;
    }
    void UpdateFinalAlpha(int frameID);
    // The drawn rectangle of a widget showing a source image of w x h pixels:
    // an odd source loses one of its pixels' width at the right (or top), so
    // that it is not stretched by half a pixel on each side.
    Vector4 DrawingDimensionsOfSource(int w, int h) const;
    // The size of a w x h source, each raised to even.
    void SetEvenSize(int w, int h);
    // One quad over drawingDimensions with the uv rectangle, in the widget's
    // colour at its final alpha (premultiplied when asked).
    void FillOneQuad(BetterList<Vector3>& verts, BetterList<Vector2>& uvs, BetterList<Color32>& cols, const Rect& uv, bool premultiplied);
    // Refits the object's box collider to the widget.
    void ResizeCollider();

    Color mColor = Color::white();
    Pivot mPivot = Pivot::Center;
    int mWidth = 100;
    int mHeight = 100;
    int mDepth = 0;
    bool mPlayMode = true;
    Vector4 mDrawRegion = Vector4(0, 0, 1, 1);
    Matrix4x4 mLocalToPanel;
    bool mIsVisibleByAlpha = true;
    bool mIsVisibleByPanel = true;
    bool mIsInFront = true;
    float mLastAlpha = 0.0f;
    bool mMoved = false;
    Vector3 mCorners[4];
    int mAlphaFrameID = -1;
    int mMatrixFrame = -1;
    Vector3 mOldV0;
    Vector3 mOldV1;

    friend class WexelMath;
};
} // namespace UI
