/*
 * Holds the settings, shaders and materials of the vignette and aberration passes, along with two
 * values remembered from the last full render. The constructor ties CheckResources to the base.
 */
#pragma once

#include <vector>

#include "kits/effects/PostEffectsBase.h"
#include "scripting-api/Math/Color.h"

// Darkens and blurs towards the borders, and splits the colours there.
struct Vignetting : PostEffectsBase
{
    enum class AberrationMode : int32_t
    {
        Simple = 0,
        Advanced = 1,
    };

    AberrationMode mode = AberrationMode::Simple;
    float intensity = 0.375f;
    float chromaticAberration = 0.2f;
    float axialAberration = 0.5f;
    // Zero skips the half-size blur passes altogether.
    float blur = 0.0f;
    float blurSpread = 0.75f;
    // Sent to the shader as its reciprocal, so a larger value gives a smaller "_Luminance".
    float luminanceDependency = 0.25f;
    // Sent as a pair of opposite signs, (-2.5, 2.5) by default.
    float blurDistance = 2.5f;
    VelkoEngine::Shader* vignetteShader = nullptr;
    VelkoEngine::Shader* separableBlurShader = nullptr;
    VelkoEngine::Shader* chromAberrationShader = nullptr;

    Vignetting() { OverrideCheckResources<Vignetting>(); }
    bool CheckResources();
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);

    // The last frame's "_Luminance" and its aberration pass.
    float sentLuminance() const { return lastLuminance; }
    int32_t aberrationPass() const { return lastPass; }

private:
    VelkoEngine::Material* vignetteMaterial = nullptr;
    VelkoEngine::Material* separableBlurMaterial = nullptr;
    VelkoEngine::Material* chromAberrationMaterial = nullptr;
    float lastLuminance = 0.0f;
    // Stays -1 until a frame gets past the resource check; after that it is 1 or 2.
    int32_t lastPass = -1;
};
