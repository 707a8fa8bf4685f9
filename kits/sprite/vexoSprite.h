#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "kits/sprite/components/vexoBaseSprite.h"
#include "kits/sprite/vexoSpriteCollectionData.h"
#include "kits/sprite/vexoSpriteColliders.h"

namespace VexoKit
{
// A sprite's mesh as the kit writes it; the engine binding copies what was
// written into the engine mesh. The write counters tell which parts a change
// touched.
struct vexoMeshBuffers
{
    std::vector<Vector3> meshVertices;
    std::vector<Vector3> meshNormals;
    std::vector<Vector4> meshTangents;
    std::vector<Vector2> meshUvs;
    // Second texture coordinates (a text's gradients): `Clear` keeps them,
    // their owner sizes them; given to the mesh when one per vertex.
    std::vector<Vector2> uv2;
    std::vector<Color32> meshColors;
    std::vector<int32_t> meshIndices;
    Bounds bounds;
    VelkoEngine::Material* material = nullptr;
    int sortingOrder = 0;
    int vertexWrites = 0;
    int colorWrites = 0;
    int triangleWrites = 0;
    int materialWrites = 0;

    void Clear();
    void RecalculateBounds();
};

// The base of every sprite kind: collection and sprite id, colour, scale,
// render layer; it picks the narrowest rebuild a change needs.
class vexoBaseSprite
{
public:
    using SpriteChangedHandler = void (*)(void* user, vexoBaseSprite& sprite);

    vexoSpriteCollectionData* collection = nullptr;
    // The collection's `inst`, which may be another asset's: none once that
    // is unloaded, and resolved again on the next use.
    vexoLiveRef<vexoSpriteCollectionData> collectionInst;
    Color _color = Color(1, 1, 1, 1);
    Vector3 _scale = Vector3(1, 1, 1);
    int32_t _spriteId = 0;
    int32_t renderLayer = 0;
    vexoMeshBuffers mesh;
    // The game object's physics components (none: no colliders are kept).
    vexoColliderHost* colliders = nullptr;
    // The scaled vertices of the 3D mesh collider the sprite made.
    std::vector<Vector3> meshColliderPositions;

    virtual ~vexoBaseSprite() = default;

    vexoSpriteCollectionData* Collection() const { return collection; }
    void SetCollection(vexoSpriteCollectionData* value)
    {
        collection = value;
        collectionInst = value != nullptr ? value->inst() : nullptr;
    }
    Color color() const { return _color; }
    void set_color(const Color& value);
    Vector3 scale() const { return _scale; }
    void set_scale(const Vector3& value);
    int spriteId() const { return _spriteId; }
    void set_spriteId(int value);
    bool FlipX() const { return _scale.x < 0.0f; }
    void SetFlipX(bool flip) { set_scale(Vector3(std::fabs(_scale.x) * (flip ? -1.0f : 1.0f), _scale.y, _scale.z)); }
    bool FlipY() const { return _scale.y < 0.0f; }
    void SetFlipY(bool flip) { set_scale(Vector3(_scale.x, std::fabs(_scale.y) * (flip ? -1.0f : 1.0f), _scale.z)); }
    int SortingOrder() const { return mesh.sortingOrder; }
    void SetSortingOrder(int value);

    vexoSpriteDefinition* CurrentSprite();
    vexoSpriteDefinition* GetCurrentSpriteDef() { return CurrentSprite(); }
    // After `InitInstance`: the lengths of the shown definition's positions
    // and indices (0 without one).
    int GetNumVertices();
    int GetNumIndices();
    void SetSprite(int newSpriteId) { set_spriteId(newSpriteId); }
    bool SetSprite(const std::string& spriteName);
    void SetSprite(vexoSpriteCollectionData* newCollection, int newSpriteId);
    bool SetSprite(vexoSpriteCollectionData* newCollection, const std::string& spriteName);
    int GetSpriteIdByName(const std::string& name);
    Bounds GetBounds();
    Bounds GetUntrimmedBounds();
    static Bounds AdjustedMeshBounds(Bounds bounds, int renderLayer);

    void AddSpriteChanged(SpriteChangedHandler handler, void* user) { m_SpriteChanged.push_back({handler, user}); }
    void RemoveSpriteChanged(SpriteChangedHandler handler, void* user);

    bool UsesSpriteCollection(const vexoSpriteCollectionData* c) const { return collection == c; }
    virtual void ForceBuild();
    virtual void Build() = 0;
    // Which camera the pixel-perfect scale comes from.
    enum class PixelPerfectCamera
    {
        Kit,  // size = the kit camera's size at the sprite's distance
        Main, // size = the main camera's orthographic size (or perspective scale)
        None,
    };
    // Replaces the other physics' box by a box of the definition's physics.
    void CreateSimpleBoxCollider();
    // Scales the sprite so that one texel covers one screen pixel.
    void MakePixelPerfect(PixelPerfectCamera camera, float size);

    // Resizes the sprite by moving the minimum and maximum corners of its
    // rectangle. True when it did: `moveTo` is then the local point the
    // game object's position moves to (so the edge not dragged stays put).
    // Nothing is done where a size divides by zero.
    virtual bool ReshapeBounds(const Vector3& dMin, const Vector3& dMax, Vector3& moveTo);

    // The engine's `Awake`.
    virtual void Awake();
    // The box fields still empty become the game object's own boxes.
    void TakeObjectBoxes();

    // The rebuild steps each kind overrides; the script component answers
    // them by name as well.
    virtual void UpdateMaterial();
    virtual void UpdateColors() = 0;
    virtual void UpdateVertices() = 0;
    virtual void UpdateGeometry() = 0;
    virtual int GetCurrentVertexCount() = 0;
    virtual void UpdateCollider();
    virtual void CreateCollider();
    virtual bool NeedBoxCollider() { return false; }
    void InitInstance();
    // The shown definition's first n positions scaled, and its normals and
    // tangents into arrays that are not empty (n its position count; each
    // array written as far as it reaches).
    void SetPositions(std::span<Vector3> positions, std::span<Vector3> normals, std::span<Vector4> tangents);
    void SetColors(std::span<Color32> colors, int count);
    // How many entries the kind's colours fill: the plain kind one per
    // position of its definition.
    virtual int ColorCount() { return GetNumVertices(); }

protected:
    // Wakes the sprite on its collection: an id outside it becomes 0, then
    // a build. False without a collection.
    bool BuildFromCollection();
    // The depth the rectangle kinds give their collider box: the 3D box's
    // own when one is kept, else 0 and 0.5.
    void ColliderDepth(float& offsetZ, float& extentZ);
    // The rectangle kinds' box, sized to their rectangle when they keep one.
    void UpdateRectCollider(bool createBoxCollider, const Vector3& boundsCenter, const Vector3& boundsExtents);

    // The plain and clipped kinds reshape through their scale.
    bool ReshapeByScale(const Vector3& dMin, const Vector3& dMax, Vector3& moveTo);

    // Kinds that own their whole mesh: colours alone, or a build when none exist.
    void RewriteColorsOrBuild();
    void CallSpriteChanged();
    // What a rebuild of a kind that owns its whole mesh ends with: bounds
    // from the vertices, moved by the render layer, the write counters it
    // names, the colliders, and the material when asked.
    enum MeshWrite
    {
        kVertexWrite = 1,
        kColorWrite = 2,
        kTriangleWrite = 4,
        kMaterialUpdate = 8,
        kAllMeshWrites = 15,
    };
    void FinishMeshWrite(int writes);
    // A setter of a shape field: on a change, the rebuild it needs, then the colliders.
    template <class T, class Kind> void ChangeThenRebuild(T& field, const T& value, void (Kind::*rebuild)())
    {
        if (value == field)
            return;
        field = value;
        (static_cast<Kind*>(this)->*rebuild)();
        UpdateCollider();
    }
    // The id clamped into the definitions (0 for a collection without any).
    int ClampedId(int id);
    // Geometry needs the current definition; null when there is none.
    const vexoSpriteDefinition* Definition();

private:
    struct Handler
    {
        SpriteChangedHandler function;
        void* user;
    };
    std::vector<Handler> m_SpriteChanged;
};

// The plain sprite: a definition's own mesh, scaled and coloured.
class vexoSprite : public vexoBaseSprite
{
public:
    // The legacy animated sprite's wish for a 3D box whatever the
    // definition says.
    bool createCollider = false;

    void Awake() override;
    void Build() override;
    bool ReshapeBounds(const Vector3& dMin, const Vector3& dMax, Vector3& moveTo) override { return ReshapeByScale(dMin, dMax, moveTo); }

protected:
    bool NeedBoxCollider() override { return createCollider; }
    void UpdateColors() override;
    void UpdateVertices() override;
    void UpdateGeometry() override;
    int GetCurrentVertexCount() override { return static_cast<int>(mesh.meshVertices.size()); }
    void SetPositions();
};

// A sprite kind sized by a rectangle in the collection's pixels and placed
// by an anchor.
class vexoRectSprite : public vexoBaseSprite
{
public:
    Vector2 _dimensions = Vector2(50, 50);
    Anchor _anchor = Anchor::LowerLeft;
    bool _createBoxCollider = false;
    Vector3 boundsCenter, boundsExtents;

    void set_dimensions(const Vector2& value);
    void set_anchor(Anchor value);
    void SetCreateBoxCollider(bool value);
    // Through the dimensions, the anchored corner kept.
    bool ReshapeBounds(const Vector3& dMin, const Vector3& dMax, Vector3& moveTo) override;

protected:
    void UpdateColors() override { RewriteColorsOrBuild(); }
    void UpdateCollider() override { UpdateRectCollider(_createBoxCollider, boundsCenter, boundsExtents); }
    void CreateCollider() override { UpdateCollider(); }
};

// Nine-slice: borders keep their size, the centre stretches.
class vexoSlicedSprite : public vexoRectSprite
{
public:
    bool _borderOnly = false;
    // Data of the older layout: size in `_scale`, anchor implied by the bounds.
    bool legacyMode = false;
    std::string objectName;
    float borderTop = 0.2f, borderBottom = 0.2f, borderLeft = 0.2f, borderRight = 0.2f;

    void SetBorderOnly(bool value);
    void SetBorder(float left, float bottom, float right, float top);
    void Awake() override;
    void Build() override;
    static bool NearEnough(float value, float target, float size) { return std::fabs(std::fabs(value - target) / size) < 0.01f; }
    void PermanentUpgradeLegacyMode();

protected:
    void UpdateVertices() override;
    void UpdateGeometry() override { UpdateVertices(); }
    int GetCurrentVertexCount() override { return 16; }
    int ColorCount() override { return 16; }
    void SetGeometry();
    void SetIndices();
};

// A part of the sprite given as fractions of its untrimmed rectangle.
class vexoClippedSprite : public vexoBaseSprite
{
public:
    Vector2 _clipBottomLeft = Vector2(0, 0);
    Vector2 _clipTopRight = Vector2(1, 1);
    bool _createBoxCollider = false;
    Vector3 boundsCenter, boundsExtents;
    // What `ClipRect` last answered.
    Rect _clipRect = Rect(0, 0, 0, 0);

    void set_clipBottomLeft(const Vector2& value);
    void set_clipTopRight(const Vector2& value);
    Rect ClipRect();
    void SetClipRect(const Rect& r);
    void SetCreateBoxCollider(bool value);
    void Awake() override;
    void Build() override;
    bool ReshapeBounds(const Vector3& dMin, const Vector3& dMax, Vector3& moveTo) override { return ReshapeByScale(dMin, dMax, moveTo); }

protected:
    void UpdateColors() override;
    // The geometry only: the clip setters and the base's callers update the collider.
    void UpdateVertices() override;
    void UpdateGeometry() override { UpdateVertices(); }
    int GetCurrentVertexCount() override { return 4; }
    // Only a plain four-position definition has its colours written.
    int ColorCount() override { return GetNumVertices() == 4 ? 4 : 0; }
    void UpdateCollider() override { UpdateRectCollider(_createBoxCollider, boundsCenter, boundsExtents); }
    void CreateCollider() override { UpdateCollider(); }
    void SetGeometry();
};

// Copies of the sprite side by side over a rectangle.
class vexoTiledSprite : public vexoRectSprite
{
public:
    void Awake() override;
    void Build() override;

protected:
    void UpdateVertices() override { Build(); }
    void UpdateGeometry() override { Build(); }
    int GetCurrentVertexCount() override { return 16; }
    // One colour a vertex of the tiles the dimensions take.
    int ColorCount() override;
};
} // namespace VexoKit

// The plain sprite as a script component (see vexoSpriteComponents.h).
namespace VexoScripts
{
struct vexoSprite : vexoBaseSprite
{
    static vexoSprite* AddComponent(VelkoEngine::GameObject* gameObject, vexoSpriteCollectionData* collection, int32_t spriteId);
    static vexoSprite* AddComponent(VelkoEngine::GameObject* gameObject, vexoSpriteCollectionData* collection, Trellis::ScriptString* name);
    // The base's factory with T = vexoSprite.
    static VelkoEngine::GameObject* CreateFromTexture(VelkoEngine::Texture* texture, vexoSpriteCollectionSize* size,
                                                      const VelkoEngine::Rect& region, const VelkoEngine::Vector2& anchor);

    // The engine mesh the sprite owns, made on its first build, and the
    // buffers it was given; not stored.
    VelkoEngine::Mesh* mesh = nullptr;
    Trellis::ScriptArrayOf<VelkoEngine::Vector3>* meshVertices = nullptr;
    Trellis::ScriptArrayOf<VelkoEngine::Vector3>* meshNormals = nullptr;
    Trellis::ScriptArrayOf<VelkoEngine::Vector4>* meshTangents = nullptr;
    Trellis::ScriptArrayOf<VelkoEngine::Color32>* meshColors = nullptr;

    VexoKit::vexoSprite m_Model;
    vexoSprite()
    {
        m_Body = &m_Model;
        m_MeshField = &mesh;
        m_BufferFields.vertices = &meshVertices;
        m_BufferFields.normals = &meshNormals;
        m_BufferFields.tangents = &meshTangents;
        m_BufferFields.colors = &meshColors;
    }
    void Awake();
    void OnDestroy() { Release(); }
};
} // namespace VexoScripts
