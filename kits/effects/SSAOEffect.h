/*
 * Holds the effect's tunable values, its material and the support flag; the tunable values are
 * clamped when a frame is drawn, not when they are set.
 */
#pragma once

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "kits/effects/EffectSupport.h"

// Screen-space ambient occlusion from the camera's depth-normals texture,
// drawn after the opaque geometry.
struct SSAOEffect : VelkoEngine::TrellisBehaviour
{
    // The values are used directly as pass numbers, so they must keep matching the order of the
    // shader's first three passes.
    enum class SSAOSamples : int32_t
    {
        Low = 0,
        Medium = 1,
        High = 2,
    };

    float m_Radius = 0.4f;
    SSAOSamples m_SampleCount = SSAOSamples::Medium;
    float m_OcclusionIntensity = 1.5f;
    // The blur's step in texels; 0 skips both blur passes.
    int32_t m_Blur = 2;
    int32_t m_Downsampling = 2;
    float m_OcclusionAttenuation = 1.0f;
    float m_MinZ = 0.01f;
    VelkoEngine::Shader* m_SSAOShader = nullptr;
    VelkoEngine::Texture2D* m_RandomTexture = nullptr;

    static VelkoEngine::Material* CreateMaterial(VelkoEngine::Shader* shader);
    static void DestroyMaterial(VelkoEngine::Material* material);
    void OnDisable();
    void Start();
    void OnEnable();
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);
    bool supported() const { return m_Supported; }

private:
    void CreateMaterials();

    VelkoEngine::Material* m_SSAOMaterial = nullptr;
    // Stays false until Start has passed its checks, and OnRenderImage disables the effect while
    // it is false.
    bool m_Supported = false;
};
