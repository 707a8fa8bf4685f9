#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/Objects/BaseClasses/DelayedCallManager.h"
#include "Runtime/Objects/BaseClasses/EngineStartup.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Core/Misc/RuntimeInitialize.h"
#include "Application/Modules/EngineModuleList.h"
#include "Runtime/Device/Settings/FrameHeap.h"
#include "bench/BenchEngine.h"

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

// The engine's modules, then the benchmarks' own.
std::vector<const EngineModule*> BenchModules()
{
    const std::span<const EngineModule* const> engine = GetEngineModuleList();
    std::vector<const EngineModule*> modules(engine.begin(), engine.end());
    for (const EngineModule* module : {&kHierarchyBenchModule, &kInstantiateDestroyBenchModule, &kLoadingBenchModule, &kBenchWorldModule})
        modules.push_back(module);
    return modules;
}
} // namespace

int main(int argc, char** argv)
{
    // As the player: the engine and the raw programs measured here share it.
    KeepHeapForFrames();
    RuntimeInitialize();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!StartEngine(BenchModules()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroyUIKitBenchScreens();
    StopEngine();
    RuntimeCleanup();
    return 0;
}
