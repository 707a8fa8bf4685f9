/*
 * Holds the glow's settings and three materials, each made by its getter on first use from the
 * shader of the same role.
 */
#pragma once

#include "kits/effects/ImageEffectBase.h"
#include "scripting-api/Math/Color.h"

// A tinted, blurred copy of the picture added over it.
struct GlowEffect : VelkoEngine::TrellisBehaviour
{
    float glowIntensity = 1.5f;
    // Clamped to 0 to 30 at each draw; 0 leaves the shrunken copy unblurred.
    int32_t blurIterations = 3;
    // Clamped to 0.5 to 1; it is the offset each further blur round adds.
    float blurSpread = 0.7f;
    VelkoEngine::Color glowTint = VelkoEngine::Color(1.0f, 1.0f, 1.0f, 0.0f);
    VelkoEngine::Shader* compositeShader = nullptr;
    VelkoEngine::Shader* blurShader = nullptr;
    VelkoEngine::Shader* downsampleShader = nullptr;

    VelkoEngine::Material* compositeMaterial();
    VelkoEngine::Material* blurMaterial();
    VelkoEngine::Material* downsampleMaterial();
    void Start();
    void OnDisable();
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);

private:
    VelkoEngine::Material* m_CompositeMaterial = nullptr;
    VelkoEngine::Material* m_BlurMaterial = nullptr;
    VelkoEngine::Material* m_DownsampleMaterial = nullptr;
};
