/*
 * Holds the grain settings, the noise texture and shaders to be assigned, and the two materials
 * CheckResources makes.
 */
#pragma once

#include "kits/effects/PostEffectsBase.h"
#include "scripting-api/Math/Vector.h"

// Film grain: a grid of tiles, each a fresh random window of the noise
// texture every frame.
struct NoiseAndGrain : PostEffectsBase
{
    // Multiplies the general, black and white intensities alike: the defaults send 0.125, 0.25 and
    // 0.25.
    float intensityMultiplier = 0.25f;
    float generalIntensity = 0.5f;
    float blackIntensity = 1.0f;
    float whiteIntensity = 1.0f;
    float midGrey = 0.2f;
    bool dx11Grain = false;
    // 0 draws the grain at full size; higher values, up to 0.99, draw it smaller and stretch it.
    float softness = 0.0f;
    bool monochrome = false;
    // Used only when monochrome is off; otherwise each channel gets 1.
    VelkoEngine::Vector3 intensities = VelkoEngine::Vector3(1.0f, 1.0f, 1.0f);
    VelkoEngine::Vector3 tiling = VelkoEngine::Vector3(64.0f, 64.0f, 64.0f);
    float monochromeTiling = 64.0f;
    VelkoEngine::FilterMode filterMode = VelkoEngine::FilterMode::Bilinear;
    VelkoEngine::Texture2D* noiseTexture = nullptr;
    VelkoEngine::Shader* noiseShader = nullptr;
    VelkoEngine::Shader* dx11NoiseShader = nullptr;

    // The side of a tile in source pixels, not a count; one value shared by all instances.
    static inline float TILE_AMOUNT = 64.0f;

    NoiseAndGrain() { OverrideCheckResources<NoiseAndGrain>(); }
    bool CheckResources();
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);
    static void DrawNoiseQuadGrid(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* dest, VelkoEngine::Material* fxMaterial,
                                  VelkoEngine::Texture2D* noise, int32_t passNr);

private:
    VelkoEngine::Material* noiseMaterial = nullptr;
    VelkoEngine::Material* dx11NoiseMaterial = nullptr;
};
