/*
 * Draws an emitter's particles as one batch of quads, built on the CPU in view space. Loading the
 * component builds a table of texture sheet frames from the tile counts. When the emitter requests
 * an update, the renderer either leaves the scene or refreshes bounds computed from the emitter's
 * info and particles. Render then gathers the camera's data in a draw context, sorts the particles
 * if the mode asks for it, and has WriteQuads fill a dynamic vertex chunk.
 */
#include "Runtime/Simulation/ParticleSystem/LegacyParticleRenderer.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Drawers/GUIGeometry.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Device/GfxDevice/DynamicVBO.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/PropertyBlock.h"
#include "Core/Math/Rotation.h"
#include "Runtime/Device/Meshes/AABB.h"

namespace
{
// The texture sheet's stored form: columns, rows and plays per life.
struct LegacyUVAnimation
{
    // These are references to the renderer's own fields, so reading the sheet writes straight into
    // them and no copying back is needed.
    int32_t& xTile;
    int32_t& yTile;
    float& cycles;
    static const char* GetTypeString() { return "UVAnimation"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(xTile, "x Tile", TransferMetaFlags(2048));
        transfer.Transfer(yTile, "y Tile", TransferMetaFlags(2048));
        transfer.Transfer(cycles, "cycles", TransferMetaFlags(2048));
    }
};

// The limit is linear in view depth. Points ahead of the camera have a negative z, so Render
// supplies a negative factor for perspective and a constant for orthographic cameras.
float SizeLimit(const LegacyParticleDrawContext& context, float z)
{
    return context.limitMul * z + context.limitAdd;
}
} // namespace

ParticleRenderer::ParticleRenderer(MemLabelIdentifier label, ObjectCreationMode mode) : Super(kRendererLegacyParticles, label, mode) {}

ParticleRenderer::~ParticleRenderer() = default;

VELKO_IMPLEMENT_CLASS(ParticleRenderer)

template <class TransferFunction> void ParticleRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_StretchParticles, "m_StretchParticles", TransferMetaFlags(2048));
    transfer.Transfer(m_LengthScale, "m_LengthScale", TransferMetaFlags(2048));
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    // Version 1 stores a single frame count, which becomes the number of columns. Rows and cycles
    // keep the values they already have.
    if (transfer.IsOldVersion(1))
        transfer.Transfer(m_XTile, "m_AnimatedTextureCount");
    else
    {
        LegacyUVAnimation sheet{m_XTile, m_YTile, m_Cycles};
        transfer.Transfer(sheet, "UV Animation");
    }
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(ParticleRenderer)

void ParticleRenderer::Reset()
{
    Super::Reset();
    m_StretchParticles = 0;
    m_LengthScale = 2.0f;
    m_VelocityScale = 0.0f;
    m_MaxParticleSize = 0.25f;
    m_XTile = m_YTile = 1;
    m_Cycles = 1.0f;
    m_CameraVelocityScale = 0.0f;
}

void ParticleRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // Written as a negated comparison so that NaN is caught and set to zero along with negative
    // values.
    if (!(m_MaxParticleSize > 0.0f))
        m_MaxParticleSize = 0.0f;
    if (m_XTile < 2)
        m_XTile = 1;
    if (m_YTile < 2)
        m_YTile = 1;
    if (!(m_Cycles > 0.0f))
        m_Cycles = 0.0f;
}

void ParticleRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Drawing reads the frame table and not the tile counts, so the table has to be rebuilt after
    // those counts change.
    BuildFrameTable();
}

void ParticleRenderer::BuildFrameTable()
{
    // Counts below 1 are raised, so the divisions below cannot divide by zero.
    m_XTile = std::max(m_XTile, 1);
    m_YTile = std::max(m_YTile, 1);
    // Cleared before the early return, because an empty table is what tells WriteQuads to use the
    // whole texture.
    m_Frames.clear();
    const int a = m_XTile, b = m_YTile;
    // A sheet too large to hold plays no animation.
    if (int64_t(a) * int64_t(b) <= 1 || int64_t(a) * int64_t(b) > (1 << 20))
        return;
    m_Frames.resize(size_t(a) * size_t(b));
    for (size_t i = 0; i < m_Frames.size(); ++i)
    {
        const int c = int(i % size_t(a)), q = int(i / size_t(a));
        // Frames run left to right from the top row, and v grows upwards. In a sheet of 4 by 2,
        // frame 5 is column 1 of row 1, giving u 0.25, v 0, width 0.25 and height 0.5.
        m_Frames[i] = FrameRect{float(c) / float(a), 1.0f - 1.0f / float(b) - float(q) / float(b), 1.0f / float(a), 1.0f / float(b)};
    }
}

void ParticleRenderer::UpdateTransformInfo()
{
    Transform* transform = GetTransformForRendering();
    if (transform == nullptr)
        return;
    m_TransformInfo.transformType = transform->CalculateTransformMatrix(m_TransformInfo.worldMatrix);
    const ParticleEmitter* emitter = QueryComponent<ParticleEmitter>();
    if (emitter == nullptr)
    {
        // Without an emitter both boxes shrink to a point at zero instead of keeping old bounds.
        m_TransformInfo.worldAABB = m_TransformInfo.localAABB = AABB(Vector3f::zero, Vector3f::zero);
        return;
    }
    const LegacyParticleInfo& info = emitter->GetInfo();
    // With no points gathered these are plus and minus infinity, whose sum would make the box
    // centre NaN. The test after the loop replaces them with a single point.
    Vector3f lo = info.aabbMin, hi = info.aabbMax;
    if (m_StretchParticles == int32_t(LegacyParticleRenderMode::Stretch))
        for (const LegacyParticle& p : emitter->GetParticles())
        {
            const float speed2 = SqrMagnitude(p.velocity);
            if (speed2 <= 0.00001f)
                continue;
            // The streak reaches back beyond the particle's position, so its tail must widen the
            // box. At speed 10 and size 0.5, with a velocity scale of 0.1 and a length scale of 2,
            // the tail lies 2 units behind.
            const Vector3f tail = p.position - p.velocity * (m_VelocityScale + m_LengthScale * p.size / std::sqrt(speed2));
            lo = Vector3f(std::min(lo.x, tail.x), std::min(lo.y, tail.y), std::min(lo.z, tail.z));
            hi = Vector3f(std::max(hi.x, tail.x), std::max(hi.y, tail.y), std::max(hi.z, tail.z));
        }
    // An empty box stays empty rather than growing into a huge one.
    if (!(lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z))
        lo = hi = emitter->GetInfo().useWorldSpace ? transform->GetPosition() : Vector3f::zero;
    // Half the diagonal of a square with the largest size, which is how far a corner of a turned
    // quad can reach from its centre.
    const float r = info.maxParticleSize * 0.70710677f;
    lo = lo - Vector3f(r, r, r);
    hi = hi + Vector3f(r, r, r);
    const AABB box((lo + hi) * 0.5f, (hi - lo) * 0.5f);
    // The box is in the space the particles are simulated in, and the other one is derived from
    // it. The matrices leave out scale, just as Render does when it draws local particles.
    if (info.useWorldSpace)
    {
        m_TransformInfo.worldAABB = box;
        TransformAABB(box, transform->GetWorldToLocalMatrixNoScale(), m_TransformInfo.localAABB);
    }
    else
    {
        m_TransformInfo.localAABB = box;
        TransformAABB(box, transform->GetLocalToWorldMatrixNoScale(), m_TransformInfo.worldAABB);
    }
}

void ParticleRenderer::UpdateRenderer()
{
    if (const ParticleEmitter* emitter = QueryComponent<ParticleEmitter>())
    {
        // Out of the scene while there is nothing to draw.
        if (emitter->GetParticles().empty())
        {
            // Returns before the base update. The emitter requests an update in every frame it
            // runs, so this test is repeated and passes once particles exist.
            RemoveFromScene();
            return;
        }
        BoundsChanged();
    }
    Super::UpdateRenderer();
}

// Sorts by rising view z, which puts the farthest particle first because depth ahead of the camera
// is negative. The emitter's own array is reordered, so the next frame starts from this order.
void ParticleRenderer::SortBackToFront(LegacyParticleArray& particles, const Matrix4x4f& view)
{
    const size_t count = particles.size();
    if (count < 2)
        return;
    dynamic_array<float> depth(kMemTempAlloc);
    depth.resize_uninitialized(count);
    for (size_t i = 0; i < count; ++i)
    {
        const Vector3f& p = particles[i].position;
        // Only the third row of the matrix is needed for depth. Its translation is left out, as it
        // is the same for all particles and cannot change their order.
        depth[i] = view.m_Data[2] * p.x + view.m_Data[6] * p.y + view.m_Data[10] * p.z;
    }
    // A gnome sort: last frame's order is nearly right and costs little.
    size_t i = 0;
    while (i + 1 < count)
    {
        // Equal depths are not swapped, which keeps their order and lets the loop end. Depths -5,
        // -9, -2 need one swap at the start to become -9, -5, -2. Keys and particles must be
        // swapped together to stay matched.
        if (depth[i] > depth[i + 1])
        {
            std::swap(depth[i], depth[i + 1]);
            std::swap(particles[i], particles[i + 1]);
            i = i == 0 ? 1 : i - 1;
        }
        else
            ++i;
    }
}

// Writes exactly four vertices per particle, so the memory behind out must hold that many.
// Positions come out in view space, in the corner order that the texture coordinates at the end
// expect.
void ParticleRenderer::WriteQuads(const LegacyParticleDrawContext& context, const LegacyParticleArray& particles,
                                  LegacyParticleVertex* out) const
{
    const Matrix4x4f& vm = context.view;
    int mode = m_StretchParticles;
    // The sorted mode differs just in the order of the array, and the vertical one in the axes
    // that Render puts in the context, so each shares the drawing of its plain form.
    if (mode == int(LegacyParticleRenderMode::SortedBillboard))
        mode = int(LegacyParticleRenderMode::Billboard);
    if (mode == int(LegacyParticleRenderMode::VerticalBillboard))
        mode = int(LegacyParticleRenderMode::HorizontalBillboard);
    // The number of frames shown over a whole life: 8 frames played 2.5 times give 20.
    const float frameTotal = std::floor(float(m_Frames.size()) * m_Cycles);
    for (const LegacyParticle& particle : particles)
    {
        const Vector3f& P = particle.position;
        const float s = particle.size;
        Vector3f q[4];
        if (mode == int(LegacyParticleRenderMode::ScreenStretch) || mode == int(LegacyParticleRenderMode::Stretch))
        {
            const Vector3f rel = particle.velocity - context.cameraVelocity * m_CameraVelocityScale;
            const float rel2 = SqrMagnitude(rel);
            // Multiplying the velocity by this gives a streak of speed times m_VelocityScale plus
            // size times m_LengthScale. A particle almost at rest gets zero, which avoids the
            // division and puts both ends at one point.
            const float k = rel2 > 0.00001f ? m_VelocityScale + m_LengthScale * s / std::sqrt(rel2) : 0.0f;
            const Vector3f head = vm.MultiplyPoint3(P);
            if (mode == int(LegacyParticleRenderMode::ScreenStretch))
            {
                const Vector3f tail = vm.MultiplyPoint3(P + rel * k);
                float dx = tail.x - head.x, dy = tail.y - head.y;
                const float d2 = dx * dx + dy * dy;
                // Motion straight along the view leaves no direction on the screen, so the x axis
                // stands in for it.
                if (d2 < 0.00001f)
                {
                    dx = 1.0f;
                    dy = 0.0f;
                }
                else
                {
                    const float d = std::sqrt(d2);
                    dx /= d;
                    dy /= d;
                }
                const float h = 0.5f * std::min(s, SizeLimit(context, tail.z));
                // The side offset is the screen direction turned by a right angle, while each end
                // keeps its own depth.
                q[0] = Vector3f(head.x - h * dy, head.y + h * dx, head.z);
                q[1] = Vector3f(tail.x - h * dy, tail.y + h * dx, tail.z);
                q[2] = Vector3f(tail.x + h * dy, tail.y - h * dx, tail.z);
                q[3] = Vector3f(head.x + h * dy, head.y - h * dx, head.z);
            }
            else
            {
                const Vector3f tail = vm.MultiplyPoint3(P - rel * k);
                const Vector3f D = head - tail;
                // The x and y parts of the cross product of the eye ray and the streak. In view
                // space the eye is at the origin, so head is itself that ray, and widening along
                // the result turns the flat side to the viewer.
                float cx = head.y * D.z - head.z * D.y, cy = head.z * D.x - head.x * D.z;
                const float c = std::sqrt(cx * cx + cy * cy);
                // A streak pointing right at the eye has no sideways direction; its width
                // collapses to zero instead of becoming NaN.
                cx = c != 0.0f ? cx / c : 0.0f;
                cy = c != 0.0f ? cy / c : 0.0f;
                const float h = 0.5f * std::min(s, SizeLimit(context, tail.z));
                q[0] = Vector3f(head.x + h * cx, head.y + h * cy, head.z);
                q[1] = Vector3f(tail.x + h * cx, tail.y + h * cy, tail.z);
                q[2] = Vector3f(tail.x - h * cx, tail.y - h * cy, tail.z);
                q[3] = Vector3f(head.x - h * cx, head.y - h * cy, head.z);
            }
        }
        else if (mode == int(LegacyParticleRenderMode::HorizontalBillboard))
        {
            const Vector3f p = vm.MultiplyPoint3(P);
            Vector3f a1 = context.axis1, a2 = context.axis2;
            float h;
            // A quad that is not turned takes its size limit farther from the camera, by half the
            // diagonal of its unlimited size, which in perspective allows it to be slightly
            // larger.
            if (particle.rotation != 0.0f)
            {
                // Turned within their own plane; the limit at the particle's depth.
                const float c = std::cos(particle.rotation), n = std::sin(particle.rotation);
                // Both axes are computed before either is replaced, since the second needs the
                // unturned first one.
                const Vector3f t1 = a1 * c + a2 * n, t2 = a2 * c - a1 * n;
                a1 = t1;
                a2 = t2;
                h = 0.5f * std::min(s, SizeLimit(context, p.z));
            }
            else
                h = 0.5f * std::min(s, SizeLimit(context, p.z - s * 0.70710677f));
            a1 = a1 * h;
            a2 = a2 * h;
            // These corners are offset in the particles' own space and transformed one by one, so
            // the quad keeps its orientation there instead of facing the camera.
            q[0] = vm.MultiplyPoint3(P - a1 + a2);
            q[1] = vm.MultiplyPoint3(P + a1 + a2);
            q[2] = vm.MultiplyPoint3(P + a1 - a2);
            q[3] = vm.MultiplyPoint3(P - a1 - a2);
        }
        else
        {
            // The billboard; modes outside the table draw as one too.
            const Vector3f p = vm.MultiplyPoint3(P);
            const float h = 0.5f * std::min(s, SizeLimit(context, p.z));
            const float offsets[4][2] = {{-h, h}, {h, h}, {h, -h}, {-h, -h}};
            const float c = std::cos(particle.rotation), n = std::sin(particle.rotation);
            for (int k = 0; k < 4; ++k)
            {
                const float dx = offsets[k][0], dy = offsets[k][1];
                // The offset is turned in the view plane, so the quad keeps facing the camera. A
                // positive angle turns it clockwise: a quarter turn takes (1, 0) to (0, -1).
                q[k] = particle.rotation != 0.0f ? Vector3f(p.x + dx * c + dy * n, p.y - dx * n + dy * c, p.z) : Vector3f(p.x + dx, p.y + dy, p.z);
            }
        }

        float u0 = 0.0f, v0 = 0.0f, w = 1.0f, t = 1.0f;
        if (!m_Frames.empty())
        {
            // The share of life left, clamped because a new particle holds slightly more energy
            // than startEnergy. With 8 frames, 2 cycles and a quarter of life left, 0.75 times 16
            // is 12, and modulo 8 that selects frame 4.
            const float life = particle.startEnergy > 0.0f ? std::clamp(particle.energy / particle.startEnergy, 0.0f, 1.0f) : 0.0f;
            // Taken modulo the frame count first, so a huge "cycles" stays a frame.
            const float f = std::fmod((1.0f - life) * frameTotal, float(m_Frames.size()));
            // A NaN, which fmod returns for an infinite product, fails the comparison and selects
            // frame 0.
            const size_t frame = f > 0.0f ? std::min(size_t(f), m_Frames.size() - 1) : 0;
            u0 = m_Frames[frame].u;
            v0 = m_Frames[frame].v;
            w = m_Frames[frame].width;
            t = m_Frames[frame].height;
        }
        // Corners 0 and 1 take the upper edge of the frame and corners 2 and 3 the lower one,
        // matching the order in which q was filled.
        const float us[4] = {u0, u0 + w, u0 + w, u0};
        const float vs[4] = {v0 + t, v0 + t, v0, v0};
        for (int k = 0; k < 4; ++k, ++out)
        {
            out->position = q[k];
            out->normal = Vector3f(0.0f, 0.0f, 1.0f);
            out->color = particle.color;
            out->u = us[k];
            out->v = vs[k];
        }
    }
}

void ParticleRenderer::Render(int, const ChannelAssigns& channels)
{
    ParticleEmitter* emitter = QueryComponent<ParticleEmitter>();
    if (emitter == nullptr || emitter->GetParticles().empty())
        return;
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    GfxDevice* device = GetGfxDevicePtr();
    Transform* transform = QueryComponent<Transform>();
    if (camera == nullptr || device == nullptr || transform == nullptr)
        return;
    LegacyParticleArray& particles = emitter->GetParticles();
    const size_t count = particles.size();

    LegacyParticleDrawContext context;
    if (m_StretchParticles == int32_t(LegacyParticleRenderMode::VerticalBillboard))
    {
        Matrix3x3f rotation;
        QuaternionToMatrix3x3(camera->QueryComponent<Transform>()->GetRotation(), rotation);
        const Vector3f f = rotation.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f));
        // The camera's forward direction, flattened and turned by a right angle, gives a level
        // sideways axis: (0.6, 0, 0.8) becomes (0.8, 0, -0.6). Looking straight up or down leaves
        // no such axis, and the quads get zero width.
        const Vector3f a(f.z, 0.0f, -f.x);
        const float length = Magnitude(a);
        context.axis1 = length > 0.00001f ? a / length : Vector3f::zero;
        context.axis2 = Vector3f(0.0f, 1.0f, 0.0f);
    }
    const Matrix4x4f view = device->GetViewMatrix();
    if (emitter->GetInfo().useWorldSpace)
    {
        context.view = view;
        context.cameraVelocity = camera->GetVelocity();
    }
    else
    {
        // Joins the emitter's transform to the view, so WriteQuads can treat local and world
        // particles alike. The camera velocity is brought into the same local space because it is
        // subtracted from particle velocities.
        MultiplyMatrices4x4(view, transform->GetLocalToWorldMatrixNoScale(), context.view);
        context.cameraVelocity = transform->GetWorldToLocalMatrixNoScale().MultiplyVector3(camera->GetVelocity());
    }
    // Limits a particle to a share of the view's width at its depth. With a far plane 1000 wide at
    // distance 500 and a share of 0.25 the factor is -0.5, so at z -10, where the view is 20 wide,
    // the limit is 5.
    const float width = camera->GetFarPlaneWorldWidth();
    if (camera->GetOrthographic())
        context.limitAdd = width * m_MaxParticleSize;
    else
        context.limitMul = -width * m_MaxParticleSize / camera->GetFar();
    // Needs the finished context.view and must precede WriteQuads, which writes the quads in array
    // order.
    if (m_StretchParticles == int32_t(LegacyParticleRenderMode::SortedBillboard))
        SortBackToFront(particles, context.view);

    static DefaultVertexFormat s_LegacyParticleVertexFormat(15);
    DynamicVBO& vbo = device->GetDynamicVBO();
    void* memory = nullptr;
    // A refused chunk skips this frame's draw.
    if (!vbo.GetChunk(sizeof(LegacyParticleVertex), uint32_t(4 * count), 0, kPrimitiveQuads, &memory, nullptr))
        return;
    WriteQuads(context, particles, static_cast<LegacyParticleVertex*>(memory));
    // The released count equals the vertices just written, and the release comes before the chunk
    // is drawn.
    vbo.ReleaseChunk(uint32_t(4 * count), 0);
    const Matrix4x4f saved = device->GetViewMatrix();
    // The vertices are already in view space, so the device's view matrix must not be applied to
    // them a second time. The saved one is put back after the draw for whatever is rendered next.
    device->SetViewMatrix(Matrix4x4f());
    if (const PropertyBlock* block = GetCustomPropertiesIfAny())
        device->ApplyPropertyBlock(*block);
    vbo.DrawChunk(channels, s_LegacyParticleVertexFormat.Get());
    device->SetViewMatrix(saved);
}
