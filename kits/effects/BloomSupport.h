#pragma once

#include "kits/effects/Bloom.h"

// What both blooms share: their threshold, colour buffer and intensity
// properties, the blurs' step, the HDR choice and the flare colours.
namespace Effects
{
extern const EffectProperty kBloomThreshhold;
extern const EffectProperty kBloomColorBuffer;
extern const EffectProperty kBloomIntensity;
// The blurs' step: 1/512 of the picture.
inline constexpr float kBloomBaseUnit = 0.001953125f;

VelkoEngine::Vector4 AsVector(const VelkoEngine::Color& c, float scale = 1.0f);
// Whether the frame works in half-float buffers.
bool BloomHdr(Bloom::HDRBloomMode mode, VelkoEngine::RenderTexture* source, VelkoEngine::Camera* camera, bool supportHDRTextures);
void SetFlareColors(VelkoEngine::Material* m, const VelkoEngine::Color* colors, float intensity);
} // namespace Effects
