#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Rendering/Renderers/IntermediateRenderer.h"
#include "Runtime/Device/Meshes/Mesh.h"

class Camera;

// A mesh drawn for one frame at a fixed matrix (terrain details and trees,
// immediate mesh draws). It is told when its mesh goes away and then draws
// nothing.
class MeshIntermediateRenderer : public IntermediateRenderer, public MeshIntermediateUser
{
public:
    MeshIntermediateRenderer() = default;
    ~MeshIntermediateRenderer() override = default;

    // Made by the hundred a frame: each concrete class takes fixed blocks
    // from a pool of its own.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size) noexcept;

    // Appends a renderer of the mesh's submesh to the camera's list, or to
    // the scene's when `camera` is null; the local bounds are the mesh's
    // (zero without a mesh). A submesh index outside the mesh's becomes 0.
    static MeshIntermediateRenderer* Create(const Matrix4x4f& matrix, Mesh* mesh, int32_t materialID, int layer, int castShadows,
                                            bool receiveShadows, int subMeshIndex, Camera* camera);
    static MeshIntermediateRenderer* Create(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds, int32_t materialID, int layer,
                                            int castShadows, bool receiveShadows, int subMeshIndex, Camera* camera);

    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    bool CanBatch() const override { return m_Mesh != nullptr; }
    void RenderMultiple(const BatchInstanceList& list, const ChannelAssigns& channels) override;
    int GetSubsetIndex(int) const override { return m_SubMeshIndex; }

    Mesh* GetMesh() const override { return m_Mesh; }
    void MeshDeleted() override { m_Mesh = nullptr; }

protected:
    void Setup(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds, int32_t materialID, int layer, int castShadows,
               bool receiveShadows, int subMeshIndex);
    static void Append(std::unique_ptr<IntermediateRenderer> renderer, Camera* camera);

    Mesh* m_Mesh = nullptr;
    int32_t m_SubMeshIndex = 0;
};

// The same, sorted among transparent objects by an order of its own before
// the distance.
class MeshIntermediateRendererWithDistanceSortingOrder final : public MeshIntermediateRenderer
{
public:
    static MeshIntermediateRendererWithDistanceSortingOrder* Create(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds,
                                                                    int32_t materialID, int layer, int castShadows, bool receiveShadows,
                                                                    int subMeshIndex, Camera* camera, uint16_t sortingOrder);

    uint16_t GetDistanceSortingOrder() const override { return m_SortingOrder; }

private:
    uint16_t m_SortingOrder = 0;
};
