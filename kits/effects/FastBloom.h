#pragma once

#include "kits/effects/PostEffectsBase.h"
#include "scripting-api/Math/Color.h"

// A glow around the bright parts of the picture, worked out at a quarter or
// half of its size.
struct FastBloom : PostEffectsBase
{
    enum class Resolution : int32_t
    {
        Low = 0,
        High = 1,
    };
    enum class BlurType : int32_t
    {
        Standard = 0,
        Sgx = 1,
    };

    float threshhold = 0.25f;
    float intensity = 0.75f;
    float blurSize = 1.0f;
    Resolution resolution = Resolution::Low;
    int32_t blurIterations = 1;
    BlurType blurType = BlurType::Standard;
    VelkoEngine::Shader* fastBloomShader = nullptr;

    FastBloom() { OverrideCheckResources<FastBloom>(); }
    bool CheckResources();
    void OnDisable();
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);

private:
    VelkoEngine::Material* fastBloomMaterial = nullptr;
};

