// renderer.material.color set 100,000 times by a script through the scripting
// API (renderer wrapper, its own material, the colour property), against
// the same loop on the engine's material directly. Items are colour sets.
#include <benchmark/benchmark.h>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Device/Shaders/Material.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace
{
// Both benchmarks make the same number of colour sets per iteration with the same alpha sequence,
// so their item rates compare directly. The script side registers a class, finds its method by
// name and invokes it once per iteration; the loop runs inside the script, which spreads the cost
// of the invocation over all the sets. The native side resolves the property name once and calls
// the material itself. Creating and destroying objects stays outside the timed loops.
constexpr int32_t kColorSets = 100000;

// The game script: one call fades the renderer's colour kColorSets times.
struct materialColorBench : Trellis::ScriptObject
{
    static void Run(VelkoEngine::Renderer* renderer, int32_t steps)
    {
        // The material is fetched again for every set, so that access is part of the measured
        // cost. Alpha runs from 0 to 1 over 256 steps and wraps: i = 255 gives 1.0, i = 256 gives
        // 0 again.
        for (int32_t i = 0; i < steps; ++i)
            renderer->material()->set_color(VelkoEngine::Color(1.0f, 1.0f, 1.0f, float(i & 255) / 255.0f));
    }
};

// Constructed during static initialisation, before any benchmark runs. The strings here must match
// those in the lookup below, or the method is not found and the benchmark is skipped.
const Trellis::ClassRegistrationOf<materialColorBench> s_MaterialColorBench("MaterialColorBenchScripts", "", "materialColorBench",
                                                                            [](auto& c)
                                                                            { c.template Method<&materialColorBench::Run>("Run"); });

// A renderer with its own material, and a scripting manager for the wrappers.
GameObject* MakeColoredRenderer()
{
    // An existing manager is kept. One made here stays in the context after the benchmark ends.
    if (GetManagerFromContext(ManagerContext::kTrellisManager) == nullptr)
    {
        Object* manager = Object::Produce(ClassID::TrellisManager);
        manager->AwakeAfterLoad(kAwakeLoadedFromFile);
        SetManagerPtrInContext(ManagerContext::kTrellisManager, manager);
    }
    // A negative ID means the renderer class is not registered; the null result makes the caller
    // skip.
    if (Object::StringToClassID("MeshRenderer") < 0)
        return nullptr;
    return CreateGameObjectWithComponents("colored", "Transform", "MeshRenderer", nullptr);
}

void BM_MaterialColorThroughScriptAPI(benchmark::State& state)
{
    GameObject* gameObject = MakeColoredRenderer();
    Renderer* renderer = gameObject != nullptr ? gameObject->QueryComponent<Renderer>() : nullptr;
    ScriptingObjectPtr wrapper = renderer != nullptr ? ScriptingWrapperFor(renderer) : nullptr;
    // The 2 is Run's parameter count, renderer and steps.
    ScriptingMethodPtr run = ScriptingClassFindMethod(FindScriptingClass("MaterialColorBenchScripts", "", "materialColorBench"), "Run", 2);
    if (wrapper == nullptr || run == nullptr)
    {
        state.SkipWithError("no renderer wrapper or bench script");
        if (gameObject != nullptr)
            DestroyObjectWithChecks(gameObject, false);
        return;
    }
    int32_t steps = kColorSets;
    // The wrapper is passed as the object pointer itself, the integer by its address, so steps
    // must outlive every Invoke.
    void* arguments[] = {wrapper, &steps};
    for (auto _ : state)
    {
        ScriptingObjectPtr exception = nullptr;
        Trellis::Invoke(run, nullptr, arguments, &exception);
        if (exception != nullptr)
        {
            state.SkipWithError("the script raised an exception");
            break;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kColorSets);
    // Read the material's ID before the game object is destroyed, because the renderer goes with
    // it. The material is then destroyed separately.
    Object* material = Object::IDToPointer(renderer->GetMaterialInstanceID(0));
    DestroyObjectWithChecks(gameObject, false);
    DestroyObjectWithChecks(material, false);
}
BENCHMARK(BM_MaterialColorThroughScriptAPI)->Unit(benchmark::kMillisecond);

void BM_MaterialColorNative(benchmark::State& state)
{
    Velko::Material* material = Velko::Material::CreateMaterial(Shader::GetErrorShader(), 0);
    const int colorID = FastPropertyName::FindOrCreate("_Color");
    for (auto _ : state)
    {
        for (int32_t i = 0; i < kColorSets; ++i)
            material->SetColor(colorID, Vector4f(1.0f, 1.0f, 1.0f, float(i & 255) / 255.0f));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kColorSets);
    DestroyObjectWithChecks(material, false);
}
BENCHMARK(BM_MaterialColorNative)->Unit(benchmark::kMillisecond);
} // namespace
