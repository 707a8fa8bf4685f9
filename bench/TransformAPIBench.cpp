// Transform.position read and written 1,000,000 times by a script through the
// scripting API (wrapper, internal-call slot, engine call), against the same
// loop on the engine's transform directly. Items are position updates.
#include <benchmark/benchmark.h>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/ScriptingRuntime.h"
#include "Runtime/Simulation/Scripting/TrellisManager.h"
#include "scripting-api/Transform/Transform.h"

namespace
{
// Moves one transform along x in small steps, through a registered script method in one benchmark
// and through the engine's own calls in the other, with the same step count and size so the item
// rates compare. Both get their object from one helper, which first makes sure a scripting manager
// exists. The script side finds its method by name, so the static registration and the lookup must
// use the same strings.
constexpr int32_t kSteps = 1000000;
constexpr float kMoveStep = 0.001f;

// The game script: one call moves the transform kSteps times.
struct transformPositionBench : Trellis::ScriptObject
{
    static void Run(VelkoEngine::Transform* transform, int32_t steps)
    {
        for (int32_t i = 0; i < steps; ++i)
        {
            // This is a local copy, so changing x moves nothing until set_position writes it back;
            // each step therefore crosses the API twice.
            VelkoEngine::Vector3 position = transform->position();
            position.x += kMoveStep;
            transform->set_position(position);
        }
    }
};

const Trellis::ClassRegistrationOf<transformPositionBench> s_Bench("TransformBenchScripts", "", "transformPositionBench",
                                                                   [](auto& c) { c.template Method<&transformPositionBench::Run>("Run"); });

// A scripting manager that gives transforms their script wrappers; once.
void StartTransformWorld()
{
    // The static's initializer runs only once, and it leaves a manager that is already installed
    // in place. A new manager is awakened before it is put in the context.
    static const bool started = []
    {
        if (GetManagerFromContext(ManagerContext::kTrellisManager) == nullptr)
        {
            Object* manager = Object::Produce(ClassID::TrellisManager);
            manager->AwakeAfterLoad(kAwakeLoadedFromFile);
            SetManagerPtrInContext(ManagerContext::kTrellisManager, manager);
        }
        return true;
    }();
    (void)started;
}

GameObject* MakeMovedObject()
{
    // The native benchmark comes through here too, so both loops run on a transform made under the
    // same conditions.
    StartTransformWorld();
    return CreateGameObjectWithComponents("moved", "Transform", nullptr);
}

void BM_TransformPositionThroughScriptAPI(benchmark::State& state)
{
    GameObject* gameObject = MakeMovedObject();
    ScriptingObjectPtr wrapper = ScriptingWrapperFor(GetTransformOf(*gameObject));
    ScriptingMethodPtr run = ScriptingClassFindMethod(FindScriptingClass("TransformBenchScripts", "", "transformPositionBench"), "Run", 2);
    if (wrapper == nullptr || run == nullptr)
    {
        state.SkipWithError("no transform wrapper or bench script");
        return;
    }
    int32_t steps = kSteps;
    // One entry per parameter of Run: the wrapper is passed as it is, the integer by address, so
    // steps has to outlive the calls.
    void* arguments[] = {wrapper, &steps};
    for (auto _ : state)
    {
        ScriptingObjectPtr exception = nullptr;
        // Run is static, hence the null instance. All the steps run inside this one call, so the
        // cost of the invoke itself is spread over a million of them.
        Trellis::Invoke(run, nullptr, arguments, &exception);
        if (exception != nullptr)
        {
            state.SkipWithError("the script raised an exception");
            // Leaves only the loop, so the cleanup below still destroys the object.
            break;
        }
    }
    benchmark::DoNotOptimize(GetTransformOf(*gameObject)->GetPosition());
    state.SetItemsProcessed(int64_t(state.iterations()) * kSteps);
    DestroyObjectWithChecks(gameObject, false);
}
BENCHMARK(BM_TransformPositionThroughScriptAPI)->Unit(benchmark::kMillisecond);

void BM_TransformPositionNative(benchmark::State& state)
{
    GameObject* gameObject = MakeMovedObject();
    Transform& transform = *GetTransformOf(*gameObject);
    for (auto _ : state)
    {
        for (int32_t i = 0; i < kSteps; ++i)
        {
            // x is not reset between iterations: each one carries on from the last and adds about
            // 1000 before rounding.
            Vector3f position = transform.GetPosition();
            position.x += kMoveStep;
            transform.SetPosition(position);
        }
    }
    benchmark::DoNotOptimize(transform.GetPosition());
    state.SetItemsProcessed(int64_t(state.iterations()) * kSteps);
    DestroyObjectWithChecks(gameObject, false);
}
BENCHMARK(BM_TransformPositionNative)->Unit(benchmark::kMillisecond);
} // namespace
