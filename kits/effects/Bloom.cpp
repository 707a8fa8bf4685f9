/*
 * Draws bloom and optional lens flares over a camera picture. OnRenderImage shrinks the source to
 * a quarter of its width and height, runs the bright filter, blurs the result in vertical and
 * horizontal passes, adds flares and blends all of it with the source into the destination. The
 * private helpers set values on materials that several steps share, so a value stays in force
 * until the next step sets it again. From the end of the blur loop on, secondQuarterRezColor
 * carries the bloom and quarterRezColor serves as scratch space. The objects at the end register
 * the class and its enums.
 */
#include "kits/effects/Bloom.h"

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
// These four are set on blurAndFlaresMaterial alone. It holds one value for each, so a blit uses
// whatever was set last.
const EffectProperty kBloomOffsets("_Offsets");
const EffectProperty kBloomTintColor("_TintColor");
const EffectProperty kBloomSaturation("_Saturation");
const EffectProperty kBloomStretchWidth("_StretchWidth");

// Makes `target` the render target, clears its colour to black and copies
// `from` into it.
void ClearAndCopy(RenderTexture* from, RenderTexture* target)
{
    Graphics::SetRenderTarget(target);
    GL::Clear(false, true, Color(0.0f, 0.0f, 0.0f, 0.0f));
    Graphics::Blit(from, target);
}

// Leaves `target` bound and wiped to black with alpha 0, so a following blit does not depend on
// what a pooled texture held before.
void ClearTarget(RenderTexture* target)
{
    Graphics::SetRenderTarget(target);
    GL::Clear(false, true, Color(0.0f, 0.0f, 0.0f, 0.0f));
}
} // namespace

// OnRenderImage calls this for each picture. Every material goes into the helper with its shader
// and is replaced by the result, so a later call starts from the material already held.
// isSupported is read last, after the checks that come before it.
bool Bloom::CheckResources()
{
    CheckSupport(false);
    screenBlend = CheckShaderAndCreateMaterial(screenBlendShader, screenBlend);
    lensFlareMaterial = CheckShaderAndCreateMaterial(lensFlareShader, lensFlareMaterial);
    blurAndFlaresMaterial = CheckShaderAndCreateMaterial(blurAndFlaresShader, blurAndFlaresMaterial);
    brightPassFilterMaterial = CheckShaderAndCreateMaterial(brightPassFilterShader, brightPassFilterMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

// Takes a threshold per channel and uses pass 1. The overload below writes the same property for
// pass 0, so each call must set it again before its blit.
void Bloom::BrightFilter(const Color& threshColor, RenderTexture* from, RenderTexture* to)
{
    SetVector(brightPassFilterMaterial, kBloomThreshhold, AsVector(threshColor));
    Graphics::Blit(from, to, brightPassFilterMaterial, 1);
}

void Bloom::BrightFilter(float thresh, RenderTexture* from, RenderTexture* to)
{
    SetVector(brightPassFilterMaterial, kBloomThreshhold, Vector4(thresh, thresh, thresh, thresh));
    Graphics::Blit(from, to, brightPassFilterMaterial, 0);
}

// Applies the mask texture to a flare picture. Without a mask the picture is copied unchanged, and
// nothing at all happens when `from` and `to` are the same texture.
void Bloom::Vignette(RenderTexture* from, RenderTexture* to)
{
    if (Exists(lensFlareVignetteMask))
    {
        // This takes over the colour buffer slot of screenBlend, which the final blend needs for
        // the source picture; OnRenderImage binds the source again after the flares.
        SetTexture(screenBlend, kBloomColorBuffer, lensFlareVignetteMask);
        to->MarkRestoreExpected();
        // When input and output are one texture, the blit gets no source and uses pass 7, because
        // a texture should not be sampled while it is being drawn to. Two separate textures use
        // pass 3.
        Graphics::Blit(from == to ? nullptr : from, to, screenBlend, from == to ? 7 : 3);
    }
    else if (from != to)
        ClearAndCopy(from, to);
}

void Bloom::BlendFlares(RenderTexture* from, RenderTexture* to)
{
    const Color colors[4] = {flareColorA, flareColorB, flareColorC, flareColorD};
    SetFlareColors(lensFlareMaterial, colors, lensflareIntensity);
    // The flares are drawn onto a texture that already holds a picture, so its contents are
    // declared as wanted rather than discarded.
    to->MarkRestoreExpected();
    Graphics::Blit(from, to, lensFlareMaterial);
}

// Draws `from` onto the existing contents of `to`, scaled by `intensity_`. It overwrites the
// intensity on screenBlend, which the final blend also reads.
void Bloom::AddTo(float intensity_, RenderTexture* from, RenderTexture* to)
{
    SetFloat(screenBlend, kBloomIntensity, intensity_);
    to->MarkRestoreExpected();
    Graphics::Blit(from, to, screenBlend, 9);
}

void Bloom::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    // CheckResources reports just the support flag, so each material is tested as well. If one is
    // absent the source is still copied, since the destination would otherwise receive no picture.
    if (!CheckResources() || !Exists(screenBlend) || !Exists(lensFlareMaterial) || !Exists(blurAndFlaresMaterial) ||
        !Exists(brightPassFilterMaterial))
    {
        Graphics::Blit(source, destination);
        return;
    }
    doHdr = BloomHdr(hdr, source, OwnCamera(), supportHDRTextures);
    // The enum value is itself the pass number: Screen gives 0 and Add gives 1. With HDR on, pass
    // 1 is used whatever the setting says.
    const int32_t blendPass = doHdr ? 1 : static_cast<int32_t>(screenBlendMode);
    // Half-float channels keep values above 1 through the blurs, where the default format may cut
    // them off.
    const RenderTextureFormat format = doHdr ? RenderTextureFormat::ARGBHalf : RenderTextureFormat::Default;
    // Integer division drops the remainder: 1920 x 1080 gives 960 x 540 and 480 x 270, while a
    // width of 1023 gives 511 and 255.
    const int32_t halfW = source->width() / 2, halfH = source->height() / 2;
    const int32_t quarterW = source->width() / 4, quarterH = source->height() / 4;
    const float widthOverHeight = static_cast<float>(source->width()) / static_cast<float>(source->height());
    const bool high = quality == BloomQuality::High;

    RenderTexture* quarterRezColor = Temporary(quarterW, quarterH, format);
    RenderTexture* halfRezColorDown = Temporary(halfW, halfH, format);
    // High quality filters each reduction through screenBlend and needs one more quarter-size
    // texture. The cheap path goes from source to half size with a plain blit.
    if (high)
    {
        Graphics::Blit(source, halfRezColorDown, screenBlend, 2);
        RenderTexture* rtDown4 = Temporary(quarterW, quarterH, format);
        Graphics::Blit(halfRezColorDown, rtDown4, screenBlend, 2);
        Graphics::Blit(rtDown4, quarterRezColor, screenBlend, 6);
        RenderTexture::ReleaseTemporary(rtDown4);
    }
    else
    {
        Graphics::Blit(source, halfRezColorDown);
        Graphics::Blit(halfRezColorDown, quarterRezColor, screenBlend, 6);
    }
    RenderTexture::ReleaseTemporary(halfRezColorDown);

    RenderTexture* secondQuarterRezColor = Temporary(quarterW, quarterH, format);
    // With the defaults, 0.5 times white gives a threshold of 0.5 in all four channels.
    BrightFilter(Color(bloomThreshhold * bloomThreshholdColor.r, bloomThreshhold * bloomThreshholdColor.g, bloomThreshhold * bloomThreshholdColor.b,
                       bloomThreshhold * bloomThreshholdColor.a),
                 quarterRezColor, secondQuarterRezColor);

    // The clamp writes back to the public field. At least one pass is needed: with none at high
    // quality, quarterRezColor would still hold the shrunken picture and be taken for bloom.
    bloomBlurIterations = std::clamp(bloomBlurIterations, 1, 10);
    for (int32_t iter = 0; iter < bloomBlurIterations; ++iter)
    {
        // Each round blurs wider than the last. With the default spread of 2.5, round 0 uses 2.5
        // and round 1 uses 1.25 * 2.5 = 3.125.
        const float spread = (1.0f + static_cast<float>(iter) * 0.25f) * sepBlurSpread;
        RenderTexture* blur4 = Temporary(quarterW, quarterH, format);
        SetVector(blurAndFlaresMaterial, kBloomOffsets, Vector4(0.0f, spread * kBloomBaseUnit, 0.0f, 0.0f));
        Graphics::Blit(secondQuarterRezColor, blur4, blurAndFlaresMaterial, 4);
        // The input is given back as soon as it has been read, and the variable moves to the new
        // texture. So one texture is held between passes and the releases at the end stay
        // balanced.
        RenderTexture::ReleaseTemporary(secondQuarterRezColor);
        secondQuarterRezColor = blur4;
        blur4 = Temporary(quarterW, quarterH, format);
        // Dividing by the aspect ratio keeps the blur equally wide on screen in both directions:
        // at 1920 x 1080, 2.5 / 1.778 is about 1.41.
        SetVector(blurAndFlaresMaterial, kBloomOffsets, Vector4((spread / widthOverHeight) * kBloomBaseUnit, 0.0f, 0.0f, 0.0f));
        Graphics::Blit(secondQuarterRezColor, blur4, blurAndFlaresMaterial, 4);
        RenderTexture::ReleaseTemporary(secondQuarterRezColor);
        secondQuarterRezColor = blur4;
        if (!high)
            continue;
        // High quality gathers the rounds in quarterRezColor. The first replaces the shrunken
        // picture there, and later ones are combined with what is already present through pass 10,
        // so the contents must survive.
        if (iter == 0)
            ClearAndCopy(secondQuarterRezColor, quarterRezColor);
        else
        {
            quarterRezColor->MarkRestoreExpected();
            Graphics::Blit(secondQuarterRezColor, quarterRezColor, screenBlend, 10);
        }
    }
    // Brings the gathered result back into secondQuarterRezColor, where the cheap path already has
    // its last blur. The steps below can then treat both qualities alike and overwrite
    // quarterRezColor.
    if (high)
    {
        ClearTarget(secondQuarterRezColor);
        Graphics::Blit(quarterRezColor, secondQuarterRezColor, screenBlend, 6);
    }

    // The intensity doubles as the switch for flares; its default of 0 skips the whole block.
    if (lensflareIntensity > Mathf::Epsilon)
    {
        RenderTexture* rtFlares4 = Temporary(quarterW, quarterH, format);
        if (lensflareMode == LensFlareStyle::Ghosting)
        {
            BrightFilter(lensflareThreshhold, secondQuarterRezColor, rtFlares4);
            if (high)
            {
                // Softens the ghosts by 1.5 texels, first vertically and then horizontally. At 480
                // x 270 the offsets are 1.5 / 270 = 0.0056 and 1.5 / 480 = 0.0031. The result ends
                // in rtFlares4 again.
                SetVector(blurAndFlaresMaterial, kBloomOffsets, Vector4(0.0f, 1.5f / static_cast<float>(quarterRezColor->height()), 0.0f, 0.0f));
                ClearTarget(quarterRezColor);
                Graphics::Blit(rtFlares4, quarterRezColor, blurAndFlaresMaterial, 4);
                SetVector(blurAndFlaresMaterial, kBloomOffsets, Vector4(1.5f / static_cast<float>(quarterRezColor->width()), 0.0f, 0.0f, 0.0f));
                ClearTarget(rtFlares4);
                Graphics::Blit(quarterRezColor, rtFlares4, blurAndFlaresMaterial, 4);
            }
            Vignette(rtFlares4, rtFlares4);
            BlendFlares(rtFlares4, secondQuarterRezColor);
        }
        else
        {
            // The angle is in radians and gives a unit direction: 0 is (1, 0), a horizontal
            // streak. Passes 2 and 3 run with this plain direction, before it is scaled for the
            // stretching.
            const float x = std::cos(flareRotation), y = std::sin(flareRotation);
            SetVector(blurAndFlaresMaterial, kBloomOffsets, Vector4(x, y, 0.0f, 0.0f));
            SetVector(blurAndFlaresMaterial, kBloomThreshhold, Vector4(lensflareThreshhold, 1.0f, 0.0f, 0.0f));
            SetVector(blurAndFlaresMaterial, kBloomTintColor, AsVector(flareColorA, flareColorA.a * lensflareIntensity));
            SetFloat(blurAndFlaresMaterial, kBloomSaturation, lensFlareSaturation);
            // The flare texture was just taken: it starts from the blurred
            // bloom, as the threshold pass expects.
            Graphics::Blit(secondQuarterRezColor, rtFlares4);
            // The old contents are about to be replaced, so they need not be kept. From here the
            // two textures swap roles at each blit, and each is discarded just before it is
            // written.
            quarterRezColor->DiscardContents();
            Graphics::Blit(rtFlares4, quarterRezColor, blurAndFlaresMaterial, 2);
            const float stretch = (hollyStretchWidth / widthOverHeight) * kBloomBaseUnit;
            rtFlares4->DiscardContents();
            Graphics::Blit(quarterRezColor, rtFlares4, blurAndFlaresMaterial, 3);
            SetVector(blurAndFlaresMaterial, kBloomOffsets, Vector4(x * stretch, y * stretch, 0.0f, 0.0f));
            SetFloat(blurAndFlaresMaterial, kBloomStretchWidth, hollyStretchWidth);
            quarterRezColor->DiscardContents();
            Graphics::Blit(rtFlares4, quarterRezColor, blurAndFlaresMaterial, 1);
            // Three stretch passes double the width each time: 2.5, 5 and 10 with the default.
            // They end in quarterRezColor.
            SetFloat(blurAndFlaresMaterial, kBloomStretchWidth, hollyStretchWidth * 2.0f);
            rtFlares4->DiscardContents();
            Graphics::Blit(quarterRezColor, rtFlares4, blurAndFlaresMaterial, 1);
            SetFloat(blurAndFlaresMaterial, kBloomStretchWidth, hollyStretchWidth * 4.0f);
            quarterRezColor->DiscardContents();
            Graphics::Blit(rtFlares4, quarterRezColor, blurAndFlaresMaterial, 1);
            // Each round goes to rtFlares4 and back, so the streak is in quarterRezColor after any
            // number of rounds, including none.
            for (int32_t iter = 0; iter < hollywoodFlareBlurIterations; ++iter)
            {
                const float s = (hollyStretchWidth * 2.0f / widthOverHeight) * kBloomBaseUnit;
                SetVector(blurAndFlaresMaterial, kBloomOffsets, Vector4(x * s, y * s, 0.0f, 0.0f));
                rtFlares4->DiscardContents();
                Graphics::Blit(quarterRezColor, rtFlares4, blurAndFlaresMaterial, 4);
                SetVector(blurAndFlaresMaterial, kBloomOffsets, Vector4(x * s, y * s, 0.0f, 0.0f));
                quarterRezColor->DiscardContents();
                Graphics::Blit(rtFlares4, quarterRezColor, blurAndFlaresMaterial, 4);
            }
            // Combined also draws ghosts, made from the finished streak and not from the bloom,
            // and lays them over it.
            if (lensflareMode == LensFlareStyle::Combined)
            {
                Vignette(quarterRezColor, rtFlares4);
                BlendFlares(rtFlares4, quarterRezColor);
            }
            AddTo(1.0f, quarterRezColor, secondQuarterRezColor);
        }
        RenderTexture::ReleaseTemporary(rtFlares4);
    }

    // Must come after the flares, because AddTo and Vignette change both of these values on the
    // same material.
    SetFloat(screenBlend, kBloomIntensity, bloomIntensity);
    SetTexture(screenBlend, kBloomColorBuffer, source);
    if (high)
    {
        // High quality enlarges in two steps, through half size, before the blend.
        RenderTexture* halfRezColorUp = Temporary(halfW, halfH, format);
        Graphics::Blit(secondQuarterRezColor, halfRezColorUp);
        Graphics::Blit(halfRezColorUp, destination, screenBlend, blendPass);
        RenderTexture::ReleaseTemporary(halfRezColorUp);
    }
    else
        Graphics::Blit(secondQuarterRezColor, destination, screenBlend, blendPass);
    RenderTexture::ReleaseTemporary(quarterRezColor);
    RenderTexture::ReleaseTemporary(secondQuarterRezColor);
}

namespace
{
// Objects in one file are built from top to bottom, so the enums are registered before the script
// whose fields use them.
const Trellis::ClassRegistrationOf<Bloom::LensFlareStyle> s_BloomLensFlareStyle(kEffectsAssemblyName, "", "Bloom/LensFlareStyle", [](auto& c) {
    c.EnumValue("Ghosting", Bloom::LensFlareStyle::Ghosting);
    c.EnumValue("Anamorphic", Bloom::LensFlareStyle::Anamorphic);
    c.EnumValue("Combined", Bloom::LensFlareStyle::Combined);
});
const Trellis::ClassRegistrationOf<Bloom::TweakMode> s_BloomTweakMode(kEffectsAssemblyName, "", "Bloom/TweakMode", [](auto& c) {
    c.EnumValue("Basic", Bloom::TweakMode::Basic);
    c.EnumValue("Complex", Bloom::TweakMode::Complex);
});
const Trellis::ClassRegistrationOf<Bloom::HDRBloomMode> s_BloomHDRBloomMode(kEffectsAssemblyName, "", "Bloom/HDRBloomMode", [](auto& c) {
    c.EnumValue("Auto", Bloom::HDRBloomMode::Auto);
    c.EnumValue("On", Bloom::HDRBloomMode::On);
    c.EnumValue("Off", Bloom::HDRBloomMode::Off);
});
const Trellis::ClassRegistrationOf<Bloom::BloomScreenBlendMode> s_BloomScreenBlendMode(kEffectsAssemblyName, "", "Bloom/BloomScreenBlendMode", [](auto& c) {
    c.EnumValue("Screen", Bloom::BloomScreenBlendMode::Screen);
    c.EnumValue("Add", Bloom::BloomScreenBlendMode::Add);
});
const Trellis::ClassRegistrationOf<Bloom::BloomQuality> s_BloomQuality(kEffectsAssemblyName, "", "Bloom/BloomQuality", [](auto& c) {
    c.EnumValue("Cheap", Bloom::BloomQuality::Cheap);
    c.EnumValue("High", Bloom::BloomQuality::High);
});
// The strings are independent of the C++ names: renaming a member leaves its registered name as it
// was. Materials and doHdr are working state and are not registered.
const EffectScript<Bloom> s_Bloom("Bloom", [](auto& c) {
    c.Field("tweakMode", &Bloom::tweakMode);
    c.Field("screenBlendMode", &Bloom::screenBlendMode);
    c.Field("hdr", &Bloom::hdr);
    c.Field("sepBlurSpread", &Bloom::sepBlurSpread);
    c.Field("quality", &Bloom::quality);
    c.Field("bloomIntensity", &Bloom::bloomIntensity);
    c.Field("bloomThreshhold", &Bloom::bloomThreshhold);
    c.Field("bloomThreshholdColor", &Bloom::bloomThreshholdColor);
    c.Field("bloomBlurIterations", &Bloom::bloomBlurIterations);
    c.Field("hollywoodFlareBlurIterations", &Bloom::hollywoodFlareBlurIterations);
    c.Field("flareRotation", &Bloom::flareRotation);
    c.Field("lensflareMode", &Bloom::lensflareMode);
    c.Field("hollyStretchWidth", &Bloom::hollyStretchWidth);
    c.Field("lensflareIntensity", &Bloom::lensflareIntensity);
    c.Field("lensflareThreshhold", &Bloom::lensflareThreshhold);
    c.Field("lensFlareSaturation", &Bloom::lensFlareSaturation);
    c.Field("flareColorA", &Bloom::flareColorA);
    c.Field("flareColorB", &Bloom::flareColorB);
    c.Field("flareColorC", &Bloom::flareColorC);
    c.Field("flareColorD", &Bloom::flareColorD);
    c.Field("blurWidth", &Bloom::blurWidth);
    c.Field("lensFlareVignetteMask", &Bloom::lensFlareVignetteMask);
    c.Field("lensFlareShader", &Bloom::lensFlareShader);
    c.Field("screenBlendShader", &Bloom::screenBlendShader);
    c.Field("blurAndFlaresShader", &Bloom::blurAndFlaresShader);
    c.Field("brightPassFilterShader", &Bloom::brightPassFilterShader);
});
} // namespace
