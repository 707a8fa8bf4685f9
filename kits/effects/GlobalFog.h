/*
 * Holds the fog settings, the material made from fogShader, and the camera values that
 * OnRenderImage copies in before it builds the frustum corners.
 */
#pragma once

#include <vector>

#include "kits/effects/PostEffectsBase.h"
#include "scripting-api/Math/Color.h"

// Fog over the picture by each pixel's distance and height, from depth and
// the camera's frustum corners.
struct GlobalFog : PostEffectsBase
{
    // The value is the pass.
    enum class FogMode : int32_t
    {
        AbsoluteYAndDistance = 0,
        AbsoluteY = 1,
        Distance = 2,
        RelativeYAndDistance = 3,
    };

    FogMode fogMode = FogMode::AbsoluteYAndDistance;
    // Sent to the shader as its reciprocal, 200 as 0.005, so it must not be zero.
    float startDistance = 200.0f;
    // Scaled by 0.01 on the way to the shader: 1 is sent as 0.01.
    float globalDensity = 1.0f;
    float heightScale = 100.0f;
    float height = 0.0f;
    VelkoEngine::Color globalFogColor = VelkoEngine::Color(0.5f, 0.5f, 0.5f, 1.0f);
    VelkoEngine::Shader* fogShader = nullptr;

    GlobalFog() { OverrideCheckResources<GlobalFog>(); }
    bool CheckResources();
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);
    static void CustomGraphicsBlit(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* dest, VelkoEngine::Material* fxMaterial,
                                   int32_t passNr);

    float cameraFar() const { return CAMERA_FAR; }

private:
    // These starting values stand until the first draw that finds its material and a camera, so
    // cameraFar() gives 50 before then.
    float CAMERA_NEAR = 0.5f;
    float CAMERA_FAR = 50.0f;
    float CAMERA_FOV = 60.0f;
    float CAMERA_ASPECT_RATIO = 1.333333f;
    VelkoEngine::Material* fogMaterial = nullptr;
};
