// The engine of the animation targets: objects and the animation module.
#include "Runtime/Simulation/Animation/AnimationModule.h"
#include "Runtime/Objects/BaseClasses/EngineStartup.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzRuntime();
    static const EngineModule* const kModules[] = {&kObjectsModule, &kAnimationModule};
    StartEngine(kModules);
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}
