/*
 * Declares the water reflection component with its settings, its cached camera and material, and
 * the per-frame record of cameras already served. Start fetches the material, the tile callback
 * creates the camera on first need and renders, and LateUpdate opens the next round.
 */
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

// One reflection camera for the tiles of a water root, rendered at most once
// per frame for each camera that draws a tile.
struct PlanarReflection : VelkoEngine::TrellisBehaviour
{
    using CameraFlags = std::map<VelkoEngine::Camera*, bool, std::less<>, Trellis::gc_allocator<std::pair<VelkoEngine::Camera* const, bool>>>;

    // Layers to reflect. The Water layer is removed even if set here, and the default of 0
    // reflects no objects.
    VelkoEngine::LayerMask reflectionMask = 0;
    bool reflectSkybox = false;
    // Fills the background when reflectSkybox is false.
    VelkoEngine::Color clearColor = VelkoEngine::Color(0.5f, 0.5f, 0.5f, 1.0f);
    // Name of the texture property, set by the constructor. If the shared material lacks this
    // property, no reflection is rendered.
    Trellis::ScriptString* reflectionSampler = nullptr;
    // Shifts the mirror plane along the surface normal, in world units; it is also passed on to
    // the clip plane.
    float clipPlaneOffset = 0.07f;

    // World position of the viewing camera at the last reflection render.
    VelkoEngine::Vector3 oldpos;
    // Created for the first camera that draws a tile and then kept, so its texture size comes from
    // that camera.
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
    // Forwards to WaterGeometry, as do the matrix and plane helpers.
    static float sgn(float a) { return WaterGeometry::sgn(a); }
    VelkoEngine::Vector4 CameraSpacePlane(VelkoEngine::Camera* cam, const VelkoEngine::Vector3& pos, const VelkoEngine::Vector3& normal, float sideSign);
};
