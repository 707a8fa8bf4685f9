#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Objects/BaseClasses/ObjectUserList.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Core/Math/Matrix4x4.h"
#include "Core/Math/Vector3.h"

class Camera;
class Mesh;
class ParticleBuffer;
class ParticleSystem;

// What one draw's billboards share: the matrices, the on-screen size limit,
// the sheet's tiles and the normals' make-up.
struct ParticleGeometryContext
{
    Matrix4x4f modelView;
    Matrix4x4f viewInverse;
    Vector3f cameraVelocity = Vector3f::zero;
    // The drawn size is at most add + mul × camera-space depth.
    float sizeMul = 0.0f;
    float sizeAdd = 0.0f;
    int tilesX = 1;
    int tilesY = 1;
    float frameCount = 1.0f;
    float cornerWeight = 0.0f;
    Vector3f faceNormal = Vector3f::zero;
    Vector3f right = Vector3f::zero;
    Vector3f up = Vector3f::zero;
};

// How each particle is drawn.
enum class ParticleRenderMode : int32_t
{
    Billboard = 0,
    Stretch = 1,
    HorizontalBillboard = 2,
    VerticalBillboard = 3,
    Mesh = 4,
};

// The order particles are drawn in.
enum class ParticleSortMode : int32_t
{
    None = 0,
    // Farthest from the camera first.
    ByDistance = 1,
    // Youngest first, so the oldest end on top.
    OldestOnTop = 2,
    // Oldest first.
    YoungestOnTop = 3,
};

// Draws the particles of the game object's particle system with its material:
// each live particle a camera-facing square of its size and colour, textured
// corner to corner, through one chunk of the device's dynamic buffer.
class ParticleSystemRenderer : public Renderer
{
    VELKO_DECLARE_OBJECT_CLASS(ParticleSystemRenderer, Renderer)
    VELKO_DECLARE_OBJECT_SERIALIZE(ParticleSystemRenderer)

public:
    ParticleSystemRenderer(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ParticleSystemRenderer() override;

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;
    static void InitializeClass();
    void UpdateTransformInfo() override;
    // With a system the scene takes the particle box afresh; without one
    // there is nothing to keep current, so the renderer leaves the pending list.
    void UpdateRenderer() override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    // Mesh particles draw alone; billboards of a run share a chunk.
    bool CanBatch() const override { return m_RenderMode != int32_t(ParticleRenderMode::Mesh); }
    void RenderMultiple(const BatchInstanceList& list, const ChannelAssigns& channels) override;
    // Its system's particles and those of its renderer-less children.
    size_t CountRenderedParticles() const;
    // The system out of sight is culled, and simulated again when seen.
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;

    // The particles' box from the system's update, in the system's space
    // (the transform's, without scale, when `local`; else the world's).
    void SetParticleBounds(const Vector3f& min, const Vector3f& max, bool local);
    // The box of everything this renderer draws: its system's bounds and
    // those of the renderer-less children it draws with them, in the
    // system's space.
    void UpdateParticleBounds();
    // The renderer that draws this system: its own, or that of the nearest
    // ancestor system with one (through systems without renderers); null
    // when none draws it.
    static ParticleSystemRenderer* FindDrawingRenderer(ParticleSystem& system);
    // Four vertices per particle [first, end) into `out`.
    void WriteBillboards(const ParticleGeometryContext& context, const ParticleBuffer& particles, const ColorRGBA32* colors, const float* sizes,
                         const float* frames, size_t first, size_t end, void* out) const;
    // Reorders the particles into the drawing order of the sort mode, the
    // render arrays that are not null alongside. `modelView` takes the
    // buffer's positions to camera space.
    void SortParticles(ParticleBuffer& particles, const Matrix4x4f& modelView, ColorRGBA32* colors, float* sizes, float* frames) const;
    // Mesh particles turn about their own axes: the system and the
    // renderer-less children this renderer draws get the arrays.
    static void EnsureAxisOfRotation(ParticleSystem& system);
    // Mode 4: a copy of one of the renderer's meshes per particle, turned
    // about its axis of rotation and scaled by its size, in indexed chunks.
    // `toWorld` takes the buffer's space to the world.
    void DrawMeshParticles(const ParticleBuffer& particles, const ColorRGBA32* colors, const float* sizes, const Matrix4x4f& toWorld,
                           const ChannelAssigns& channels) const;
    // Sets a mesh slot and rebuilds the mesh cache.
    void SetMesh(int slot, Mesh* mesh);
    // The usable meshes (one submesh, indices within their vertices) packed
    // to the front in slot order, each with its triangle list, and a link
    // in its user list so that it tells this renderer when it goes.
    void RebuildMeshCache();
    // The mesh is gone: its cache entries are cleared and unlinked; mode 4
    // draws the entries before the first cleared one.
    void ForgetMesh(const Mesh* mesh);
    const Mesh* GetUsableMesh(int entry) const { return m_UsableMeshes[entry]; }
    void SetRenderMode(int32_t mode) { m_RenderMode = mode; }
    void SetSortMode(int32_t mode) { m_SortMode = mode; }
    void SetMaxParticleSize(float size) { m_MaxParticleSize = size; }

    int32_t GetRenderMode() const { return m_RenderMode; }
    int32_t GetSortMode() const { return m_SortMode; }
    float GetMaxParticleSize() const { return m_MaxParticleSize; }
    float GetNormalDirection() const { return m_NormalDirection; }
    float GetLengthScale() const { return m_LengthScale; }
    float GetVelocityScale() const { return m_VelocityScale; }
    void SetVelocityScale(float scale) { m_VelocityScale = scale; }
    void SetLengthScale(float scale) { m_LengthScale = scale; }
    // The render loops' transparent sorting takes this bias.
    float GetSortingFudge() const override { return m_SortingFudge; }
    void SetSortingFudge(float fudge) { m_SortingFudge = fudge; }

    enum
    {
        // Particles in one chunk of the dynamic buffer.
        kMaxParticlesPerChunk = 5333
    };

private:
    struct DrawData;
    // False when there is nothing to draw.
    bool PrepareDraw(Camera& camera, DrawData& data) const;
    // The billboards of a run of renderers in one chunk and one draw.
    static void DrawParticleBatch(const std::vector<const ParticleSystemRenderer*>& run, size_t total, const ChannelAssigns& channels);

    int32_t m_RenderMode = 0;
    int32_t m_SortMode = 0;
    float m_MaxParticleSize = 0.5f;
    float m_CameraVelocityScale = 0.0f;
    float m_VelocityScale = 0.0f;
    float m_LengthScale = 2.0f;
    float m_SortingFudge = 0.0f;
    float m_NormalDirection = 1.0f;
    PPtr<Mesh> m_Mesh[4];
    Mesh* m_UsableMeshes[4] = {};
    UserListNode m_MeshUsers[4]{UserListNode{this}, UserListNode{this}, UserListNode{this}, UserListNode{this}};
    std::vector<uint16_t> m_MeshIndices[4];
    // The largest index of each entry: a mesh that shrank below it is not drawn.
    uint32_t m_MeshMaxIndex[4] = {};
    Vector3f m_BoundsMin = Vector3f::zero;
    Vector3f m_BoundsMax = Vector3f::zero;
    bool m_BoundsLocal = true;
};

VELKO_DECLARE_CLASS_CALLBACKS(ParticleSystemRenderer)
