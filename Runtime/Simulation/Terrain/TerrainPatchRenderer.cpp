/*
 * Picks which patches of a terrain's quadtree to draw for a camera and queues a one-frame renderer
 * for each patch and material. SelectLevels marks patches as drawn, split or covered, ResolveSeams
 * then splits coarse patches beside much finer ones, and Submit compares the outcome with the
 * previous submission to recycle vertex buffers and queue the renderers. Seam work reaches into
 * neighbouring terrains and changes their states, so adjoining terrains need their levels selected
 * before seams are resolved, and seams resolved before any of them is submitted. Vertex and index
 * buffers are filled late, when a queued renderer finds them missing or flagged dirty.
 */
#include "Runtime/Simulation/Terrain/TerrainPatchRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <new>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Renderers/IntermediateRenderer.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Allocator/MemoryPool.h"
#include "Core/Misc/StaticInitialize.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Core/Math/Matrix4x4.h"
#include "Runtime/Device/Meshes/TriangleStrips.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Simulation/Terrain/TerrainData.h"
#include "Runtime/Simulation/Terrain/TerrainPatchIndices.h"

namespace
{
const int kPatchVertexCount = 17 * 17;

// Thread-safe: patches may be submitted from culling jobs.
MemoryPool* s_QuadTreeNodePool = nullptr;
std::mutex s_QuadTreeNodeLock;

// Declared ahead of its body: the registration below needs the address, while the body needs the
// complete renderer class for its size.
void CreateQuadTreeNodePool(void*);

void DestroyQuadTreeNodePool(void*)
{
    std::lock_guard<std::mutex> lock(s_QuadTreeNodeLock);
    if (s_QuadTreeNodePool != nullptr)
        DeleteWithLabel(s_QuadTreeNodePool, kMemPoolAlloc);
    s_QuadTreeNodePool = nullptr;
}

[[maybe_unused]] const int s_QuadTreeNodePoolRegistered =
    RegisterStaticInitCallback(0, &CreateQuadTreeNodePool, &DestroyQuadTreeNodePool, 0, nullptr);

// The one-frame renderer of one drawn patch: fills the patch's buffers on
// demand through its patch renderer, then draws them.
class QuadTreeNodeRenderer final : public IntermediateRenderer
{
public:
    static void* operator new(size_t size)
    {
        std::lock_guard<std::mutex> lock(s_QuadTreeNodeLock);
        // Covers a renderer allocated while no pool exists. The start-up callback makes the same
        // null test, so a pool made here first is kept and not replaced.
        if (s_QuadTreeNodePool == nullptr)
            s_QuadTreeNodePool = MakeQuadTreeNodePool();
        void* block = s_QuadTreeNodePool->Allocate(int(size));
        // An operator new that may throw must not return null, since the new expression would go
        // on to construct the object at that address.
        if (block == nullptr)
            throw std::bad_alloc();
        return block;
    }
    static void operator delete(void* block) noexcept
    {
        std::lock_guard<std::mutex> lock(s_QuadTreeNodeLock);
        // Once the pool has been destroyed there is nothing to give the block back to, so the call
        // does nothing.
        if (s_QuadTreeNodePool != nullptr)
            s_QuadTreeNodePool->Deallocate(block);
    }
    // Callers that share the pool hold the lock already; this function takes none itself. The
    // class is final, so no larger derived object can ask for one of these blocks.
    static MemoryPool* MakeQuadTreeNodePool()
    {
        return VELKO_NEW(MemoryPool, kMemPoolAlloc)("QuadTreeNodeRenderer", int(sizeof(QuadTreeNodeRenderer)), 7200, kMemTerrain,
                                                    int(alignof(QuadTreeNodeRenderer)));
    }

    // Both pointers are borrowed and used later, at draw time. The patch array must therefore not
    // be rebuilt, nor the patch renderer destroyed, between Submit and the drawing.
    void SetPatch(TerrainPatchRenderer* renderer, TerrainPatch* patch, int probeUsage, int32_t anchorID)
    {
        m_Renderer = renderer;
        m_Patch = patch;
        m_ReflectionProbeUsage = probeUsage;
        m_ProbeAnchor = anchorID;
    }
    void SetLightmap(int slot, uint16_t index, const Vector4f& st)
    {
        // Index 0xFFFF stands for no lightmap and is passed on as -1; other indices go through
        // unchanged.
        SetLightmapIndex(index == 0xFFFF ? -1 : int(index), slot);
        SetLightmapST(st, slot);
    }

    void Render(int, const ChannelAssigns& channels) override
    {
        if (m_Renderer == nullptr || m_Patch == nullptr)
            return;
        GfxDevice* device = GetGfxDevicePtr();
        if (device == nullptr)
            return;
        if (const PropertyBlock* block = GetCustomPropertiesIfAny())
            device->ApplyPropertyBlock(*block);
        TerrainPatch& patch = *m_Patch;
        // A near patch has one renderer per splat material, all sharing the patch's buffers. The
        // first to render does the fill and clears the flag, and the rest find the buffers ready.
        if ((patch.flags & TerrainPatch::kDirtyVertices) || patch.vertexBuffer == nullptr)
        {
            // Returning the stale buffer first means the pool is not empty when the next line asks
            // for one, so a pooled buffer is refilled instead of a new one being created.
            if (patch.vertexBuffer != nullptr)
                m_Renderer->ReturnVertexBuffer(patch.vertexBuffer);
            int count = 0, stride = 0;
            patch.vertexBuffer = m_Renderer->GetPatchVertexBuffer(patch.x, patch.y, patch.level, count, stride);
            patch.vertexStride = stride;
            patch.draw.vertexCount = count;
            patch.draw.firstVertex = 0;
            patch.flags &= uint8_t(~TerrainPatch::kDirtyVertices);
        }
        if ((patch.flags & TerrainPatch::kDirtyIndices) || patch.indexBuffer == nullptr)
        {
            int count = 0;
            // The index buffer belongs to the patch renderer and is shared by its patches with the
            // same edge mask, so the old pointer is overwritten and not returned anywhere.
            patch.indexBuffer = m_Renderer->GetIndexBuffer(patch.edgeMask & 15, count);
            patch.draw.indexCount = count;
            // A plain triangle list, because GetIndexBuffer expands the cached strip before
            // uploading it.
            patch.draw.topology = kPrimitiveTriangles;
            patch.draw.firstIndexByte = 0;
            patch.draw.baseVertex = 0;
            patch.flags &= uint8_t(~TerrainPatch::kDirtyIndices);
        }
        if (patch.vertexBuffer == nullptr || patch.indexBuffer == nullptr || patch.draw.indexCount == 0)
            return;
        VertexStreamSource stream;
        stream.buffer = patch.vertexBuffer;
        stream.stride = patch.vertexStride;
        device->DrawBuffers(patch.indexBuffer, &stream, 1, &patch.draw, 1, m_Renderer->GetVertexFormat(), channels);
    }

private:
    TerrainPatchRenderer* m_Renderer = nullptr;
    TerrainPatch* m_Patch = nullptr;
    int32_t m_ProbeAnchor = 0;
};

void CreateQuadTreeNodePool(void*)
{
    std::lock_guard<std::mutex> lock(s_QuadTreeNodeLock);
    if (s_QuadTreeNodePool == nullptr)
        s_QuadTreeNodePool = QuadTreeNodeRenderer::MakeQuadTreeNodePool();
}
} // namespace

TerrainPatchRenderer::TerrainPatchRenderer(int32_t instanceID, PPtr<TerrainData> data, const Vector3f& position)
    : m_Patches(kMemTerrain), m_Position(position), m_InstanceID(instanceID), m_TerrainData(data), m_Pool(kMemTerrain)
{
    if (const TerrainData* terrain = m_TerrainData)
    {
        m_Scale = terrain->m_Heightmap.GetScale();
        m_Levels = terrain->m_Heightmap.GetLevels();
    }
    // Position takes bytes 0 to 11, normal 12 to 23 and the texture coordinate 24 to 31, which
    // makes the stride of 32. Both texture channels read the same two floats. GetPatchVertexBuffer
    // writes with these same offsets, so the two must change together.
    m_Layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    m_Layout.channels[kShaderChannelNormal] = ChannelInfo{0, 12, kChannelFormatFloat, 3};
    m_Layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 24, kChannelFormatFloat, 2};
    m_Layout.channels[kShaderChannelTexCoord1] = ChannelInfo{0, 24, kChannelFormatFloat, 2};
    m_VertexStride = 32;
    BuildPatches();
}

TerrainPatchRenderer::~TerrainPatchRenderer()
{
    // A vertex buffer is held either by one patch or by the pool. Moving the patches' buffers into
    // the pool lets a single loop delete them, once each.
    for (TerrainPatch& patch : m_Patches)
        if (patch.vertexBuffer != nullptr)
        {
            m_Pool.push_back(patch.vertexBuffer);
            patch.vertexBuffer = nullptr;
        }
    if (GfxDevice* device = GetGfxDevicePtr())
    {
        for (VertexBuffer* buffer : m_Pool)
            device->DeleteVertexBuffer(buffer);
        for (IndexEntry& entry : m_IndexBuffers)
            if (entry.buffer != nullptr)
                device->DeleteIndexBuffer(entry.buffer);
    }
}

// Levels are stored one after another, starting with level 0, the finest. With m_Levels = 2, level
// 0 fills slots 0 to 15, level 1 slots 16 to 19 and the root slot 20; patch (1, 1) of level 1 is
// at 16 + 1 + 1 * 2 = 19. The root is thus the array's last element, which the tree walks rely on
// when they start at back().
int TerrainPatchRenderer::Index(int x, int y, int level) const
{
    int index = 0;
    for (int i = 0; i < level; ++i)
        index += 1 << (2 * (m_Levels - i));
    return index + x + y * (1 << (m_Levels - level));
}

void TerrainPatchRenderer::BuildPatches()
{
    // Emptying the array first makes resize construct fresh patches, so no state, flag or buffer
    // pointer survives a rebuild.
    m_Patches.clear();
    m_Patches.resize(size_t(Index(0, 0, m_Levels) + 1));
    const TerrainData* data = m_TerrainData;
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int side = 1 << (m_Levels - level);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
            {
                TerrainPatch& patch = m_Patches[size_t(Index(x, y, level))];
                patch.x = x;
                patch.y = y;
                patch.level = level;
                if (data != nullptr)
                {
                    patch.maximumError = data->m_Heightmap.GetPrecomputedError(x, y, level);
                    patch.localBounds = data->m_Heightmap.GetPatchBounds(x, y, level);
                    patch.worldBounds = patch.localBounds;
                    // World bounds are the local ones moved by the terrain's position; rotation
                    // and scale play no part.
                    patch.worldBounds.m_Center = patch.worldBounds.m_Center + m_Position;
                }
            }
    }
}

void TerrainPatchRenderer::SetNeighbors(TerrainPatchRenderer* left, TerrainPatchRenderer* top, TerrainPatchRenderer* right,
                                        TerrainPatchRenderer* bottom)
{
    // The slots run top, right, bottom, left, unlike both the parameter order and the edge mask's
    // bit order. FindPatch reads them by these numbers.
    m_Neighbors[0] = top;
    m_Neighbors[1] = right;
    m_Neighbors[2] = bottom;
    m_Neighbors[3] = left;
}

const HeightmapNeighbours* TerrainPatchRenderer::GetNeighbour(int side) const
{
    return side >= 0 && side < 4 ? m_Neighbors[side] : nullptr;
}

const Heightmap* TerrainPatchRenderer::GetHeightmap() const
{
    const TerrainData* data = m_TerrainData;
    return data != nullptr ? &data->m_Heightmap : nullptr;
}

// Bit 0 of the child number picks the x half and bit 1 the y half: child 3 of patch (1, 0) is (3,
// 1), one level down. The patch must be above level 0, which has no children.
TerrainPatch& TerrainPatchRenderer::Child(const TerrainPatch& patch, int child)
{
    return m_Patches[size_t(Index(patch.x * 2 + (child & 1), patch.y * 2 + (child >> 1), patch.level - 1))];
}

bool TerrainPatchRenderer::IsNear(const TerrainPatch& patch) const
{
    return CalculateSqrDistance(m_CameraPosition, patch.worldBounds) < m_BaseMapDistanceSqr;
}

void TerrainPatchRenderer::SelectLevels(const Camera* camera, int maximumLOD, float pixelError, float baseMapDistance)
{
    Vector3f position;
    // These values apply when there is no camera.
    float fov = 60.0f, pixelHeight = 1.0f;
    if (camera != nullptr)
    {
        if (const Transform* transform = camera->QueryComponent<Transform>())
            position = transform->GetPosition();
        fov = camera->GetFieldOfView();
        pixelHeight = camera->GetPixelRect().height;
    }
    SelectLevels(position, fov, pixelHeight, maximumLOD, pixelError, baseMapDistance);
}

void TerrainPatchRenderer::SelectLevels(const Vector3f& cameraPosition, float fieldOfView, float pixelHeight, int maximumLOD,
                                        float pixelError, float baseMapDistance)
{
    // The finest level a selection may reach; 0 allows full detail. The clamp matters because
    // MarkSubtree ends its descent on equality with this level: a value outside 0 to m_Levels
    // would never match, and the walk could go below level 0.
    m_MaximumLevel = maximumLOD < 0 ? 0 : std::min(maximumLOD, m_Levels);
    const float halfAngle = fieldOfView * 0.5f * 3.14159265358979f / 180.0f;
    // An error e seen from distance d covers about e * pixelHeight / (2 * d * tan(halfAngle))
    // pixels, so it stays within pixelError once d reaches m_LODScale * e. With a 90 degree view,
    // 1000 pixels and a pixelError of 5, the scale is 100, and a patch with an error of 0.5 is
    // good enough beyond 50 units.
    m_LODScale = pixelHeight / (2.0f * pixelError * std::fabs(std::tan(halfAngle)));
    m_BaseMapDistanceSqr = baseMapDistance * baseMapDistance;
    m_CameraPosition = cameraPosition;
    if (!m_Patches.empty())
        MarkSubtree(m_Patches.back());
}

void TerrainPatchRenderer::ClearSubtree(TerrainPatch& patch)
{
    if (patch.level == 0)
        return;
    for (int c = 0; c < 4; ++c)
    {
        TerrainPatch& child = Child(patch, c);
        // A covered child is taken to have a covered subtree already, so the walk stops there.
        // Code that changes states must keep that true, or drawn patches could remain under a
        // drawn ancestor.
        if (child.state == TerrainPatch::kCovered)
            continue;
        child.state = TerrainPatch::kCovered;
        ClearSubtree(child);
    }
}

void TerrainPatchRenderer::MarkSubtree(TerrainPatch& patch)
{
    const float d2 = CalculateSqrDistance(m_CameraPosition, patch.worldBounds);
    const float projected = m_LODScale * patch.maximumError;
    // Squared values are compared, which saves a square root. An infinite maximumError fails the
    // distance test however far the camera is, so such a patch keeps splitting until
    // m_MaximumLevel.
    if (d2 > projected * projected || patch.level == m_MaximumLevel)
    {
        patch.state = TerrainPatch::kDrawn;
        // The near flag decides between splat materials and the base material. It is set for the
        // patch as a whole, from the distance to its bounds.
        patch.flags = uint8_t((patch.flags & ~TerrainPatch::kNear) | (d2 < m_BaseMapDistanceSqr ? TerrainPatch::kNear : 0));
        ClearSubtree(patch);
        return;
    }
    patch.state = TerrainPatch::kSplit;
    for (int c = 0; c < 4; ++c)
        MarkSubtree(Child(patch, c));
}

TerrainPatch* TerrainPatchRenderer::FindPatch(int x, int y, int level)
{
    TerrainPatchRenderer* owner = nullptr;
    return FindPatch(x, y, level, owner);
}

TerrainPatch* TerrainPatchRenderer::FindPatch(int x, int y, int level, TerrainPatchRenderer*& owner)
{
    // The owner stays null whenever no patch is found, so callers test the patch before using the
    // owner.
    owner = nullptr;
    if (level < 0 || level > m_Levels)
        return nullptr;
    const int g = 1 << (m_Levels - level);
    if (x >= 0 && x < g && y >= 0 && y < g)
    {
        owner = this;
        return &m_Patches[size_t(Index(x, y, level))];
    }
    TerrainPatchRenderer* next = nullptr;
    // A step over an edge enters the neighbour from its opposite side: with g = 4, x = -1 becomes
    // column 3 of the left terrain, and x = 4 becomes column 0 of the right one.
    if (x == -1 && m_Neighbors[3] != nullptr)
        next = m_Neighbors[3], x = g - 1;
    else if (x == g && m_Neighbors[1] != nullptr)
        next = m_Neighbors[1], x = 0;
    else if (y == g && m_Neighbors[0] != nullptr)
        next = m_Neighbors[0], y = 0;
    else if (y == -1 && m_Neighbors[2] != nullptr)
        next = m_Neighbors[2], y = g - 1;
    // A neighbour with fewer levels has no patch as coarse as the one asked for.
    if (next == nullptr || level > next->m_Levels)
        return nullptr;
    const int ng = 1 << (next->m_Levels - level);
    // A neighbour of another size does not line up patch for patch.
    if (x >= ng || y >= ng)
        return nullptr;
    if (x == g - 1 && ng != g)
        x = ng - 1;
    if (y == g - 1 && ng != g)
        y = ng - 1;
    if (x < 0 || y < 0 || x >= ng || y >= ng)
        return nullptr;
    owner = next;
    return &next->m_Patches[size_t(next->Index(x, y, level))];
}

namespace
{
// The steps go left, right, top, bottom, matching bits 0 to 3 of the edge mask. Reordering them
// would stitch the wrong sides.
const int kPatchStepX[4] = {-1, 1, 0, 0};
const int kPatchStepY[4] = {0, 0, 1, -1};
} // namespace

int TerrainPatchRenderer::GetEdgeMask(const TerrainPatch& patch)
{
    int mask = 0;
    for (int i = 0; i < 4; ++i)
    {
        const TerrainPatch* other = FindPatch(patch.x + kPatchStepX[i], patch.y + kPatchStepY[i], patch.level);
        // A covered patch of the same level means coarser ground is drawn there, so its bit stays
        // clear and the side is stitched. A split neighbour sets the bit, as the finer patches
        // stitch to this one, and so does a missing one. With just the left side covered the mask
        // is 2 + 4 + 8 = 14.
        if (other == nullptr || other->state != TerrainPatch::kCovered)
            mask |= 1 << i;
    }
    return mask;
}

void TerrainPatchRenderer::ResolveSeams()
{
    if (!m_Patches.empty())
        VisitSeams(m_Patches.back());
}

void TerrainPatchRenderer::VisitSeams(TerrainPatch& patch)
{
    if (patch.state == TerrainPatch::kCovered)
        return;
    if (patch.state == TerrainPatch::kSplit)
    {
        for (int c = 0; c < 4; ++c)
            VisitSeams(Child(patch, c));
        return;
    }
    for (int i = 0; i < 4; ++i)
    {
        TerrainPatchRenderer* owner = nullptr;
        TerrainPatch* other = FindPatch(patch.x + kPatchStepX[i], patch.y + kPatchStepY[i], patch.level, owner);
        // A root has no parent to look at, so it is skipped.
        if (other == nullptr || other->state != TerrainPatch::kCovered || other->level == owner->m_Levels)
            continue;
        TerrainPatch& parent = owner->m_Patches[size_t(owner->Index(other->x / 2, other->y / 2, other->level + 1))];
        // Stitching bridges a difference of one level. If the covered neighbour's parent is
        // covered too, the ground drawn there is at least two levels coarser. For a level 0 patch
        // beside a drawn level 2 patch, the level 1 parent is covered, and ForceSplit replaces the
        // level 2 patch with four of level 1.
        if (parent.state == TerrainPatch::kCovered)
            owner->ForceSplit(parent);
    }
}

// Makes a covered patch drawn by splitting its parent, here called grand. If the parent is covered
// as well, the call first repeats one level up, so the splitting starts at the drawn ancestor and
// works down.
void TerrainPatchRenderer::ForceSplit(TerrainPatch& patch)
{
    if (patch.level == m_Levels)
        return;
    TerrainPatch& grand = m_Patches[size_t(Index(patch.x / 2, patch.y / 2, patch.level + 1))];
    if (grand.state == TerrainPatch::kCovered)
        ForceSplit(grand);
    if (grand.state != TerrainPatch::kDrawn)
        return;
    for (int c = 0; c < 4; ++c)
    {
        TerrainPatch& child = Child(grand, c);
        child.state = TerrainPatch::kDrawn;
        child.flags = uint8_t((child.flags & ~TerrainPatch::kNear) | (IsNear(child) ? TerrainPatch::kNear : 0));
        ClearSubtree(child);
    }
    // The new children are finer than the patch they replace, so their own neighbours may now be
    // too coarse. Visiting them carries the splitting outward, across terrain borders if needed.
    for (int c = 0; c < 4; ++c)
        VisitSeams(Child(grand, c));
    grand.state = TerrainPatch::kSplit;
}

void TerrainPatchRenderer::Submit(Camera* camera, int layer, uint8_t castShadows, int reflectionProbeUsage, Object* probeAnchor,
                                  Velko::Material* const* materials, int count, Velko::Material* baseMaterial)
{
    m_Camera = camera;
    m_Layer = layer;
    m_CastShadows = castShadows;
    m_ReflectionProbeUsage = reflectionProbeUsage;
    m_ProbeAnchorID = probeAnchor != nullptr ? probeAnchor->GetInstanceID() : 0;
    m_SplatMaterialCount = std::clamp(count, 0, 8);
    // A null array still gives count null entries, which are later queued with material ID 0.
    for (int i = 0; i < m_SplatMaterialCount; ++i)
        m_SplatMaterials[i] = materials != nullptr ? materials[i] : nullptr;
    m_BaseMaterial = baseMaterial;
    m_SubmittedRenderers = 0;
    if (!m_Patches.empty())
        SubmitPatch(m_Patches.back());
}

// Compares state, the new selection, with previousState, what the last submission drew, to find
// which buffers to give back. The edge masks are worked out here, so seams must be settled by now.
void TerrainPatchRenderer::SubmitPatch(TerrainPatch& patch)
{
    if (patch.state == TerrainPatch::kDrawn)
    {
        // A patch that was not drawn last time has no current vertices. One with an infinite error
        // has its bounds read and its vertices refilled at each submission.
        const bool refresh = patch.previousState != TerrainPatch::kDrawn || std::isinf(patch.maximumError);
        const int mask = GetEdgeMask(patch);
        if (refresh)
        {
            if (const TerrainData* data = m_TerrainData)
                patch.localBounds = data->m_Heightmap.GetPatchBounds(patch.x, patch.y, patch.level);
            patch.flags |= TerrainPatch::kDirtyVertices;
        }
        // The mask affects indices alone, so a neighbour changing level costs this patch no vertex
        // upload.
        if (mask != patch.edgeMask)
        {
            patch.edgeMask = mask;
            patch.flags |= TerrainPatch::kDirtyIndices;
        }
        AddNodeRenderers(patch);
        // The four children, or patches further below them, held this area's buffers last time;
        // they go back now that the parent covers the area.
        if (patch.previousState == TerrainPatch::kSplit)
            for (int c = 0; c < 4; ++c)
                ReleaseSubtree(Child(patch, c));
    }
    else if (patch.state == TerrainPatch::kSplit)
    {
        if (patch.previousState == TerrainPatch::kDrawn)
            ReleaseVertexBuffer(patch);
        for (int c = 0; c < 4; ++c)
            SubmitPatch(Child(patch, c));
    }
    else
    {
        // A selection leaves the root drawn or split and puts no covered child under a split
        // patch, so this branch is not reached after one. It gives back what the previous
        // submission held.
        if (patch.previousState == TerrainPatch::kDrawn)
            ReleaseVertexBuffer(patch);
        else if (patch.previousState == TerrainPatch::kSplit)
            for (int c = 0; c < 4; ++c)
                ReleaseSubtree(Child(patch, c));
    }
    patch.previousState = patch.state;
}

void TerrainPatchRenderer::ReleaseSubtree(TerrainPatch& patch)
{
    // The walk follows previousState, because state already describes the new selection and no
    // longer tells which patches were drawn before.
    if (patch.previousState == TerrainPatch::kSplit)
        for (int c = 0; c < 4; ++c)
            ReleaseSubtree(Child(patch, c));
    else if (patch.previousState == TerrainPatch::kDrawn)
        ReleaseVertexBuffer(patch);
    patch.previousState = TerrainPatch::kCovered;
}

void TerrainPatchRenderer::ReleaseVertexBuffer(TerrainPatch& patch)
{
    if (patch.vertexBuffer != nullptr)
        ReturnVertexBuffer(patch.vertexBuffer);
    patch.vertexBuffer = nullptr;
    // The shared index buffer is just let go, not returned. Clearing the dirty flags loses
    // nothing, since Render also refills whenever a buffer pointer is null.
    patch.indexBuffer = nullptr;
    patch.vertexStride = 0;
    patch.flags &= uint8_t(~(TerrainPatch::kDirtyVertices | TerrainPatch::kDirtyIndices));
}

void TerrainPatchRenderer::AddNodeRenderers(TerrainPatch& patch)
{
    Matrix4x4f matrix;
    // Vertices are relative to the terrain, so its position is the whole transform.
    matrix.SetTranslate(m_Position);
    auto add = [&](Velko::Material* material) {
        auto renderer = std::unique_ptr<QuadTreeNodeRenderer>(new QuadTreeNodeRenderer());
        renderer->Initialize(matrix, patch.localBounds, material != nullptr ? material->GetInstanceID() : 0, m_Layer,
                             m_CastShadows != 0 ? 2 : 0, true);
        renderer->SetPatch(this, &patch, m_ReflectionProbeUsage, m_ProbeAnchorID);
        renderer->SetLightmap(0, m_LightmapIndex[0], m_LightmapST[0]);
        renderer->SetLightmap(1, m_LightmapIndex[1], m_LightmapST[1]);
        if (m_Camera != nullptr)
            m_Camera->GetIntermediateRenderers().Add(std::move(renderer));
        else
            GetSceneFrameRenderers().Add(std::move(renderer));
        ++m_SubmittedRenderers;
    };
    if (patch.flags & TerrainPatch::kNear)
    {
        // One renderer is queued per splat material, so a near patch with three of them is drawn
        // three times from the same buffers. With a count of 0 a near patch queues nothing.
        for (int i = 0; i < m_SplatMaterialCount; ++i)
            add(m_SplatMaterials[i]);
    }
    else
        add(m_BaseMaterial);
}

VertexBuffer* TerrainPatchRenderer::GetPatchVertexBuffer(int x, int y, int level, int& vertexCount, int& stride)
{
    vertexCount = kPatchVertexCount;
    stride = m_VertexStride;
    GfxDevice* device = GetGfxDevicePtr();
    VertexBuffer* buffer = nullptr;
    if (!m_Pool.empty())
    {
        buffer = m_Pool.front();
        m_Pool.erase(m_Pool.begin());
    }
    else if (device != nullptr)
        buffer = device->CreateVertexBuffer();
    const TerrainData* data = m_TerrainData;
    // Without a device or terrain data the buffer is returned unfilled, and it may be null.
    if (buffer == nullptr || device == nullptr || data == nullptr)
        return buffer;
    const int size = m_VertexStride * kPatchVertexCount;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.resize(size_t(size) + 31);
    // The start is rounded up to a multiple of 32, and the 31 spare bytes make room for that:
    // address 100 becomes 128, using 28 of them. The vertices themselves take 32 * 289 = 9248
    // bytes.
    uint8_t* base = reinterpret_cast<uint8_t*>((uintptr_t(bytes.data()) + 31) & ~uintptr_t(31));
    HeightmapStream positions{base, m_VertexStride}, normals{base + 12, m_VertexStride}, uvs{base + 24, m_VertexStride};
    // Passing this object gives the heightmap access to the adjoining terrains through
    // GetNeighbour.
    data->m_Heightmap.FillPatchVertices(positions, normals, uvs, x, y, level, this);
    device->UpdateVertexBuffer(buffer, 1, 0, size, base);
    return buffer;
}

void TerrainPatchRenderer::ReturnVertexBuffer(VertexBuffer* buffer)
{
    if (buffer != nullptr)
        m_Pool.push_back(buffer);
}

IndexBuffer* TerrainPatchRenderer::GetIndexBuffer(int mask, int& indexCount)
{
    IndexEntry& entry = m_IndexBuffers[mask & 15];
    // Built once per mask and kept until UnloadGeometry. With no device the entry stays empty, so
    // a later call tries again.
    if (entry.buffer == nullptr)
    {
        GfxDevice* device = GetGfxDevicePtr();
        int stripCount = 0;
        const uint16_t* strip = GetPatchIndexStrip(uint32_t(mask), stripCount);
        if (device != nullptr)
        {
            dynamic_array<uint16_t> triangles(kMemTempAlloc);
            // Each triangle of the strip is written out as three separate indices. A count of 0
            // makes Render skip the draw.
            triangles.resize(size_t(3 * CountStripTriangles(strip, unsigned(stripCount))));
            if (!triangles.empty())
                StripToTriangles(strip, unsigned(stripCount), triangles.data());
            entry.buffer = device->CreateIndexBuffer();
            entry.count = int(triangles.size());
            if (entry.buffer != nullptr)
                device->UpdateIndexBuffer(entry.buffer, 0, 0, int(triangles.size() * sizeof(uint16_t)), triangles.data());
        }
    }
    indexCount = entry.count;
    return entry.buffer;
}

VertexDeclaration* TerrainPatchRenderer::GetVertexFormat()
{
    // Fetched on first use, and again after UnloadGeometry has cleared it. With no device the
    // result is null and the next call retries.
    if (m_VertexFormat == nullptr)
        if (GfxDevice* device = GetGfxDevicePtr())
            m_VertexFormat = device->GetVertexDeclaration(m_Layout);
    return m_VertexFormat;
}

void TerrainPatchRenderer::UnloadGeometry()
{
    for (TerrainPatch& patch : m_Patches)
    {
        if (patch.vertexBuffer != nullptr)
            m_Pool.push_back(patch.vertexBuffer);
        patch.vertexBuffer = nullptr;
        patch.indexBuffer = nullptr;
        patch.vertexStride = 0;
        // Patch states are kept, so the next submission may see no change in a drawn patch. The
        // flags make Render fetch new buffers all the same.
        patch.flags |= TerrainPatch::kDirtyVertices | TerrainPatch::kDirtyIndices;
    }
    GfxDevice* device = GetGfxDevicePtr();
    if (device != nullptr)
        for (VertexBuffer* buffer : m_Pool)
            device->DeleteVertexBuffer(buffer);
    m_Pool.clear();
    m_Pool.shrink_to_fit();
    for (IndexEntry& entry : m_IndexBuffers)
    {
        if (entry.buffer != nullptr && device != nullptr)
            device->DeleteIndexBuffer(entry.buffer);
        // An emptied entry makes GetIndexBuffer build that mask again on the next request.
        entry = IndexEntry();
    }
    m_VertexFormat = nullptr;
}

void TerrainPatchRenderer::Reload()
{
    // Buffers of drawn patches go to the pool before BuildPatches clears the array holding their
    // pointers. The index buffers stay, as a patch's triangulation does not depend on the
    // terrain's size.
    for (TerrainPatch& patch : m_Patches)
        if (patch.state == TerrainPatch::kDrawn)
        {
            if (patch.vertexBuffer != nullptr)
                m_Pool.push_back(patch.vertexBuffer);
            patch.vertexBuffer = nullptr;
            patch.indexBuffer = nullptr;
            patch.flags &= uint8_t(~(TerrainPatch::kDirtyVertices | TerrainPatch::kDirtyIndices));
        }
    for (TerrainPatch& patch : m_Patches)
        patch.state = patch.previousState = TerrainPatch::kCovered;
    if (const TerrainData* data = m_TerrainData)
    {
        // The level count must be current before BuildPatches runs, since it sets the array's size
        // and the slot of each patch.
        m_Scale = data->m_Heightmap.GetScale();
        m_Levels = data->m_Heightmap.GetLevels();
    }
    BuildPatches();
}

void TerrainPatchRenderer::RefreshErrors()
{
    const TerrainData* data = m_TerrainData;
    for (TerrainPatch& patch : m_Patches)
    {
        if (data != nullptr)
            patch.maximumError = data->m_Heightmap.GetPrecomputedError(patch.x, patch.y, patch.level);
        // New errors come with changed heights, so vertices are refilled at the next draw. Bounds
        // are not read here; SubmitPatch does that for patches newly drawn or with an infinite
        // error.
        patch.flags |= TerrainPatch::kDirtyVertices;
    }
}

void TerrainPatchRenderer::SetLightmapIndex(uint16_t baked, uint16_t realtime)
{
    // Slot 0 is the baked lightmap and slot 1 the realtime one, as in SetLightmapST. The values
    // reach renderers queued after this call; those already queued keep their own.
    m_LightmapIndex[0] = baked;
    m_LightmapIndex[1] = realtime;
}

void TerrainPatchRenderer::SetLightmapST(const Vector4f& baked, const Vector4f& realtime)
{
    m_LightmapST[0] = baked;
    m_LightmapST[1] = realtime;
}
