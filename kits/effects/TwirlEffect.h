/*
 * Holds the angle, centre and per-axis radius (0.3 by default) that OnRenderImage hands to the
 * distortion.
 */
#pragma once

#include "kits/effects/ImageEffectBase.h"

struct TwirlEffect : ImageEffectBase
{
    VelkoEngine::Vector2 radius = VelkoEngine::Vector2(0.3f, 0.3f);
    float angle = 50.0f;
    VelkoEngine::Vector2 center = VelkoEngine::Vector2(0.5f, 0.5f);
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);
};
