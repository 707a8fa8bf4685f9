/*
 * Draws an older form of bloom, with lens flares that have their own switch. OnRenderImage halves
 * the source twice, runs the bright filter, blurs the result, adds flares if asked and blends it
 * with the source into the destination. Three quarter-size textures are taken once and passed back
 * and forth: each is discarded after it has been read and must be written before it is read again.
 * The final blend reads quarterRezColor, so the bloom has to be there when the flare steps are
 * over. The HDR decision and several shader properties are shared with the newer bloom.
 */
#include "kits/effects/BloomAndLensFlares.h"

#include <algorithm>
#include <cmath>

#include "kits/effects/BloomSupport.h"
#include "scripting-api/Math/Mathf.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"

using namespace VelkoEngine;
using namespace Effects;

namespace
{
// Unlike the properties declared in Bloom.cpp, these have no leading underscore; the strings must
// match the shaders exactly. The offsets property is used on two materials, and each keeps its own
// value.
const EffectProperty kOldThreshhold("threshhold");
const EffectProperty kOldUseSrcAlphaAsMask("useSrcAlphaAsMask");
const EffectProperty kOldVignetteIntensity("vignetteIntensity");
const EffectProperty kOldOffsets("offsets");
const EffectProperty kOldTintColor("tintColor");
const EffectProperty kOldStretchWidth("stretchWidth");
} // namespace

// Called at the start of every OnRenderImage. Existing materials are passed in along with their
// shaders, and the support flag is read after all seven have been handled.
bool BloomAndLensFlares::CheckResources()
{
    CheckSupport(false);
    screenBlend = CheckShaderAndCreateMaterial(screenBlendShader, screenBlend);
    lensFlareMaterial = CheckShaderAndCreateMaterial(lensFlareShader, lensFlareMaterial);
    vignetteMaterial = CheckShaderAndCreateMaterial(vignetteShader, vignetteMaterial);
    separableBlurMaterial = CheckShaderAndCreateMaterial(separableBlurShader, separableBlurMaterial);
    addBrightStuffBlendOneOneMaterial = CheckShaderAndCreateMaterial(addBrightStuffOneOneShader, addBrightStuffBlendOneOneMaterial);
    hollywoodFlaresMaterial = CheckShaderAndCreateMaterial(hollywoodFlaresShader, hollywoodFlaresMaterial);
    brightPassFilterMaterial = CheckShaderAndCreateMaterial(brightPassFilterShader, brightPassFilterMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

void BloomAndLensFlares::BrightFilter(float thresh, float useAlphaAsMask, RenderTexture* from, RenderTexture* to)
{
    // The second number scales the range from the threshold up to 1 back to a full range of 1: a
    // threshold of 0.5 gives 1 / 0.5 = 2. HDR colours do not end at 1, so there the factor stays
    // 1.
    SetVector(brightPassFilterMaterial, kOldThreshhold, Vector4(thresh, doHdr ? 1.0f : 1.0f / (1.0f - thresh), 0.0f, 0.0f));
    SetFloat(brightPassFilterMaterial, kOldUseSrcAlphaAsMask, useAlphaAsMask);
    Graphics::Blit(from, to, brightPassFilterMaterial);
}

// Darkens a flare picture either with the mask texture or, without one, with the vignette shader.
// `amount` has an effect in the second case alone.
void BloomAndLensFlares::Vignette(float amount, RenderTexture* from, RenderTexture* to)
{
    if (Exists(lensFlareVignetteMask))
    {
        // Replaces the colour buffer on screenBlend; the source must be bound there again before
        // the final blend.
        SetTexture(screenBlend, kBloomColorBuffer, lensFlareVignetteMask);
        Graphics::Blit(from, to, screenBlend, 3);
    }
    else
    {
        SetFloat(vignetteMaterial, kOldVignetteIntensity, amount);
        Graphics::Blit(from, to, vignetteMaterial);
    }
}

void BloomAndLensFlares::BlendFlares(RenderTexture* from, RenderTexture* to)
{
    const Color colors[4] = {flareColorA, flareColorB, flareColorC, flareColorD};
    SetFlareColors(lensFlareMaterial, colors, lensflareIntensity);
    Graphics::Blit(from, to, lensFlareMaterial);
}

// Has a material of its own, so unlike in the newer bloom it leaves the intensity on screenBlend
// alone.
void BloomAndLensFlares::AddTo(float intensity_, RenderTexture* from, RenderTexture* to)
{
    SetFloat(addBrightStuffBlendOneOneMaterial, kBloomIntensity, intensity_);
    Graphics::Blit(from, to, addBrightStuffBlendOneOneMaterial);
}

void BloomAndLensFlares::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    // All seven materials are needed even with flares off. If one is absent, the picture passes
    // through unchanged.
    if (!CheckResources() || !Exists(screenBlend) || !Exists(lensFlareMaterial) || !Exists(vignetteMaterial) || !Exists(separableBlurMaterial) ||
        !Exists(addBrightStuffBlendOneOneMaterial) || !Exists(hollywoodFlaresMaterial) || !Exists(brightPassFilterMaterial))
    {
        Graphics::Blit(source, destination);
        return;
    }
    // The cast works because both enums give Auto, On and Off the values 0, 1 and 2. Changing one
    // of them means changing the other.
    doHdr = BloomHdr(static_cast<Bloom::HDRBloomMode>(hdr), source, OwnCamera(), supportHDRTextures);
    // Screen and Add are pass numbers 0 and 1 of screenBlend; HDR forces pass 1.
    const int32_t blendPass = doHdr ? 1 : static_cast<int32_t>(screenBlendMode);
    const RenderTextureFormat format = doHdr ? RenderTextureFormat::ARGBHalf : RenderTextureFormat::Default;
    const int32_t quarterW = source->width() / 4, quarterH = source->height() / 4;
    const float widthOverHeight = static_cast<float>(source->width()) / static_cast<float>(source->height());

    // Sizes are rounded down: a source of 1920 x 1080 gives 960 x 540 here and 480 x 270 for the
    // other three.
    RenderTexture* halfRezColor = Temporary(source->width() / 2, source->height() / 2, format);
    RenderTexture* quarterRezColor = Temporary(quarterW, quarterH, format);
    RenderTexture* secondQuarterRezColor = Temporary(quarterW, quarterH, format);
    RenderTexture* thirdQuarterRezColor = Temporary(quarterW, quarterH, format);
    Graphics::Blit(source, halfRezColor, screenBlend, 2);
    Graphics::Blit(halfRezColor, quarterRezColor, screenBlend, 2);
    RenderTexture::ReleaseTemporary(halfRezColor);
    BrightFilter(bloomThreshhold, useSrcAlphaAsMask, quarterRezColor, secondQuarterRezColor);
    // From here the picture is held by secondQuarterRezColor alone, and quarterRezColor is free to
    // receive the blur.
    quarterRezColor->DiscardContents();

    // One round is the least that works, as it is the blur that fills quarterRezColor again. The
    // raised number is stored in the public field, and there is no upper limit.
    if (bloomBlurIterations < 1)
        bloomBlurIterations = 1;
    for (int32_t iter = 0; iter < bloomBlurIterations; ++iter)
    {
        // Grows by half the base spread each round: 1.5, then 2.25, then 3 with the default.
        const float spread = (1.0f + static_cast<float>(iter) * 0.5f) * sepBlurSpread;
        SetVector(separableBlurMaterial, kOldOffsets, Vector4(0.0f, spread * kBloomBaseUnit, 0.0f, 0.0f));
        // The first round reads the bright filter's output and later ones read the result of the
        // round before. Every round ends in quarterRezColor.
        RenderTexture* from = iter == 0 ? secondQuarterRezColor : quarterRezColor;
        Graphics::Blit(from, thirdQuarterRezColor, separableBlurMaterial);
        from->DiscardContents();
        // The horizontal step is divided by the aspect ratio so that the blur looks as wide as it
        // is high. At 16:9 a spread of 1.5 becomes about 0.84.
        SetVector(separableBlurMaterial, kOldOffsets, Vector4((spread / widthOverHeight) * kBloomBaseUnit, 0.0f, 0.0f, 0.0f));
        Graphics::Blit(thirdQuarterRezColor, quarterRezColor, separableBlurMaterial);
        thirdQuarterRezColor->DiscardContents();
    }

    if (lensflares)
    {
        if (lensflareMode == LensflareStyle34::Ghosting)
        {
            BrightFilter(lensflareThreshhold, 0.0f, quarterRezColor, thirdQuarterRezColor);
            quarterRezColor->DiscardContents();
            // The amount of 0.975 counts just when no mask texture is set.
            Vignette(0.975f, thirdQuarterRezColor, secondQuarterRezColor);
            thirdQuarterRezColor->DiscardContents();
            BlendFlares(secondQuarterRezColor, quarterRezColor);
            secondQuarterRezColor->DiscardContents();
        }
        else
        {
            // Packs the threshold with its scale: 0.3 gives 0.3 and 1 / 0.7, about 1.43. Unlike in
            // BrightFilter, the scale is the same with HDR on.
            SetVector(hollywoodFlaresMaterial, kBloomThreshhold, Vector4(lensflareThreshhold, 1.0f / (1.0f - lensflareThreshhold), 0.0f, 0.0f));
            // The tint's alpha carries the strength: 0.75 times the default intensity of 1 gives
            // 0.75.
            SetVector(hollywoodFlaresMaterial, kOldTintColor, AsVector(flareColorA, flareColorA.a * lensflareIntensity));
            // The third texture was discarded after the blur: it starts from
            // the blurred bloom, as the threshold pass expects.
            Graphics::Blit(quarterRezColor, thirdQuarterRezColor);
            // The streak now moves between the second and third textures, while quarterRezColor
            // keeps the blurred bloom untouched for the final addition.
            Graphics::Blit(thirdQuarterRezColor, secondQuarterRezColor, hollywoodFlaresMaterial, 2);
            thirdQuarterRezColor->DiscardContents();
            Graphics::Blit(secondQuarterRezColor, thirdQuarterRezColor, hollywoodFlaresMaterial, 3);
            secondQuarterRezColor->DiscardContents();
            // Only the x offset is set, so the streaks are horizontal; this effect has no rotation
            // setting.
            SetVector(hollywoodFlaresMaterial, kOldOffsets, Vector4((sepBlurSpread / widthOverHeight) * kBloomBaseUnit, 0.0f, 0.0f, 0.0f));
            SetFloat(hollywoodFlaresMaterial, kOldStretchWidth, hollyStretchWidth);
            Graphics::Blit(thirdQuarterRezColor, secondQuarterRezColor, hollywoodFlaresMaterial, 1);
            thirdQuarterRezColor->DiscardContents();
            // The stretch width doubles from pass to pass: 3.5, 7 and 14 with the default. The
            // last pass leaves the streak in secondQuarterRezColor.
            SetFloat(hollywoodFlaresMaterial, kOldStretchWidth, hollyStretchWidth * 2.0f);
            Graphics::Blit(secondQuarterRezColor, thirdQuarterRezColor, hollywoodFlaresMaterial, 1);
            secondQuarterRezColor->DiscardContents();
            SetFloat(hollywoodFlaresMaterial, kOldStretchWidth, hollyStretchWidth * 4.0f);
            Graphics::Blit(thirdQuarterRezColor, secondQuarterRezColor, hollywoodFlaresMaterial, 1);
            thirdQuarterRezColor->DiscardContents();
            // A round is one trip to the third texture and back, so the result stays in
            // secondQuarterRezColor for any count. Zero or less skips the smoothing.
            for (int32_t iter = 0; iter < hollywoodFlareBlurIterations; ++iter)
            {
                // With the default width at 16:9 this is 3.5 * 2 / 1.778, about 3.94 base units.
                const Vector4 offsets((hollyStretchWidth * 2.0f / widthOverHeight) * kBloomBaseUnit, 0.0f, 0.0f, 0.0f);
                SetVector(separableBlurMaterial, kOldOffsets, offsets);
                Graphics::Blit(secondQuarterRezColor, thirdQuarterRezColor, separableBlurMaterial);
                secondQuarterRezColor->DiscardContents();
                SetVector(separableBlurMaterial, kOldOffsets, offsets);
                Graphics::Blit(thirdQuarterRezColor, secondQuarterRezColor, separableBlurMaterial);
                thirdQuarterRezColor->DiscardContents();
            }
            if (lensflareMode == LensflareStyle34::Combined)
            {
                Vignette(1.0f, secondQuarterRezColor, thirdQuarterRezColor);
                secondQuarterRezColor->DiscardContents();
                BlendFlares(thirdQuarterRezColor, secondQuarterRezColor);
                thirdQuarterRezColor->DiscardContents();
            }
            // The streak already has its tint and intensity, so it is added at full strength onto
            // the bloom.
            AddTo(1.0f, secondQuarterRezColor, quarterRezColor);
            secondQuarterRezColor->DiscardContents();
        }
    }

    SetFloat(screenBlend, kBloomIntensity, bloomIntensity);
    // Vignette may have left the mask in this slot, so the source is bound after the flare steps
    // and not before them.
    SetTexture(screenBlend, kBloomColorBuffer, source);
    Graphics::Blit(quarterRezColor, destination, screenBlend, blendPass);
    // The three textures keep their variables throughout, so one release each is enough, with
    // flares on or off.
    RenderTexture::ReleaseTemporary(quarterRezColor);
    RenderTexture::ReleaseTemporary(secondQuarterRezColor);
    RenderTexture::ReleaseTemporary(thirdQuarterRezColor);
}

namespace
{
// The enums come before the script in this file and are therefore registered first.
const Trellis::ClassRegistrationOf<LensflareStyle34> s_LensflareStyle34(kEffectsAssemblyName, "", "LensflareStyle34", [](auto& c) {
    c.EnumValue("Ghosting", LensflareStyle34::Ghosting);
    c.EnumValue("Anamorphic", LensflareStyle34::Anamorphic);
    c.EnumValue("Combined", LensflareStyle34::Combined);
});
const Trellis::ClassRegistrationOf<TweakMode34> s_TweakMode34(kEffectsAssemblyName, "", "TweakMode34", [](auto& c) {
    c.EnumValue("Basic", TweakMode34::Basic);
    c.EnumValue("Complex", TweakMode34::Complex);
});
// A top-level name, separate from the nested "Bloom/HDRBloomMode" that Bloom.cpp registers.
const Trellis::ClassRegistrationOf<HDRBloomMode> s_HDRBloomMode(kEffectsAssemblyName, "", "HDRBloomMode", [](auto& c) {
    c.EnumValue("Auto", HDRBloomMode::Auto);
    c.EnumValue("On", HDRBloomMode::On);
    c.EnumValue("Off", HDRBloomMode::Off);
});
const Trellis::ClassRegistrationOf<BloomScreenBlendMode> s_BloomScreenBlendModeTop(kEffectsAssemblyName, "", "BloomScreenBlendMode", [](auto& c) {
    c.EnumValue("Screen", BloomScreenBlendMode::Screen);
    c.EnumValue("Add", BloomScreenBlendMode::Add);
});
// Lists the public settings. A setting added to the struct needs a line here to be registered too.
const EffectScript<BloomAndLensFlares> s_BloomAndLensFlares("BloomAndLensFlares", [](auto& c) {
    c.Field("tweakMode", &BloomAndLensFlares::tweakMode);
    c.Field("screenBlendMode", &BloomAndLensFlares::screenBlendMode);
    c.Field("hdr", &BloomAndLensFlares::hdr);
    c.Field("sepBlurSpread", &BloomAndLensFlares::sepBlurSpread);
    c.Field("useSrcAlphaAsMask", &BloomAndLensFlares::useSrcAlphaAsMask);
    c.Field("bloomIntensity", &BloomAndLensFlares::bloomIntensity);
    c.Field("bloomThreshhold", &BloomAndLensFlares::bloomThreshhold);
    c.Field("bloomBlurIterations", &BloomAndLensFlares::bloomBlurIterations);
    c.Field("lensflares", &BloomAndLensFlares::lensflares);
    c.Field("hollywoodFlareBlurIterations", &BloomAndLensFlares::hollywoodFlareBlurIterations);
    c.Field("lensflareMode", &BloomAndLensFlares::lensflareMode);
    c.Field("hollyStretchWidth", &BloomAndLensFlares::hollyStretchWidth);
    c.Field("lensflareIntensity", &BloomAndLensFlares::lensflareIntensity);
    c.Field("lensflareThreshhold", &BloomAndLensFlares::lensflareThreshhold);
    c.Field("flareColorA", &BloomAndLensFlares::flareColorA);
    c.Field("flareColorB", &BloomAndLensFlares::flareColorB);
    c.Field("flareColorC", &BloomAndLensFlares::flareColorC);
    c.Field("flareColorD", &BloomAndLensFlares::flareColorD);
    c.Field("blurWidth", &BloomAndLensFlares::blurWidth);
    c.Field("lensFlareVignetteMask", &BloomAndLensFlares::lensFlareVignetteMask);
    c.Field("lensFlareShader", &BloomAndLensFlares::lensFlareShader);
    c.Field("vignetteShader", &BloomAndLensFlares::vignetteShader);
    c.Field("separableBlurShader", &BloomAndLensFlares::separableBlurShader);
    c.Field("addBrightStuffOneOneShader", &BloomAndLensFlares::addBrightStuffOneOneShader);
    c.Field("screenBlendShader", &BloomAndLensFlares::screenBlendShader);
    c.Field("hollywoodFlaresShader", &BloomAndLensFlares::hollywoodFlaresShader);
    c.Field("brightPassFilterShader", &BloomAndLensFlares::brightPassFilterShader);
});
} // namespace
