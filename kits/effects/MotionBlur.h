#pragma once

#include "kits/effects/ImageEffectBase.h"

// Blends each frame into an accumulation texture it keeps across frames.
struct MotionBlur : ImageEffectBase
{
    float blurAmount = 0.8f;
    bool extraBlur = false;

    void Start();
    void OnDisable();
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);
    VelkoEngine::RenderTexture* accumulation() const { return accumTexture; }

private:
    VelkoEngine::RenderTexture* accumTexture = nullptr;
};
