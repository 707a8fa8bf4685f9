/*
 * Declares an effect that adds only its image hook to ImageEffectBase.
 */
#pragma once

#include "kits/effects/ImageEffectBase.h"

struct SepiaToneEffect : ImageEffectBase
{
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);
};
