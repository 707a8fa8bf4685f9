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
