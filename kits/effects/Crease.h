#pragma once

#include <vector>

#include "kits/effects/PostEffectsBase.h"
#include "scripting-api/Math/Color.h"
#include "scripting-api/Math/Matrix4x4.h"

// Darkens where the depth steps: the full-size depth against a blurred
// half-size copy.
struct Crease : PostEffectsBase
{
    float intensity = 0.5f;
    int32_t softness = 1;
    float spread = 1.0f;
    VelkoEngine::Shader* blurShader = nullptr;
    VelkoEngine::Shader* depthFetchShader = nullptr;
    VelkoEngine::Shader* creaseApplyShader = nullptr;

    Crease() { OverrideCheckResources<Crease>(); }
    bool CheckResources();
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);

    // Every "offsets" of the last frame, in order.
    const std::vector<VelkoEngine::Vector4>& sentOffsets() const { return offsets; }

private:
    VelkoEngine::Material* blurMaterial = nullptr;
    VelkoEngine::Material* depthFetchMaterial = nullptr;
    VelkoEngine::Material* creaseApplyMaterial = nullptr;
    std::vector<VelkoEngine::Vector4> offsets;
};
