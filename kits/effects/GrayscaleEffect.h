/*
 * Adds a ramp texture and an offset to the single-shader base for its draw.
 */
#pragma once

#include "kits/effects/ImageEffectBase.h"

struct GrayscaleEffect : ImageEffectBase
{
    VelkoEngine::Texture* textureRamp = nullptr;
    float rampOffset = 0.0f;
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);
};
