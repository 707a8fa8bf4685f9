/*
 * Builds the frame in up to three stages: an optional half-size blur, an optional vignette pass
 * that takes the blurred copy, and a final aberration pass that writes the destination.
 * CheckResources prepares the three materials first, and without them the picture is copied
 * unchanged. Intermediate pictures live in temporary render textures that are released before
 * OnRenderImage returns.
 */
#include "kits/effects/Vignetting.h"

#include <algorithm>
#include <cmath>

#include "scripting-api/Math/Mathf.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Transform/Transform.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"

using namespace VelkoEngine;
using namespace Effects;

namespace
{
const EffectProperty kVignetteOffsets("offsets");
const EffectProperty kVignetteIntensity("_Intensity");
const EffectProperty kVignetteBlur("_Blur");
const EffectProperty kVignetteTex("_VignetteTex");
const EffectProperty kChromaticAberration("_ChromaticAberration");
const EffectProperty kAxialAberration("_AxialAberration");
const EffectProperty kBlurDistance("_BlurDistance");
const EffectProperty kLuminance("_Luminance");
} // namespace

bool Vignetting::CheckResources()
{
    CheckSupport(false);
    vignetteMaterial = CheckShaderAndCreateMaterial(vignetteShader, vignetteMaterial);
    separableBlurMaterial = CheckShaderAndCreateMaterial(separableBlurShader, separableBlurMaterial);
    chromAberrationMaterial = CheckShaderAndCreateMaterial(chromAberrationShader, chromAberrationMaterial);
    // isSupported is read only after the support check and all three material requests, so a
    // failure in one of them can still count.
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

void Vignetting::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    // The plain copy keeps the picture flowing when a material is lacking. This return leaves
    // lastLuminance and lastPass at their previous values.
    if (!CheckResources() || !Exists(vignetteMaterial) || !Exists(separableBlurMaterial) || !Exists(chromAberrationMaterial))
    {
        Graphics::Blit(source, destination);
        return;
    }
    const int32_t w = source->width(), h = source->height();
    // With the defaults, blur 0 and intensity 0.375, the vignette pass runs but the blur does not,
    // so color is allocated and half stays null.
    const bool prepass = blur != 0.0f || intensity != 0.0f;
    // The cast avoids integer division: 1920 by 1080 gives about 1.78, where whole numbers would
    // give 1.
    const float aspect = float(w) / (1.0f * float(h));
    const float unit = 1.0f / 512.0f;
    RenderTexture* color = nullptr;
    RenderTexture* half = nullptr;
    if (prepass)
    {
        color = RenderTexture::GetTemporary(w, h, 0, source->format());
        if (blur != 0.0f)
        {
            half = RenderTexture::GetTemporary(w / 2, h / 2, 0, source->format());
            Graphics::Blit(source, half, chromAberrationMaterial, 0);
            // Each round blurs vertically into half2, then horizontally back into a new half. A
            // texture is released as soon as the blit reading it has been issued, so two half-size
            // textures at most are held at once.
            for (int32_t i = 0; i < 2; ++i)
            {
                SetVector(separableBlurMaterial, kVignetteOffsets, Vector4(0.0f, blurSpread * unit, 0.0f, 0.0f));
                RenderTexture* half2 = RenderTexture::GetTemporary(w / 2, h / 2, 0, source->format());
                Graphics::Blit(half, half2, separableBlurMaterial);
                RenderTexture::ReleaseTemporary(half);
                // Dividing by the aspect keeps the blur equally wide in pixels both ways: at
                // spread 0.75 the vertical step is about 0.00146 of the height, and the horizontal
                // one about 0.00082 of the width at 1.78.
                SetVector(separableBlurMaterial, kVignetteOffsets, Vector4(blurSpread * unit / aspect, 0.0f, 0.0f, 0.0f));
                half = RenderTexture::GetTemporary(w / 2, h / 2, 0, source->format());
                Graphics::Blit(half2, half, separableBlurMaterial);
                RenderTexture::ReleaseTemporary(half2);
            }
        }
        SetFloat(vignetteMaterial, kVignetteIntensity, intensity);
        SetFloat(vignetteMaterial, kVignetteBlur, blur);
        SetTexture(vignetteMaterial, kVignetteTex, half);
        Graphics::Blit(source, color, vignetteMaterial, 0);
    }
    SetFloat(chromAberrationMaterial, kChromaticAberration, chromaticAberration);
    SetFloat(chromAberrationMaterial, kAxialAberration, axialAberration);
    SetVector(chromAberrationMaterial, kBlurDistance, Vector4(-blurDistance, blurDistance, 0.0f, 0.0f));
    // The reciprocal turns a dependency of 0.25 into 4. The lower bound keeps a zero or negative
    // setting from dividing by zero or flipping the sign.
    lastLuminance = 1.0f / std::max(Mathf::Epsilon, luminanceDependency);
    SetFloat(chromAberrationMaterial, kLuminance, lastLuminance);
    // Without the prepass this is source itself, so the clamp below is set on the caller's
    // texture.
    RenderTexture* input = prepass ? color : source;
    input->set_wrapMode(TextureWrapMode::Clamp);
    // Pass 0 of this shader is the half-size copy above, so the two modes start at 1.
    lastPass = mode == AberrationMode::Advanced ? 2 : 1;
    Graphics::Blit(input, destination, chromAberrationMaterial, lastPass);
    // Released only after the final blit, which may read color as its input.
    if (color != nullptr)
        RenderTexture::ReleaseTemporary(color);
    if (half != nullptr)
        RenderTexture::ReleaseTemporary(half);
}

namespace
{
const Trellis::ClassRegistrationOf<Vignetting::AberrationMode> s_AberrationMode(kEffectsAssemblyName, "", "Vignetting/AberrationMode", [](auto& c) {
    c.EnumValue("Simple", Vignetting::AberrationMode::Simple);
    c.EnumValue("Advanced", Vignetting::AberrationMode::Advanced);
});
const EffectScript<Vignetting> s_Vignetting("Vignetting", [](auto& c) {
    c.Field("mode", &Vignetting::mode);
    c.Field("intensity", &Vignetting::intensity);
    c.Field("chromaticAberration", &Vignetting::chromaticAberration);
    c.Field("axialAberration", &Vignetting::axialAberration);
    c.Field("blur", &Vignetting::blur);
    c.Field("blurSpread", &Vignetting::blurSpread);
    c.Field("luminanceDependency", &Vignetting::luminanceDependency);
    c.Field("blurDistance", &Vignetting::blurDistance);
    c.Field("vignetteShader", &Vignetting::vignetteShader);
    c.Field("separableBlurShader", &Vignetting::separableBlurShader);
    c.Field("chromAberrationShader", &Vignetting::chromAberrationShader);
});
} // namespace
