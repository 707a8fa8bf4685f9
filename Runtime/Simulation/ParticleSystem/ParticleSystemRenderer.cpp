/*
 * Draws a particle system's particles as camera-facing, stretched or flat quads, or as copies of
 * up to four meshes, and keeps the box that bounds them. Child systems without a renderer of their
 * own are drawn along with their parent's, and CollectRenderedSystems settles for bounds, counting
 * and drawing alike which ones those are. Render and RenderMultiple first finish the particle
 * update, then PrepareDraw sorts the particles and works out colours, sizes and view data, and the
 * vertices go into chunks of the device's dynamic vertex buffer. Quads are written in camera
 * space, which lets several renderers share a chunk. Mesh copies are built from triangle lists
 * that RebuildMeshCache prepares, so it has to run whenever a slot or a mesh changes.
 */
#include "Runtime/Simulation/ParticleSystem/ParticleSystemRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Drawers/GUIGeometry.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Device/GfxDevice/DynamicVBO.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/PropertyBlock.h"
#include "Runtime/Device/Meshes/AABB.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/TriangleStrips.h"
#include "Runtime/Simulation/ParticleSystem/ParticleSystemOptionalModules.h"
#include "Runtime/Simulation/ParticleSystem/ParticleSystem.h"

namespace
{
// Declared ahead because UpdateParticleBounds needs it before its definition further down.
void CollectRenderedSystems(ParticleSystem& system, bool root, dynamic_array<ParticleSystem*>& out);
} // namespace

ParticleSystemRenderer::ParticleSystemRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(kRendererParticleSystem, label, mode)
{
}

ParticleSystemRenderer::~ParticleSystemRenderer() = default;

VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(ParticleSystemRenderer, &ParticleSystemRenderer::InitializeClass, nullptr, nullptr)

namespace
{
// The message data carries the mesh concerned, so just the cache entries that point at it are
// dropped. The change handler below rebuilds the whole cache instead.
void HandleMeshDeleted(Component* receiver, int, MessageData& data)
{
    static_cast<ParticleSystemRenderer*>(receiver)->ForgetMesh(data.GetPointer<Mesh>());
}

void HandleMeshChanged(Component* receiver, int, MessageData&)
{
    static_cast<ParticleSystemRenderer*>(receiver)->RebuildMeshCache();
}
} // namespace

void ParticleSystemRenderer::InitializeClass()
{
    RegisterMessageHandler(ClassID::ParticleSystemRenderer, kOnDidModifyMeshDelete, &HandleMeshDeleted, ClassID::Mesh);
    // Kept beyond the mesh-delete handler on purpose: a mesh edited while a
    // renderer draws it as particles would otherwise leave the renderer's
    // cached triangle lists describing the old indices and vertices.
    RegisterMessageHandler(ClassID::ParticleSystemRenderer, kOnDidModifyMesh, &HandleMeshChanged, 0);
}

// The strings are the names the values are stored under, so renaming one would cut off data saved
// earlier. The bounds and the mesh cache are not stored, since both are worked out again.
template <class TransferFunction> void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_LengthScale, "m_LengthScale");
    transfer.Transfer(m_SortingFudge, "m_SortingFudge");
    transfer.Transfer(m_NormalDirection, "m_NormalDirection");
    transfer.Transfer(m_SortMode, "m_SortMode");
    // The first slot is stored without a digit; the others count from 1.
    transfer.Transfer(m_Mesh[0], "m_Mesh");
    transfer.Transfer(m_Mesh[1], "m_Mesh1");
    transfer.Transfer(m_Mesh[2], "m_Mesh2");
    transfer.Transfer(m_Mesh[3], "m_Mesh3");
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(ParticleSystemRenderer)

void ParticleSystemRenderer::Reset()
{
    Super::Reset();
    m_RenderMode = 0;
    m_SortMode = 0;
    m_MaxParticleSize = 0.5f;
    m_CameraVelocityScale = 0.0f;
    m_VelocityScale = 0.0f;
    m_LengthScale = 2.0f;
    m_SortingFudge = 0.0f;
    m_NormalDirection = 1.0f;
    for (PPtr<Mesh>& mesh : m_Mesh)
        mesh = PPtr<Mesh>();
    m_BoundsMin = m_BoundsMax = Vector3f::zero;
    // With the slots now empty, this nulls the cached meshes and releases their user links.
    RebuildMeshCache();
}

// The triangle lists are not part of the stored data, so they are built here from the mesh slots
// just loaded.
void ParticleSystemRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    RebuildMeshCache();
}

void ParticleSystemRenderer::CleanupBeforeDestroy()
{
    // The links go before the base cleanup, so that no mesh keeps this renderer's nodes in its
    // user list after the renderer is gone.
    for (UserListNode& node : m_MeshUsers)
        node.Clear();
    Super::CleanupBeforeDestroy();
}

void ParticleSystemRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // A negative value would make the size limit in WriteBillboards negative, which is read there
    // as no limit at all.
    m_MaxParticleSize = std::max(m_MaxParticleSize, 0.0f);
    // PrepareDraw turns this into an angle from 0 to 90 degrees, so the range keeps both its sine
    // and its cosine from going negative.
    m_NormalDirection = std::clamp(m_NormalDirection, 0.0f, 1.0f);
}

void ParticleSystemRenderer::RendererBecameVisible()
{
    Super::RendererBecameVisible();
    if (ParticleSystem* system = QueryComponent<ParticleSystem>())
        system->Uncull();
}

void ParticleSystemRenderer::RendererBecameInvisible()
{
    Super::RendererBecameInvisible();
    if (ParticleSystem* system = QueryComponent<ParticleSystem>())
        system->BecameInvisible();
}

// The slot indexes the array directly and must be 0 to 3. Null empties the slot.
void ParticleSystemRenderer::SetMesh(int slot, Mesh* mesh)
{
    m_Mesh[slot] = mesh;
    RebuildMeshCache();
}

// Packs the drawable meshes to the front of the cache and links this renderer to each one's user
// list. With slots A, null, B, null the cache holds A at 0 and B at 1, so cache positions and slot
// numbers must not be mixed.
void ParticleSystemRenderer::RebuildMeshCache()
{
    // All entries and links are cleared before any is filled, so the duplicate check below sees
    // just the links made in this pass.
    for (int j = 0; j < 4; ++j)
    {
        m_UsableMeshes[j] = nullptr;
        m_MeshUsers[j].Clear();
    }
    int usable = 0;
    for (int j = 0; j < 4; ++j)
    {
        Mesh* mesh = m_Mesh[j];
        if (mesh == nullptr)
            continue;
        if (mesh->GetSubMeshCount() != 1)
        {
            // This index is a slot number, yet it is never below the count of meshes cached so
            // far, so it cannot empty a list already filled in this pass.
            m_MeshIndices[j].clear();
            continue;
        }
        // Taken only once the mesh has passed the checks above, so skipped slots leave no gap in
        // the cache.
        const int i = usable++;
        std::vector<uint16_t>& out = m_MeshIndices[i];
        out.clear();
        const SubMesh& sub = mesh->GetSubMesh(0);
        const uint16_t* indices = mesh->GetSubMeshBuffer16(0);
        // Indices are read only inside the index buffer.
        if (indices != nullptr && size_t(sub.firstByte) + size_t(sub.indexCount) * 2 <= mesh->GetIndexBuffer().size())
        {
            // A mesh of another topology, or one whose indices failed the range check, keeps an
            // empty list, and DrawMeshParticles stops at an empty list.
            if (sub.topology == kMeshTopologyTriangles)
                out.assign(indices, indices + sub.indexCount);
            else if (sub.topology == kMeshTopologyTriangleStrip)
            {
                // Three indices per triangle: a strip of 5 indices holds at most 3 triangles, so
                // the list needs at most 9 entries. It is sized first because StripToTriangles
                // writes straight into it.
                out.resize(3 * size_t(CountStripTriangles(indices, sub.indexCount)));
                StripToTriangles(indices, sub.indexCount, out.data());
            }
        }
        // Remembering the highest index lets the draw check the whole list against the mesh's
        // current vertex count with one comparison.
        m_MeshMaxIndex[i] = 0;
        for (uint16_t index : out)
            m_MeshMaxIndex[i] = std::max<uint32_t>(m_MeshMaxIndex[i], index);
        m_UsableMeshes[i] = mesh;
        // One link per mesh, however many slots name it.
        bool linked = false;
        for (int k = 0; k < i; ++k)
            linked = linked || m_MeshUsers[k].GetList() == &mesh->GetUserList();
        // If two slots name the same mesh, just the first cache entry's node joins the list; the
        // later entry's node stays unlinked.
        if (!linked)
            mesh->GetUserList().AddUser(m_MeshUsers[i]);
    }
}

// Drops each cache entry that points at the mesh, duplicates included, while the slots themselves
// stay as they are. The cache is not closed up, and DrawMeshParticles stops at the first null
// entry, so meshes behind the gap are not drawn until the next RebuildMeshCache.
void ParticleSystemRenderer::ForgetMesh(const Mesh* mesh)
{
    for (int j = 0; j < 4; ++j)
        if (m_UsableMeshes[j] == mesh)
        {
            m_UsableMeshes[j] = nullptr;
            m_MeshUsers[j].Clear();
        }
}

void ParticleSystemRenderer::SetParticleBounds(const Vector3f& min, const Vector3f& max, bool local)
{
    // A local box moves with the transform, so it is refreshed every time.
    if (!local && min == m_BoundsMin && max == m_BoundsMax && local == m_BoundsLocal)
        return;
    m_BoundsMin = min;
    m_BoundsMax = max;
    m_BoundsLocal = local;
    // Reached for a world box as well when the previous box was local, because the same corners
    // then mean a different place.
    BoundsChanged();
}

// Joins the boxes of all systems this renderer draws into one, expressed in the space of its own
// system.
void ParticleSystemRenderer::UpdateParticleBounds()
{
    ParticleSystem* system = QueryComponent<ParticleSystem>();
    if (system == nullptr)
        return;
    dynamic_array<ParticleSystem*> systems(kMemTempAlloc);
    CollectRenderedSystems(*system, true, systems);
    const ParticleSystemRuntimeState& own = system->GetState();
    // If no system has particles, the own box is passed on unchanged.
    Vector3f lo = own.minBounds, hi = own.maxBounds;
    const bool local = system->GetSettings().moveWithTransform;
    if (systems.size() > 1)
    {
        const Transform* transform = system->QueryComponent<Transform>();
        // Leads from the world into the own system's space, and is needed just when the particles
        // move with the transform.
        const Matrix4x4f intoOwn = local && transform != nullptr ? transform->GetWorldToLocalMatrixNoScale() : Matrix4x4f();
        // An empty system's box must not stretch the result. If the own system is empty and a
        // child spans 1 to 3, the first child with particles replaces the box and the result is 1
        // to 3.
        const bool ownEmpty = system->GetParticleCount() == 0;
        bool any = !ownEmpty;
        // Starts at 1 because CollectRenderedSystems puts the own system at 0, and its box is
        // already in lo and hi.
        for (size_t k = 1; k < systems.size(); ++k)
        {
            ParticleSystem& child = *systems[k];
            if (child.GetParticleCount() == 0)
                continue;
            // The child's box in the world, then in the system's space.
            const ParticleSystemRuntimeState& state = child.GetState();
            // AABB takes a centre and half extents: corners at 1 and 3 give centre 2 and extent 1.
            const AABB childBox((state.minBounds + state.maxBounds) * 0.5f, (state.maxBounds - state.minBounds) * 0.5f);
            // The child's matrix is multiplied on the right, so a point goes from the child's
            // space to the world first and then into the own space. A child simulated in the world
            // skips the first step.
            Matrix4x4f toOwn = intoOwn;
            if (child.GetSettings().moveWithTransform)
                if (const Transform* childTransform = child.QueryComponent<Transform>())
                    toOwn *= childTransform->GetLocalToWorldMatrixNoScale();
            AABB moved;
            TransformAABB(childBox, toOwn, moved);
            const Vector3f a = moved.GetMin(), b = moved.GetMax();
            if (!any)
            {
                lo = a;
                hi = b;
                any = true;
                continue;
            }
            lo = Vector3f(std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z));
            hi = Vector3f(std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z));
        }
    }
    SetParticleBounds(lo, hi, local);
}

// The counterpart of CollectRenderedSystems, walking upwards: the nearest renderer on the system
// or its ancestors is the one that draws it. With a renderer on A alone and the chain A, B, C,
// asking for C gives A's. A parent without a particle system ends the search with null, just as it
// ends the branch on the way down.
ParticleSystemRenderer* ParticleSystemRenderer::FindDrawingRenderer(ParticleSystem& system)
{
    ParticleSystem* at = &system;
    for (;;)
    {
        if (ParticleSystemRenderer* renderer = at->QueryComponent<ParticleSystemRenderer>())
            return renderer;
        const Transform* transform = at->QueryComponent<Transform>();
        Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        at = parent != nullptr ? parent->QueryComponent<ParticleSystem>() : nullptr;
        if (at == nullptr)
            return nullptr;
    }
}

void ParticleSystemRenderer::UpdateRenderer()
{
    // Without a particle system on the same object there is nothing to bound, so the pending
    // update is dropped instead.
    if (QueryComponent<ParticleSystem>() != nullptr)
    {
        if (ShouldBeInScene())
            AddToScene();
        BoundsChanged();
    }
    else
        SetPendingUpdate(false);
    Super::UpdateRenderer();
}

void ParticleSystemRenderer::UpdateTransformInfo()
{
    // The bounds come from the finished update.
    ParticleSystem::SyncAndFinish();
    Transform* transform = QueryComponent<Transform>();
    if (transform == nullptr)
        return;
    m_TransformInfo.transformType = transform->CalculateTransformMatrix(m_TransformInfo.worldMatrix);
    // The particles' space has no scale: a local box moves with the pose alone.
    const AABB box((m_BoundsMin + m_BoundsMax) * 0.5f, (m_BoundsMax - m_BoundsMin) * 0.5f);
    if (m_BoundsLocal)
        TransformAABB(box, transform->GetLocalToWorldMatrixNoScale(), m_TransformInfo.worldAABB);
    else
        m_TransformInfo.worldAABB = box;
    // The local box is derived from the world box with the full matrix, scale included, so that it
    // fits the object's real local space. It can be wider than the particles: turned 45 degrees, a
    // half extent of 1 becomes about 1.41 in the world and 2 on the way back.
    TransformAABB(m_TransformInfo.worldAABB, transform->GetWorldToLocalMatrix(), m_TransformInfo.localAABB);
}

namespace
{
// The vertex of the billboard modes (channel mask 0x8F, 52 bytes).
struct ParticleVertex
{
    // Held in camera space; the draw sets the camera-to-world matrix as the world matrix.
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float u, v;
    // The second texture cell and the weight for fading towards it. The last float fills the
    // channel up to four components and is written as 0.
    float nextU, nextV, blend, unused;
};
// The chunk's stride comes from this struct and the declaration from the channel mask, so the two
// must agree: 12 + 12 + 4 + 8 + 16 bytes.
static_assert(sizeof(ParticleVertex) == 52, "the particle vertex is 52 bytes");

// The billboards' vertex: position, normal, colour, uv and the next frame's.
VertexDeclaration* ParticleVertexFormat()
{
    // Built on the first call and shared by all billboard draws.
    static DefaultVertexFormat s_ParticleVertexFormat(0x8F);
    return s_ParticleVertexFormat.Get();
}

struct ParticleSheetRect
{
    float uMin, uMax, vMin, vMax;
};

// Gives the texture rectangle of one cell, counting from the top left, row by row. Frame 5 of a 4
// by 2 sheet is column 1, row 1: u from 0.25 to 0.5 and v from 0 to 0.5. Neither tile count may be
// 0, as both are divided by.
ParticleSheetRect ParticleSheetCell(uint32_t frame, int nx, int ny)
{
    const uint32_t col = frame % uint32_t(nx), row = frame / uint32_t(nx);
    ParticleSheetRect r;
    r.uMin = float(col) / float(nx);
    r.uMax = r.uMin + 1.0f / float(nx);
    // Rows count downwards while v grows upwards, so row 0 ends at v = 1. A frame past the last
    // keeps its column but runs below v = 0: frame 8 of 4 by 2 spans -0.5 to 0.
    r.vMin = (1.0f - 1.0f / float(ny)) - float(row) / float(ny);
    r.vMax = r.vMin + 1.0f / float(ny);
    return r;
}

// Very short vectors become zero instead of being divided by almost nothing.
Vector3f NormalizedOrZero(const Vector3f& v)
{
    const float len = Magnitude(v);
    return len > 1e-5f ? v / len : Vector3f::zero;
}
} // namespace

// Writes four vertices for each particle in [first, end). The input arrays are indexed by particle
// number, while out points at the first vertex of this range and needs room for 4 * (end - first).
void ParticleSystemRenderer::WriteBillboards(const ParticleGeometryContext& context, const ParticleBuffer& particles, const ColorRGBA32* colors,
                                             const float* sizes, const float* frames, size_t first, size_t end, void* out) const
{
    ParticleVertex* v = static_cast<ParticleVertex*>(out);
    // Locals: the colour bytes written below may alias anything reached
    // through a pointer, which would reload it for every particle.
    const Matrix4x4f mv = context.modelView;
    const Matrix4x4f viewInverse = context.viewInverse;
    const Vector3f faceNormal = context.faceNormal;
    const float sizeAdd = context.sizeAdd, sizeMul = context.sizeMul, cornerWeight = context.cornerWeight;
    const int32_t mode = m_RenderMode;
    const Vector3f* positions = particles.position.data();
    const float* rotations = particles.rotation.data();
    for (size_t i = first; i < end; ++i)
    {
        // In camera space the eye is the origin and the view runs along negative z.
        const Vector3f P = mv.MultiplyPoint3(positions[i]);
        float s = sizes[i];
        // The largest size allowed at this depth; PrepareDraw sets the two terms for each kind of
        // projection. For a particle behind a perspective camera the limit comes out negative and
        // the size is left alone.
        const float limit = sizeAdd + sizeMul * P.z;
        if (limit >= 0.0f && limit < s)
            s = limit;
        const float h = s * 0.5f;

        // Without sheet frames the quad shows the whole texture, and the blend of 0 keeps the
        // second cell out.
        ParticleSheetRect uv{0.0f, 1.0f, 0.0f, 1.0f}, next = uv;
        float blend = 0.0f;
        if (frames != nullptr)
        {
            // The frame is a fraction of the whole sheet. With 8 cells and 0.3 this gives 2.4:
            // cell 2 is shown, blended by 0.4 towards cell 3.
            const float g = context.frameCount * frames[i];
            // A negative float has no defined conversion to an unsigned integer, so anything not
            // above zero takes cell 0.
            const uint32_t H = g > 0.0f ? uint32_t(g) : 0u;
            blend = g - float(H);
            uv = ParticleSheetCell(H, context.tilesX, context.tilesY);
            next = ParticleSheetCell(H + 1, context.tilesX, context.tilesY);
        }

        Vector3f corner[4], d0, d1;
        float cornerU[4] = {uv.uMin, uv.uMax, uv.uMax, uv.uMin};
        float nextU[4] = {next.uMin, next.uMax, next.uMax, next.uMin};
        if (mode == int32_t(ParticleRenderMode::Stretch))
        {
            // Both terms are in camera space. Subtracting a share of the camera's own velocity
            // makes the streaks respond to camera movement.
            const Vector3f velocity = mv.MultiplyVector3(particles.velocity[i] + particles.animatedVelocity[i]) -
                                      context.cameraVelocity * m_CameraVelocityScale;
            Vector3f Q = P;
            Vector3f side(1.0f, 0.0f, 0.0f);
            const float speed2 = SqrMagnitude(velocity);
            // A particle almost at rest has no direction to stretch along. Q then stays at P, the
            // corners coincide in pairs and the quad covers no area.
            if (speed2 > 1e-5f)
            {
                // The tail trails by velocity times the velocity scale plus the length scale times
                // the size. With speed 4, velocity scale 0.5, length scale 2 and size 1, k is 0.5
                // + 2 / 4 = 1 and the tail lies 4 units behind.
                const float k = m_VelocityScale + m_LengthScale * sizes[i] / std::sqrt(speed2);
                Q = P - velocity * k;
                // The cross product of both ends, seen from the eye at the origin, is
                // perpendicular to the streak and the line of sight, so its x and y give the width
                // direction on screen.
                const Vector3f c = Cross(Q, P);
                const float len = std::sqrt(c.x * c.x + c.y * c.y);
                // A streak pointing straight at the eye has no such direction; the zero vector
                // collapses its width instead of dividing by zero.
                side = len > 0.0f ? Vector3f(c.x / len, c.y / len, 0.0f) : Vector3f::zero;
            }
            corner[0] = P + side * h;
            corner[1] = Q + side * h;
            corner[2] = Q - side * h;
            corner[3] = P - side * h;
            // The corners come as two on the positive side, then two on the negative, which
            // matches the order d0, d1, -d0, -d1 used for the normals.
            d0 = d1 = side;
        }
        else if (mode == int32_t(ParticleRenderMode::HorizontalBillboard) || mode == int32_t(ParticleRenderMode::VerticalBillboard))
        {
            // The added eighth of a turn aims d0 and d1 at the quad's corners rather than at its
            // edges, so an unrotated particle has its edges along right and up.
            const float phi = rotations[i] + 0.7853982f;
            const float sp = std::sin(phi), cp = std::cos(phi);
            d0 = context.right * cp + context.up * sp;
            d1 = context.up * cp - context.right * sp;
            corner[0] = P + d0 * h;
            corner[1] = P + d1 * h;
            corner[2] = P - d0 * h;
            corner[3] = P - d1 * h;
        }
        else
        {
            // The rotated diagonals of a square, each of length sqrt(2), so the side comes out as
            // the full size. Unrotated with size 2 the corners are (-1, 1), (1, 1), (1, -1) and
            // (-1, -1) around the centre, and a positive angle turns them clockwise.
            const float st = std::sin(rotations[i]), ct = std::cos(rotations[i]);
            d0 = Vector3f(st - ct, st + ct, 0.0f);
            d1 = Vector3f(st + ct, ct - st, 0.0f);
            corner[0] = P + d0 * h;
            corner[1] = P + d1 * h;
            corner[2] = P - d0 * h;
            corner[3] = P - d1 * h;
        }
        // Going round the quad, the second pair of corners lies opposite the first. The v
        // coordinates follow the same order, top pair first.
        const Vector3f dirs[4] = {d0, d1, -d0, -d1};
        const float cornerV[4] = {uv.vMax, uv.vMax, uv.vMin, uv.vMin};
        const float nextV[4] = {next.vMax, next.vMax, next.vMin, next.vMin};
        for (int k = 0; k < 4; ++k, ++v)
        {
            v->position = corner[k];
            // Blends one direction shared by the quad with one pointing out to each corner, which
            // makes a flat quad shade like a rounded one. The weights are the sine and cosine set
            // in PrepareDraw.
            v->normal = faceNormal + viewInverse.MultiplyVector3(dirs[k]) * cornerWeight;
            v->color = colors[i];
            v->u = cornerU[k];
            v->v = cornerV[k];
            v->nextU = nextU[k];
            v->nextV = nextV[k];
            v->blend = blend;
            v->unused = 0.0f;
        }
    }
}

namespace
{
// A float key as a 32-bit integer: truncated, bounded to the integer range
// (a far particle must not overflow), NaN as 0.
int32_t ParticleSortKey(float value)
{
    // NaN is the one value that differs from itself. It has to be caught here because clamp would
    // pass it on to the integer conversion.
    if (!(value == value))
        return 0;
    // The bound is the largest float below 2^31. The largest 32-bit integer itself would round up
    // to 2^31 as a float and overflow when converted.
    return int32_t(std::clamp(value, -2147483520.0f, 2147483520.0f));
}

struct ParticleSortPair
{
    uint32_t index;
    int32_t key;
};
} // namespace

// Reorders the particles in place for back-to-front or age order. The render arrays may be null;
// those passed in are reordered along with the particles and must hold one entry for each.
void ParticleSystemRenderer::SortParticles(ParticleBuffer& particles, const Matrix4x4f& modelView, ColorRGBA32* colors, float* sizes,
                                           float* frames) const
{
    const size_t count = particles.Count();
    // Stored values outside the known modes draw unsorted.
    const ParticleSortMode mode = ParticleSortMode(m_SortMode);
    if (mode != ParticleSortMode::ByDistance && mode != ParticleSortMode::OldestOnTop && mode != ParticleSortMode::YoungestOnTop)
        return;
    if (count < 2)
        return;
    // Ascending keys: the farthest (most negative camera-space depth)
    // first; by age, the youngest (mode 2) or the oldest (mode 3) first.
    dynamic_array<ParticleSortPair> pairs(kMemTempAlloc);
    pairs.resize_uninitialized(count);
    for (size_t i = 0; i < count; ++i)
    {
        float key;
        if (mode == ParticleSortMode::ByDistance)
        {
            const Vector3f& p = particles.position[i];
            // The matrix's z translation is left out because it adds the same amount to each key
            // and cannot change the order. The factor keeps fine differences through truncation:
            // depths -10 and -10.0001 become -400000 and -400004. Beyond roughly 53,687 units the
            // keys reach the bound and tie.
            key = (modelView.Get(2, 0) * p.x + modelView.Get(2, 1) * p.y + modelView.Get(2, 2) * p.z) * 40000.0f;
        }
        else
        {
            // The remaining lifetime counts down from the start value, so the difference is the
            // age. What is drawn last ends up on top, hence ascending age puts the oldest there.
            const float age = particles.startLifetime[i] - particles.lifetime[i];
            key = mode == ParticleSortMode::OldestOnTop ? age * 40000.0f : age * -40000.0f;
        }
        pairs[i] = ParticleSortPair{uint32_t(i), ParticleSortKey(key)};
    }
    // std::sort promises no order among equal keys, so particles that tie may come out in any
    // order.
    std::sort(pairs.begin(), pairs.end(), [](const ParticleSortPair& a, const ParticleSortPair& b) { return a.key < b.key; });
    // Each particle's destination, then cycles of swaps put every particle
    // (all its arrays) there in one pass.
    dynamic_array<uint32_t> destination(kMemTempAlloc);
    destination.resize_uninitialized(count);
    // Inverts the sorted list. If particles 2, 0, 1 are to come in that order, the destinations of
    // particles 0, 1, 2 are 1, 2, 0.
    for (size_t p = 0; p < count; ++p)
        destination[pairs[p].index] = uint32_t(p);
    // Each swap puts one particle in its final place, so there are fewer swaps than particles.
    // Destinations 1, 2, 0 become 2, 1, 0 after the first swap and 0, 1, 2 after the second.
    for (size_t i = 0; i < count; ++i)
        while (destination[i] != i)
        {
            const size_t j = destination[i];
            particles.Swap(i, j);
            if (colors != nullptr)
                std::swap(colors[i], colors[j]);
            if (sizes != nullptr)
                std::swap(sizes[i], sizes[j]);
            if (frames != nullptr)
                std::swap(frames[i], frames[j]);
            // The destinations have to move with the particles, or the loop would lose track of
            // who sits where.
            std::swap(destination[i], destination[j]);
        }
}

namespace
{
// The systems this renderer draws: its own, then, depth first, those of
// child objects without a renderer of their own (a child with one hides
// its subtree; a child without a system ends its branch).
void CollectRenderedSystems(ParticleSystem& system, bool root, dynamic_array<ParticleSystem*>& out)
{
    // The starting system is exempt, since it is normally the one that carries the renderer
    // asking.
    if (!root && system.QueryComponent<ParticleSystemRenderer>() != nullptr)
        return;
    // Added before its children, so the starting system is at index 0, which UpdateParticleBounds
    // relies on.
    out.push_back(&system);
    Transform* transform = system.QueryComponent<Transform>();
    if (transform == nullptr)
        return;
    for (Transform* child : transform->GetChildren())
        if (ParticleSystem* childSystem = child != nullptr ? child->QueryComponent<ParticleSystem>() : nullptr)
            CollectRenderedSystems(*childSystem, false, out);
}

// Every system's particles in one world-space buffer, with their render data.
void GatherRenderedParticles(const dynamic_array<ParticleSystem*>& systems, ParticleBuffer& out, ColorRGBA32* colors, float* sizes,
                             float* frames)
{
    // The start of the current system's range in the shared arrays, which must have room for the
    // particles of all systems together.
    size_t at = 0;
    for (ParticleSystem* system : systems)
    {
        const ParticleBuffer& from = system->GetParticles();
        const size_t n = from.Count();
        const bool local = system->GetSettings().moveWithTransform;
        const Transform* transform = system->QueryComponent<Transform>();
        // Systems may differ in their simulation space, so each is brought into the world with its
        // own matrix. Particles already simulated there are copied as they are.
        const Matrix4x4f toWorld = local && transform != nullptr ? transform->GetLocalToWorldMatrixNoScale() : Matrix4x4f();
        for (size_t i = 0; i < n; ++i)
        {
            const size_t k = at + i;
            out.position[k] = toWorld.MultiplyPoint3(from.position[i]);
            out.velocity[k] = toWorld.MultiplyVector3(from.velocity[i]);
            out.animatedVelocity[k] = toWorld.MultiplyVector3(from.animatedVelocity[i]);
            out.rotation[k] = from.rotation[i];
            out.size[k] = from.size[i];
            out.color[k] = from.color[i];
            out.randomSeed[k] = from.randomSeed[i];
            out.lifetime[k] = from.lifetime[i];
            out.startLifetime[k] = from.startLifetime[i];
            // The output has axes just when PrepareDraw asked for them in mesh mode. A system
            // without any contributes the y axis, the same default DrawMeshParticles uses.
            if (out.UsesAxisOfRotation())
                out.axisOfRotation[k] = from.UsesAxisOfRotation() ? toWorld.MultiplyVector3(from.axisOfRotation[i]) : Vector3f(0.0f, 1.0f, 0.0f);
        }
        // The render data of this system's range, shifted to where it landed.
        system->GetRenderProperties(colors + at, sizes + at, frames != nullptr ? frames + at : nullptr, 0, n);
        at += n;
    }
}
} // namespace

// What a renderer draws this frame: the particles (its system's own or
// gathered with its renderer-less children), the geometry context and the
// render data, sorted when asked.
struct ParticleSystemRenderer::DrawData
{
    // Points at the system's own buffer or at the gathered member below. In the second case it
    // points into this very object, so a filled DrawData must not be copied or moved.
    ParticleBuffer* particles = nullptr;
    // The gathered particles are views into one block.
    dynamic_array<float> block = dynamic_array<float>(kMemTempAlloc);
    ParticleBuffer gathered;
    // True while positions are relative to the transform. Gathered particles are already in the
    // world, so it is false for them.
    bool local = false;
    ParticleGeometryContext context;
    // Parentheses: braces would make a one-element list of the label.
    dynamic_array<ColorRGBA32> colors = dynamic_array<ColorRGBA32>(kMemTempAlloc);
    dynamic_array<float> sizes = dynamic_array<float>(kMemTempAlloc);
    // Stays empty when the texture sheet module is off, and Write then passes null so that the
    // whole texture is used.
    dynamic_array<float> frames = dynamic_array<float>(kMemTempAlloc);
    size_t count = 0;

    void Write(const ParticleSystemRenderer& renderer, size_t first, size_t end, void* out) const
    {
        renderer.WriteBillboards(context, *particles, colors.data(), sizes.data(), frames.empty() ? nullptr : frames.data(), first, end, out);
    }
};

// Counts the same set of systems as PrepareDraw, which lets RenderMultiple size a shared chunk
// before anything is prepared.
size_t ParticleSystemRenderer::CountRenderedParticles() const
{
    ParticleSystem* system = QueryComponent<ParticleSystem>();
    if (system == nullptr)
        return 0;
    dynamic_array<ParticleSystem*> systems(kMemTempAlloc);
    CollectRenderedSystems(*system, true, systems);
    size_t rendered = 0;
    for (ParticleSystem* each : systems)
        rendered += each->GetParticleCount();
    return rendered;
}

// Has every system this renderer draws keep a rotation axis per particle, which DrawMeshParticles
// turns the meshes around.
void ParticleSystemRenderer::EnsureAxisOfRotation(ParticleSystem& system)
{
    dynamic_array<ParticleSystem*> systems(kMemTempAlloc);
    CollectRenderedSystems(system, true, systems);
    for (ParticleSystem* each : systems)
        each->UseAxisOfRotation();
}

// Fills data for one camera and returns false if there is nothing to draw. Although const, it may
// reorder the system's own particles in place, so the update has to be finished before the call.
bool ParticleSystemRenderer::PrepareDraw(Camera& camera, DrawData& data) const
{
    ParticleSystem* system = QueryComponent<ParticleSystem>();
    Transform* transform = QueryComponent<Transform>();
    if (system == nullptr || transform == nullptr)
        return false;
    dynamic_array<ParticleSystem*> systems(kMemTempAlloc);
    CollectRenderedSystems(*system, true, systems);
    size_t rendered = 0;
    for (ParticleSystem* each : systems)
        rendered += each->GetParticleCount();
    if (rendered == 0)
        return false;
    // Children without a renderer are drawn here, gathered in the world.
    const bool gathered = rendered > system->GetParticleCount();
    const bool meshes = m_RenderMode == int32_t(ParticleRenderMode::Mesh);
    if (meshes)
        EnsureAxisOfRotation(*system);
    if (gathered)
    {
        // GatherRenderedParticles writes axes just to a buffer that uses them, so this has to be
        // set before gathering.
        if (meshes)
            data.gathered.UseAxisOfRotation();
        // Room for the largest layout, as every gathering buffer has.
        data.block.resize_uninitialized(rendered * ParticleBuffer::kMaxExternalFloatsPerParticle);
        data.gathered.AttachExternal(data.block.data(), rendered);
    }
    data.particles = gathered ? &data.gathered : &system->GetMutableParticles();
    data.local = system->GetSettings().moveWithTransform && !gathered;
    const size_t count = data.count = data.particles->Count();

    ParticleGeometryContext& context = data.context;
    const Matrix4x4f view = camera.GetWorldToCameraMatrix();
    InvertMatrix3x4(view, context.viewInverse);
    context.modelView = view;
    // The particles' pose is applied first, then the view. World-space and gathered particles need
    // the view alone.
    if (data.local)
        context.modelView *= transform->GetLocalToWorldMatrixNoScale();
    context.cameraVelocity = view.MultiplyVector3(camera.GetVelocity());
    const float w = camera.GetFarPlaneWorldWidth() * m_MaxParticleSize;
    if (camera.GetOrthographic())
    {
        // Without perspective the limit is the same at any depth.
        context.sizeMul = 0.0f;
        context.sizeAdd = w;
    }
    else
    {
        // The limit grows with distance, as the visible width does. With a far plane 2000 wide at
        // distance 1000 and a maximum of 0.5, w is 1000 and the factor -1, so a particle at z =
        // -10 may be 10 units wide, half of the 20 visible there.
        context.sizeMul = -w / camera.GetFar();
        context.sizeAdd = 0.0f;
    }
    // Tiles, and whether frames are used at all, come from this renderer's own system and hold for
    // gathered children too.
    system->GetNumTiles(context.tilesX, context.tilesY);
    context.frameCount = float(context.tilesX * context.tilesY);
    // Turns 0 to 1 into 0 to 90 degrees, in radians. At 1 the sine is 1 and the cosine 0, so all
    // four normals agree; at 0 they point purely outwards to the corners.
    const float a = m_NormalDirection * 90.0f * 0.017453292f;
    // The diagonals of mode 0 have length sqrt(2), which 0.7071 brings back to 1. The other quad
    // modes already use unit directions.
    context.cornerWeight = (m_RenderMode == 0 ? 0.70710677f : 1.0f) * std::cos(a);
    Vector3f face(0.0f, 0.0f, 1.0f);
    if (m_RenderMode == int32_t(ParticleRenderMode::HorizontalBillboard))
    {
        // World x and z axes seen from the camera: the quad lies flat in the world however the
        // camera is turned.
        context.right = view.MultiplyVector3(Vector3f(-1.0f, 0.0f, 0.0f));
        context.up = view.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f));
    }
    else if (m_RenderMode == int32_t(ParticleRenderMode::VerticalBillboard))
    {
        const Vector3f f = view.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f));
        // A horizontal direction taken from the view, paired with world y as up, so the quad
        // stands upright and turns about the vertical. If both components vanish the direction is
        // zero and the quad shrinks to a line.
        context.right = view.MultiplyVector3(NormalizedOrZero(Vector3f(f.z, 0.0f, -f.x)));
        context.up = view.MultiplyVector3(Vector3f(0.0f, 1.0f, 0.0f));
    }
    // The flat modes do not face the camera, so their normal comes from their own two axes instead
    // of the camera's z axis.
    if (m_RenderMode == int32_t(ParticleRenderMode::HorizontalBillboard) || m_RenderMode == int32_t(ParticleRenderMode::VerticalBillboard))
        face = view.MultiplyVector3(NormalizedOrZero(Cross(context.right, context.up)));
    // Normals leave camera space here, unlike the positions, which stay in it.
    context.faceNormal = context.viewInverse.MultiplyVector3(face) * std::sin(a);

    // What is drawn: colours and sizes after the modules, sheet frames.
    data.colors.resize_uninitialized(count);
    data.sizes.resize_uninitialized(count);
    const bool hasFrames = system->GetUVModule().enabled;
    if (hasFrames)
        data.frames.resize_uninitialized(count);
    float* frames = hasFrames ? data.frames.data() : nullptr;
    if (gathered)
    {
        // The render data travels with the sorted particles.
        GatherRenderedParticles(systems, data.gathered, data.colors.data(), data.sizes.data(), frames);
        SortParticles(data.gathered, context.modelView, data.colors.data(), data.sizes.data(), frames);
    }
    else
    {
        // The system's own particles are sorted in place, then coloured.
        SortParticles(*data.particles, context.modelView, nullptr, nullptr, nullptr);
        system->GetRenderProperties(data.colors.data(), data.sizes.data(), frames, 0, count);
    }
    return true;
}

void ParticleSystemRenderer::Render(int, const ChannelAssigns& channels)
{
    // The update may still be running; its particles must be complete before they are counted,
    // sorted or read.
    ParticleSystem::SyncAndFinish();
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    GfxDevice* device = GetGfxDevicePtr();
    DrawData data;
    if (camera == nullptr || device == nullptr || !PrepareDraw(*camera, data))
        return;
    if (const PropertyBlock* block = GetCustomPropertiesIfAny())
        device->ApplyPropertyBlock(*block);
    if (m_RenderMode == int32_t(ParticleRenderMode::Mesh))
    {
        // The transform is not checked again because PrepareDraw has already returned false for an
        // object without one.
        const Matrix4x4f toWorld = data.local ? QueryComponent<Transform>()->GetLocalToWorldMatrixNoScale() : Matrix4x4f();
        DrawMeshParticles(*data.particles, data.colors.data(), data.sizes.data(), toWorld, channels);
        return;
    }
    DynamicVBO& vbo = device->GetDynamicVBO();
    for (size_t first = 0; first < data.count; first += kMaxParticlesPerChunk)
    {
        // The last chunk holds whatever is left over.
        const size_t n = std::min<size_t>(kMaxParticlesPerChunk, data.count - first);
        void* memory = nullptr;
        // Without a chunk the rest is not drawn this frame.
        if (!vbo.GetChunk(sizeof(ParticleVertex), uint32_t(4 * n), 0, kPrimitiveQuads, &memory, nullptr))
            return;
        data.Write(*this, first, first + n, memory);
        // Writing has to end before the chunk is drawn. Quads need four vertices per particle and
        // no index data.
        vbo.ReleaseChunk(uint32_t(4 * n), 0);
        // The vertices are in camera space: the world matrix takes them back.
        device->SetWorldMatrix(camera->GetCameraToWorldMatrix());
        vbo.DrawChunk(channels, ParticleVertexFormat());
    }
}

void ParticleSystemRenderer::RenderMultiple(const BatchInstanceList& list, const ChannelAssigns& channels)
{
    ParticleSystem::SyncAndFinish();
    // Runs of renderers whose particles fit one chunk share one draw.
    std::vector<const ParticleSystemRenderer*> run;
    size_t total = 0;
    int i = 0;
    while (i < list.count)
    {
        // Only particle renderers join a particle renderer's run.
        ParticleSystemRenderer& renderer = *static_cast<ParticleSystemRenderer*>(list.instances[i].renderer);
        if (renderer.QueryComponent<ParticleSystem>() == nullptr)
        {
            ++i;
            continue;
        }
        const size_t n = renderer.CountRenderedParticles();
        // A renderer with no particles passes this test as well and costs the run nothing.
        if (total + n <= kMaxParticlesPerChunk)
        {
            run.push_back(&renderer);
            total += n;
            ++i;
            continue;
        }
        // The index is not advanced here, so the same renderer is tried again against an empty
        // run. If a chunk held 100, counts of 60, 30, 50 and 200 would give a batch of 90, a batch
        // of 50 and a separate Render for the 200.
        if (!run.empty())
        {
            // The run is drawn and this renderer starts the next one.
            DrawParticleBatch(run, total, channels);
            run.clear();
            total = 0;
            continue;
        }
        // Reached just with an empty run, so this renderer alone exceeds a chunk, and Render
        // splits it over several.
        renderer.Render(list.instances[i].subsetIndex, channels);
        ++i;
    }
    // The last run has no following renderer to trigger its draw.
    if (!run.empty())
        DrawParticleBatch(run, total, channels);
}

// Draws a run through a single chunk. The total has to be the sum of the renderers' counts, as it
// fixes the size of the chunk.
void ParticleSystemRenderer::DrawParticleBatch(const std::vector<const ParticleSystemRenderer*>& run, size_t total, const ChannelAssigns& channels)
{
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    GfxDevice* device = GetGfxDevicePtr();
    if (camera == nullptr || device == nullptr || total == 0)
        return;
    // The run shares one draw: the first renderer's own properties hold for it.
    if (const PropertyBlock* block = run.front()->GetCustomPropertiesIfAny())
        device->ApplyPropertyBlock(*block);
    DynamicVBO& vbo = device->GetDynamicVBO();
    void* memory = nullptr;
    if (!vbo.GetChunk(sizeof(ParticleVertex), uint32_t(4 * total), 0, kPrimitiveQuads, &memory, nullptr))
        return;
    size_t written = 0;
    for (const ParticleSystemRenderer* renderer : run)
    {
        // Made anew for each renderer, so its temporary arrays are released before the next one is
        // prepared.
        DrawData data;
        // The chunk was sized from earlier counts, so a renderer that would now write past its end
        // is left out.
        if (!renderer->PrepareDraw(*camera, data) || written + data.count > total)
            continue;
        // The cast makes the offset count in vertices, four for each particle already written.
        data.Write(*renderer, 0, data.count, static_cast<ParticleVertex*>(memory) + 4 * written);
        written += data.count;
    }
    // Releases the vertices really written, which may be fewer than were reserved.
    vbo.ReleaseChunk(uint32_t(4 * written), 0);
    if (written == 0)
        return;
    // One matrix serves the whole run because each renderer's own pose is already in its
    // camera-space vertices.
    device->SetWorldMatrix(camera->GetCameraToWorldMatrix());
    vbo.DrawChunk(channels, ParticleVertexFormat());
    // Each quad counts as two triangles and four vertices. A run of one saved no draw and is not
    // counted as a batch.
    if (run.size() >= 2)
        device->AddDynamicBatchStats(int(2 * written), int(4 * written), int(run.size()));
}

namespace
{
// One mesh a particle may be drawn as: its streams (a constant with stride 0
// where the mesh has none) and its cached triangle list.
struct ParticleMeshSource
{
    uint32_t vertexCount = 0;
    StrideIterator positions, normals, tangents, colors;
    StrideIterator uvs[4];
    // Floats per set, up to 4. Zero means the mesh lacks the set, stores it in another format, or
    // the shader does not ask for it.
    int uvDimension[4] = {};
    // Borrowed from the renderer's cache, so it is valid just for the duration of the draw.
    const std::vector<uint16_t>* indices = nullptr;
};

// Stand-ins of absent streams, read with stride 0.
float s_ZeroStream[4] = {};
// White leaves the particle's colour as it is when the two are multiplied.
ColorRGBA32 s_WhiteStream(255, 255, 255, 255);

StrideIterator ConstantStream(void* value)
{
    StrideIterator it;
    it.pointer = static_cast<uint8_t*>(value);
    // With no step between elements, each vertex index reads the same value.
    it.stride = 0;
    return it;
}

StrideIterator StreamOr(const StrideIterator& it, void* fallback)
{
    return it.pointer != nullptr ? it : ConstantStream(fallback);
}

// The offset is narrowed to 8 bits. The largest one used here is 92, for a tangent behind a normal
// and four sets of four floats.
ChannelInfo ParticleMeshChannel(uint32_t offset, uint8_t format, uint8_t dimension)
{
    ChannelInfo info;
    info.stream = 0;
    info.offset = uint8_t(offset);
    info.format = format;
    info.dimension = dimension;
    return info;
}
} // namespace

// Writes a transformed copy of a mesh for each particle, in the particles' own space, and leaves
// the last step to toWorld. The colours and sizes must be in the same order as the particles.
void ParticleSystemRenderer::DrawMeshParticles(const ParticleBuffer& particles, const ColorRGBA32* colors, const float* sizes,
                                               const Matrix4x4f& toWorld, const ChannelAssigns& channels) const
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    const uint32_t wanted = channels.sourceMask;
    // The cached meshes in order, up to the first that cannot be drawn.
    ParticleMeshSource sources[4];
    size_t U = 0;
    for (int j = 0; j < 4; ++j)
    {
        const Mesh* mesh = m_UsableMeshes[j];
        if (mesh == nullptr || m_MeshIndices[j].empty())
            break;
        ParticleMeshSource& source = sources[U];
        source.vertexCount = mesh->GetVertexCount();
        source.positions = mesh->GetChannelIterator(kVertexChannelPosition, kChannelFormatFloat32, 3);
        // A mesh that lost vertices since its indices were cached is not drawn.
        if (source.vertexCount == 0 || source.vertexCount > 65536 || m_MeshMaxIndex[j] >= source.vertexCount || source.positions.pointer == nullptr)
            break;
        source.normals = StreamOr(mesh->GetChannelIterator(kVertexChannelNormal, kChannelFormatFloat32, 3), s_ZeroStream);
        source.tangents = StreamOr(mesh->GetChannelIterator(kVertexChannelTangent, kChannelFormatFloat32, 4), s_ZeroStream);
        source.colors = StreamOr(mesh->GetChannelIterator(kVertexChannelColor, kChannelFormatUNorm8, 4), &s_WhiteStream);
        const VertexData& vertexData = mesh->GetVertexData();
        for (int k = 0; k < 4; ++k)
        {
            const int channel = kVertexChannelTexCoord0 + k;
            const ChannelInfo& info = vertexData.GetChannel(channel);
            if ((wanted & (1u << channel)) == 0 || info.format != kChannelFormatFloat32 || info.dimension == 0)
                continue;
            // The iterator supplies the start of each vertex's set; the copy loop reads as many
            // floats from there as the dimension says.
            source.uvs[k] = mesh->GetChannelIterator(channel, kChannelFormatFloat32, 1);
            source.uvDimension[k] = source.uvs[k].pointer != nullptr ? std::min<int>(info.dimension, 4) : 0;
        }
        source.indices = &m_MeshIndices[j];
        // Counted once the source is complete, so an entry left half filled by a break above lies
        // outside the range used.
        ++U;
    }
    if (U == 0)
        return;

    // The layout: the default channel order, each texture coordinate as wide
    // as the widest source's, as many sets as the highest one supplied.
    int uvDimension[4] = {2, 2, 2, 2};
    // Sets below the highest one present are kept even if no mesh has them: with just set 2
    // supplied, sets 0 and 1 are written as pairs of zeros.
    int uvSets = 0;
    for (size_t l = 0; l < U; ++l)
        for (int k = 0; k < 4; ++k)
            if (sources[l].uvDimension[k] > 0)
            {
                uvDimension[k] = std::max(uvDimension[k], sources[l].uvDimension[k]);
                uvSets = std::max(uvSets, k + 1);
            }
    // Bit 1 stands for the normal and bit 7 for the tangent, and a wanted tangent brings the
    // normal with it: 0x80 becomes 0x82, or 130.
    const uint32_t selector = (wanted & 0x82u) | ((wanted >> 6) & 2u);
    if (selector != 0 && selector != 2 && selector != 130)
    {
        ReportMessage("Invalid normalTangentMask", 0, "", 776, kErrorMode, 0);
        return;
    }
    const bool withNormal = (selector & 2u) != 0, withTangent = (selector & 0x80u) != 0;
    VertexChannelLayout layout;
    uint32_t offset = 0;
    const uint32_t positionOffset = offset;
    layout.channels[kShaderChannelVertex] = ParticleMeshChannel(offset, kChannelFormatFloat, 3);
    offset += 12;
    const uint32_t normalOffset = offset;
    if (withNormal)
    {
        layout.channels[kShaderChannelNormal] = ParticleMeshChannel(offset, kChannelFormatFloat, 3);
        offset += 12;
    }
    const uint32_t colorOffset = offset;
    layout.channels[kShaderChannelColor] = ParticleMeshChannel(offset, kChannelFormatColor, 4);
    offset += 4;
    uint32_t uvOffset[4] = {};
    for (int k = 0; k < uvSets; ++k)
    {
        uvOffset[k] = offset;
        layout.channels[kShaderChannelTexCoord0 + k] = ParticleMeshChannel(offset, kChannelFormatFloat, uint8_t(uvDimension[k]));
        offset += 4 * uint32_t(uvDimension[k]);
    }
    const uint32_t tangentOffset = offset;
    if (withTangent)
    {
        layout.channels[kShaderChannelTangent] = ParticleMeshChannel(offset, kChannelFormatFloat, 4);
        offset += 16;
    }
    // Position and colour alone take 16 bytes. With normal, tangent and four sets of four floats
    // it is 108.
    const uint32_t stride = offset;
    VertexDeclaration* declaration = device->GetVertexDeclaration(layout);

    // Picks a particle's mesh from its seed, so the choice stays the same from frame to frame. It
    // must also agree between the two passes below, as the first sizes the chunk that the second
    // fills.
    auto meshOf = [&](size_t i) -> const ParticleMeshSource&
    {
        const float r = ParticleRandom01(particles.randomSeed[i], 3159510623u);
        // The range 0 to 1 is divided evenly. With two meshes 0.6 picks the second, and exactly
        // 0.5 still falls to the first.
        for (size_t l = 0; l < U; ++l)
            if (float(l) / float(U) <= r && r <= float(l + 1) / float(U))
                return sources[l];
        return sources[0];
    };

    DynamicVBO& vbo = device->GetDynamicVBO();
    const size_t count = particles.Count();
    const Matrix4x4f view = device->GetViewMatrix();
    size_t first = 0;
    while (first < count)
    {
        // A batch: as many particles as 16-bit indices and 32,000 indices allow.
        size_t end = first, vertices = 0, indexCount = 0;
        while (end < count)
        {
            const ParticleMeshSource& mesh = meshOf(end);
            // The first particle is taken whatever its size, so each round makes progress. The
            // index test comes before adding, so a batch may pass the limit by one mesh: with 24
            // vertices and 36 indices it ends after 889 particles and 32,004 indices.
            if (end > first && (indexCount > 31999 || vertices + mesh.vertexCount > 65536))
                break;
            vertices += mesh.vertexCount;
            indexCount += mesh.indices->size();
            ++end;
        }
        void* vertexMemory = nullptr;
        uint16_t* outIndices = nullptr;
        if (!vbo.GetChunk(stride, uint32_t(vertices), uint32_t(indexCount), kPrimitiveTriangles, &vertexMemory, &outIndices))
            return;
        uint8_t* out = static_cast<uint8_t*>(vertexMemory);
        uint32_t base = 0;
        for (size_t i = first; i < end; ++i)
        {
            const ParticleMeshSource& mesh = meshOf(i);
            Vector3f axis = particles.UsesAxisOfRotation() ? particles.axisOfRotation[i] : Vector3f(0.0f, 1.0f, 0.0f);
            const float length = Magnitude(axis);
            // An axis too short to have a direction falls back to y.
            axis = length > 1e-5f ? axis / length : Vector3f(0.0f, 1.0f, 0.0f);
            // A quaternion holds half the angle: half a turn about y gives (0, 1, 0, 0).
            const float half = particles.rotation[i] * 0.5f, sh = std::sin(half);
            Matrix4x4f R;
            R.SetTR(particles.position[i], Quaternionf(axis.x * sh, axis.y * sh, axis.z * sh, std::cos(half)));
            // R stays unscaled so that normals and tangents keep their length, while M also
            // carries the particle's size.
            Matrix4x4f M = R;
            for (int k = 0; k < 12; ++k)
                if (k % 4 != 3)
                    M.m_Data[k] *= sizes[i];
            const ColorRGBA32 c = colors[i];
            for (uint32_t v = 0; v < mesh.vertexCount; ++v, out += stride)
            {
                const Vector3f position = M.MultiplyPoint3(mesh.positions.At<Vector3f>(v));
                memcpy(out + positionOffset, &position, sizeof(position));
                if (withNormal)
                {
                    const Vector3f normal = R.MultiplyVector3(mesh.normals.At<Vector3f>(v));
                    memcpy(out + normalOffset, &normal, sizeof(normal));
                }
                const ColorRGBA32 m = mesh.colors.At<ColorRGBA32>(v);
                // Multiplies two bytes without dividing by 255. Adding 1 makes 255 neutral, as 200
                // * 256 >> 8 is 200, while 127 gives 100 and 0 gives 0.
                const ColorRGBA32 color(uint8_t((c.r * (m.r + 1)) >> 8), uint8_t((c.g * (m.g + 1)) >> 8), uint8_t((c.b * (m.b + 1)) >> 8),
                                        uint8_t((c.a * (m.a + 1)) >> 8));
                memcpy(out + colorOffset, &color, sizeof(color));
                for (int k = 0; k < uvSets; ++k)
                {
                    // The mesh's components, then zeros up to the layout's width.
                    float uv[4] = {};
                    if (mesh.uvDimension[k] > 0)
                        memcpy(uv, &mesh.uvs[k].At<float>(v), sizeof(float) * size_t(mesh.uvDimension[k]));
                    memcpy(out + uvOffset[k], uv, sizeof(float) * size_t(uvDimension[k]));
                }
                if (withTangent)
                {
                    const float* t = &mesh.tangents.At<float>(v);
                    const Vector3f turned = R.MultiplyVector3(Vector3f(t[0], t[1], t[2]));
                    // The fourth component carries the sign of the bitangent and is not a
                    // direction, so it is copied without turning.
                    const float tangent[4] = {turned.x, turned.y, turned.z, t[3]};
                    memcpy(out + tangentOffset, tangent, sizeof(tangent));
                }
            }
            for (uint16_t index : *mesh.indices)
                *outIndices++ = uint16_t(index + base);
            base += mesh.vertexCount;
        }
        vbo.ReleaseChunk(uint32_t(vertices), uint32_t(indexCount));
        device->SetViewMatrix(view);
        // Holds the transform's pose without scale for local particles; those already in the world
        // need no further move.
        device->SetWorldMatrix(toWorld);
        vbo.DrawChunk(channels, declaration);
        first = end;
    }
}
