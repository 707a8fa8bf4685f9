// The engine of the particle targets: objects, shaders, textures, meshes,
// cameras, physics and the particles.
#include "Runtime/Objects/BaseClasses/EngineStartup.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Rendering/Camera/CameraModule.h"
#include "Runtime/Rendering/RenderLoop/RenderLoopModule.h"
#include "Runtime/Device/Meshes/MeshesModule.h"
#include "Runtime/Simulation/ParticleSystem/ParticlesModule.h"
#include "Runtime/Simulation/Physics/PhysicsModule.h"
#include "Runtime/Device/Shaders/ShadersModule.h"
#include "Runtime/Device/Textures/TexturesModule.h"
#include "tests/fuzz/FuzzSupport.h"

// Starts the runtime, then the engine with its modules, once before the first input, so that
// inputs share one running engine and each target must destroy the objects it makes.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzRuntime();
    static const EngineModule* const kModules[] = {&kObjectsModule, &kShadersModule, &kTexturesModule, &kMeshesModule,
                                                   &kCameraModule, &kRenderLoopModule,  &kPhysicsModule, &kParticleSystemModule};
    StartEngine(kModules);
    // Must follow StartEngine: the seeds are serialized from live ParticleSystem objects, which
    // need their modules running.
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}
