/*
 * Builds a glow in a reduced temporary texture and lays it over the source. OnRenderImage shrinks
 * the picture with pass 1, blurs it in pairs of passes, then combines it with the source in pass 0
 * through _Bloom. One temporary is handed along the chain, and each step releases the one it has
 * just read.
 */
#include "kits/effects/FastBloom.h"

#include <algorithm>

#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"
#include "scripting-api/Transform/Transform.h"

using namespace VelkoEngine;
using namespace Effects;

namespace
{
const EffectProperty kParameter("_Parameter");
const EffectProperty kBloom("_Bloom");
} // namespace

bool FastBloom::CheckResources()
{
    CheckSupport(false);
    fastBloomMaterial = CheckShaderAndCreateMaterial(fastBloomShader, fastBloomMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

void FastBloom::OnDisable()
{
    // The material may never have been created or may already be gone, hence the test.
    if (Exists(fastBloomMaterial))
        Object::DestroyImmediate(fastBloomMaterial);
}

void FastBloom::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!CheckResources() || !Exists(fastBloomMaterial))
    {
        Graphics::Blit(source, destination);
        return;
    }
    Material* m = fastBloomMaterial;
    const int32_t divider = resolution == Resolution::Low ? 4 : 2;
    // At Low the texture is a quarter of the source's size instead of half, so the blur step is
    // halved to cover a similar part of the picture.
    const float widthMod = resolution == Resolution::Low ? 0.5f : 1.0f;
    SetVector(m, kParameter, Vector4(blurSize * widthMod, 0.0f, threshhold, intensity));
    source->set_filterMode(FilterMode::Bilinear);
    const int32_t w = source->width() / divider;
    const int32_t h = source->height() / divider;
    const RenderTextureFormat format = source->format();
    RenderTexture* rt = Temporary(w, h, format, true);
    Graphics::Blit(source, rt, m, 1);
    // Standard blurs with passes 2 and 3, Sgx with passes 4 and 5.
    const int32_t passOffset = blurType == BlurType::Standard ? 0 : 2;
    for (int32_t i = 0; i < blurIterations; ++i)
    {
        // Each round widens the step by one: at Low with blurSize 1 the rounds use 0.5, 1.5, 2.5.
        // With zero iterations the loop is skipped and the shrunken picture is used unblurred.
        SetVector(m, kParameter, Vector4(blurSize * widthMod + static_cast<float>(i), 0.0f, threshhold, intensity));
        RenderTexture* rt2 = Temporary(w, h, format, true);
        Graphics::Blit(rt, rt2, m, 2 + passOffset);
        // Released only after the blit has read it; rt then takes over the new texture, so a
        // single temporary is held between passes.
        RenderTexture::ReleaseTemporary(rt);
        rt = rt2;
        rt2 = Temporary(w, h, format, true);
        Graphics::Blit(rt, rt2, m, 3 + passOffset);
        RenderTexture::ReleaseTemporary(rt);
        rt = rt2;
    }
    SetTexture(m, kBloom, rt);
    Graphics::Blit(source, destination, m, 0);
    // Must follow the final blit, which still samples this texture through _Bloom.
    RenderTexture::ReleaseTemporary(rt);
}

namespace
{
const Trellis::ClassRegistrationOf<FastBloom::Resolution> s_FastBloomResolution(kEffectsAssemblyName, "", "FastBloom/Resolution", [](auto& c) {
    c.EnumValue("Low", FastBloom::Resolution::Low);
    c.EnumValue("High", FastBloom::Resolution::High);
});
const Trellis::ClassRegistrationOf<FastBloom::BlurType> s_FastBloomBlurType(kEffectsAssemblyName, "", "FastBloom/BlurType", [](auto& c) {
    c.EnumValue("Standard", FastBloom::BlurType::Standard);
    c.EnumValue("Sgx", FastBloom::BlurType::Sgx);
});
} // namespace

namespace
{
const EffectScript<FastBloom> s_FastBloom("FastBloom", [](auto& c) {
    c.Field("threshhold", &FastBloom::threshhold);
    c.Field("intensity", &FastBloom::intensity);
    c.Field("blurSize", &FastBloom::blurSize);
    c.Field("resolution", &FastBloom::resolution);
    c.Field("blurIterations", &FastBloom::blurIterations);
    c.Field("blurType", &FastBloom::blurType);
    c.Field("fastBloomShader", &FastBloom::fastBloomShader);
});
} // namespace
