/*
 * Draws one terrain's trees for one camera, choosing between meshes, imposter quads and LOD groups
 * by distance. Render receives the camera, lights, layer and distances for a frame; the frame
 * values and tree lists it works with are kept as members, and CollectRenderNodes hands nodes and
 * bounds to the scene through the caller's vectors. The scene then calls back into the small
 * per-tree renderers, which find shared state through their owner pointer. Those renderers live in
 * a pool inside the tree renderer, so they and all pointers to them are valid only as long as that
 * pool's contents.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Runtime/Rendering/Renderers/IntermediateRenderer.h"
#include "Runtime/Rendering/Renderers/LODGroupSet.h"
#include "Runtime/Rendering/Renderers/RendererScene.h"
#include "Runtime/Device/GfxDevice/PropertyBlock.h"
#include "Core/Math/Matrix4x4.h"
#include "Core/Math/Vector3.h"
#include "Runtime/Device/Meshes/AABB.h"
#include "Runtime/Simulation/Terrain/OwnedObject.h"
#include "Runtime/Simulation/Wind/TreeWindManager.h"

class Camera;
class ImposterRenderTexture;
class Light;
class Mesh;
class TerrainData;
class TerrainTreeDatabase;
class TreeRenderer;
class TreeWindAsset;
struct TreeInstance;
struct TreeRuntimePrototype;
namespace Velko
{
class Material;
}

// One node of the partition of a terrain's mesh trees; only leaves keep
// instances and a billboard mesh.
struct TreeBSPNode
{
    std::vector<int32_t> instances;
    // The box starts inside out so that the first point grown into it sets both corners: for x =
    // 5, min(1e30, 5) and max(-1e30, 5) both give 5. A node that has received no point still has
    // minimum above maximum and must not be used as a real box.
    Vector3f minimum{1e30f, 1e30f, 1e30f};
    Vector3f maximum{-1e30f, -1e30f, -1e30f};
    OwnedObject<Mesh> billboardMesh;
    // Both buckets start equal at -1, so comparing them does not by itself show that a billboard
    // mesh exists.
    int builtBucket = -1;
    int currentBucket = -1;
    // 0 unused, 1 drawn this frame, -1 drawn last frame and not yet this one.
    int useState = 0;
    Vector3f normal;
    float distance = 0.0f;
    // Each node owns its children, so dropping the root frees the whole partition.
    std::unique_ptr<TreeBSPNode> left, right;

    // Tests the left child only, so a split must fill both sides; a node with just a right child
    // would pass for a leaf and its subtree would be skipped.
    bool IsLeaf() const { return left == nullptr; }
};

// A tree's renderer in the scene's node list, kept by its tree renderer.
class TreeIntermediateRenderer : public IntermediateRenderer
{
public:
    // Stored as a plain int in the base, letting code that holds a base pointer tell the concrete
    // class before casting. The constructor does not check the value, so each derived class must
    // pass its own kind.
    enum Kind
    {
        kLegacy = 0,
        kLOD = 1,
        kBillboard = 2,
    };
    TreeIntermediateRenderer(int kind, TreeRenderer& owner, int instance) : m_Kind(kind), m_Owner(&owner), m_Instance(instance) {}
    int GetKind() const { return m_Kind; }
    TreeRenderer& GetOwner() const { return *m_Owner; }
    int GetInstanceIndex() const { return m_Instance; }
    uint32_t GetLayer() const override;
    int GetLightProbeIndex() const { return m_LightProbeIndex; }
    void SetLightProbeIndex(int index) { m_LightProbeIndex = index; }
    // Usage other than 0 uses light probes, 2 the given index.
    void ApplyLightProbeRange(int first, int count);
    // The renderer's wind for this frame, once per frame (LOD and billboard kinds).
    virtual void BindWind() {}

protected:
    int m_Kind;
    // Not owned. The tree renderer must outlive this object and stay at the same address.
    TreeRenderer* m_Owner;
    int m_Instance;
    int m_LightProbeIndex = -1;
};

class LegacyTreeInstanceRenderer final : public TreeIntermediateRenderer
{
public:
    LegacyTreeInstanceRenderer(TreeRenderer& owner, int instance, PPtr<Mesh> mesh, const std::vector<int32_t>& materials, const Matrix4x4f& matrix,
                               const AABB& localBounds, int layer);
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    bool CanBatch() const override;
    void RenderMultiple(const BatchInstanceList& list, const ChannelAssigns& channels) override;
    int GetMaterialCount() const override { return int(m_Materials.size()); }
    int32_t GetMaterialInstanceID(int slot) const override;
    Mesh* GetMesh() const override;

private:
    PPtr<Mesh> m_Mesh;
    std::vector<int32_t> m_Materials;
};

class LODTreeInstanceRenderer final : public TreeIntermediateRenderer
{
public:
    LODTreeInstanceRenderer(TreeRenderer& owner, int instance, PPtr<Mesh> mesh, const std::vector<int32_t>& materials, const Matrix4x4f& matrix,
                            const AABB& localBounds, int layer, int windInstance);
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    bool CanBatch() const override;
    void RenderMultiple(const BatchInstanceList& list, const ChannelAssigns& channels) override;
    int GetMaterialCount() const override { return int(m_Materials.size()); }
    int32_t GetMaterialInstanceID(int slot) const override;
    void BindWind() override;
    Mesh* GetMesh() const override;
    bool HasWind() const { return m_HasWind; }
    bool HasNoWind() const { return m_NoWind; }
    int GetWindInstance() const { return m_WindInstance; }

private:
    PPtr<Mesh> m_Mesh;
    std::vector<int32_t> m_Materials;
    int m_WindInstance;
    // The two wind flags are separate fields with opposite starting values, so code that changes
    // one has to consider the other.
    bool m_HasWind = false;
    bool m_NoWind = true;
};

class BillboardTreeInstanceRenderer final : public TreeIntermediateRenderer
{
public:
    BillboardTreeInstanceRenderer(TreeRenderer& owner, int instance, int32_t assetID, const Matrix4x4f& matrix, const AABB& localBounds, int layer,
                                  int windInstance);
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    // False until a mesh has been assigned, since the constructor takes no mesh.
    bool CanBatch() const override { return m_Mesh != nullptr; }
    void RenderMultiple(const BatchInstanceList& list, const ChannelAssigns& channels) override;
    // The slot is ignored because a billboard has a single material; the ID is 0 until one is set.
    int32_t GetMaterialInstanceID(int) const override { return m_MaterialID; }
    void BindWind() override;
    void SetMaterialAndMesh(int32_t materialID, Mesh* mesh);
    int32_t GetAssetID() const { return m_AssetID; }
    Mesh* GetMesh() const override { return m_Mesh; }
    float GetWindID() const { return m_WindID; }

private:
    void DrawOne(const ChannelAssigns& channels);

    int32_t m_AssetID;
    int m_WindInstance;
    float m_WindID = 0.0f;
    int32_t m_MaterialID = 0;
    // A plain pointer that this renderer does not free, so it must be replaced before the mesh's
    // owner destroys it.
    Mesh* m_Mesh = nullptr;
    bool m_NoWind = true;
};

// What the LOD-group trees of one prototype share.
struct TreeLODPrototype
{
    struct RendererEntry
    {
        int32_t rendererID = 0;
        Matrix4x4f localMatrix;
        uint32_t lodMask = 0;
    };
    std::vector<RendererEntry> renderers;
    PPtr<TreeWindAsset> windAssetID;
    TreeWindAsset* windAsset = nullptr;
    int built = 0;
    Vector3f scale{1.0f, 1.0f, 1.0f};
};

// The tree wind of one LOD-group tree, prepared once a frame when seen.
struct TreeWindInstance
{
    // Bits combined in flags, so a prepared instance with a handle holds 1 | 2 = 3. Test them with
    // a mask, not by equality.
    enum
    {
        kPrepared = 1,
        kHasHandle = 2,
    };
    int flags = 0;
    // Sixteen bits wide, so indices above 65535 would wrap: 65536 would become 0.
    uint16_t prototype = 0;
    AABB worldBounds;
    TreeWindAsset* windAsset = nullptr;
    // Destroying the struct does not release this handle, unlike the property blocks below, so it
    // has to be given back explicitly.
    TreeLocalWind* handle = nullptr;
    WindPhaseRecord state;
    const TreeWind* wind = nullptr;
    // Owning the blocks through unique_ptr makes the struct movable at most, never copyable.
    std::unique_ptr<PropertyBlock> meshBlock;
    std::unique_ptr<PropertyBlock> billboardBlock;
    // Kept apart from the pointer, so a block can stay allocated while its contents count as out
    // of date.
    bool meshBlockBuilt = false;
    bool billboardBlockBuilt = false;
};

// The trees of one terrain for one camera: near mesh trees as meshes bent
// by the wind and squashed towards their billboard plane in the fade band,
// far ones as quads cut from the imposter atlas, LOD-group trees through the
// scene's level-of-detail choice.
class TreeRenderer
{
public:
    static constexpr int kMaxTreesPerLeaf = 500;

    TreeRenderer(PPtr<TerrainData> data, const Vector3f& position);
    ~TreeRenderer();
    // Pooled renderers store the address of their owner, so a copy would hold renderers that still
    // point at the original. Deleting the copy operations also leaves the class without a move.
    TreeRenderer(const TreeRenderer&) = delete;
    TreeRenderer& operator=(const TreeRenderer&) = delete;

    void Render(Camera* camera, const std::vector<Light*>& lights, int layer, float treeDistance, float billboardDistance, float crossFadeLength);
    void CollectRenderNodes(std::vector<RendererNode>& nodes, std::vector<AABB>& bounds);
    void Invalidate();
    void SetLightProbeRange(int first, int count);

    int GetLayer() const { return m_Layer; }
    LODGroupSet& GetLODGroups() { return m_LODGroups; }
    const TreeBSPNode* GetPartition() const { return m_Root.get(); }
    const std::vector<int32_t>& GetMeshList() const { return m_MeshList; }
    const std::vector<int32_t>& GetFarList() const { return m_FarList; }
    const std::vector<TreeBSPNode*>& GetVisibleLeaves() const { return m_VisibleLeaves; }
    const std::vector<RendererNode>& GetMeshTreeNodes() const { return m_MeshTrees.nodes; }
    const std::vector<RendererNode>& GetLODNodes() const { return m_LODs.nodes; }
    const std::vector<TreeWindInstance>& GetWindInstances() const { return m_WindInstances; }
    const std::vector<TreeLODPrototype>& GetLODPrototypes() const { return m_LODPrototypes; }
    LegacyTreeInstanceRenderer* GetMeshTreeRenderer(int instance) const;
    ImposterRenderTexture* GetAtlas() const { return m_Atlas.get(); }
    Velko::Material* GetBillboardMaterial() const { return m_BillboardMaterial.Get(); }
    Mesh* GetFarBillboardMesh() const { return m_FarBillboardMesh.Get(); }
    const PropertyBlock& GetBillboardProperties() const { return m_BillboardProperties; }
    // The mesh limit and the fade length of the last render.
    float GetMeshLimit() const { return m_MeshLimit; }
    float GetFadeLength() const { return m_FadeLength; }
    // Stands in for render-texture support in tests: false draws no billboard.
    static void SetAtlasSupportOverride(int value);

    TerrainTreeDatabase* GetDatabase() const { return m_Database; }
    const TreeInstance& GetInstance(int index) const;
    Vector3f GetWorldPosition(const TreeInstance& tree) const;
    TreeWindInstance* GetWindInstance(int index);

private:
    // Refers to its asset, material and mesh by ID rather than by pointer, so a batch keeps none
    // of them alive.
    struct BillboardBatch
    {
        int32_t assetID = 0;
        int32_t materialID = 0;
        int32_t meshID = 0;
        std::vector<int> users;
    };
    struct Pool
    {
        // Blocks are allocated separately, so adding one moves only the pointers in this vector
        // and renderers already placed keep their addresses.
        std::vector<std::unique_ptr<uint8_t[]>> blocks;
        // Non-zero while there are no blocks yet, so an empty pool reads as a used-up block;
        // starting at 0 would suggest free room in a block that does not exist.
        size_t used = 8192;
        // The blocks are raw bytes, and freeing them runs no destructors. This list is what lets
        // the renderers be destroyed first; otherwise their material vectors would leak.
        std::vector<TreeIntermediateRenderer*> renderers;
        void* Allocate(size_t size);
        void Clear();
    };
    template <class T, class... A> T* NewRenderer(A&&... args);

    void BuildPartition();
    void SplitNode(TreeBSPNode& node);
    void FreeLeafMeshes(TreeBSPNode* node);
    void BuildInstanceRenderers();
    void BuildLODPrototypes();
    void BuildMeshTreeRenderer(int instance);
    void BuildLODRenderers(int instance);
    void Release();
    void RefreshWindAssets();
    void UpdateLODs(int layer);
    // Both limits are squared so that distances can be compared without a square root: a tree
    // distance of 200 is passed as 40000. Passing 200 itself would cut trees off at about 14
    // units.
    void Walk(TreeBSPNode* node, float meshLimitSqr, float treeDistanceSqr);
    void SetMeshTreeProperties(int instance);
    bool AtlasSupported() const;

    PPtr<TerrainData> m_Data;
    // Not owned; a plain pointer that is null until it is set.
    TerrainTreeDatabase* m_Database = nullptr;
    OwnedObject<Velko::Material> m_BillboardMaterial;
    PropertyBlock m_BillboardProperties;
    Vector3f m_TerrainSize;
    Vector3f m_Position;
    int m_Layer = -1;
    std::unique_ptr<TreeBSPNode> m_Root;
    OwnedObject<Mesh> m_FarBillboardMesh;
    std::vector<int32_t> m_MeshList;
    std::vector<int32_t> m_FarList;
    // Points into the partition without owning it, so it must be emptied whenever the nodes under
    // m_Root are freed.
    std::vector<TreeBSPNode*> m_VisibleLeaves;
    std::unique_ptr<ImposterRenderTexture> m_Atlas;
    bool m_AtlasMadeSupported = false;
    int m_ColorSpace = 0;
    Pool m_Pool;
    std::vector<int32_t> m_RendererSlots;
    // Render nodes with their bounds and hidden flags, index-aligned.
    struct NodeArray
    {
        std::vector<RendererNode> nodes;
        std::vector<AABB> bounds;
        std::vector<uint8_t> hidden;
        // All three arrays are emptied together to keep index i meaning the same tree in each;
        // clearing only nodes would pair the next node 0 with an old box. The vectors keep their
        // capacity, which spares reallocation when refilled.
        void Clear()
        {
            nodes.clear();
            bounds.clear();
            hidden.clear();
        }
    };
    NodeArray m_MeshTrees;
    // A start of -1 with a count of 0 is the empty range held until one is supplied.
    int m_LightProbeFirst = -1;
    int m_LightProbeCount = 0;
    LODGroupSet m_LODGroups;
    std::vector<TreeLODPrototype> m_LODPrototypes;
    // Growing this vector may move its elements, so a pointer to an entry must not be kept across
    // a resize.
    std::vector<TreeWindInstance> m_WindInstances;
    NodeArray m_LODs;
    std::vector<BillboardBatch> m_BillboardBatches;
    bool m_Rebuild = false;

    // This frame's camera and distances.
    Vector3f m_CameraPosition;
    // Starts as a unit vector rather than zero, so it is a valid direction even before a camera
    // has been given.
    Vector3f m_CameraForward{0.0f, 0.0f, 1.0f};
    CullingPlane m_Planes[kPlaneCount];
    float m_MeshLimit = 0.0f;
    float m_FadeLength = 0.0f;
    float m_SquashFactor = 1.0f;
};
