#include "Runtime/ParticleSystem/ParticlesModule.h"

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

const EngineModule kParticleSystemModule = {
    .name = "Particles",
    .registerClasses = &RegisterParticleSystemClasses,
};
