/*
 * Draws the distortion by passing the component's angle, centre and radius to the shared
 * RenderDistortion, and registers those three fields by name for scripts.
 */
#include "kits/effects/TwirlEffect.h"

#include "kits/effects/PostEffectsBase.h"

using namespace VelkoEngine;
using namespace Effects;

void TwirlEffect::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    ImageEffects::RenderDistortion(material(), source, destination, angle, center, radius);
}

namespace
{
const EffectScript<TwirlEffect, ImageEffectBase> s_TwirlEffect("TwirlEffect", [](auto& c) {
    c.Field("radius", &TwirlEffect::radius);
    c.Field("angle", &TwirlEffect::angle);
    c.Field("center", &TwirlEffect::center);
});
} // namespace
