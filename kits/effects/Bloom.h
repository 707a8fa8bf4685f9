/*
 * Declares the bloom effect with its settings, its nested enums and the state it keeps between
 * pictures. OnRenderImage first calls CheckResources, which turns the four shader settings into
 * the four private materials, and then runs the private helpers on temporary textures. Those
 * helpers rely on the materials being present, so they are meant to be called from there alone.
 */
#pragma once

#include "kits/effects/PostEffectsBase.h"
#include "scripting-api/Math/Color.h"

// The full bloom: a colour threshold, separable blurs at a quarter of the
// size (their maximum at high quality), optional ghosts or anamorphic lens
// flares, composed by screen or add, in half-float buffers when asked.
struct Bloom : PostEffectsBase
{
    // Ghosting takes one path through the flare code and the other two share the second; Combined
    // adds ghosts to the streak.
    enum class LensFlareStyle : int32_t
    {
        Ghosting = 0,
        Anamorphic = 1,
        Combined = 2,
    };
    enum class TweakMode : int32_t
    {
        Basic = 0,
        Complex = 1,
    };
    enum class HDRBloomMode : int32_t
    {
        Auto = 0,
        On = 1,
        Off = 2,
    };
    // The value is used directly as a pass number of screenBlendShader, so the numbers must agree
    // with the order of its passes.
    enum class BloomScreenBlendMode : int32_t
    {
        Screen = 0,
        Add = 1,
    };
    enum class BloomQuality : int32_t
    {
        Cheap = 0,
        High = 1,
    };

    TweakMode tweakMode = TweakMode::Basic;
    BloomScreenBlendMode screenBlendMode = BloomScreenBlendMode::Add;
    HDRBloomMode hdr = HDRBloomMode::Auto;
    float sepBlurSpread = 2.5f;
    BloomQuality quality = BloomQuality::High;
    float bloomIntensity = 0.5f;
    float bloomThreshhold = 0.5f;
    VelkoEngine::Color bloomThreshholdColor = VelkoEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    // OnRenderImage clamps this to 1 to 10 and stores the clamped number here.
    int32_t bloomBlurIterations = 2;
    int32_t hollywoodFlareBlurIterations = 2;
    // In radians; used by the streak styles, not by Ghosting.
    float flareRotation = 0.0f;
    LensFlareStyle lensflareMode = LensFlareStyle::Anamorphic;
    float hollyStretchWidth = 2.5f;
    // Zero turns the flares off, whatever style is chosen.
    float lensflareIntensity = 0.0f;
    float lensflareThreshhold = 0.3f;
    float lensFlareSaturation = 0.75f;
    VelkoEngine::Color flareColorA = VelkoEngine::Color(0.4f, 0.4f, 0.8f, 0.75f);
    VelkoEngine::Color flareColorB = VelkoEngine::Color(0.4f, 0.8f, 0.8f, 0.75f);
    VelkoEngine::Color flareColorC = VelkoEngine::Color(0.8f, 0.4f, 0.8f, 0.75f);
    VelkoEngine::Color flareColorD = VelkoEngine::Color(0.8f, 0.4f, 0.0f, 0.75f);
    float blurWidth = 1.0f;
    // Optional; when null, the flares are left unmasked.
    VelkoEngine::Texture2D* lensFlareVignetteMask = nullptr;
    VelkoEngine::Shader* lensFlareShader = nullptr;
    VelkoEngine::Shader* screenBlendShader = nullptr;
    VelkoEngine::Shader* blurAndFlaresShader = nullptr;
    VelkoEngine::Shader* brightPassFilterShader = nullptr;

    Bloom() { OverrideCheckResources<Bloom>(); }
    bool CheckResources();
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);
    // Tells which choice the last full OnRenderImage made. It is false before the first one, and a
    // call that falls back to a plain copy leaves it unchanged.
    bool hdrThisFrame() const { return doHdr; }

private:
    void AddTo(float intensity_, VelkoEngine::RenderTexture* from, VelkoEngine::RenderTexture* to);
    void BlendFlares(VelkoEngine::RenderTexture* from, VelkoEngine::RenderTexture* to);
    void BrightFilter(float thresh, VelkoEngine::RenderTexture* from, VelkoEngine::RenderTexture* to);
    void BrightFilter(const VelkoEngine::Color& threshColor, VelkoEngine::RenderTexture* from, VelkoEngine::RenderTexture* to);
    void Vignette(VelkoEngine::RenderTexture* from, VelkoEngine::RenderTexture* to);

    bool doHdr = false;
    // Created by CheckResources from the shaders above and reused for later pictures.
    VelkoEngine::Material* lensFlareMaterial = nullptr;
    VelkoEngine::Material* screenBlend = nullptr;
    VelkoEngine::Material* blurAndFlaresMaterial = nullptr;
    VelkoEngine::Material* brightPassFilterMaterial = nullptr;
};

