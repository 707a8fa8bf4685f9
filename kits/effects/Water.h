#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>

#include "Platform/Trellis/TrellisGCAllocator.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "kits/effects/EffectSupport.h"
#include "kits/effects/WaterSupport.h"
#include "scripting-api/Math/Matrix4x4.h"
#include "scripting-api/Math/Vector.h"
#include "scripting-api/Object/LayerMask.h"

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

