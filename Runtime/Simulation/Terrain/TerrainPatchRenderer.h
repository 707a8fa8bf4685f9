/*
 * Holds the level-of-detail quad tree of a terrain as one flat array of patches, addressed by x, y
 * and level through Index, and declares the steps that work on it. Selecting levels, resolving
 * seams and submitting renderers are separate calls that share the state kept in the patches.
 * Neighbouring terrains are linked by raw pointers, so a patch lookup or a seam can reach past the
 * edge of this one.
 */
#pragma once

#include <cstdint>

#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Containers/dynamic_array.h"
#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"
#include "Core/Math/Vector3.h"
#include "Core/Math/Vector4.h"
#include "Runtime/Device/Meshes/AABB.h"
#include "Runtime/Simulation/Terrain/Heightmap.h"

class Camera;
class Object;
class TerrainData;
namespace Velko
{
class Material;
}

// One patch of the level-of-detail quad tree.
struct TerrainPatch
{
    // Bits that combine in TerrainPatch::flags, so a new one must be a free power of two that fits
    // in eight bits.
    enum Flags : uint8_t
    {
        kNear = 1,
        kDirtyVertices = 2,
        kDirtyIndices = 4,
    };
    // Exclusive values, unlike the flags: a patch has one state at a time, and a new patch starts
    // as covered.
    enum State
    {
        kCovered = 0,
        kSplit = 1,
        kDrawn = 2,
    };
    IndexBuffer* indexBuffer = nullptr;
    VertexBuffer* vertexBuffer = nullptr;
    int32_t vertexStride = 0;
    DrawBuffersRange draw;
    AABB localBounds;
    // Starts at -1, which no combination of non-negative side bits can equal, so a new patch
    // differs from every real mask.
    int32_t edgeMask = -1;
    float maximumError = 1.0f;
    int32_t state = kCovered;
    int32_t previousState = kCovered;
    int32_t x = 0, y = 0, level = 0;
    AABB worldBounds;
    uint8_t flags = 0;
};

// The quad tree of one terrain for one camera: which patches are drawn at
// which level, their seams, and the vertex and index buffers they draw.
class TerrainPatchRenderer : public HeightmapNeighbours
{
public:
    // These numbers do not follow the order of m_Neighbors. Used as an index there, kLeft (0)
    // would pick the top neighbour, so convert between the two orders explicitly.
    enum Direction
    {
        kLeft = 0,
        kRight = 1,
        kTop = 2,
        kBottom = 3,
    };

    TerrainPatchRenderer(int32_t instanceID, PPtr<TerrainData> data, const Vector3f& position);
    ~TerrainPatchRenderer() override;
    // Not copyable, because the patches, the pool and the index cache hold raw buffer pointers
    // that two copies would share.
    TerrainPatchRenderer(const TerrainPatchRenderer&) = delete;
    TerrainPatchRenderer& operator=(const TerrainPatchRenderer&) = delete;

    // The arguments run left, top, right, bottom, which is neither the order of Direction nor that
    // of m_Neighbors.
    void SetNeighbors(TerrainPatchRenderer* left, TerrainPatchRenderer* top, TerrainPatchRenderer* right, TerrainPatchRenderer* bottom);
    void SelectLevels(const Camera* camera, int maximumLOD, float pixelError, float baseMapDistance);
    // The same choice from a camera described by its position, vertical field
    // of view (degrees) and pixel height.
    void SelectLevels(const Vector3f& cameraPosition, float fieldOfView, float pixelHeight, int maximumLOD, float pixelError,
                      float baseMapDistance);
    void ResolveSeams();
    void Submit(Camera* camera, int layer, uint8_t castShadows, int reflectionProbeUsage, Object* probeAnchor,
                Velko::Material* const* materials, int count, Velko::Material* baseMaterial);
    void UnloadGeometry();
    void GeometryHook(void*) {}
    void Reload();
    void RefreshErrors();

    VertexBuffer* GetPatchVertexBuffer(int x, int y, int level, int& vertexCount, int& stride);
    void ReturnVertexBuffer(VertexBuffer* buffer);
    IndexBuffer* GetIndexBuffer(int mask, int& indexCount);
    VertexDeclaration* GetVertexFormat();
    TerrainPatch* FindPatch(int x, int y, int level);
    // The owner is passed as a reference to a pointer, so the lookup can change which renderer it
    // names as well as return the patch.
    TerrainPatch* FindPatch(int x, int y, int level, TerrainPatchRenderer*& owner);
    int GetEdgeMask(const TerrainPatch& patch);

    void SetLightmapIndex(uint16_t baked, uint16_t realtime);
    void SetLightmapST(const Vector4f& baked, const Vector4f& realtime);

    // HeightmapNeighbours: sides 0 +z, 1 +x, 2 -z, 3 -x.
    const HeightmapNeighbours* GetNeighbour(int side) const override;
    const Heightmap* GetHeightmap() const override;

    // The reference is to the live array and shows later changes. Do not keep pointers to its
    // elements across a resize.
    const dynamic_array<TerrainPatch>& GetPatches() const { return m_Patches; }
    // Makes no range check of its own: a negative index would become a huge one in the cast, so x,
    // y and level must name an existing patch.
    TerrainPatch& GetPatch(int x, int y, int level) { return m_Patches[size_t(Index(x, y, level))]; }
    int GetLevels() const { return m_Levels; }
    int GetMaximumLevel() const { return m_MaximumLevel; }
    float GetLODScale() const { return m_LODScale; }
    int GetPooledVertexBufferCount() const { return int(m_Pool.size()); }
    // The patches drawn now, with the renderers added for them at the last Submit.
    int GetSubmittedRendererCount() const { return m_SubmittedRenderers; }
    const Vector3f& GetPosition() const { return m_Position; }
    // The terrain's game object.
    int32_t GetInstanceID() const { return m_InstanceID; }

private:
    int Index(int x, int y, int level) const;
    void BuildPatches();
    void MarkSubtree(TerrainPatch& patch);
    void ClearSubtree(TerrainPatch& patch);
    void VisitSeams(TerrainPatch& patch);
    void ForceSplit(TerrainPatch& patch);
    void SubmitPatch(TerrainPatch& patch);
    void ReleaseSubtree(TerrainPatch& patch);
    void ReleaseVertexBuffer(TerrainPatch& patch);
    void AddNodeRenderers(TerrainPatch& patch);
    TerrainPatch& Child(const TerrainPatch& patch, int child);
    bool IsNear(const TerrainPatch& patch) const;

    // A null entry means no terrain on that side, which is the starting value of all four.
    TerrainPatchRenderer* m_Neighbors[4] = {}; // top, right, bottom, left
    Vector3f m_Scale{1.0f, 1.0f, 1.0f};
    dynamic_array<TerrainPatch> m_Patches;
    int m_Levels = 0;
    Vector3f m_Position;
    uint8_t m_CastShadows = 0;
    Vector3f m_CameraPosition;
    int m_MaximumLevel = 0;
    float m_LODScale = 1.0f;
    float m_BaseMapDistanceSqr = 0.0f;
    int m_Layer = 0;
    Camera* m_Camera = nullptr;
    Velko::Material* m_BaseMaterial = nullptr;
    int m_SplatMaterialCount = 0;
    // The array is fixed at eight, so m_SplatMaterialCount must stay within 0 to 8 for loops over
    // it.
    Velko::Material* m_SplatMaterials[8] = {};
    int m_ReflectionProbeUsage = 0;
    int32_t m_ProbeAnchorID = 0;
    int32_t m_InstanceID = 0;
    PPtr<TerrainData> m_TerrainData;
    // Read as scale in x, y and offset in z, w, the starting value leaves a coordinate unchanged:
    // 0.25 * 1 + 0 is 0.25.
    Vector4f m_LightmapST[2] = {{1.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
    uint16_t m_LightmapIndex[2] = {0xFFFF, 0xFFFF};
    dynamic_array<VertexBuffer*> m_Pool;
    struct IndexEntry
    {
        int count = 0;
        IndexBuffer* buffer = nullptr;
    };
    // Sixteen entries give one for each combination of four sides, masks 0 to 15. An entry starts
    // with no buffer and a count of zero.
    IndexEntry m_IndexBuffers[16];
    VertexChannelLayout m_Layout;
    VertexDeclaration* m_VertexFormat = nullptr;
    int32_t m_VertexStride = 32;
    int m_SubmittedRenderers = 0;
};
