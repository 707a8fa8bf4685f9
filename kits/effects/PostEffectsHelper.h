/*
 * Declares the helpers as static functions, so an effect can call them without having this
 * component on its object.
 */
#pragma once

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "kits/effects/EffectSupport.h"

namespace VelkoEngine
{
struct Camera;
}

// Immediate-mode drawing helpers an effect may call; as a component it
// draws nothing.
struct PostEffectsHelper : VelkoEngine::TrellisBehaviour
{
    void Start() {}
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);
    void Main() {}

    // The dist is measured along the view axis. The material and the camera are read without a
    // null test, so the caller must pass live ones.
    static void DrawLowLevelPlaneAlignedWithCamera(float dist, VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* dest,
                                                   VelkoEngine::Material* material, VelkoEngine::Camera* cameraForProjectionMatrix);
    // Forwards to the border drawing shared with the other effects.
    static void DrawBorder(VelkoEngine::RenderTexture* dest, VelkoEngine::Material* material);
    static void DrawLowLevelQuad(float x1, float x2, float y1, float y2, VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* dest,
                                 VelkoEngine::Material* material);
};
