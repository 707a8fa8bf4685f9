/*
 * Copies four tap offsets, in the order given, into a fresh script array for each blit, the form
 * in which BlitMultiTap receives them.
 */
#include "kits/effects/ClassicEffectSupport.h"

#include <algorithm>

#include "scripting-api/Rendering/GraphicsScriptClasses.h"

using namespace VelkoEngine;

namespace Effects
{
const EffectProperty kClassicRampTex("_RampTex");

void FourTapBlit(RenderTexture* from, RenderTexture* to, Material* material, const Vector2 (&taps)[4])
{
    auto* offsets = static_cast<Trellis::ScriptArrayOf<Vector2>*>(Trellis::NewArray(Trellis::ClassOf<Vector2>(), 4));
    std::copy(taps, taps + 4, offsets->Data());
    Graphics::BlitMultiTap(from, to, material, offsets);
}
} // namespace Effects
