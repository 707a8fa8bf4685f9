/*
 * Passes the picture through the base class's material after setting a ramp texture and an offset
 * on it. Both are set at each draw, so a material newly made by material() after a disable gets
 * them too.
 */
#include "kits/effects/GrayscaleEffect.h"

#include "kits/effects/ClassicEffectSupport.h"
#include "kits/effects/PostEffectsBase.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"

using namespace VelkoEngine;
using namespace Effects;

namespace
{
const EffectProperty kClassicRampOffset("_RampOffset");
} // namespace

void GrayscaleEffect::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    SetTexture(material(), kClassicRampTex, textureRamp);
    SetFloat(material(), kClassicRampOffset, rampOffset);
    Graphics::Blit(source, destination, material());
}

namespace
{
const EffectScript<GrayscaleEffect, ImageEffectBase> s_GrayscaleEffect("GrayscaleEffect", [](auto& c) {
    c.Field("textureRamp", &GrayscaleEffect::textureRamp);
    c.Field("rampOffset", &GrayscaleEffect::rampOffset);
});
} // namespace
