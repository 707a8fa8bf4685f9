#pragma once

#include "kits/effects/PostEffectsBase.h"

namespace VelkoEngine
{
struct ComputeBuffer;
struct GameObject;
} // namespace VelkoEngine

// The game's depth of field: sharp at the focus, blurred by a circle of
// confusion written into the picture's alpha first.
struct DepthOfFieldScatter : PostEffectsBase
{
    enum class BlurType : int32_t
    {
        DiscBlur = 0,
        DX11 = 1,
    };
    enum class BlurSampleCount : int32_t
    {
        Low = 0,
        Medium = 1,
        High = 2,
    };

    bool visualizeFocus = false;
    float focalLength = 10.0f;
    float focalSize = 0.05f;
    float aperture = 11.5f;
    VelkoEngine::Transform* focalTransform = nullptr;
    float maxBlurSize = 2.0f;
    bool highResolution = false;
    BlurType blurType = BlurType::DiscBlur;
    BlurSampleCount blurSampleCount = BlurSampleCount::High;
    bool nearBlur = false;
    float foregroundOverlap = 1.0f;
    VelkoEngine::Shader* dofHdrShader = nullptr;
    VelkoEngine::Shader* dx11BokehShader = nullptr;
    float dx11BokehThreshhold = 0.5f;
    float dx11SpawnHeuristic = 0.0875f;
    VelkoEngine::Texture2D* dx11BokehTexture = nullptr;
    float dx11BokehScale = 1.2f;
    float dx11BokehIntensity = 2.5f;

    DepthOfFieldScatter() { OverrideCheckResources<DepthOfFieldScatter>(); }
    bool CheckResources();
    void OnEnable();
    void newTarget(VelkoEngine::GameObject* other);
    void OnDisable();
    void ReleaseComputeResources();
    void CreateComputeResources();
    float FocalDistance01(float worldDist);
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);

    float focalDistance01 = 10.0f;
    float internalBlurWidth = 1.0f;
    // The bokeh path's draw arguments and appended points.
    VelkoEngine::ComputeBuffer* cbDrawArgs = nullptr;
    VelkoEngine::ComputeBuffer* cbPoints = nullptr;

private:
    void WriteCoc(VelkoEngine::RenderTexture* fromTo, bool fgDilate);
    // The bokeh paths: sprites appended where bright spots are, then drawn
    // from their buffer over the spread picture.
    void BokehFullResolution(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);
    void BokehHalfResolution(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);
    void SetBokehParams(VelkoEngine::RenderTexture* blurredColor, VelkoEngine::RenderTexture* fgCocMask);
    void AppendBokehPoints(VelkoEngine::RenderTexture* from, VelkoEngine::RenderTexture* to);
    void DrawBokehSprites(VelkoEngine::RenderTexture* target, int32_t pass);

    VelkoEngine::Material* dofHdrMaterial = nullptr;
    VelkoEngine::Material* dx11bokehMaterial = nullptr;
};
