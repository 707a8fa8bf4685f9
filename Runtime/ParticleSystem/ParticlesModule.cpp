#include "Runtime/ParticleSystem/ParticlesModule.h"

#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Player/PlayerLoopHooks.h"

namespace
{
void RegisterParticleSystemClasses()
{
    RegisterClassCallbacks_ParticleSystem();
    RegisterClassCallbacks_ParticleSystemRenderer();
}

void InstallParticleSystemFrameSteps()
{
    // After the script update and the animator, before the late update; the
    // end of the frame lets systems whose last particle died go.
    GetPlayerLoopHooks().ParticleSystemUpdate = &ParticleSystem::UpdateAll;
    GetPlayerLoopHooks().ParticleSystemEndUpdate = &ParticleSystem::FinishFrame;
}

void CleanupParticleSystem()
{
    GetPlayerLoopHooks().ParticleSystemUpdate = nullptr;
    GetPlayerLoopHooks().ParticleSystemEndUpdate = nullptr;
}
} // namespace

const EngineModule kParticleSystemModule = {
    .name = "Particles",
    .registerClasses = &RegisterParticleSystemClasses,
    .installFrameSteps = &InstallParticleSystemFrameSteps,
    .cleanup = &CleanupParticleSystem,
};
