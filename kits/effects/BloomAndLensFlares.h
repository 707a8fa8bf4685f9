/*
 * Declares the older bloom effect with its settings and its enums, which stand at the top level
 * instead of inside the class. OnRenderImage has CheckResources build seven private materials from
 * the seven shader settings, then runs the private helpers with them. The flag doHdr is set before
 * the first helper runs, because BrightFilter depends on it.
 */
#pragma once

#include "kits/effects/PostEffectsBase.h"
#include "scripting-api/Math/Color.h"

// Anamorphic and Combined share one path; Combined adds ghosts to its streak.
enum class LensflareStyle34 : int32_t
{
    Ghosting = 0,
    Anamorphic = 1,
    Combined = 2,
};
enum class TweakMode34 : int32_t
{
    Basic = 0,
    Complex = 1,
};
// Converted by number to the enum of the same name inside Bloom, so both must keep equal values.
enum class HDRBloomMode : int32_t
{
    Auto = 0,
    On = 1,
    Off = 2,
};
// The numbers select the pass of screenBlendShader used for the final blend.
enum class BloomScreenBlendMode : int32_t
{
    Screen = 0,
    Add = 1,
};

// The older bloom: one material per step, a bright pass with an alpha mask,
// lens flares by a switch.
struct BloomAndLensFlares : PostEffectsBase
{
    TweakMode34 tweakMode = TweakMode34::Basic;
    BloomScreenBlendMode screenBlendMode = BloomScreenBlendMode::Add;
    HDRBloomMode hdr = HDRBloomMode::Auto;
    float sepBlurSpread = 1.5f;
    // A weight handed to the bright pass; it applies to the bloom, while the ghosts use 0.
    float useSrcAlphaAsMask = 0.5f;
    float bloomIntensity = 1.0f;
    float bloomThreshhold = 0.5f;
    // Raised to 1 by OnRenderImage if lower.
    int32_t bloomBlurIterations = 2;
    // The switch for all flare work. While it is false, the flare settings below have no effect.
    bool lensflares = false;
    int32_t hollywoodFlareBlurIterations = 2;
    LensflareStyle34 lensflareMode = LensflareStyle34::Anamorphic;
    float hollyStretchWidth = 3.5f;
    float lensflareIntensity = 1.0f;
    float lensflareThreshhold = 0.3f;
    VelkoEngine::Color flareColorA = VelkoEngine::Color(0.4f, 0.4f, 0.8f, 0.75f);
    VelkoEngine::Color flareColorB = VelkoEngine::Color(0.4f, 0.8f, 0.8f, 0.75f);
    VelkoEngine::Color flareColorC = VelkoEngine::Color(0.8f, 0.4f, 0.8f, 0.75f);
    VelkoEngine::Color flareColorD = VelkoEngine::Color(0.8f, 0.4f, 0.0f, 0.75f);
    float blurWidth = 1.0f;
    // If set, it is used in place of vignetteShader to darken the flares.
    VelkoEngine::Texture2D* lensFlareVignetteMask = nullptr;
    VelkoEngine::Shader* lensFlareShader = nullptr;
    VelkoEngine::Shader* vignetteShader = nullptr;
    VelkoEngine::Shader* separableBlurShader = nullptr;
    VelkoEngine::Shader* addBrightStuffOneOneShader = nullptr;
    VelkoEngine::Shader* screenBlendShader = nullptr;
    VelkoEngine::Shader* hollywoodFlaresShader = nullptr;
    VelkoEngine::Shader* brightPassFilterShader = nullptr;

    BloomAndLensFlares() { OverrideCheckResources<BloomAndLensFlares>(); }
    bool CheckResources();
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);

private:
    void AddTo(float intensity_, VelkoEngine::RenderTexture* from, VelkoEngine::RenderTexture* to);
    void BlendFlares(VelkoEngine::RenderTexture* from, VelkoEngine::RenderTexture* to);
    void BrightFilter(float thresh, float useAlphaAsMask, VelkoEngine::RenderTexture* from, VelkoEngine::RenderTexture* to);
    void Vignette(float amount, VelkoEngine::RenderTexture* from, VelkoEngine::RenderTexture* to);

    // Chosen anew for each picture from `hdr`, the source and the camera.
    bool doHdr = false;
    // Null until CheckResources has run, then kept from one picture to the next.
    VelkoEngine::Material* lensFlareMaterial = nullptr;
    VelkoEngine::Material* vignetteMaterial = nullptr;
    VelkoEngine::Material* separableBlurMaterial = nullptr;
    VelkoEngine::Material* addBrightStuffBlendOneOneMaterial = nullptr;
    VelkoEngine::Material* screenBlend = nullptr;
    VelkoEngine::Material* hollywoodFlaresMaterial = nullptr;
    VelkoEngine::Material* brightPassFilterMaterial = nullptr;
};
