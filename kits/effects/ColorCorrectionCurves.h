/*
 * Declares the curve correction effect: public settings filled in from script, and private
 * materials and textures that CheckResources creates from them. The textures are a baked copy of
 * the curves, so assigning a new curve changes nothing on screen until UpdateParameters has run.
 */
#pragma once

#include "kits/effects/PostEffectsBase.h"
#include "scripting-api/Math/Color.h"

namespace VelkoEngine
{
struct AnimationCurve;
}

enum class ColorCorrectionMode : int32_t
{
    Simple = 0,
    Advanced = 1,
};

// Per-channel response curves baked into lookup textures, optionally mixed
// with a second set by depth, then optionally one colour replaced.
struct ColorCorrectionCurves : PostEffectsBase
{
    VelkoEngine::AnimationCurve* redChannel = nullptr;
    VelkoEngine::AnimationCurve* greenChannel = nullptr;
    VelkoEngine::AnimationCurve* blueChannel = nullptr;
    bool useDepthCorrection = false;
    // This curve and the three depth curves may be null and then bake as zero, whereas a null red,
    // green or blue curve makes UpdateParameters skip the whole bake.
    VelkoEngine::AnimationCurve* zCurve = nullptr;
    VelkoEngine::AnimationCurve* depthRedChannel = nullptr;
    VelkoEngine::AnimationCurve* depthGreenChannel = nullptr;
    VelkoEngine::AnimationCurve* depthBlueChannel = nullptr;
    float saturation = 1.0f;
    bool selectiveCc = false;
    VelkoEngine::Color selectiveFromColor = VelkoEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    VelkoEngine::Color selectiveToColor = VelkoEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    ColorCorrectionMode mode = ColorCorrectionMode::Simple;
    bool updateTextures = true;
    VelkoEngine::Shader* colorCorrectionCurvesShader = nullptr;
    VelkoEngine::Shader* simpleColorCorrectionCurvesShader = nullptr;
    VelkoEngine::Shader* colorCorrectionSelectiveShader = nullptr;

    // Gives the base this type, so that its resource check can reach the CheckResources declared
    // here.
    ColorCorrectionCurves() { OverrideCheckResources<ColorCorrectionCurves>(); }
    void Start();
    bool CheckResources();
    void Awake() {}
    void UpdateParameters();
    void UpdateTextures() { UpdateParameters(); }
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);

    VelkoEngine::Texture2D* rgbTexture() const { return rgbChannelTex; }
    VelkoEngine::Texture2D* depthTexture() const { return rgbDepthChannelTex; }
    VelkoEngine::Texture2D* zTexture() const { return zCurveTex; }
    // True from construction and again after Start; it turns false once a supported frame has
    // called UpdateParameters, even if that call returned early.
    bool bakesOnNextFrame() const { return updateTexturesOnStartup; }

private:
    VelkoEngine::Material* ccMaterial = nullptr;
    VelkoEngine::Material* ccDepthMaterial = nullptr;
    VelkoEngine::Material* selectiveCcMaterial = nullptr;
    // Null until CheckResources first runs, so the accessors above can return null; after that the
    // same textures are reused and rewritten by each bake.
    VelkoEngine::Texture2D* rgbChannelTex = nullptr;
    VelkoEngine::Texture2D* rgbDepthChannelTex = nullptr;
    VelkoEngine::Texture2D* zCurveTex = nullptr;
    bool updateTexturesOnStartup = true;
};
