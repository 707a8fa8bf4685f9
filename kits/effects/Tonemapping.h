/*
 * Declares the settings, entry points and cached resources of a tone mapping pass. Construction
 * hands the concrete type to OverrideCheckResources, which ties the base to the CheckResources
 * declared here. The curve texture, material and luminance target are private pointers that start
 * null, and two const accessors expose the texture and the target.
 */
#pragma once

#include "kits/effects/PostEffectsBase.h"

namespace VelkoEngine
{
struct AnimationCurve;
}

// Maps a high-range picture into the displayable range by one of seven
// operators; the two adaptive ones follow the picture's average luminance
// over the frames.
struct Tonemapping : PostEffectsBase
{
    enum class TonemapperType : int32_t
    {
        SimpleReinhard = 0,
        UserCurve = 1,
        Hable = 2,
        Photographic = 3,
        OptimizedHejiDawson = 4,
        AdaptiveReinhard = 5,
        AdaptiveReinhardAutoWhite = 6,
    };
    // The value is the side in pixels.
    enum class AdaptiveTexSize : int32_t
    {
        Square16 = 16,
        Square32 = 32,
        Square64 = 64,
        Square128 = 128,
        Square256 = 256,
        Square512 = 512,
        Square1024 = 1024,
    };

    TonemapperType type = TonemapperType::Photographic;
    // Each size on offer is a power of two, so repeated halving ends at exactly one texel: 256
    // takes eight halvings, 1024 takes ten.
    AdaptiveTexSize adaptiveTextureSize = AdaptiveTexSize::Square256;
    VelkoEngine::AnimationCurve* remapCurve = nullptr;
    float exposureAdjustment = 1.5f;
    float middleGrey = 0.4f;
    float white = 2.0f;
    float adaptionSpeed = 1.5f;
    VelkoEngine::Shader* tonemapper = nullptr;
    bool validRenderTextureFormat = true;

    Tonemapping() { OverrideCheckResources<Tonemapping>(); }
    bool CheckResources();
    float UpdateCurve();
    void OnDisable();
    bool CreateInternalRenderTexture();
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);

    VelkoEngine::Texture2D* curveTexture() const { return curveTex; }
    VelkoEngine::RenderTexture* adaptedLuminance() const { return rt; }

private:
    VelkoEngine::Texture2D* curveTex = nullptr;
    VelkoEngine::Material* tonemapMaterial = nullptr;
    // Null until a target is made, so adaptedLuminance() can return null.
    VelkoEngine::RenderTexture* rt = nullptr;
    VelkoEngine::RenderTextureFormat rtFormat = VelkoEngine::RenderTextureFormat::ARGBHalf;
};
