/*
 * Draws the distortion by handing the component's angle, centre and radius to the shared
 * RenderDistortion, and registers the same three fields by name for scripts.
 */
#include "kits/effects/VortexEffect.h"

#include "kits/effects/PostEffectsBase.h"

using namespace VelkoEngine;
using namespace Effects;

void VortexEffect::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    ImageEffects::RenderDistortion(material(), source, destination, angle, center, radius);
}

namespace
{
const EffectScript<VortexEffect, ImageEffectBase> s_VortexEffect("VortexEffect", [](auto& c) {
    c.Field("radius", &VortexEffect::radius);
    c.Field("angle", &VortexEffect::angle);
    c.Field("center", &VortexEffect::center);
});
} // namespace
