/*
 * Connects the sprite kit to the engine in two places: it copies finished mesh buffers into an
 * engine mesh, and it forwards camera queries and settings to an engine camera. The camera is held
 * by instance ID and looked up again on every use, so no pointer outlives a call. When the lookup
 * finds no camera, getters answer a fixed default and setters do nothing.
 */
#include "kits/sprite/vexoEngineBinding.h"

#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Device/Meshes/AABB.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace VexoKit
{
// The script API's value types and the engine's share their layouts.
static_assert(sizeof(Vector3) == sizeof(Vector3f) && sizeof(Vector2) == sizeof(Vector2f) && sizeof(Color32) == sizeof(ColorRGBA32));

// Replaces the whole content of the mesh. A channel is written only if it has exactly one entry
// per vertex: with 4 vertices and 3 colours the colours are left out, and the mesh has none after
// the Clear.
void ApplyToEngineMesh(const vexoMeshBuffers& buffers, Mesh& mesh)
{
    mesh.Clear(true);
    uint32_t n = static_cast<uint32_t>(buffers.meshVertices.size());
    mesh.SetVertices(reinterpret_cast<const Vector3f*>(buffers.meshVertices.data()), n);
    if (buffers.meshUvs.size() == n)
        mesh.SetUV(0, reinterpret_cast<const Vector2f*>(buffers.meshUvs.data()), n);
    if (buffers.meshColors.size() == n)
        mesh.SetColors32(reinterpret_cast<const ColorRGBA32*>(buffers.meshColors.data()), n);
    // The optional channels also test n, because an empty array would otherwise match an empty
    // mesh, 0 against 0.
    if (buffers.uv2.size() == n && n > 0)
        mesh.SetUV(1, reinterpret_cast<const Vector2f*>(buffers.uv2.data()), n);
    if (buffers.meshNormals.size() == n && n > 0)
        mesh.SetNormals(reinterpret_cast<const Vector3f*>(buffers.meshNormals.data()), n);
    if (buffers.meshTangents.size() == n && n > 0)
        mesh.SetTangents(reinterpret_cast<const Vector4f*>(buffers.meshTangents.data()), n);
    // Indices past the vertices would be refused by the mesh: none are written.
    mesh.SetTriangles(reinterpret_cast<const uint32_t*>(buffers.meshIndices.data()), static_cast<uint32_t>(buffers.meshIndices.size()), 0);
    // The bounds come from the buffers and are set last, after the vertices and triangles are in
    // place.
    Vector3 c = buffers.bounds.center(), e = buffers.bounds.extents();
    mesh.SetBounds(AABB(Vector3f(c.x, c.y, c.z), Vector3f(e.x, e.y, e.z)));
}

vexoEngineCamera::vexoEngineCamera(Camera& camera) : m_CameraID(camera.GetInstanceID()) {}

// The cast also gives null when the ID leads to an object that is not a camera, so callers need a
// single null check.
Camera* vexoEngineCamera::EngineCamera() const
{
    return m_CameraID != 0 ? dynamic_cast<Camera*>(Object::IDToPointer(m_CameraID)) : nullptr;
}

// The fraction is cut off, not rounded: 1279.8 gives 1279. Without a camera the answer is 0, so
// check it before dividing by it.
int vexoEngineCamera::PixelWidth()
{
    Camera* camera = EngineCamera();
    return camera != nullptr ? static_cast<int>(camera->GetPixelRect().width) : 0;
}

int vexoEngineCamera::PixelHeight()
{
    Camera* camera = EngineCamera();
    return camera != nullptr ? static_cast<int>(camera->GetPixelRect().height) : 0;
}

// The default is the full viewport.
Rect vexoEngineCamera::ViewportRect()
{
    Camera* camera = EngineCamera();
    if (camera == nullptr)
        return Rect(0, 0, 1, 1);
    const Rectf& r = camera->GetNormalizedViewportRect();
    return Rect(r.x, r.y, r.width, r.height);
}

void vexoEngineCamera::SetViewportRect(const Rect& rect)
{
    if (Camera* camera = EngineCamera())
        camera->SetNormalizedViewportRect(Rectf(rect.x(), rect.y(), rect.width(), rect.height()));
}

bool vexoEngineCamera::Orthographic()
{
    Camera* camera = EngineCamera();
    return camera != nullptr && camera->GetOrthographic();
}

void vexoEngineCamera::SetOrthographic(bool value)
{
    if (Camera* camera = EngineCamera())
        camera->SetOrthographic(value);
}

float vexoEngineCamera::FieldOfView()
{
    Camera* camera = EngineCamera();
    return camera != nullptr ? camera->GetFieldOfView() : 60.0f;
}

void vexoEngineCamera::SetFieldOfView(float value)
{
    if (Camera* camera = EngineCamera())
        camera->SetFieldOfView(value);
}

// The default of 1 is safe to divide by, unlike the zero pixel sizes.
float vexoEngineCamera::Aspect()
{
    Camera* camera = EngineCamera();
    return camera != nullptr ? camera->GetAspect() : 1.0f;
}

// Together with FarClipPlane's default of 1000 this still gives a valid range, near before far,
// when there is no camera.
float vexoEngineCamera::NearClipPlane()
{
    Camera* camera = EngineCamera();
    return camera != nullptr ? camera->GetNear() : 0.3f;
}

float vexoEngineCamera::FarClipPlane()
{
    Camera* camera = EngineCamera();
    return camera != nullptr ? camera->GetFar() : 1000.0f;
}

// Copies the 16 elements by flat index, as SetProjectionMatrix does in the other direction; both
// rely on the two matrix types storing their elements in the same order.
Matrix4x4 vexoEngineCamera::ProjectionMatrix()
{
    Camera* camera = EngineCamera();
    if (camera == nullptr)
        return Matrix4x4::identity();
    Matrix4x4 m;
    const float* p = camera->GetProjectionMatrix().GetPtr();
    for (int i = 0; i < 16; ++i)
        m[i] = p[i];
    return m;
}

void vexoEngineCamera::SetProjectionMatrix(const Matrix4x4& matrix)
{
    Camera* camera = EngineCamera();
    if (camera == nullptr)
        return;
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m.GetPtr()[i] = matrix[i];
    camera->SetProjectionMatrix(m);
}

void vexoEngineCamera::ResetProjectionMatrix()
{
    if (Camera* camera = EngineCamera())
        camera->ResetProjectionMatrix();
}

// Treat the result as bits: with the highest layer set the int is negative. Without a camera no
// layer is set.
int vexoEngineCamera::CullingMask()
{
    Camera* camera = EngineCamera();
    return camera != nullptr ? static_cast<int>(camera->GetCullingMask()) : 0;
}

// The mode goes to the engine as a plain number, with no range check here.
void vexoEngineCamera::SetTransparencySortMode(int32_t mode)
{
    if (Camera* camera = EngineCamera())
        camera->SetTransparencySortMode(mode);
}

void vexoEngineCamera::SetHideFlags(int32_t flags)
{
    if (Camera* camera = EngineCamera())
        camera->SetHideFlags(flags);
}

// This and ScreenOrientation ask the application and the screen, not the camera, so they answer
// even when the camera is gone.
int32_t vexoEngineCamera::RuntimePlatform()
{
    return static_cast<int32_t>(VelkoEngine::Application::platform());
}

int32_t vexoEngineCamera::ScreenOrientation()
{
    return static_cast<int32_t>(VelkoEngine::Screen::orientation());
}
} // namespace VexoKit
