/*
 * Declares the overlay's settings and names its own resource check to the base.
 */
#pragma once

#include "kits/effects/PostEffectsBase.h"
#include "scripting-api/Math/Vector.h"

// A texture blended over the whole picture; the blend mode is the pass.
struct ScreenOverlay : PostEffectsBase
{
    // Each value is passed to the blit as a pass number, so reordering these needs the same change
    // in the shader.
    enum class OverlayBlendMode : int32_t
    {
        Additive = 0,
        ScreenBlend = 1,
        Multiply = 2,
        Overlay = 3,
        AlphaBlend = 4,
    };

    OverlayBlendMode blendMode = OverlayBlendMode::Overlay;
    float intensity = 1.0f;
    VelkoEngine::Texture2D* texture = nullptr;
    VelkoEngine::Shader* overlayShader = nullptr;

    // Without this, RunCheckResources would fall back to the base's version.
    ScreenOverlay() { OverrideCheckResources<ScreenOverlay>(); }
    bool CheckResources();
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);

private:
    VelkoEngine::Material* overlayMaterial = nullptr;
};

