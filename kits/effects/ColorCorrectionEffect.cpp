/*
 * Draws the source to the destination through the inherited material. The ramp is handed over on
 * every call, so a textureRamp changed between frames takes effect on the next one.
 */
#include "kits/effects/ColorCorrectionEffect.h"

#include "kits/effects/ClassicEffectSupport.h"
#include "kits/effects/PostEffectsBase.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"

using namespace VelkoEngine;
using namespace Effects;

void ColorCorrectionEffect::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    SetTexture(material(), kClassicRampTex, textureRamp);
    Graphics::Blit(source, destination, material());
}

namespace
{
const EffectScript<ColorCorrectionEffect, ImageEffectBase> s_ColorCorrectionEffect("ColorCorrectionEffect", [](auto& c) {
    c.Field("textureRamp", &ColorCorrectionEffect::textureRamp);
});
} // namespace
