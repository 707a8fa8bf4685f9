#include "Runtime/ParticleSystem/ParticlesModule.h"

#include "Runtime/Camera/CameraModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

namespace
{
void RegisterParticleSystemClasses()
{
    RegisterClassCallbacks_ParticleSystem();
    RegisterClassCallbacks_ParticleSystemRenderer();
}
} // namespace

const EngineModule* const kParticleSystemModuleNeeds[] = {&kCameraModule};

const EngineModule kParticleSystemModule = {
    .name = "Particles",
    .needs = kParticleSystemModuleNeeds,
    .registerClasses = &RegisterParticleSystemClasses,
};
