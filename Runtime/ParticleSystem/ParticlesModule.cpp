/*
 * Describes the particle module to the engine as one constant record of function pointers for
 * class registration, installation and cleanup. Installing puts one update function both in the
 * player loop's legacy-particles slot and on the level-load-end list, and cleanup takes it out of
 * both.
 */
#include "Runtime/ParticleSystem/ParticlesModule.h"

#include "Runtime/Camera/CameraModule.h"
#include "Runtime/ParticleSystem/LegacyParticleAnimator.h"
#include "Runtime/ParticleSystem/LegacyParticleEmitter.h"
#include "Runtime/ParticleSystem/LegacyParticleRenderer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Player/GlobalCallbackLists.h"
#include "Runtime/Player/PlayerLoopHooks.h"

namespace
{
void RegisterParticleSystemClasses()
{
    RegisterClassCallbacks_ParticleSystem();
    RegisterClassCallbacks_ParticleSystemRenderer();
    // The older component-based effects.
    RegisterClassCallbacks_ParticleAnimator();
    RegisterClassCallbacks_EllipsoidParticleEmitter();
    RegisterClassCallbacks_ParticleRenderer();
    RegisterClassCallbacks_WorldParticleCollider();
    RegisterClassCallbacks_MeshParticleEmitter();
    RegisterClassCallbacks_ParticleEmitter();
}

// Static call with no arguments, so its address fits the player-loop slot and the level-load list
// alike.
void UpdateLegacyParticles()
{
    ParticleEmitter::UpdateAllEmitters();
}

void InstallParticleFrameSteps()
{
    GetPlayerLoopHooks().LegacyParticlesUpdate = &UpdateLegacyParticles;
    // A loaded level's effects take their first step at once.
    GetGlobalCallbackLists().levelLoadEnd.Register(&UpdateLegacyParticles);
}

void CleanupParticles()
{
    // Must mirror InstallParticleFrameSteps: a registration left behind would keep the update
    // reachable after the module's cleanup.
    GetPlayerLoopHooks().LegacyParticlesUpdate = nullptr;
    GetGlobalCallbackLists().levelLoadEnd.Unregister(&UpdateLegacyParticles);
}
} // namespace

const EngineModule* const kParticleSystemModuleNeeds[] = {&kCameraModule};

const EngineModule kParticleSystemModule = {
    .name = "Particles",
    .needs = kParticleSystemModuleNeeds,
    .registerClasses = &RegisterParticleSystemClasses,
    .installFrameSteps = &InstallParticleFrameSteps,
    .cleanup = &CleanupParticles,
};
