#include "kits/sprite/vexoEngineBinding.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Meshes/AABB.h"
#include "Runtime/Meshes/Mesh.h"

namespace VexoKit
{
// The script API's value types and the engine's share their layouts.
static_assert(sizeof(Vector3) == sizeof(Vector3f) && sizeof(Vector2) == sizeof(Vector2f) && sizeof(Color32) == sizeof(ColorRGBA32));

void ApplyToEngineMesh(const vexoMeshBuffers& buffers, Mesh& mesh)
{
    mesh.Clear(true);
    uint32_t n = static_cast<uint32_t>(buffers.meshVertices.size());
    mesh.SetVertices(reinterpret_cast<const Vector3f*>(buffers.meshVertices.data()), n);
    if (buffers.meshUvs.size() == n)
        mesh.SetUV(0, reinterpret_cast<const Vector2f*>(buffers.meshUvs.data()), n);
    if (buffers.meshColors.size() == n)
        mesh.SetColors32(reinterpret_cast<const ColorRGBA32*>(buffers.meshColors.data()), n);
    if (buffers.uv2.size() == n && n > 0)
        mesh.SetUV(1, reinterpret_cast<const Vector2f*>(buffers.uv2.data()), n);
    if (buffers.meshNormals.size() == n && n > 0)
        mesh.SetNormals(reinterpret_cast<const Vector3f*>(buffers.meshNormals.data()), n);
    if (buffers.meshTangents.size() == n && n > 0)
        mesh.SetTangents(reinterpret_cast<const Vector4f*>(buffers.meshTangents.data()), n);
    // Indices past the vertices would be refused by the mesh: none are written.
    mesh.SetTriangles(reinterpret_cast<const uint32_t*>(buffers.meshIndices.data()), static_cast<uint32_t>(buffers.meshIndices.size()), 0);
    Vector3 c = buffers.bounds.center(), e = buffers.bounds.extents();
    mesh.SetBounds(AABB(Vector3f(c.x, c.y, c.z), Vector3f(e.x, e.y, e.z)));
}

int vexoEngineCamera::PixelWidth()
{
    return static_cast<int>(m_Camera.GetPixelRect().width);
}

int vexoEngineCamera::PixelHeight()
{
    return static_cast<int>(m_Camera.GetPixelRect().height);
}

Rect vexoEngineCamera::ViewportRect()
{
    const Rectf& r = m_Camera.GetNormalizedViewportRect();
    return Rect(r.x, r.y, r.width, r.height);
}

void vexoEngineCamera::SetViewportRect(const Rect& rect)
{
    m_Camera.SetNormalizedViewportRect(Rectf(rect.x(), rect.y(), rect.width(), rect.height()));
}

bool vexoEngineCamera::Orthographic()
{
    return m_Camera.GetOrthographic();
}

void vexoEngineCamera::SetOrthographic(bool value)
{
    m_Camera.SetOrthographic(value);
}

float vexoEngineCamera::FieldOfView()
{
    return m_Camera.GetFieldOfView();
}

void vexoEngineCamera::SetFieldOfView(float value)
{
    m_Camera.SetFieldOfView(value);
}

float vexoEngineCamera::Aspect()
{
    return m_Camera.GetAspect();
}

float vexoEngineCamera::NearClipPlane()
{
    return m_Camera.GetNear();
}

float vexoEngineCamera::FarClipPlane()
{
    return m_Camera.GetFar();
}

Matrix4x4 vexoEngineCamera::ProjectionMatrix()
{
    Matrix4x4 m;
    const float* p = m_Camera.GetProjectionMatrix().GetPtr();
    for (int i = 0; i < 16; ++i)
        m[i] = p[i];
    return m;
}

void vexoEngineCamera::SetProjectionMatrix(const Matrix4x4& matrix)
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m.GetPtr()[i] = matrix[i];
    m_Camera.SetProjectionMatrix(m);
}

void vexoEngineCamera::ResetProjectionMatrix()
{
    m_Camera.ResetProjectionMatrix();
}

int vexoEngineCamera::CullingMask()
{
    return static_cast<int>(m_Camera.GetCullingMask());
}

void vexoEngineCamera::SetTransparencySortMode(int32_t mode)
{
    m_Camera.SetTransparencySortMode(mode);
}
} // namespace VexoKit
