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
}

void ParticleSystemRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    m_MaxParticleSize = std::max(m_MaxParticleSize, 0.0f);
    m_NormalDirection = std::clamp(m_NormalDirection, 0.0f, 1.0f);
}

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
    TransformAABB(m_TransformInfo.worldAABB, transform->GetWorldToLocalMatrix(), m_TransformInfo.localAABB);
}

void ParticleSystemRenderer::Render(int, const ChannelAssigns& channels)
{
    ParticleSystem* system = QueryComponent<ParticleSystem>();
    if (system == nullptr || system->GetParticleCount() == 0)
        return;
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    GfxDevice* device = GetGfxDevicePtr();
    Transform* transform = QueryComponent<Transform>();
    if (camera == nullptr || device == nullptr || transform == nullptr)
        return;
    const ParticleBuffer& particles = system->GetParticles();
    // Particle space to camera space: each square is built there, facing the camera.
    Matrix4x4f toCamera = camera->GetWorldToCameraMatrix();
    if (system->GetSettings().moveWithTransform)
        toCamera *= transform->GetLocalToWorldMatrixNoScale();
    DynamicVBO& vbo = device->GetDynamicVBO();
    const size_t count = particles.Count();
    for (size_t first = 0; first < count; first += kMaxParticlesPerChunk)
    {
        const size_t n = std::min<size_t>(kMaxParticlesPerChunk, count - first);
        void* memory = nullptr;
        // Without a chunk the rest is not drawn this frame.
        if (!vbo.GetChunk(sizeof(GUIVertex), uint32_t(4 * n), 0, kPrimitiveQuads, &memory, nullptr))
            return;
        GUIVertex* v = static_cast<GUIVertex*>(memory);
        for (size_t i = first; i < first + n; ++i)
        {
            const Vector3f c = toCamera.MultiplyPoint3(particles.position[i]);
            const float h = particles.size[i] * 0.5f;
            const float cs = std::cos(particles.rotation[i]) * h, sn = std::sin(particles.rotation[i]) * h;
            // Corners counter-clockwise from the lower left, turned by the rotation.
            const float dx[4] = {-cs + sn, cs + sn, cs - sn, -cs - sn};
            const float dy[4] = {-sn - cs, sn - cs, sn + cs, -sn + cs};
            const float u[4] = {0, 1, 1, 0};
            const float w[4] = {0, 0, 1, 1};
            for (int k = 0; k < 4; ++k, ++v)
            {
                v->x = c.x + dx[k];
                v->y = c.y + dy[k];
                v->z = c.z;
                v->color = particles.color[i];
                v->u = u[k];
                v->v = w[k];
            }
        }
        vbo.ReleaseChunk(uint32_t(4 * n), 0);
        // The vertices are in camera space: the world matrix takes them back.
        device->SetWorldMatrix(camera->GetCameraToWorldMatrix());
        vbo.DrawChunk(channels, GetGUIVertexFormat().Get());
    }
}
