/*
 * Declares an ImageEffectBase effect whose one added setting is a ramp texture.
 */
#pragma once

#include "kits/effects/ImageEffectBase.h"

struct ColorCorrectionEffect : ImageEffectBase
{
    VelkoEngine::Texture* textureRamp = nullptr;
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);
};
