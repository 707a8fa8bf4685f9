#pragma once

#include <cstddef>
#include <initializer_list>

#include "Platform/Trellis/TrellisGCAllocator.h"
#include "kits/effects/EffectSupport.h"
#include "scripting-api/Math/Matrix4x4.h"
#include "scripting-api/Math/Vector.h"

namespace VelkoEngine
{
struct Camera;
struct Renderer;
}

// The mirror and clip geometry both water sets share.
namespace WaterGeometry
{
float sgn(float a);
// The reflection about the plane (a, b, c, d): I - 2 n n^T with the
// translation -2 d n.
VelkoEngine::Matrix4x4 ReflectionMatrix(const VelkoEngine::Vector4& plane);
// The plane through pos + normal * offset in the camera's space, facing
// `sideSign` along the normal.
VelkoEngine::Vector4 CameraSpacePlane(VelkoEngine::Camera* camera, const VelkoEngine::Vector3& pos, const VelkoEngine::Vector3& normal,
                                      float sideSign, float offset);
// The projection with its near plane replaced by the clip plane.
VelkoEngine::Matrix4x4 ObliqueMatrix(const VelkoEngine::Matrix4x4& projection, const VelkoEngine::Vector4& clipPlane);
} // namespace WaterGeometry

// What the water scripts share: the waves' shader properties, the
// material of a component's renderer, the shader keywords and the mirrored
// camera's angles.
namespace Effects
{
extern const EffectProperty kWaterWaveScale;
extern const EffectProperty kWaterWaveOffset;
extern const EffectProperty kWaterWaveMatrix;
extern const EffectProperty kWaterWaveMatrix2;

VelkoEngine::Renderer* RendererOf(VelkoEngine::Component* component);
VelkoEngine::Material* SharedMaterialOf(VelkoEngine::Renderer* renderer);
VelkoEngine::Vector4 MaterialVector(VelkoEngine::Material* material, const char* name);
void EnableOnly(const char* on, std::initializer_list<const char*> off);
// The mirrored camera's Euler angles: the viewer's with the pitch negated.
VelkoEngine::Vector3 MirroredEuler(VelkoEngine::Camera* cam);
// Two wave layers from the offsets: (x, y) and (z, w), scaled.
void SetWaveMatrices(VelkoEngine::Material* material, const VelkoEngine::Vector4& offset, const VelkoEngine::Vector3& scale1,
                     const VelkoEngine::Vector3& scale2);
} // namespace Effects

// A copy of a mesh's vertices and normals that can be written back to it.
// Made on the collector's scanned heap, so the arrays it holds stay alive.
class MeshContainer
{
public:
    static void* operator new(size_t size);
    static void operator delete(void* memory);
    explicit MeshContainer(VelkoEngine::Mesh* m);
    void Update();

    VelkoEngine::Mesh* mesh = nullptr;
    Trellis::ScriptArrayOf<VelkoEngine::Vector3>* vertices = nullptr;
    Trellis::ScriptArrayOf<VelkoEngine::Vector3>* normals = nullptr;
};
