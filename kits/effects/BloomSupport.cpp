/*
 * Turns the blooms' settings into what their materials and buffers need: colours scaled into
 * shader vectors, and one yes or no about HDR.
 */
#include "kits/effects/BloomSupport.h"

#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"

using namespace VelkoEngine;
using namespace Effects;

namespace
{
const EffectProperty kFlareColors[4] = {EffectProperty("colorA"), EffectProperty("colorB"), EffectProperty("colorC"), EffectProperty("colorD")};
} // namespace

namespace Effects
{
const EffectProperty kBloomThreshhold("_Threshhold");
const EffectProperty kBloomColorBuffer("_ColorBuffer");
const EffectProperty kBloomIntensity("_Intensity");

Vector4 AsVector(const Color& c, float scale)
{
    return Vector4(c.r * scale, c.g * scale, c.b * scale, c.a * scale);
}

bool BloomHdr(Bloom::HDRBloomMode mode, RenderTexture* source, Camera* camera, bool supportHDRTextures)
{
    bool hdr = mode == Bloom::HDRBloomMode::On;
    // Auto asks for both a half-float source and an HDR camera, and a null camera counts as not
    // HDR. On skips this test.
    if (mode == Bloom::HDRBloomMode::Auto)
        hdr = source->format() == RenderTextureFormat::ARGBHalf && camera != nullptr && camera->hdr();
    return hdr && supportHDRTextures;
}

void SetFlareColors(Material* m, const Color* colors, float intensity)
{
    // Reads four entries, so the array must hold at least that many. Alpha is scaled by the
    // intensity along with the colour.
    for (int i = 0; i < 4; ++i)
        SetVector(m, kFlareColors[i], AsVector(colors[i], intensity));
}
} // namespace Effects
