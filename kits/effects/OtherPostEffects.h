#pragma once

#include <vector>

#include "kits/effects/PostEffectsBase.h"
#include "scripting-api/Math/Color.h"

// A barrel distortion towards the picture's borders.
struct Fisheye : PostEffectsBase
{
    float strengthX = 0.05f;
    float strengthY = 0.05f;
    VelkoEngine::Shader* fishEyeShader = nullptr;

    Fisheye() { OverrideCheckResources<Fisheye>(); }
    bool CheckResources();
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);

    // The "intensity" the last frame sent.
    VelkoEngine::Vector4 sentIntensity() const { return lastIntensity; }

private:
    VelkoEngine::Material* fisheyeMaterial = nullptr;
    VelkoEngine::Vector4 lastIntensity;
};

// A separable blur at a reduced size, iterated with a growing spread.
struct Blur : PostEffectsBase
{
    enum class BlurType : int32_t
    {
        StandardGauss = 0,
        SgxGauss = 1,
    };

    int32_t downsample = 1;
    float blurSize = 3.0f;
    int32_t blurIterations = 2;
    BlurType blurType = BlurType::StandardGauss;
    VelkoEngine::Shader* blurShader = nullptr;

    Blur() { OverrideCheckResources<Blur>(); }
    bool CheckResources();
    void OnDisable();
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);

    // Every "_Parameter" of the last frame, in order.
    const std::vector<VelkoEngine::Vector4>& sentParameters() const { return parameters; }

private:
    VelkoEngine::Material* blurMaterial = nullptr;
    std::vector<VelkoEngine::Vector4> parameters;
};

// Blurs outside a horizontal band or a circle around the centre, as if the
// scene were a model seen through a tilted lens.
struct TiltShiftHdr : PostEffectsBase
{
    enum class TiltShiftMode : int32_t
    {
        TiltShiftMode = 0,
        IrisMode = 1,
    };
    enum class TiltShiftQuality : int32_t
    {
        Preview = 0,
        Normal = 1,
        High = 2,
    };

    TiltShiftMode mode = TiltShiftMode::TiltShiftMode;
    TiltShiftQuality quality = TiltShiftQuality::Normal;
    float blurArea = 1.0f;
    float maxBlurSize = 5.0f;
    int32_t downsample = 0;
    VelkoEngine::Shader* tiltShiftShader = nullptr;

    TiltShiftHdr() { OverrideCheckResources<TiltShiftHdr>(); }
    bool CheckResources();
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);

    // The passes of the last frame, in order.
    const std::vector<int32_t>& drawnPasses() const { return passes; }

private:
    VelkoEngine::Material* tiltShiftMaterial = nullptr;
    std::vector<int32_t> passes;
};

// Darkens and blurs towards the borders, and splits the colours there.
struct Vignetting : PostEffectsBase
{
    enum class AberrationMode : int32_t
    {
        Simple = 0,
        Advanced = 1,
    };

    AberrationMode mode = AberrationMode::Simple;
    float intensity = 0.375f;
    float chromaticAberration = 0.2f;
    float axialAberration = 0.5f;
    float blur = 0.0f;
    float blurSpread = 0.75f;
    float luminanceDependency = 0.25f;
    float blurDistance = 2.5f;
    VelkoEngine::Shader* vignetteShader = nullptr;
    VelkoEngine::Shader* separableBlurShader = nullptr;
    VelkoEngine::Shader* chromAberrationShader = nullptr;

    Vignetting() { OverrideCheckResources<Vignetting>(); }
    bool CheckResources();
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);

    // The last frame's "_Luminance" and its aberration pass.
    float sentLuminance() const { return lastLuminance; }
    int32_t aberrationPass() const { return lastPass; }

private:
    VelkoEngine::Material* vignetteMaterial = nullptr;
    VelkoEngine::Material* separableBlurMaterial = nullptr;
    VelkoEngine::Material* chromAberrationMaterial = nullptr;
    float lastLuminance = 0.0f;
    int32_t lastPass = -1;
};

// Fog over the picture by each pixel's distance and height, from depth and
// the camera's frustum corners.
struct GlobalFog : PostEffectsBase
{
    // The value is the pass.
    enum class FogMode : int32_t
    {
        AbsoluteYAndDistance = 0,
        AbsoluteY = 1,
        Distance = 2,
        RelativeYAndDistance = 3,
    };

    FogMode fogMode = FogMode::AbsoluteYAndDistance;
    float startDistance = 200.0f;
    float globalDensity = 1.0f;
    float heightScale = 100.0f;
    float height = 0.0f;
    VelkoEngine::Color globalFogColor = VelkoEngine::Color(0.5f, 0.5f, 0.5f, 1.0f);
    VelkoEngine::Shader* fogShader = nullptr;

    GlobalFog() { OverrideCheckResources<GlobalFog>(); }
    bool CheckResources();
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);
    static void CustomGraphicsBlit(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* dest, VelkoEngine::Material* fxMaterial,
                                   int32_t passNr);

    float cameraFar() const { return CAMERA_FAR; }

private:
    float CAMERA_NEAR = 0.5f;
    float CAMERA_FAR = 50.0f;
    float CAMERA_FOV = 60.0f;
    float CAMERA_ASPECT_RATIO = 1.333333f;
    VelkoEngine::Material* fogMaterial = nullptr;
};
