/*
 * Supplies the helpers that the water scripts share. One group finds a component's material,
 * switches shader keywords and writes the wave matrices; another builds the mirror and clip
 * matrices for a reflection camera. For such a camera, CameraSpacePlane yields the plane that
 * ObliqueMatrix expects. MeshContainer holds a mesh's arrays until its Update writes them back.
 */
#include "kits/effects/WaterSupport.h"

#include <new>

#include "scripting-api/Generics/GenericMethods.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"
#include "scripting-api/Transform/Transform.h"

using namespace VelkoEngine;
using namespace Effects;

namespace Effects
{
const EffectProperty kWaterWaveScale("_WaveScale");
const EffectProperty kWaterWaveOffset("_WaveOffset");
const EffectProperty kWaterWaveMatrix("_WaveMatrix");
const EffectProperty kWaterWaveMatrix2("_WaveMatrix2");

Renderer* RendererOf(Component* component)
{
    // Whatever Exists rejects becomes a plain null, so callers can compare with nullptr.
    Renderer* renderer = VelkoEngine::GetComponent<Renderer>(component);
    return Exists(renderer) ? renderer : nullptr;
}

Material* SharedMaterialOf(Renderer* renderer)
{
    Material* material = renderer != nullptr ? renderer->sharedMaterial() : nullptr;
    return Exists(material) ? material : nullptr;
}

Vector4 MaterialVector(Material* material, const char* name)
{
    return material->GetVector(Text(name));
}

void EnableOnly(const char* on, std::initializer_list<const char*> off)
{
    // The off list runs last, so a keyword named in both places ends up disabled.
    Shader::EnableKeyword(Text(on));
    for (const char* keyword : off)
        Shader::DisableKeyword(Text(keyword));
}

// The mirrored camera's Euler angles: the viewer's with the pitch negated.
Vector3 MirroredEuler(Camera* cam)
{
    const Vector3 euler = cam->transform()->eulerAngles();
    return Vector3(-euler.x, euler.y, euler.z);
}

// Two wave layers from the offsets: (x, y) and (z, w), scaled.
void SetWaveMatrices(Material* material, const Vector4& offset, const Vector3& scale1, const Vector3& scale2)
{
    material->SetMatrix(kWaterWaveMatrix.Id(), Matrix4x4::TRS(Vector3(offset.x, offset.y, 0.0f), Quaternion::identity(), scale1));
    material->SetMatrix(kWaterWaveMatrix2.Id(), Matrix4x4::TRS(Vector3(offset.z, offset.w, 0.0f), Quaternion::identity(), scale2));
}
} // namespace Effects

// Zero and NaN both fail the two tests and give 0.
float WaterGeometry::sgn(float a)
{
    if (a > 0.0f)
        return 1.0f;
    if (a < 0.0f)
        return -1.0f;
    return 0.0f;
}

// The plane's normal must have unit length. For the plane y = 3, given as (0, 1, 0, -3), m11 is -1
// and m13 is 6, so a point at y = 5 lands at y = 1.
Matrix4x4 WaterGeometry::ReflectionMatrix(const Vector4& plane)
{
    Matrix4x4 m;
    m.m00 = 1.0f - 2.0f * plane.x * plane.x;
    m.m01 = -2.0f * plane.x * plane.y;
    m.m02 = -2.0f * plane.x * plane.z;
    m.m03 = -2.0f * plane.w * plane.x;
    m.m10 = -2.0f * plane.y * plane.x;
    m.m11 = 1.0f - 2.0f * plane.y * plane.y;
    m.m12 = -2.0f * plane.y * plane.z;
    m.m13 = -2.0f * plane.w * plane.y;
    m.m20 = -2.0f * plane.z * plane.x;
    m.m21 = -2.0f * plane.z * plane.y;
    m.m22 = 1.0f - 2.0f * plane.z * plane.z;
    m.m23 = -2.0f * plane.w * plane.z;
    m.m30 = 0.0f;
    m.m31 = 0.0f;
    m.m32 = 0.0f;
    m.m33 = 1.0f;
    return m;
}

Vector4 WaterGeometry::CameraSpacePlane(Camera* camera, const Vector3& pos, const Vector3& normal, float sideSign, float offset)
{
    const Vector3 offsetPos = pos + normal * offset;
    const Matrix4x4 m = camera->worldToCameraMatrix();
    const Vector3 cpos = m.MultiplyPoint(offsetPos);
    const Vector3 cnormal = m.MultiplyVector(normal).normalized() * sideSign;
    // The sign flips normal and distance together: a camera-space point (0, -2, 0) with normal (0,
    // 1, 0) gives (0, 1, 0, 2) for sideSign 1 and (0, -1, 0, -2) for -1.
    return Vector4(cnormal.x, cnormal.y, cnormal.z, -Vector3::Dot(cpos, cnormal));
}

Matrix4x4 WaterGeometry::ObliqueMatrix(const Matrix4x4& projection, const Vector4& clipPlane)
{
    Matrix4x4 p = projection;
    // The view-space position of the far-plane corner on the clip plane's side.
    const Vector4 q = projection.inverse() * Vector4(sgn(clipPlane.x), sgn(clipPlane.y), 1.0f, 1.0f);
    // Scaled so that the plane's product with q is 2; subtracting the fourth row, which gives 1
    // there, leaves depth 1 and keeps that corner on the far plane.
    const Vector4 c = clipPlane * (2.0f / Vector4::Dot(clipPlane, q));
    // Replaces the third row by c minus the fourth, so depth equals -w, the near limit, exactly on
    // the clip plane.
    p[2] = c.x - p[3];
    p[6] = c.y - p[7];
    p[10] = c.z - p[11];
    p[14] = c.w - p[15];
    return p;
}

void* MeshContainer::operator new(size_t size)
{
    void* memory = Trellis::AllocateTraced(size);
    // A plain operator new must throw rather than return null.
    if (memory == nullptr)
        throw std::bad_alloc();
    return memory;
}

void MeshContainer::operator delete(void* memory)
{
    Trellis::FreeTraced(memory);
}

// The mesh is dereferenced here, so it must not be null.
MeshContainer::MeshContainer(Mesh* m) : mesh(m), vertices(m->vertices()), normals(m->normals()) {}

void MeshContainer::Update()
{
    mesh->set_vertices(vertices);
    mesh->set_normals(normals);
}
