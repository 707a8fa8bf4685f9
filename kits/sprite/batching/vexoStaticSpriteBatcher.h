#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kits/sprite/components/vexoTextComponents.h"
#include "kits/sprite/text/vexoTextGeomGen.h"
#include "kits/sprite/vexoSpriteCollectionData.h"
#include "scripting-api/Math/Quaternion.h"

namespace VexoKit
{
using VelkoEngine::Quaternion;

// One static sprite or text of a batch, prepared ahead of time: its kind,
// sprite, local transform under its parent record and its matrix in the
// batcher's space.
struct vexoBatchedSprite
{
    enum class Type : int32_t
    {
        EmptyGameObject = 0,
        Sprite = 1,
        TiledSprite = 2,
        SlicedSprite = 3,
        ClippedSprite = 4,
        TextMesh = 5,
    };
    enum Flags : int32_t
    {
        None = 0,
        Sprite_CreateBoxCollider = 1,
        SlicedSprite_BorderOnly = 2,
    };

    Type type = Type::Sprite;
    std::string name;
    int32_t parentId = -1;
    int32_t spriteId = 0;
    int32_t xRefId = -1;
    vexoSpriteCollectionData* spriteCollection = nullptr;
    Quaternion rotation = Quaternion::identity();
    Vector3 position;
    Vector3 localScale = Vector3(1, 1, 1);
    Color color = Color(1, 1, 1, 1);
    Vector3 baseScale = Vector3(1, 1, 1);
    int32_t renderLayer = 0;
    Vector2 internalData0, internalData1, internalData2;
    Vector2 colliderData = Vector2(0, 1);
    std::u16string formattedText;
    int32_t flags = None;
    Anchor anchor = Anchor::LowerLeft;
    Matrix4x4 relativeMatrix = Matrix4x4::identity();
    Vector3 cachedBoundsCenter;
    Vector3 cachedBoundsExtents;

    float BoxColliderOffsetZ() const { return colliderData.x; }
    void set_BoxColliderOffsetZ(float value) { colliderData.x = value; }
    float BoxColliderExtentZ() const { return colliderData.y; }
    void set_BoxColliderExtentZ(float value) { colliderData.y = value; }
    const std::u16string& FormattedText() const { return formattedText; }
    void set_FormattedText(const std::u16string& value) { formattedText = value; }
    const Vector2& ClippedSpriteRegionBottomLeft() const { return internalData0; }
    void set_ClippedSpriteRegionBottomLeft(const Vector2& value) { internalData0 = value; }
    const Vector2& ClippedSpriteRegionTopRight() const { return internalData1; }
    void set_ClippedSpriteRegionTopRight(const Vector2& value) { internalData1 = value; }
    const Vector2& SlicedSpriteBorderBottomLeft() const { return internalData0; }
    void set_SlicedSpriteBorderBottomLeft(const Vector2& value) { internalData0 = value; }
    const Vector2& SlicedSpriteBorderTopRight() const { return internalData1; }
    void set_SlicedSpriteBorderTopRight(const Vector2& value) { internalData1 = value; }
    const Vector2& Dimensions() const { return internalData2; }
    void set_Dimensions(const Vector2& value) { internalData2 = value; }
    const Vector3& CachedBoundsCenter() const { return cachedBoundsCenter; }
    void set_CachedBoundsCenter(const Vector3& value) { cachedBoundsCenter = value; }
    const Vector3& CachedBoundsExtents() const { return cachedBoundsExtents; }
    void set_CachedBoundsExtents(const Vector3& value) { cachedBoundsExtents = value; }
    bool IsDrawn() const { return type != Type::EmptyGameObject; }
    bool CheckFlag(int32_t mask) const { return (flags & mask) != 0; }
    void SetFlag(int32_t mask, bool value) { flags = value ? (flags | mask) : (flags & ~mask); }
    const vexoSpriteDefinition* GetSpriteDefinition() const;
};

// A batch's render mesh as the batcher fills it.
struct vexoBatchMeshData
{
    std::vector<Vector3> vertices;
    std::vector<Vector2> uvs, uv2;
    std::vector<Color32> colors;
    std::vector<Vector3> normals;
    std::vector<Vector4> tangents;
    std::vector<std::vector<int32_t>> subMeshes;
    std::vector<VelkoEngine::Material*> materials;
};

// The batcher's game object: its meshes, renderer and colliders.
class vexoBatcherHost
{
public:
    virtual ~vexoBatcherHost() = default;
    // The material's render queue.
    virtual int32_t RenderQueue(VelkoEngine::Material* material) = 0;
    // Makes the render mesh (never saved) and gives it to the mesh filter, or clears it.
    virtual void PrepareRenderMesh() = 0;
    virtual void SetRenderMesh(const vexoBatchMeshData& data) = 0;
    virtual void DestroyColliderMesh() = 0;
    virtual bool HasMeshCollider() = 0;
    // Whether the object's first collider is that mesh collider.
    virtual bool MeshColliderFirst() = 0;
    virtual void DestroyMeshCollider() = 0;
    // Adds a mesh collider when there is none; makes or clears the collider mesh.
    virtual void SetColliderMesh(const std::vector<Vector3>& vertices, const std::vector<int32_t>& indices) = 0;
    virtual int EdgeColliderCount() = 0;
    // Destroys the edge colliders from `index` on.
    virtual void DestroyEdgeCollidersFrom(int index) = 0;
    virtual void AddEdgeCollider() = 0;
    virtual void SetEdgePoints(int index, const std::vector<Vector2>& points) = 0;
};

// Draws a group of static sprites and texts as one mesh, a sub-mesh per run
// of equal material, with one collider for the group.
class vexoStaticSpriteBatcher
{
public:
    static constexpr int32_t CURRENT_VERSION = 3;
    enum Flags : int32_t
    {
        None = 0,
        GenerateCollider = 1,
        FlattenDepth = 2,
        SortToCamera = 4,
    };

    vexoBatcherHost* host = nullptr;
    int32_t version = 0;
    std::vector<vexoBatchedSprite> batchedSprites;
    std::vector<vexoTextMeshData> allTextMeshData;
    vexoSpriteCollectionData* spriteCollection = nullptr;
    int32_t flags = GenerateCollider;
    Vector3 _scale = Vector3(1, 1, 1);

    void Awake() { Build(); }
    void Build();
    void ForceBuild() { Build(); }
    bool UsesSpriteCollection(vexoSpriteCollectionData* collection) const { return collection == spriteCollection; }
    bool CheckFlag(int32_t mask) const { return (flags & mask) != 0; }
    void SetFlag(int32_t mask, bool value);
    void UpdateMatrices();

    // The steps of a build (exposed for tests).
    bool UpgradeData();
    void SortBatchedSprites();
    VelkoEngine::Material* GetMaterial(const vexoBatchedSprite& bs) const;
    void BuildRenderMesh();
    void BuildPhysicsMesh();

private:
    Matrix4x4 BatchMatrix() const;
    // The text data and font of a text record, or false.
    bool TextOf(const vexoBatchedSprite& bs, const vexoTextMeshData*& data, const vexoFontData*& font) const;
    void BuildPhysicsMesh3D(bool flattenDepth, int numVertices, int numIndices);
    void BuildPhysicsMesh2D(int numEdgeColliders);
};
} // namespace VexoKit

// The static sprite batcher as a script component, with its stored records
// (see vexoSpriteComponents.h).
namespace VexoScripts
{
struct vexoBatchedSprite : Trellis::ScriptObject
{
    int32_t type = 1;
    Trellis::ScriptString* name = nullptr;
    int32_t parentId = -1;
    int32_t spriteId = 0;
    int32_t xRefId = -1;
    vexoSpriteCollectionData* spriteCollection = nullptr;
    VelkoEngine::Quaternion rotation = VelkoEngine::Quaternion::identity();
    VelkoEngine::Vector3 position;
    VelkoEngine::Vector3 localScale = VelkoEngine::Vector3(1, 1, 1);
    VelkoEngine::Color color = VelkoEngine::Color(1, 1, 1, 1);
    VelkoEngine::Vector3 baseScale = VelkoEngine::Vector3(1, 1, 1);
    int32_t renderLayer = 0;
    VelkoEngine::Vector2 internalData0, internalData1, internalData2;
    VelkoEngine::Vector2 colliderData = VelkoEngine::Vector2(0, 1);
    Trellis::ScriptString* formattedText = nullptr;
    int32_t flags = 0;
    int32_t anchor = 0;
    VelkoEngine::Matrix4x4 relativeMatrix = VelkoEngine::Matrix4x4::identity();
};

class vexoEngineBatcherHost;

struct vexoStaticSpriteBatcher : VelkoEngine::TrellisBehaviour
{
    int32_t version = 0;
    Trellis::ScriptArrayOf<vexoBatchedSprite*>* batchedSprites = nullptr;
    Trellis::ScriptArrayOf<vexoTextMeshData*>* allTextMeshData = nullptr;
    vexoSpriteCollectionData* spriteCollection = nullptr;
    int32_t flags = VexoKit::vexoStaticSpriteBatcher::GenerateCollider;
    VelkoEngine::Vector3 _scale = VelkoEngine::Vector3(1, 1, 1);

    void Awake();
    void OnDestroy();
    void Build();
    void ForceBuild() { Build(); }
    bool UsesSpriteCollection(vexoSpriteCollectionData* collection);
    bool CheckFlag(int32_t mask);
    void SetFlag(int32_t mask, bool value);
    // The records' matrices again from their hierarchy (the model's, which
    // the next build draws).
    void UpdateMatrices();

    std::unique_ptr<VexoKit::vexoStaticSpriteBatcher> m_Model;
    std::unique_ptr<vexoEngineBatcherHost> m_Host;
    int32_t m_Mesh = 0, m_ColliderMesh = 0;
};
} // namespace VexoScripts
