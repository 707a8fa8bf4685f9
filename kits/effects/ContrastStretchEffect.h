/*
 * Declares an effect whose settings and shaders are public, while its materials and adaptation
 * state stay private and are reached through methods.
 */
#pragma once

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "kits/effects/EffectSupport.h"

// Stretches the picture's contrast by the luminance on screen, adapting
// over time through two remembered one-pixel textures.
struct ContrastStretchEffect : VelkoEngine::TrellisBehaviour
{
    // The share adapted in 1/30 of a second; AdaptationRate rescales it to the real frame time.
    float adaptationSpeed = 0.02f;
    // Both limits travel to the adapt shader in one vector, after the rate.
    float limitMinimum = 0.2f;
    float limitMaximum = 0.6f;
    VelkoEngine::Shader* shaderLum = nullptr;
    VelkoEngine::Shader* shaderReduce = nullptr;
    VelkoEngine::Shader* shaderAdapt = nullptr;
    VelkoEngine::Shader* shaderApply = nullptr;

    VelkoEngine::Material* materialLum();
    VelkoEngine::Material* materialReduce();
    VelkoEngine::Material* materialAdapt();
    VelkoEngine::Material* materialApply();
    void Start();
    void OnEnable();
    void OnDisable();
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);

    // The adaptation rate of a frame of `deltaTime` seconds.
    static float AdaptationRate(float adaptationSpeed, float deltaTime);
    // Hands out the live array, not a copy; its entries are null until OnEnable and again after
    // OnDisable.
    Trellis::ScriptArrayOf<VelkoEngine::RenderTexture*>* adaptTextures() const { return adaptRenderTex; }
    // The entry written last, once a frame has been drawn.
    int32_t currentAdaptIndex() const { return curAdaptIndex; }

private:
    // Advances curAdaptIndex, so it must run once per frame.
    void CalculateAdaptation(VelkoEngine::Texture* curTexture);

    // Made with the object; its two entries are textures owned by OnEnable and OnDisable.
    Trellis::ScriptArrayOf<VelkoEngine::RenderTexture*>* adaptRenderTex =
        static_cast<Trellis::ScriptArrayOf<VelkoEngine::RenderTexture*>*>(Trellis::NewArray(Trellis::ClassOf<VelkoEngine::RenderTexture>(), 2));
    int32_t curAdaptIndex = 0;
    VelkoEngine::Material* m_materialLum = nullptr;
    VelkoEngine::Material* m_materialReduce = nullptr;
    VelkoEngine::Material* m_materialAdapt = nullptr;
    VelkoEngine::Material* m_materialApply = nullptr;
};
