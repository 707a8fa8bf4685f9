#pragma once

#include <vector>

#include "effects/PostEffectsBase.h"

// A barrel distortion towards the picture's borders.
struct Fisheye : PostEffectsBase
{
    float strengthX = 0.05f;
    float strengthY = 0.05f;
    VelkoEngine::Shader* fishEyeShader = nullptr;

    Fisheye() { OverrideCheckResources<Fisheye>(); }
    bool CheckResources();
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);

    // The "intensity" the last frame sent.
    VelkoEngine::Vector4 sentIntensity() const { return lastIntensity; }

private:
    VelkoEngine::Material* fisheyeMaterial = nullptr;
    VelkoEngine::Vector4 lastIntensity;
};

// A separable blur at a reduced size, iterated with a growing spread.
struct Blur : PostEffectsBase
{
    enum class BlurType : int32_t
    {
        StandardGauss = 0,
        SgxGauss = 1,
    };

    int32_t downsample = 1;
    float blurSize = 3.0f;
    int32_t blurIterations = 2;
    BlurType blurType = BlurType::StandardGauss;
    VelkoEngine::Shader* blurShader = nullptr;

    Blur() { OverrideCheckResources<Blur>(); }
    bool CheckResources();
    void OnDisable();
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);

    // Every "_Parameter" of the last frame, in order.
    const std::vector<VelkoEngine::Vector4>& sentParameters() const { return parameters; }

private:
    VelkoEngine::Material* blurMaterial = nullptr;
    std::vector<VelkoEngine::Vector4> parameters;
};

