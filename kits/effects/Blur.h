#pragma once

#include <vector>

#include "kits/effects/PostEffectsBase.h"
#include "scripting-api/Math/Color.h"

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
