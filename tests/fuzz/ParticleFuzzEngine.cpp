// The engine of the particle targets: objects, shaders, textures, meshes,
// cameras, physics and the particles.
#include "Runtime/BaseClasses/EngineStartup.h"
#include "Runtime/BaseClasses/ObjectsModule.h"
#include "Runtime/Camera/CameraModule.h"
#include "Runtime/RenderLoop/RenderLoopModule.h"
#include "Runtime/Meshes/MeshesModule.h"
#include "Runtime/ParticleSystem/ParticlesModule.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Shaders/ShadersModule.h"
#include "Runtime/Textures/TexturesModule.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzRuntime();
    static const EngineModule* const kModules[] = {&kObjectsModule, &kShadersModule, &kTexturesModule, &kMeshesModule,
                                                   &kCameraModule, &kRenderLoopModule,  &kPhysicsModule, &kParticleSystemModule};
    StartEngine(kModules);
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}
