#pragma once

#include <vector>

#include "kits/effects/PostEffectsBase.h"
#include "scripting-api/Math/Color.h"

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
