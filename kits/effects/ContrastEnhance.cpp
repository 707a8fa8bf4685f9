/*
 * Draws the source through a composite material that also receives a blurred, quarter-size copy of
 * it. The copy is shrunk in two steps, then blurred vertically and horizontally by one shared
 * material. Each temporary is released once its last reader has finished.
 */
#include "kits/effects/ContrastEnhance.h"

#include "scripting-api/Rendering/GraphicsScriptClasses.h"

using namespace VelkoEngine;
using namespace Effects;

namespace
{
const EffectProperty kEnhanceOffsets("offsets");
const EffectProperty kEnhanceBlurred("_MainTexBlurred");
const EffectProperty kEnhanceIntensity("intensity");
const EffectProperty kEnhanceThreshhold("threshhold");
} // namespace

bool ContrastEnhance::CheckResources()
{
    CheckSupport(false);
    contrastCompositeMaterial = CheckShaderAndCreateMaterial(contrastCompositeShader, contrastCompositeMaterial);
    separableBlurMaterial = CheckShaderAndCreateMaterial(separableBlurShader, separableBlurMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

void ContrastEnhance::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!CheckResources() || !Exists(contrastCompositeMaterial) || !Exists(separableBlurMaterial))
    {
        Graphics::Blit(source, destination);
        return;
    }
    // Integer division rounds down, so a width of 1918 gives 479; later steps therefore take the
    // size from the texture when working out offsets.
    const int32_t quarterW = source->width() / 4, quarterH = source->height() / 4;
    RenderTexture* half = RenderTexture::GetTemporary(source->width() / 2, source->height() / 2, 0);
    Graphics::Blit(source, half);
    RenderTexture* quarter = RenderTexture::GetTemporary(quarterW, quarterH, 0);
    Graphics::Blit(half, quarter);
    RenderTexture::ReleaseTemporary(half);
    // The offset is in texture coordinates: a blurSpread of 1 on a 270-row texture moves 1/270,
    // one row. It is set right before its Blit because the same material serves both directions.
    SetVector(separableBlurMaterial, kEnhanceOffsets, Vector4(0.0f, blurSpread / static_cast<float>(quarter->height()), 0.0f, 0.0f));
    RenderTexture* second = RenderTexture::GetTemporary(quarterW, quarterH, 0);
    Graphics::Blit(quarter, second, separableBlurMaterial);
    // Read before the release, as the texture may be handed out again afterwards.
    const float width = static_cast<float>(quarter->width());
    RenderTexture::ReleaseTemporary(quarter);
    SetVector(separableBlurMaterial, kEnhanceOffsets, Vector4(blurSpread / width, 0.0f, 0.0f, 0.0f));
    // The second blur needs a target other than the texture it reads. Releasing quarter first lets
    // the pool supply that same texture again instead of a third one.
    quarter = RenderTexture::GetTemporary(quarterW, quarterH, 0);
    Graphics::Blit(second, quarter, separableBlurMaterial);
    RenderTexture::ReleaseTemporary(second);
    SetTexture(contrastCompositeMaterial, kEnhanceBlurred, quarter);
    SetFloat(contrastCompositeMaterial, kEnhanceIntensity, intensity);
    SetFloat(contrastCompositeMaterial, kEnhanceThreshhold, threshhold);
    Graphics::Blit(source, destination, contrastCompositeMaterial);
    // Released last because the composite pass reads it as the blurred input.
    RenderTexture::ReleaseTemporary(quarter);
}

namespace
{
const EffectScript<ContrastEnhance> s_ContrastEnhance("ContrastEnhance", [](auto& c) {
    c.Field("intensity", &ContrastEnhance::intensity);
    c.Field("threshhold", &ContrastEnhance::threshhold);
    c.Field("blurSpread", &ContrastEnhance::blurSpread);
    c.Field("separableBlurShader", &ContrastEnhance::separableBlurShader);
    c.Field("contrastCompositeShader", &ContrastEnhance::contrastCompositeShader);
});
} // namespace
