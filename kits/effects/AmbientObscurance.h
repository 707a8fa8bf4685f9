#pragma once

#include <vector>

#include "kits/effects/PostEffectsBase.h"
#include "scripting-api/Math/Color.h"
#include "scripting-api/Math/Matrix4x4.h"

// Darkens creases and corners by how much of the hemisphere around each
// pixel the depth texture shows occupied.
struct AmbientObscurance : PostEffectsBase
{
    float intensity = 0.5f;
    float radius = 0.2f;
    int32_t blurIterations = 1;
    float blurFilterDistance = 1.25f;
    // A shift: the first buffer is width >> downsample.
    int32_t downsample = 0;
    VelkoEngine::Texture2D* rand = nullptr;
    VelkoEngine::Shader* aoShader = nullptr;

    AmbientObscurance() { OverrideCheckResources<AmbientObscurance>(); }
    bool CheckResources();
    void OnDisable();
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);

    // The passes of the last frame with their targets' widths, in order.
    const std::vector<std::pair<int32_t, int32_t>>& drawnPasses() const { return passes; }
    VelkoEngine::Vector4 sentProjInfo() const { return lastProjInfo; }

private:
    VelkoEngine::Material* aoMaterial = nullptr;
    std::vector<std::pair<int32_t, int32_t>> passes;
    VelkoEngine::Vector4 lastProjInfo;
};
