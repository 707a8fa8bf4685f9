#pragma once

#include "kits/effects/ImageEffectBase.h"

// A four-tap blur at a quarter of the size; its material is shared by every
// one of them.
struct BlurEffect : VelkoEngine::TrellisBehaviour
{
    int32_t iterations = 3;
    float blurSpread = 0.6f;
    VelkoEngine::Shader* blurShader = nullptr;

    VelkoEngine::Material* material();
    void Start();
    void OnDisable();
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);
    static VelkoEngine::Material*& SharedMaterial();
};
