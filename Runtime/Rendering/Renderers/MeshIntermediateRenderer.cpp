/*
 * Makes mesh renderers that live for one frame, stores them in pooled blocks and draws them. A
 * Create call builds a renderer, Setup links it to its mesh and stores the draw values, and Append
 * moves it into the camera's list or the scene's, which then owns it. Drawing comes later, through
 * Render for one renderer or RenderMultiple for a run. The class's operator new and delete pick
 * one of two shared pools by object size, so a pool must outlive the renderers made from it.
 */
#include "Runtime/Rendering/Renderers/MeshIntermediateRenderer.h"

#include <memory>
#include <new>

#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Drawers/ImmediateDrawing.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Allocator/MemoryPool.h"
#include "Core/Misc/StaticInitialize.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/Meshes/MeshBatching.h"

namespace
{
// One pool per concrete class, in 64 KiB bubbles, made at start-up (or by
// the first renderer made before it); the static clean-up empties the
// scene's list before it frees them.
MemoryPool* s_RendererPools[2] = {};

// -1: a class of another size, made by the general allocator.
int PoolIndexFor(size_t size)
{
    // The derived class inherits operator new and delete, so the size is what tells the classes
    // apart. Should both sizes be equal, both classes use pool 0, for new and delete alike.
    return size == sizeof(MeshIntermediateRenderer) ? 0 : (size == sizeof(MeshIntermediateRendererWithDistanceSortingOrder) ? 1 : -1);
}

MemoryPool& RendererPool(int index)
{
    static const char* const kNames[2] = {"MeshIntermediateRenderer", "MeshIntermediateRendererWithDistanceSortingOrder"};
    static const int kSizes[2] = {int(sizeof(MeshIntermediateRenderer)), int(sizeof(MeshIntermediateRendererWithDistanceSortingOrder))};
    MemoryPool*& pool = s_RendererPools[index];
    // The derived class's alignment serves both pools, as it is at least as strict as its base's.
    if (pool == nullptr)
        pool = VELKO_NEW(MemoryPool, kMemPoolAlloc)(kNames[index], kSizes[index], 64 * 1024, kMemPoolAlloc,
                                                    int(alignof(MeshIntermediateRendererWithDistanceSortingOrder)));
    return *pool;
}

void CreateIntermediateRendererPools(void*)
{
    for (int index = 0; index < 2; ++index)
        RendererPool(index);
}

void CleanupIntermediateRendererPools(void*)
{
    // Destroying the scene's renderers calls operator delete, which hands their blocks back, so
    // the pools must still exist here.
    GetSceneFrameRenderers().Clear(0);
    for (MemoryPool*& pool : s_RendererPools)
        if (pool != nullptr)
        {
            DeleteWithLabel(pool, kMemPoolAlloc);
            pool = nullptr;
        }
}

// Only the initializer matters: it registers both callbacks during static initialization.
[[maybe_unused]] const int s_RendererPoolsRegistered =
    RegisterStaticInitCallback(0, &CreateIntermediateRendererPools, &CleanupIntermediateRendererPools, 0, nullptr);
} // namespace

void* MeshIntermediateRenderer::operator new(size_t size)
{
    const int index = PoolIndexFor(size);
    if (index < 0)
        return ::operator new(size);
    // This form of operator new may not return null, since the constructor would then run on it,
    // so a failed allocation becomes bad_alloc.
    void* block = RendererPool(index).Allocate(int(size));
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

// The destructor is virtual, so deleting through a pointer to IntermediateRenderer still passes
// the concrete class's size and finds the pool that operator new used.
void MeshIntermediateRenderer::operator delete(void* block, size_t size) noexcept
{
    const int index = PoolIndexFor(size);
    if (index < 0)
    {
        ::operator delete(block);
        return;
    }
    // After the clean-up the pool's memory is gone with it.
    if (MemoryPool* pool = s_RendererPools[index])
        pool->Deallocate(block);
}

void MeshIntermediateRenderer::Setup(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds, int32_t materialID, int layer,
                                     int castShadows, bool receiveShadows, int subMeshIndex)
{
    // The link is what gets MeshDeleted called, which clears m_Mesh so that a later Render returns
    // early.
    LinkToMesh(mesh);
    m_Mesh = mesh;
    const int count = mesh != nullptr ? int(mesh->GetSubMeshCount()) : 0;
    // With three submeshes, 2 stays 2 while 3 and -1 become 0. Without a mesh the count is 0, so
    // any index becomes 0.
    m_SubMeshIndex = subMeshIndex < 0 || subMeshIndex >= count ? 0 : subMeshIndex;
    Initialize(matrix, localBounds, materialID, layer, castShadows, receiveShadows);
}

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
    const AABB bounds = mesh != nullptr ? mesh->GetBounds() : AABB();
    return Create(matrix, mesh, bounds, materialID, layer, castShadows, receiveShadows, subMeshIndex, camera);
}

MeshIntermediateRenderer* MeshIntermediateRenderer::Create(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds, int32_t materialID,
                                                           int layer, int castShadows, bool receiveShadows, int subMeshIndex, Camera* camera)
{
    auto renderer = std::make_unique<MeshIntermediateRenderer>();
    renderer->Setup(matrix, mesh, localBounds, materialID, layer, castShadows, receiveShadows, subMeshIndex);
    // Taken before the move empties the unique_ptr. The list owns the renderer, so the caller must
    // not delete it or use the pointer once the list has dropped it.
    MeshIntermediateRenderer* result = renderer.get();
    Append(std::move(renderer), camera);
    return result;
}

MeshIntermediateRendererWithDistanceSortingOrder* MeshIntermediateRendererWithDistanceSortingOrder::Create(
    const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds, int32_t materialID, int layer, int castShadows, bool receiveShadows,
    int subMeshIndex, Camera* camera, uint16_t sortingOrder)
{
    auto renderer = std::make_unique<MeshIntermediateRendererWithDistanceSortingOrder>();
    renderer->m_SortingOrder = sortingOrder;
    renderer->Setup(matrix, mesh, localBounds, materialID, layer, castShadows, receiveShadows, subMeshIndex);
    MeshIntermediateRendererWithDistanceSortingOrder* result = renderer.get();
    Append(std::move(renderer), camera);
    return result;
}

void MeshIntermediateRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    if (m_Mesh == nullptr)
        return;
    if (const PropertyBlock* block = GetCustomPropertiesIfAny())
        if (GfxDevice* device = GetGfxDevicePtr())
            device->ApplyPropertyBlock(*block);
    DrawMeshRaw(channels, *m_Mesh, subsetIndex);
}

void MeshIntermediateRenderer::RenderMultiple(const BatchInstanceList& list, const ChannelAssigns& channels)
{
    // Of the one-frame renderers only these can batch, so only they join the
    // run. A run shares one property hash: the first renderer's values serve it.
    DrawMeshRun(list, channels,
                [](const BaseRenderer& renderer, MeshDrawItem& item)
                {
                    const MeshIntermediateRenderer& own = static_cast<const MeshIntermediateRenderer&>(renderer);
                    // Null if the mesh was deleted after the renderer was queued; DrawMeshRun then
                    // leaves the entry out.
                    item.mesh = own.GetMesh();
                    item.properties = own.GetCustomPropertiesIfAny();
                });
}
