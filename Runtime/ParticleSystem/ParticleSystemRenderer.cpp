/*
 * Draws the particles of a system, together with those of child systems that have no renderer,
 * either as camera-space quads or as copies of up to four meshes. Single and batched drawing both
 * go through PrepareDraw, which fills a DrawData with particles, colours, sizes, sheet frames and
 * camera terms; WriteBillboards then turns a range of it into vertices in a dynamic buffer chunk.
 * RenderMultiple packs small renderers into one chunk and hands large ones to Render. Particle
 * buffers are read directly, so ParticleSystem::SyncJobs has to run before counting or preparing.
 * The remaining methods handle settings, visibility and bounds.
 */
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GUIGeometry.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Serialize/TransferKinds.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/AABB.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/TriangleStrips.h"
#include "Runtime/ParticleSystem/ParticleSystemOptionalModules.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

ParticleSystemRenderer::ParticleSystemRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(kRendererParticleSystem, label, mode)
{
}

ParticleSystemRenderer::~ParticleSystemRenderer() = default;

VELKO_IMPLEMENT_CLASS(ParticleSystemRenderer)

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
    // The four mesh slots are stored under separate names, the first without a number. The bounds
    // are not transferred; they arrive through SetParticleBounds.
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
    // An empty box at the origin stands until SetParticleBounds delivers a real one.
    m_BoundsMin = m_BoundsMax = Vector3f::zero;
}

void ParticleSystemRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // A negative value would make the size limit in WriteBillboards negative, and a negative limit
    // is ignored there, so particles would be unlimited instead of tiny.
    m_MaxParticleSize = std::max(m_MaxParticleSize, 0.0f);
    // PrepareDraw maps 0 to 1 onto 0 to 90 degrees. Above 1 the cosine would turn negative and
    // tilt the corner normals inwards.
    m_NormalDirection = std::clamp(m_NormalDirection, 0.0f, 1.0f);
}

void ParticleSystemRenderer::RendererBecameVisible()
{
    Super::RendererBecameVisible();
    // The renderer can exist without a system, so the visibility change is passed on only when one
    // is found.
    if (ParticleSystem* system = QueryComponent<ParticleSystem>())
        system->Uncull();
}

void ParticleSystemRenderer::RendererBecameInvisible()
{
    Super::RendererBecameInvisible();
    if (ParticleSystem* system = QueryComponent<ParticleSystem>())
        system->BecameInvisible();
}

// The slot is used as it comes, so the caller must pass an index within m_Mesh. Slots may be left
// empty: DrawMeshParticles skips those.
void ParticleSystemRenderer::SetMesh(int slot, Mesh* mesh)
{
    m_Mesh[slot] = mesh;
}

// Stores the box that UpdateTransformInfo later turns into world and local bounds. An unchanged
// world box returns early and raises no bounds change. The stored flag is compared too, because
// the same numbers mean a different box when the previous one was local.
void ParticleSystemRenderer::SetParticleBounds(const Vector3f& min, const Vector3f& max, bool local)
{
    // A local box moves with the transform, so it is refreshed every time.
    if (!local && min == m_BoundsMin && max == m_BoundsMax && local == m_BoundsLocal)
        return;
    m_BoundsMin = min;
    m_BoundsMax = max;
    m_BoundsLocal = local;
    BoundsChanged();
}

void ParticleSystemRenderer::UpdateTransformInfo()
{
    // The bounds come from the finished update.
    ParticleSystem::SyncJobs();
    Transform* transform = QueryComponent<Transform>();
    if (transform == nullptr)
        return;
    // Without a transform the method has already returned, leaving the earlier transform info as
    // it was.
    m_TransformInfo.transformType = transform->CalculateTransformMatrix(m_TransformInfo.worldMatrix);
    // The particles' space has no scale: a local box moves with the pose alone.
    const AABB box((m_BoundsMin + m_BoundsMax) * 0.5f, (m_BoundsMax - m_BoundsMin) * 0.5f);
    // AABB takes centre and half size: min (0,0,0) and max (2,4,6) give centre (1,2,3) and extent
    // (1,2,3). A box that is not local is already in world space and is taken over unchanged.
    if (m_BoundsLocal)
        TransformAABB(box, transform->GetLocalToWorldMatrixNoScale(), m_TransformInfo.worldAABB);
    else
        m_TransformInfo.worldAABB = box;
    // The local box is derived from the world box, so worldAABB must be set first. This uses the
    // full inverse matrix, scale included, unlike the step above.
    TransformAABB(m_TransformInfo.worldAABB, transform->GetWorldToLocalMatrix(), m_TransformInfo.localAABB);
}

namespace
{
// The vertex of the billboard modes (channel mask 0x8F, 52 bytes).
struct ParticleVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float u, v;
    // These four floats form one block after the first uv: the next frame's uv, the weight between
    // the two frames, and a filler written as zero.
    float nextU, nextV, blend, unused;
};
// sizeof is passed to GetChunk as the vertex stride, so it must agree with the layout declared in
// ParticleVertexFormat. The sum is 12 + 12 + 4 + 8 + 16 bytes.
static_assert(sizeof(ParticleVertex) == 52, "the particle vertex is 52 bytes");

// The billboards' vertex: position, normal, colour, uv and the next frame's.
VertexDeclaration* ParticleVertexFormat()
{
    // Built on the first call and shared by all later draws.
    static DefaultVertexFormat s_ParticleVertexFormat(0x8F);
    return s_ParticleVertexFormat.Get();
}

struct ParticleSheetRect
{
    float uMin, uMax, vMin, vMax;
};

// Gives the uv rectangle of one cell in a sheet of nx by ny tiles. Frames run left to right and
// then down, while v grows upwards, so row 0 has the highest v. On a 4 by 4 sheet frame 6 is
// column 2, row 1: u from 0.5 to 0.75 and v from 0.5 to 0.75. Both tile counts must be above zero.
ParticleSheetRect ParticleSheetCell(uint32_t frame, int nx, int ny)
{
    const uint32_t col = frame % uint32_t(nx), row = frame / uint32_t(nx);
    ParticleSheetRect r;
    r.uMin = float(col) / float(nx);
    r.uMax = r.uMin + 1.0f / float(nx);
    r.vMin = (1.0f - 1.0f / float(ny)) - float(row) / float(ny);
    r.vMax = r.vMin + 1.0f / float(ny);
    return r;
}

// Gives zero for vectors too short to have a usable direction, which avoids dividing by a length
// near zero.
Vector3f NormalizedOrZero(const Vector3f& v)
{
    const float len = Magnitude(v);
    return len > 1e-5f ? v / len : Vector3f::zero;
}
} // namespace

// Writes four vertices for each particle in the range first to end, starting at out, which must
// have room for 4 * (end - first) of them. The range counts drawing positions, not particle
// indices: order, when given, maps one to the other, so consecutive chunks continue the sorted
// sequence. A null frames pointer maps the whole texture onto each quad.
void ParticleSystemRenderer::WriteBillboards(const ParticleGeometryContext& context, const ParticleBuffer& particles, const ColorRGBA32* colors,
                                             const float* sizes, const float* frames, const uint32_t* order, size_t first, size_t end,
                                             void* out) const
{
    ParticleVertex* v = static_cast<ParticleVertex*>(out);
    const Matrix4x4f& mv = context.modelView;
    const Matrix4x4f& viewInverse = context.viewInverse;
    for (size_t n = first; n < end; ++n)
    {
        const size_t i = order != nullptr ? order[n] : n;
        const Vector3f P = mv.MultiplyPoint3(particles.position[i]);
        float s = sizes[i];
        // The limit is linear in camera-space depth, with the terms set in PrepareDraw. In
        // perspective it is negative behind the camera, where z is positive, and the size is then
        // left alone.
        const float limit = context.sizeAdd + context.sizeMul * P.z;
        if (limit >= 0.0f && limit < s)
            s = limit;
        const float h = s * 0.5f;

        ParticleSheetRect uv{0.0f, 1.0f, 0.0f, 1.0f}, next = uv;
        float blend = 0.0f;
        if (frames != nullptr)
        {
            // The sheet position splits into a whole frame and the blend towards the next. With 16
            // frames and a value of 0.4, g is 6.4: cell 6 is shown, blended by 0.4 with cell 7.
            // The test on g keeps a negative value from being converted to unsigned.
            const float g = context.frameCount * frames[i];
            const uint32_t H = g > 0.0f ? uint32_t(g) : 0u;
            blend = g - float(H);
            uv = ParticleSheetCell(H, context.tilesX, context.tilesY);
            next = ParticleSheetCell(H + 1, context.tilesX, context.tilesY);
        }

        Vector3f corner[4], d0, d1;
        float cornerU[4] = {uv.uMin, uv.uMax, uv.uMax, uv.uMin};
        float nextU[4] = {next.uMin, next.uMax, next.uMax, next.uMin};
        if (m_RenderMode == int32_t(ParticleRenderMode::Stretch))
        {
            // The camera's own motion is subtracted in camera space, so with a scale above zero a
            // moving camera stretches the particles too.
            const Vector3f velocity = mv.MultiplyVector3(particles.velocity[i] + particles.animatedVelocity[i]) -
                                      context.cameraVelocity * m_CameraVelocityScale;
            Vector3f Q = P;
            Vector3f side(1.0f, 0.0f, 0.0f);
            const float speed2 = SqrMagnitude(velocity);
            // A particle that hardly moves keeps Q equal to P. Its corners then coincide in pairs
            // and the quad has no area.
            if (speed2 > 1e-5f)
            {
                // The tail length is speed * m_VelocityScale + m_LengthScale * size, because k is
                // multiplied by the velocity again. Size 0.5, speed 4, length scale 2 and velocity
                // scale 0 give k = 0.25, so the tail lies 1 unit behind the head. The unclamped
                // size is used here; the limit affects only the width.
                const float k = m_VelocityScale + m_LengthScale * sizes[i] / std::sqrt(speed2);
                Q = P - velocity * k;
                // The eye is the origin of camera space, so the cross product is perpendicular to
                // the plane through the eye, head and tail. Its x and y part therefore widens the
                // quad at right angles to the streak as seen on screen. A particle moving straight
                // along the line of sight has no such direction and gets zero width.
                const Vector3f c = Cross(Q, P);
                const float len = std::sqrt(c.x * c.x + c.y * c.y);
                side = len > 0.0f ? Vector3f(c.x / len, c.y / len, 0.0f) : Vector3f::zero;
            }
            corner[0] = P + side * h;
            corner[1] = Q + side * h;
            corner[2] = Q - side * h;
            corner[3] = P - side * h;
            d0 = d1 = side;
        }
        else if (m_RenderMode == int32_t(ParticleRenderMode::HorizontalBillboard) ||
                 m_RenderMode == int32_t(ParticleRenderMode::VerticalBillboard))
        {
            // The added eighth of a turn points d0 and d1 at corners instead of edges. Both are
            // unit vectors in the plane spanned by right and up.
            const float phi = particles.rotation[i] + 0.7853982f;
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
            const float st = std::sin(particles.rotation[i]), ct = std::cos(particles.rotation[i]);
            // A rotation about the view axis. At angle 0, d0 is (-1, 1) and d1 is (1, 1), so size
            // 2 gives h = 1 and corners at plus and minus 1, in the order top left, top right,
            // bottom right, bottom left. These vectors have length 1.414, which cornerWeight evens
            // out in mode 0.
            d0 = Vector3f(st - ct, st + ct, 0.0f);
            d1 = Vector3f(st + ct, ct - st, 0.0f);
            corner[0] = P + d0 * h;
            corner[1] = P + d1 * h;
            corner[2] = P - d0 * h;
            corner[3] = P - d1 * h;
        }
        // Each corner's outward direction, in the same order as corner, cornerU and cornerV. The
        // four arrays must stay matched, or the texture or the normals twist.
        const Vector3f dirs[4] = {d0, d1, -d0, -d1};
        const float cornerV[4] = {uv.vMax, uv.vMax, uv.vMin, uv.vMin};
        const float nextV[4] = {next.vMax, next.vMax, next.vMin, next.vMin};
        for (int k = 0; k < 4; ++k, ++v)
        {
            v->position = corner[k];
            // The shared facing part plus a part pointing outwards at this corner; the second
            // makes a flat quad shade as if it were rounded.
            v->normal = context.faceNormal + viewInverse.MultiplyVector3(dirs[k]) * context.cornerWeight;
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

// Fills order, which must hold Count() entries, with particle indices in drawing order. Modes
// other than 1, 2 and 3 leave the buffer order. The sorts are stable, so particles with equal keys
// keep their buffer order and do not swap among themselves.
void ParticleSystemRenderer::SortParticles(const ParticleBuffer& particles, const Matrix4x4f& modelView, uint32_t* order) const
{
    const size_t count = particles.Count();
    for (size_t i = 0; i < count; ++i)
        order[i] = uint32_t(i);
    if (m_SortMode == 1)
    {
        // Farthest first: the most negative camera-space depth.
        dynamic_array<float> depth(kMemTempAlloc);
        // Depths are computed once per particle, as the comparison runs many times. The camera
        // looks along negative z, so -20 sorts before -5 and the farther particle is drawn first.
        depth.resize_uninitialized(count);
        for (size_t i = 0; i < count; ++i)
            depth[i] = modelView.MultiplyPoint3(particles.position[i]).z;
        std::stable_sort(order, order + count, [&](uint32_t a, uint32_t b) { return depth[a] < depth[b]; });
    }
    else if (m_SortMode == 2)
        // Oldest on top: the youngest (most lifetime left) drawn first.
        std::stable_sort(order, order + count, [&](uint32_t a, uint32_t b) { return particles.lifetime[a] > particles.lifetime[b]; });
    else if (m_SortMode == 3)
        std::stable_sort(order, order + count, [&](uint32_t a, uint32_t b) { return particles.lifetime[a] < particles.lifetime[b]; });
}

namespace
{
// The systems this renderer draws: its own, then, depth first, those of
// child objects without a renderer of their own (a child with one hides
// its subtree; a child without a system ends its branch).
void CollectRenderedSystems(ParticleSystem& system, bool root, dynamic_array<ParticleSystem*>& out)
{
    // The root is exempt from this test because it is the object that owns the drawing renderer.
    if (!root && system.QueryComponent<ParticleSystemRenderer>() != nullptr)
        return;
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
    size_t at = 0;
    for (ParticleSystem* system : systems)
    {
        const ParticleBuffer& from = system->GetParticles();
        const size_t n = from.Count();
        const bool local = system->GetSettings().moveWithTransform;
        const Transform* transform = system->QueryComponent<Transform>();
        // Only particles that move with their transform need converting; the others are in world
        // space already and pass through the default matrix.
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
    // Points either at the system's own buffer or at gathered below. A copied DrawData would still
    // point into the object it was copied from, and the borrowed buffer must not change while this
    // is in use.
    const ParticleBuffer* particles = nullptr;
    ParticleBuffer gathered;
    bool local = false;
    ParticleGeometryContext context;
    // Parentheses: braces would make a one-element list of the label.
    dynamic_array<ColorRGBA32> colors = dynamic_array<ColorRGBA32>(kMemTempAlloc);
    dynamic_array<float> sizes = dynamic_array<float>(kMemTempAlloc);
    dynamic_array<float> frames = dynamic_array<float>(kMemTempAlloc);
    dynamic_array<uint32_t> order = dynamic_array<uint32_t>(kMemTempAlloc);
    size_t count = 0;

    void Write(const ParticleSystemRenderer& renderer, size_t first, size_t end, void* out) const
    {
        // PrepareDraw succeeds only with at least one particle, so an empty array here means that
        // frames or sorting are not in use, and null says so to WriteBillboards.
        renderer.WriteBillboards(context, *particles, colors.data(), sizes.data(), frames.empty() ? nullptr : frames.data(),
                                 order.empty() ? nullptr : order.data(), first, end, out);
    }
};

// Counts what PrepareDraw would gather, without building anything, so that RenderMultiple can plan
// its runs. Both must collect the systems in the same way.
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

// Fills data for one camera and returns false when there is nothing to draw, in which case data
// must not be used. Later steps rely on earlier ones: the buffer is chosen first, then the
// matrices, then the render data, and sorting comes last.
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
    if (gathered)
        data.gathered.Resize(rendered);
    data.particles = gathered ? &data.gathered : &system->GetParticles();
    // Gathered particles are converted to world space, so the object's matrix must not be applied
    // to them again in modelView.
    data.local = system->GetSettings().moveWithTransform && !gathered;
    const size_t count = data.count = data.particles->Count();

    ParticleGeometryContext& context = data.context;
    const Matrix4x4f view = camera.GetWorldToCameraMatrix();
    InvertMatrix3x4(view, context.viewInverse);
    context.modelView = view;
    if (data.local)
        context.modelView *= transform->GetLocalToWorldMatrixNoScale();
    context.cameraVelocity = view.MultiplyVector3(camera.GetVelocity());
    // The widest size allowed at the far plane. In perspective it shrinks linearly towards the
    // camera: with far 100, far width 200 and m_MaxParticleSize 0.5, w is 100 and the limit at z =
    // -10 is 10, half of the 20 units visible there. An orthographic view has the same width at
    // each depth, so its limit is constant.
    const float w = camera.GetFarPlaneWorldWidth() * m_MaxParticleSize;
    if (camera.GetOrthographic())
    {
        context.sizeMul = 0.0f;
        context.sizeAdd = w;
    }
    else
    {
        context.sizeMul = -w / camera.GetFar();
        context.sizeAdd = 0.0f;
    }
    // The sheet layout comes from this renderer's own system and also applies to gathered
    // children.
    system->GetNumTiles(context.tilesX, context.tilesY);
    context.frameCount = float(context.tilesX * context.tilesY);
    // Splits the normal between facing and corner direction by sine and cosine. A setting of 1
    // gives 90 degrees and a flat normal, 0 gives purely outward corners, and 0.5 weighs both by
    // about 0.707.
    const float a = m_NormalDirection * 90.0f * 0.017453292f;
    context.cornerWeight = (m_RenderMode == 0 ? 0.70710677f : 1.0f) * std::cos(a);
    Vector3f face(0.0f, 0.0f, 1.0f);
    if (m_RenderMode == int32_t(ParticleRenderMode::HorizontalBillboard))
    {
        // The quad lies in the world's ground plane. The cross product of these two axes is world
        // up, which becomes the facing normal below.
        context.right = view.MultiplyVector3(Vector3f(-1.0f, 0.0f, 0.0f));
        context.up = view.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f));
    }
    else if (m_RenderMode == int32_t(ParticleRenderMode::VerticalBillboard))
    {
        // f is the world z axis seen from the camera. It yields a horizontal right vector, so the
        // quad stays upright and turns only about the world's vertical. If f has neither an x nor
        // a z part, right becomes zero and the quads lose their width.
        const Vector3f f = view.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f));
        context.right = view.MultiplyVector3(NormalizedOrZero(Vector3f(f.z, 0.0f, -f.x)));
        context.up = view.MultiplyVector3(Vector3f(0.0f, 1.0f, 0.0f));
    }
    if (m_RenderMode == int32_t(ParticleRenderMode::HorizontalBillboard) || m_RenderMode == int32_t(ParticleRenderMode::VerticalBillboard))
        face = view.MultiplyVector3(NormalizedOrZero(Cross(context.right, context.up)));
    context.faceNormal = context.viewInverse.MultiplyVector3(face) * std::sin(a);

    // What is drawn: colours and sizes after the modules, sheet frames.
    data.colors.resize_uninitialized(count);
    data.sizes.resize_uninitialized(count);
    const bool hasFrames = system->GetUVModule().enabled;
    if (hasFrames)
        data.frames.resize_uninitialized(count);
    float* frames = hasFrames ? data.frames.data() : nullptr;
    // Until this call the gathered buffer is sized but not filled, so nothing before it may read
    // particle values.
    if (gathered)
        GatherRenderedParticles(systems, data.gathered, data.colors.data(), data.sizes.data(), frames);
    else
        system->GetRenderProperties(data.colors.data(), data.sizes.data(), frames, 0, count);
    if (m_SortMode != 0)
    {
        data.order.resize_uninitialized(count);
        // Depth sorting uses the matrix that also places the vertices, so both agree on what is
        // farther away.
        SortParticles(*data.particles, context.modelView, data.order.data());
    }
    return true;
}

void ParticleSystemRenderer::Render(int, const ChannelAssigns& channels)
{
    ParticleSystem::SyncJobs();
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    GfxDevice* device = GetGfxDevicePtr();
    DrawData data;
    // PrepareDraw stands last because it dereferences the camera.
    if (camera == nullptr || device == nullptr || !PrepareDraw(*camera, data))
        return;
    if (m_RenderMode == int32_t(ParticleRenderMode::Mesh))
    {
        // Mesh vertices stay in the particles' space and the world matrix carries them out.
        // Gathered particles are in world space already and get the default matrix.
        const Matrix4x4f toWorld = data.local ? QueryComponent<Transform>()->GetLocalToWorldMatrixNoScale() : Matrix4x4f();
        DrawMeshParticles(*data.particles, data.colors.data(), data.sizes.data(), toWorld, channels);
        return;
    }
    DynamicVBO& vbo = device->GetDynamicVBO();
    // Draws in slices of at most kMaxParticlesPerChunk. If that limit were 100, 250 particles
    // would go out as 100, 100 and 50. Each slice is filled and released before it is drawn.
    for (size_t first = 0; first < data.count; first += kMaxParticlesPerChunk)
    {
        const size_t n = std::min<size_t>(kMaxParticlesPerChunk, data.count - first);
        void* memory = nullptr;
        // Without a chunk the rest is not drawn this frame.
        if (!vbo.GetChunk(sizeof(ParticleVertex), uint32_t(4 * n), 0, kPrimitiveQuads, &memory, nullptr))
            return;
        data.Write(*this, first, first + n, memory);
        vbo.ReleaseChunk(uint32_t(4 * n), 0);
        // The vertices are in camera space: the world matrix takes them back.
        device->SetWorldMatrix(camera->GetCameraToWorldMatrix());
        vbo.DrawChunk(channels, ParticleVertexFormat());
    }
}

// Builds runs greedily in list order, so the drawing order of the list is kept. If the limit were
// 100, renderers of 60, 30 and 20 particles would give one draw of 90 and a second of 20.
void ParticleSystemRenderer::RenderMultiple(const BatchInstanceList& list, const ChannelAssigns& channels)
{
    ParticleSystem::SyncJobs();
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
        if (total + n <= kMaxParticlesPerChunk)
        {
            run.push_back(&renderer);
            total += n;
            ++i;
            continue;
        }
        if (!run.empty())
        {
            // The run is drawn and this renderer starts the next one.
            DrawParticleBatch(run, total, channels);
            run.clear();
            total = 0;
            // The index is not advanced: the same renderer is tried again with an empty run, where
            // it either fits or is drawn alone below.
            continue;
        }
        // Reached only with an empty run, so this renderer alone exceeds a chunk, and Render
        // splits it.
        renderer.Render(list.instances[i].subsetIndex, channels);
        ++i;
    }
    if (!run.empty())
        DrawParticleBatch(run, total, channels);
}

// Draws all renderers of a run from one chunk. This works because every renderer's vertices are in
// the same camera space and share one world matrix. The caller must have synced the particle jobs,
// and total must be the sum of the run's particle counts.
void ParticleSystemRenderer::DrawParticleBatch(const std::vector<const ParticleSystemRenderer*>& run, size_t total, const ChannelAssigns& channels)
{
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    GfxDevice* device = GetGfxDevicePtr();
    if (camera == nullptr || device == nullptr || total == 0)
        return;
    DynamicVBO& vbo = device->GetDynamicVBO();
    void* memory = nullptr;
    if (!vbo.GetChunk(sizeof(ParticleVertex), uint32_t(4 * total), 0, kPrimitiveQuads, &memory, nullptr))
        return;
    size_t written = 0;
    for (const ParticleSystemRenderer* renderer : run)
    {
        DrawData data;
        // The chunk was sized from the earlier counts, so anything that would not fit is skipped
        // rather than written past its end. A renderer without a transform is counted but not
        // prepared; the next one then takes its place, since the offset follows written.
        if (!renderer->PrepareDraw(*camera, data) || written + data.count > total)
            continue;
        data.Write(*renderer, 0, data.count, static_cast<ParticleVertex*>(memory) + 4 * written);
        written += data.count;
    }
    // Only the vertices really written are handed over. The chunk is released even when there are
    // none, before the early return.
    vbo.ReleaseChunk(uint32_t(4 * written), 0);
    if (written == 0)
        return;
    device->SetWorldMatrix(camera->GetCameraToWorldMatrix());
    vbo.DrawChunk(channels, ParticleVertexFormat());
    // Each quad counts as two triangles and four vertices; a run of one renderer is not a batch
    // and is left out of the statistics.
    if (run.size() >= 2)
        device->AddDynamicBatchStats(int(2 * written), int(4 * written), int(run.size()));
}

namespace
{
// One mesh a particle may be drawn as: its streams and triangle-list indices.
struct ParticleMeshSource
{
    uint32_t vertexCount = 0;
    StrideIterator positions, normals, colors, uvs;
    std::vector<uint16_t> indices;
};

// The vertex of mesh particles: position, normal, colour, one uv.
struct ParticleMeshVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(ParticleMeshVertex) == 36, "the mesh particle vertex is 36 bytes");
} // namespace

// Copies a whole mesh per particle into the dynamic buffer, transformed on the CPU, so cost grows
// with particles times mesh vertices. Positions come out in the particles' own space.
void ParticleSystemRenderer::DrawMeshParticles(const ParticleBuffer& particles, const ColorRGBA32* colors, const float* sizes,
                                               const Matrix4x4f& toWorld, const ChannelAssigns& channels) const
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // The usable meshes, packed in slot order: one submesh with indices and
    // vertex positions.
    std::vector<ParticleMeshSource> sources;
    // Unusable slots leave no gap: if only slots 0 and 2 qualify, they become sources 0 and 1 and
    // each is picked for about half of the particles.
    for (const PPtr<Mesh>& slot : m_Mesh)
    {
        const Mesh* mesh = slot;
        if (mesh == nullptr || mesh->GetSubMeshCount() != 1 || mesh->GetVertexCount() == 0)
            continue;
        const SubMesh& sub = mesh->GetSubMesh(0);
        const uint16_t* indices = mesh->GetSubMeshBuffer16(0);
        // Two bytes per index. Widening to size_t first keeps the sum from wrapping around in 32
        // bits.
        if (indices == nullptr || size_t(sub.firstByte) + size_t(sub.indexCount) * 2 > mesh->GetIndexBuffer().size())
            continue;
        ParticleMeshSource source;
        source.vertexCount = mesh->GetVertexCount();
        source.positions = mesh->GetChannelIterator(kVertexChannelPosition, kChannelFormatFloat32, 3);
        source.normals = mesh->GetChannelIterator(kVertexChannelNormal, kChannelFormatFloat32, 3);
        source.colors = mesh->GetChannelIterator(kVertexChannelColor, kChannelFormatUNorm8, 4);
        source.uvs = mesh->GetChannelIterator(kVertexChannelTexCoord0, kChannelFormatFloat32, 2);
        if (source.positions.pointer == nullptr)
            continue;
        if (sub.topology == kMeshTopologyTriangles)
            source.indices.assign(indices, indices + sub.indexCount);
        else if (sub.topology == kMeshTopologyTriangleStrip)
        {
            // A strip is unrolled into separate triangles, three indices each, because several
            // meshes are joined in one triangle list. Other topologies leave the list empty and
            // fail the test below.
            source.indices.resize(3 * size_t(CountStripTriangles(indices, sub.indexCount)));
            StripToTriangles(indices, sub.indexCount, source.indices.data());
        }
        // Indices past the mesh's vertices are not drawn.
        bool valid = !source.indices.empty() && source.vertexCount <= 65536;
        for (uint16_t index : source.indices)
            valid = valid && index < source.vertexCount;
        if (valid)
            sources.push_back(std::move(source));
    }
    if (sources.empty())
        return;
    const size_t U = sources.size();
    // Picks a mesh from the particle's seed, so the same particle gives the same mesh on every
    // call. The sizing loop and the writing loop both depend on that. With three meshes and r =
    // 0.5 the second is chosen; a value exactly on a boundary goes to the lower one.
    auto meshOf = [&](size_t i) -> const ParticleMeshSource&
    {
        const float r = ParticleRandom01(particles.randomSeed[i], 3159510623u);
        for (size_t l = 0; l < U; ++l)
            if (float(l) / float(U) <= r && r <= float(l + 1) / float(U))
                return sources[l];
        return sources[0];
    };

    static DefaultVertexFormat s_MeshParticleVertexFormat(0x0F);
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
            // The first particle is taken without this test, so every batch advances. Up to 65536
            // vertices keeps the highest index at 65535. The index count is tested before adding:
            // with 36 indices per mesh, 888 particles make 31968, one more is accepted, and the
            // batch closes at 32004.
            if (end > first && (indexCount > 31999 || vertices + mesh.vertexCount > 65536))
                break;
            vertices += mesh.vertexCount;
            indexCount += mesh.indices.size();
            ++end;
        }
        void* vertexMemory = nullptr;
        uint16_t* outIndices = nullptr;
        if (!vbo.GetChunk(sizeof(ParticleMeshVertex), uint32_t(vertices), uint32_t(indexCount), kPrimitiveTriangles, &vertexMemory, &outIndices))
            return;
        ParticleMeshVertex* out = static_cast<ParticleMeshVertex*>(vertexMemory);
        uint32_t base = 0;
        for (size_t i = first; i < end; ++i)
        {
            const ParticleMeshSource& mesh = meshOf(i);
            // The axis must have unit length for a valid rotation quaternion. Without a usable one
            // the particle turns about y.
            Vector3f axis = particles.UsesAxisOfRotation() ? particles.axisOfRotation[i] : Vector3f(0.0f, 1.0f, 0.0f);
            const float length = Magnitude(axis);
            axis = length > 1e-5f ? axis / length : Vector3f(0.0f, 1.0f, 0.0f);
            const float half = particles.rotation[i] * 0.5f, sh = std::sin(half);
            Matrix4x4f R;
            R.SetTR(particles.position[i], Quaternionf(axis.x * sh, axis.y * sh, axis.z * sh, std::cos(half)));
            Matrix4x4f M = R;
            // Scales only the nine rotation elements, so the particle's position is untouched. R
            // stays unscaled for the normals, which keep their length that way.
            for (int k = 0; k < 12; ++k)
                if (k % 4 != 3)
                    M.m_Data[k] *= sizes[i];
            const ColorRGBA32 c = colors[i];
            for (uint32_t v = 0; v < mesh.vertexCount; ++v, ++out)
            {
                out->position = M.MultiplyPoint3(mesh.positions.At<Vector3f>(v));
                // Streams a mesh lacks get neutral values: zero normals, white colour and zero uv.
                out->normal = mesh.normals.pointer != nullptr ? R.MultiplyVector3(mesh.normals.At<Vector3f>(v)) : Vector3f::zero;
                const ColorRGBA32 m = mesh.colors.pointer != nullptr ? mesh.colors.At<ColorRGBA32>(v) : ColorRGBA32(255, 255, 255, 255);
                // Multiplies two 8-bit channels with a shift instead of a division by 255. Adding
                // 1 makes 255 neutral: 200 * 256 >> 8 is 200, while a mesh value of 127 gives 100
                // and 0 gives 0.
                out->color = ColorRGBA32(uint8_t((c.r * (m.r + 1)) >> 8), uint8_t((c.g * (m.g + 1)) >> 8), uint8_t((c.b * (m.b + 1)) >> 8),
                                         uint8_t((c.a * (m.a + 1)) >> 8));
                const float* uv = mesh.uvs.pointer != nullptr ? &mesh.uvs.At<float>(v) : nullptr;
                out->u = uv != nullptr ? uv[0] : 0.0f;
                out->v = uv != nullptr ? uv[1] : 0.0f;
            }
            for (uint16_t index : mesh.indices)
                *outIndices++ = uint16_t(index + base);
            base += mesh.vertexCount;
        }
        vbo.ReleaseChunk(uint32_t(vertices), uint32_t(indexCount));
        device->SetViewMatrix(view);
        device->SetWorldMatrix(toWorld);
        vbo.DrawChunk(channels, s_MeshParticleVertexFormat.Get());
        first = end;
    }
}
