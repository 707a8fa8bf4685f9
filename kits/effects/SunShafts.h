/*
 * Declares the shafts' settings and the two materials built from its shaders, and names its own
 * resource check to the base.
 */
#pragma once

#include "kits/effects/PostEffectsBase.h"
#include "scripting-api/Math/Color.h"

// Light shafts from the sun's place on the screen, masked by the sky.
struct SunShafts : PostEffectsBase
{
    // The values are not divisors; OnRenderImage maps them to 4, 2 and 1.
    enum class SunShaftsResolution : int32_t
    {
        Low = 0,
        Normal = 1,
        High = 2,
    };
    enum class ShaftsScreenBlendMode : int32_t
    {
        Screen = 0,
        Add = 1,
    };

    SunShaftsResolution resolution = SunShaftsResolution::Normal;
    ShaftsScreenBlendMode screenBlendMode = ShaftsScreenBlendMode::Screen;
    // Its position is projected to the screen on each frame; when unset, the screen's centre is
    // used.
    VelkoEngine::Transform* sunTransform = nullptr;
    // Clamped to 1 to 4 when drawing, and the clamped number is stored back here.
    int32_t radialBlurIterations = 2;
    VelkoEngine::Color sunColor = VelkoEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    float sunShaftBlurRadius = 2.5f;
    float sunShaftIntensity = 1.15f;
    float useSkyBoxAlpha = 0.75f;
    float maxRadius = 0.75f;
    // When false, the mask comes from a skybox rendering, which takes an extra full-size
    // temporary.
    bool useDepthTexture = true;
    VelkoEngine::Shader* sunShaftsShader = nullptr;
    VelkoEngine::Shader* simpleClearShader = nullptr;

    SunShafts() { OverrideCheckResources<SunShafts>(); }
    bool CheckResources();
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);

private:
    VelkoEngine::Material* sunShaftsMaterial = nullptr;
    VelkoEngine::Material* simpleClearMaterial = nullptr;
};
