/*
 * Holds the grain and scratch settings, the two materials, and the scratch timer and position that
 * last from draw to draw.
 */
#pragma once

#include "kits/effects/ImageEffectBase.h"

// Film grain and scratches over the picture, in colour or luminance.
struct NoiseEffect : VelkoEngine::TrellisBehaviour
{
    // True picks the RGB material; false picks YUV unless the fallback is on.
    bool monochrome = true;
    float grainIntensityMin = 0.1f;
    float grainIntensityMax = 0.2f;
    float grainSize = 2.0f;
    float scratchIntensityMin = 0.05f;
    float scratchIntensityMax = 0.25f;
    // Clamped to 1 to 30; a scratch position lasts about 1 / scratchFPS seconds on average.
    float scratchFPS = 10.0f;
    float scratchJitter = 0.01f;
    VelkoEngine::Texture* grainTexture = nullptr;
    VelkoEngine::Texture* scratchTexture = nullptr;
    VelkoEngine::Shader* shaderRGB = nullptr;
    VelkoEngine::Shader* shaderYUV = nullptr;

    VelkoEngine::Material* material();
    void Start();
    void OnDisable();
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);
    bool usesRgbFallback() const { return rgbFallback; }

private:
    // Set when Start finds the YUV shader unsupported.
    bool rgbFallback = false;
    VelkoEngine::Material* m_MaterialRGB = nullptr;
    VelkoEngine::Material* m_MaterialYUV = nullptr;
    float scratchTimeLeft = 0.0f;
    float scratchX = 0.0f;
    float scratchY = 0.0f;
};
