#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>

#include "Platform/Trellis/TrellisGCAllocator.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "kits/effects/EffectSupport.h"
#include "scripting-api/Math/Matrix4x4.h"
#include "scripting-api/Math/Vector.h"
#include "scripting-api/Object/LayerMask.h"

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

// A water surface that renders the scene mirrored into a reflection texture
// and, when the shader and device allow, again through the water into a
// refraction texture, for each camera that draws it; it also scrolls the
// shared material's waves.
struct Water : VelkoEngine::TrellisBehaviour
{
    enum class WaterMode : int32_t
    {
        Simple = 0,
        Reflective = 1,
        Refractive = 2,
    };
    using CameraMap = std::map<VelkoEngine::Camera*, VelkoEngine::Camera*, std::less<>,
                               Trellis::gc_allocator<std::pair<VelkoEngine::Camera* const, VelkoEngine::Camera*>>>;

    WaterMode m_WaterMode = WaterMode::Refractive;
    bool m_DisablePixelLights = true;
    int32_t m_TextureSize = 256;
    float m_ClipPlaneOffset = 0.07f;
    VelkoEngine::LayerMask m_ReflectLayers = -1;
    VelkoEngine::LayerMask m_RefractLayers = -1;

    CameraMap m_ReflectionCameras;
    CameraMap m_RefractionCameras;
    VelkoEngine::RenderTexture* m_ReflectionTexture = nullptr;
    VelkoEngine::RenderTexture* m_RefractionTexture = nullptr;
    WaterMode m_HardwareWaterSupport = WaterMode::Refractive;
    int32_t m_OldReflectionTextureSize = 0;
    int32_t m_OldRefractionTextureSize = 0;

    // While a water renders its auxiliary views: no water starts its own.
    static bool s_InsideWater;

    void OnWillRenderObject();
    void OnDisable();
    void Update();
    WaterMode FindHardwareWaterSupport();
    WaterMode GetWaterMode();
    void CreateWaterObjects(VelkoEngine::Camera* currentCamera, VelkoEngine::Camera*& reflectionCamera, VelkoEngine::Camera*& refractionCamera);
    void UpdateCameraModes(VelkoEngine::Camera* src, VelkoEngine::Camera* dest);
    static void CalculateReflectionMatrix(VelkoEngine::Matrix4x4& reflectionMat, const VelkoEngine::Vector4& plane);
    VelkoEngine::Vector4 CameraSpacePlane(VelkoEngine::Camera* cam, const VelkoEngine::Vector3& pos, const VelkoEngine::Vector3& normal, float sideSign);
    static void CalculateObliqueMatrix(VelkoEngine::Matrix4x4& projection, const VelkoEngine::Vector4& clipPlane);
    static float sgn(float a) { return WaterGeometry::sgn(a); }
    // The layers' offsets after `t` (time since the level loaded / 20): each
    // speed times the scale times t, its remainder by 1 (-0.5 to 0.5).
    static VelkoEngine::Vector4 WaveOffset(const VelkoEngine::Vector4& waveSpeed, float waveScale, double t);

private:
    VelkoEngine::Camera* AuxiliaryCamera(CameraMap& cameras, VelkoEngine::Camera* currentCamera, const char* prefix);
    void RenderReflection(VelkoEngine::Camera* cam, VelkoEngine::Camera* reflectionCamera, const VelkoEngine::Vector3& pos,
                          const VelkoEngine::Vector3& normal);
    void RenderRefraction(VelkoEngine::Camera* cam, VelkoEngine::Camera* refractionCamera, const VelkoEngine::Vector3& pos,
                          const VelkoEngine::Vector3& normal);
};

// Wave scrolling alone, for the simple water material.
struct WaterSimple : VelkoEngine::TrellisBehaviour
{
    void Update();
};

// The tiled water set: the root's shared material and its quality switches.
struct WaterBase : VelkoEngine::TrellisBehaviour
{
    enum class WaterQuality : int32_t
    {
        Low = 0,
        Medium = 1,
        High = 2,
    };

    VelkoEngine::Material* sharedMaterial = nullptr;
    WaterQuality waterQuality = WaterQuality::High;
    bool edgeBlend = true;

    void UpdateShader();
    void WaterTileBeingRendered(VelkoEngine::Transform* tr, VelkoEngine::Camera* currentCam);
    void Update();
};

// One reflection camera for the tiles of a water root, rendered at most once
// per frame for each camera that draws a tile.
struct PlanarReflection : VelkoEngine::TrellisBehaviour
{
    using CameraFlags = std::map<VelkoEngine::Camera*, bool, std::less<>, Trellis::gc_allocator<std::pair<VelkoEngine::Camera* const, bool>>>;

    VelkoEngine::LayerMask reflectionMask = 0;
    bool reflectSkybox = false;
    VelkoEngine::Color clearColor = VelkoEngine::Color(0.5f, 0.5f, 0.5f, 1.0f);
    Trellis::ScriptString* reflectionSampler = nullptr;
    float clipPlaneOffset = 0.07f;

    VelkoEngine::Vector3 oldpos;
    VelkoEngine::Camera* reflectionCamera = nullptr;
    VelkoEngine::Material* sharedMaterial = nullptr;
    // Made on first need; null until then.
    std::unique_ptr<CameraFlags> helperCameras;

    PlanarReflection();
    void Start();
    VelkoEngine::Camera* CreateReflectionCameraFor(VelkoEngine::Camera* cam);
    void SetStandardCameraParameter(VelkoEngine::Camera* cam, VelkoEngine::LayerMask mask);
    VelkoEngine::RenderTexture* CreateTextureFor(VelkoEngine::Camera* cam);
    void RenderHelpCameras(VelkoEngine::Camera* currentCam);
    void LateUpdate();
    void WaterTileBeingRendered(VelkoEngine::Transform* tr, VelkoEngine::Camera* currentCam);
    void OnEnable();
    void OnDisable();
    void RenderReflectionFor(VelkoEngine::Camera* cam, VelkoEngine::Camera* reflectCamera);
    void SaneCameraSettings(VelkoEngine::Camera* helperCam);
    VelkoEngine::Matrix4x4 CalculateObliqueMatrix(const VelkoEngine::Matrix4x4& projection, const VelkoEngine::Vector4& clipPlane);
    VelkoEngine::Matrix4x4 CalculateReflectionMatrix(const VelkoEngine::Matrix4x4& reflectionMat, const VelkoEngine::Vector4& plane);
    static float sgn(float a) { return WaterGeometry::sgn(a); }
    VelkoEngine::Vector4 CameraSpacePlane(VelkoEngine::Camera* cam, const VelkoEngine::Vector3& pos, const VelkoEngine::Vector3& normal, float sideSign);
};

// Feeds the light's direction to the tiled water's material.
struct SpecularLighting : VelkoEngine::TrellisBehaviour
{
    VelkoEngine::Transform* specularLight = nullptr;
    WaterBase* waterBase = nullptr;

    void Start();
    void Update();
};

// On each visible tile: forwards the render callback to the root's
// reflection and base.
struct WaterTile : VelkoEngine::TrellisBehaviour
{
    PlanarReflection* reflection = nullptr;
    WaterBase* waterBase = nullptr;

    void Start();
    void AcquireComponents();
    void OnWillRenderObject();
};

// Switches the water shader's vertex displacement with the component.
struct Displace : VelkoEngine::TrellisBehaviour
{
    void Awake();
    void OnEnable();
    void OnDisable();
};

struct GerstnerDisplace : Displace
{
};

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
