/*
 * Declares an edge-smoothing image effect whose `mode` names one of seven filters. Seven shader
 * fields are public settings, and the private part holds one material for each of them.
 * CheckResources and OnRenderImage are the entry points, as in the bloom effects.
 */
#pragma once

#include <vector>

#include "kits/effects/PostEffectsBase.h"
#include "scripting-api/Math/Color.h"
#include "scripting-api/Math/Matrix4x4.h"

// The numbers are written out from 0 to 6, so reordering the lines changes no value. A new filter
// takes 7.
enum class AAMode : int32_t
{
    FXAA2 = 0,
    FXAA3Console = 1,
    FXAA1PresetA = 2,
    FXAA1PresetB = 3,
    NFAA = 4,
    SSAA = 5,
    DLAA = 6,
};

// Smooths the picture's edges with one of seven filters.
struct AntialiasingAsPostEffect : PostEffectsBase
{
    AAMode mode = AAMode::FXAA3Console;
    bool showGeneratedNormals = false;
    float offsetScale = 0.2f;
    float blurRadius = 18.0f;
    float edgeThresholdMin = 0.05f;
    float edgeThreshold = 0.2f;
    float edgeSharpness = 4.0f;
    bool dlaaSharp = false;
    VelkoEngine::Shader* ssaaShader = nullptr;
    VelkoEngine::Shader* dlaaShader = nullptr;
    VelkoEngine::Shader* nfaaShader = nullptr;
    VelkoEngine::Shader* shaderFXAAPreset2 = nullptr;
    VelkoEngine::Shader* shaderFXAAPreset3 = nullptr;
    VelkoEngine::Shader* shaderFXAAII = nullptr;
    VelkoEngine::Shader* shaderFXAAIII = nullptr;

    // The template argument is the class itself; an effect copied from this one must name its own
    // type.
    AntialiasingAsPostEffect() { OverrideCheckResources<AntialiasingAsPostEffect>(); }
    VelkoEngine::Material* CurrentAAMaterial();
    bool CheckResources();
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);

private:
    // These pair by name with the shader fields above and start out null.
    VelkoEngine::Material* ssaa = nullptr;
    VelkoEngine::Material* dlaa = nullptr;
    VelkoEngine::Material* nfaa = nullptr;
    VelkoEngine::Material* materialFXAAPreset2 = nullptr;
    VelkoEngine::Material* materialFXAAPreset3 = nullptr;
    VelkoEngine::Material* materialFXAAII = nullptr;
    VelkoEngine::Material* materialFXAAIII = nullptr;
};
