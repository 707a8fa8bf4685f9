#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/EngineStartup.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectsModule.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Camera/CameraModule.h"
#include "Runtime/Core/Misc/RuntimeInitialize.h"
#include "Runtime/Lighting/LightingModule.h"
#include "Runtime/Meshes/MeshesModule.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Player/FrameHeap.h"
#include "Runtime/Scripting/ScriptingModule.h"
#include "Runtime/Shaders/ShadersModule.h"
#include "Runtime/Sprites/SpritesModule.h"
#include "Runtime/Text/TextModule.h"
#include "Runtime/Textures/TexturesModule.h"
#include "bench/BenchEngine.h"
#include "scripting-api/ScriptingAPIModule.h"

namespace
{
// The time and delayed-call managers in their slots, as a loaded scene has
// them, for script components.
void StartBenchWorld()
{
    SetManagerPtrInContext(ManagerContext::kTimeManager, Object::Produce(ClassID::TimeManager));
    SetManagerPtrInContext(ManagerContext::kDelayedCallManager, Object::Produce(ClassID::DelayedCallManager));
}

const EngineModule kBenchWorldModule = {.name = "BenchWorld", .start = &StartBenchWorld};

const EngineModule* const kBenchModules[] = {&kObjectsModule,        &kPhysicsModule, &kScriptingModule,
                                             &kScriptingAPIModule,   &kHierarchyBenchModule,
                                             &kInstantiateDestroyBenchModule, &kLoadingBenchModule,
                                             &kBenchWorldModule,     &kShadersModule,
                                             &kTexturesModule,       &kMeshesModule,
                                             &kTextModule,
                                             &kLightingModule,
                                             &kCameraModule,
                                             &kSpritesModule};
} // namespace

int main(int argc, char** argv)
{
    // As the player: the engine and the raw programs measured here share it.
    KeepHeapForFrames();
    RuntimeInitialize();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    StartEngine(kBenchModules);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopEngine();
    RuntimeCleanup();
    return 0;
}
