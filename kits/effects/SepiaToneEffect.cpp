/*
 * Copies the source to the destination through the material from ImageEffectBase, adding no
 * parameters of its own before the blit.
 */
#include "kits/effects/SepiaToneEffect.h"

#include "kits/effects/PostEffectsBase.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"

using namespace VelkoEngine;
using namespace Effects;

void SepiaToneEffect::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    Graphics::Blit(source, destination, material());
}

namespace
{
const EffectScript<SepiaToneEffect, ImageEffectBase> s_SepiaToneEffect("SepiaToneEffect");
} // namespace
