/*
 * Plugs the particle systems and the older emitter components into the engine through the module
 * record at the end, whose function pointers register classes, install hooks and clean up.
 * Installing publishes one interface object and the mesh emitter hooks, then adds two callbacks to
 * the level load list, so freshly loaded effects are updated without waiting for a frame. Cleanup
 * takes the same callbacks and hooks out again before it deletes the object.
 */
#include "Runtime/Simulation/ParticleSystem/ParticlesModule.h"

#include "Runtime/Rendering/Camera/CameraModule.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Simulation/ParticleSystem/LegacyParticleAnimator.h"
#include "Runtime/Simulation/ParticleSystem/LegacyParticleEmitter.h"
#include "Runtime/Simulation/ParticleSystem/LegacyParticleRenderer.h"
#include "Runtime/Simulation/ParticleSystem/ParticleSystem.h"
#include "Runtime/Simulation/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "Runtime/Device/Hooks/IParticleSystem.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"

namespace
{
// What the renderers' update step asks of the particles before drawing.
class ParticlesModule final : public IParticleSystem
{
public:
    // The object holds no state of its own; it only lets callers behind the interface reach the
    // static call.
    void SyncAndFinish() override { ParticleSystem::SyncAndFinish(); }
};
ParticlesModule* s_ParticlesModule = nullptr;

// A loaded scene's systems take one full update at once.
void UpdateParticleSystemsAfterLoad()
{
    // Scheduling has to come first, since the call after it finishes the work that was scheduled.
    ParticleSystem::ScheduleParticleUpdates();
    ParticleSystem::FinishParticleFrame();
}

// A mesh filter hands its mesh to the mesh emitter beside it.
const MeshEmitterHooks kMeshEmitterHooks = {
    .setMesh = [](Component& emitter, int32_t mesh) { static_cast<MeshParticleEmitter&>(emitter).m_Mesh.SetInstanceID(mesh); },
    .getMeshID = [](Component& emitter) { return static_cast<MeshParticleEmitter&>(emitter).m_Mesh.GetInstanceID(); },
};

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

void InstallParticleFrameSteps()
{
    // The object is made only when there is none, so installing again reuses it.
    if (s_ParticlesModule == nullptr)
        s_ParticlesModule = VELKO_NEW(ParticlesModule, kMemParticles)();
    SetIParticleSystem(s_ParticlesModule);
    SetMeshEmitterHooks(&kMeshEmitterHooks);
    // A loaded level's effects take their first step at once.
    GetGlobalCallbackLists().levelLoadEnd.Register(&UpdateParticleSystemsAfterLoad);
    GetGlobalCallbackLists().levelLoadEnd.Register(&UpdateLegacyParticles);
}

void CleanupParticles()
{
    GetGlobalCallbackLists().levelLoadEnd.Unregister(&UpdateLegacyParticles);
    GetGlobalCallbackLists().levelLoadEnd.Unregister(&UpdateParticleSystemsAfterLoad);
    SetMeshEmitterHooks(nullptr);
    // The hook is cleared only while it still points at this object, so another implementation set
    // meanwhile stays. This must come before the delete, or the hook would be left pointing at
    // freed memory.
    if (GetIParticleSystem() == s_ParticlesModule)
        SetIParticleSystem(nullptr);
    VELKO_DELETE(s_ParticlesModule, kMemParticles);
}
} // namespace

void UpdateLegacyParticles()
{
    ParticleEmitter::UpdateAllEmitters();
}

const EngineModule* const kParticleSystemModuleNeeds[] = {&kCameraModule};

const EngineModule kParticleSystemModule = {
    .name = "Particles",
    .needs = kParticleSystemModuleNeeds,
    .registerClasses = &RegisterParticleSystemClasses,
    .installFrameSteps = &InstallParticleFrameSteps,
    .cleanup = &CleanupParticles,
};
