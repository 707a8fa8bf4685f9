#pragma once

#include "kits/effects/EffectSupport.h"
#include "scripting-api/Math/Vector.h"

// What the older family's effects share: the ramp texture's property and the
// four-tap blit of their blurs.
namespace Effects
{
extern const EffectProperty kClassicRampTex;

// Four taps at (±off, ±off) in the order the effect names them.
void FourTapBlit(VelkoEngine::RenderTexture* from, VelkoEngine::RenderTexture* to, VelkoEngine::Material* material,
                 const VelkoEngine::Vector2 (&taps)[4]);
} // namespace Effects
