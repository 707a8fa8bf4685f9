#pragma once

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "kits/effects/EffectSupport.h"
#include "scripting-api/Math/Vector.h"

// The base of the older effects: one shader, its material made on first
// use, and the effect disabled at Start when the device or the shader cannot
// run it.
struct ImageEffectBase : VelkoEngine::TrellisBehaviour
{
    VelkoEngine::Shader* shader = nullptr;

    void Start();
    void OnDisable();
    VelkoEngine::Material* material();

private:
    VelkoEngine::Material* m_Material = nullptr;
};

// Helpers of the older effects; never made as an object.
struct ImageEffects
{
    static void RenderDistortion(VelkoEngine::Material* material, VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination,
                                 float angle, VelkoEngine::Vector2 center, VelkoEngine::Vector2 radius);
    [[deprecated("Use Graphics.Blit(source,dest) instead")]] static void Blit(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* dest);
    [[deprecated("Use Graphics.Blit(source, destination, material) instead")]] static void
    BlitWithMaterial(VelkoEngine::Material* material, VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* dest);
};

namespace Effects
{
// A material made from `shader` when `material` is null or destroyed, hidden
// and not saved; the older effects' lazy getters.
VelkoEngine::Material* HiddenMaterial(VelkoEngine::Material*& material, VelkoEngine::Shader* shader);
// Destroys the material now when it exists.
void DestroyMaterial(VelkoEngine::Material* material);
} // namespace Effects
