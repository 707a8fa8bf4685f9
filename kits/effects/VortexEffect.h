/*
 * Holds the angle, centre and per-axis radius (0.4 by default) that OnRenderImage hands to the
 * distortion.
 */
#pragma once

#include "kits/effects/ImageEffectBase.h"

struct VortexEffect : ImageEffectBase
{
    VelkoEngine::Vector2 radius = VelkoEngine::Vector2(0.4f, 0.4f);
    float angle = 50.0f;
    VelkoEngine::Vector2 center = VelkoEngine::Vector2(0.5f, 0.5f);
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);
};
