/*
 * Builds renderers for single mesh draws and hands them to a camera's list or the scene's. Each
 * Create overload makes the object, runs Setup and moves it into the list through Append. The list
 * then owns the renderer; the returned raw pointer is borrowed and valid only as long as the list
 * keeps it. Drawing later comes in through Render or RenderMultiple.
 */
#include "Runtime/Camera/MeshIntermediateRenderer.h"

#include <memory>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImmediateDrawing.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Meshes/MeshBatching.h"

void MeshIntermediateRenderer::Setup(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds, int32_t materialID, int layer,
                                     int castShadows, bool receiveShadows, int subMeshIndex)
{
    LinkToMesh(mesh);
    m_Mesh = mesh;
    const int count = mesh != nullptr ? int(mesh->GetSubMeshCount()) : 0;
    // An index outside the mesh falls back to the first submesh: with three submeshes, 2 stays 2,
    // while -1 and 3 become 0. A null mesh has a count of 0 and so also gives 0.
    m_SubMeshIndex = subMeshIndex < 0 || subMeshIndex >= count ? 0 : subMeshIndex;
    Initialize(matrix, localBounds, materialID, layer, castShadows, receiveShadows);
}

// Takes ownership; a null camera selects the scene's list instead of a camera's.
void MeshIntermediateRenderer::Append(std::unique_ptr<IntermediateRenderer> renderer, Camera* camera)
{
    if (camera != nullptr)
        camera->GetIntermediateRenderers().Add(std::move(renderer));
    else
        GetSceneFrameRenderers().Add(std::move(renderer));
}

MeshIntermediateRenderer* MeshIntermediateRenderer::Create(const Matrix4x4f& matrix, Mesh* mesh, int32_t materialID, int layer, int castShadows,
                                                           bool receiveShadows, int subMeshIndex, Camera* camera)
{
    // Takes the mesh's own bounds, or default ones for a null mesh, and leaves the rest to the
    // overload that accepts bounds.
    const AABB bounds = mesh != nullptr ? mesh->GetBounds() : AABB();
    return Create(matrix, mesh, bounds, materialID, layer, castShadows, receiveShadows, subMeshIndex, camera);
}

MeshIntermediateRenderer* MeshIntermediateRenderer::Create(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds, int32_t materialID,
                                                           int layer, int castShadows, bool receiveShadows, int subMeshIndex, Camera* camera)
{
    auto renderer = std::make_unique<MeshIntermediateRenderer>();
    renderer->Setup(matrix, mesh, localBounds, materialID, layer, castShadows, receiveShadows, subMeshIndex);
    // The raw pointer is read before the move, which leaves the unique_ptr null.
    MeshIntermediateRenderer* result = renderer.get();
    Append(std::move(renderer), camera);
    return result;
}

MeshIntermediateRendererWithDistanceSortingOrder* MeshIntermediateRendererWithDistanceSortingOrder::Create(
    const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds, int32_t materialID, int layer, int castShadows, bool receiveShadows,
    int subMeshIndex, Camera* camera, uint16_t sortingOrder)
{
    auto renderer = std::make_unique<MeshIntermediateRendererWithDistanceSortingOrder>();
    // The sorting order is set before Append, so the renderer is complete by the time the list
    // holds it.
    renderer->m_SortingOrder = sortingOrder;
    renderer->Setup(matrix, mesh, localBounds, materialID, layer, castShadows, receiveShadows, subMeshIndex);
    MeshIntermediateRendererWithDistanceSortingOrder* result = renderer.get();
    Append(std::move(renderer), camera);
    return result;
}

void MeshIntermediateRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    // A renderer made without a mesh is still listed, so the missing mesh has to be caught here,
    // before it is dereferenced.
    if (m_Mesh == nullptr)
        return;
    DrawMeshRaw(channels, *m_Mesh, subsetIndex);
}

// The callback supplies each instance's mesh through an unchecked cast. It depends on every
// renderer in the run being a MeshIntermediateRenderer or derived from it; another type in the
// list would make the cast undefined.
void MeshIntermediateRenderer::RenderMultiple(const BatchInstanceList& list, const ChannelAssigns& channels)
{
    // Of the one-frame renderers only these can batch, so only they join the run.
    DrawMeshRun(list, channels,
                [](const BaseRenderer& renderer, MeshDrawItem& item) { item.mesh = static_cast<const MeshIntermediateRenderer&>(renderer).GetMesh(); });
}
