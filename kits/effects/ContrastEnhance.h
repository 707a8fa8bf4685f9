#pragma once

#include "kits/effects/PostEffectsBase.h"

// Unsharp-mask contrast: the picture pushed away from a blurred copy at a
// quarter of its size.
struct ContrastEnhance : PostEffectsBase
{
    float intensity = 0.5f;
    float threshhold = 0.0f;
    float blurSpread = 1.0f;
    VelkoEngine::Shader* separableBlurShader = nullptr;
    VelkoEngine::Shader* contrastCompositeShader = nullptr;

    ContrastEnhance() { OverrideCheckResources<ContrastEnhance>(); }
    bool CheckResources();
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);

private:
    VelkoEngine::Material* separableBlurMaterial = nullptr;
    VelkoEngine::Material* contrastCompositeMaterial = nullptr;
};
