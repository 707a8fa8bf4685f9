// The script runtime's hot paths against the plain C++ a user would compare
// them with:
// - a script method found by name once and then invoked (the runtime's
//   invoke, and the engine's checked invocation that callbacks use), against
//   a direct C++ virtual call;
// - a message by name to the ten script components of a game object, sent
//   from the engine, from a script (name as a script string, one argument),
//   and with an argument that only the reflection call by name can convert;
// - the reflection call by name itself;
// - allocating 1,000,000 small script objects and one full collection with
//   100,000 of them live, and the allocation alone against malloc.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingInvocation.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/ScriptingRuntime.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "Runtime/Simulation/Scripting/TrellisManager.h"
#include "scripting-api/Object/ObjectBindings.h"

namespace
{
const char* const kBenchAssembly = "BenchScripts";

// ---- Script classes ------------------------------------------------------------

struct benchCounter : Trellis::ScriptObject
{
    int32_t m_Count;
    void Tick() { ++m_Count; }
};

struct benchReceiver : VelkoEngine::TrellisBehaviour
{
    int32_t m_Pings;
    int32_t m_Sum;
    void OnPing() { ++m_Pings; }
    void OnValue(int32_t value) { m_Sum += value; }
};

// A small script object: two words after the header.
struct benchSmall : Trellis::ScriptObject
{
    int32_t m_A;
    int32_t m_B;
    benchSmall* m_Next;
};

const Trellis::ClassRegistrationOf<benchCounter> s_Counter(kBenchAssembly, "Bench", "benchCounter",
                                                           [](auto& c)
                                                           {
                                                               c.Field("m_Count", &benchCounter::m_Count);
                                                               c.template Method<&benchCounter::Tick>("Tick");
                                                           });
const Trellis::ClassRegistrationOf<benchReceiver> s_Receiver(kBenchAssembly, "Bench", "benchReceiver",
                                                             [](auto& c)
                                                             {
                                                                 c.template Parent<VelkoEngine::TrellisBehaviour>();
                                                                 c.Field("m_Pings", &benchReceiver::m_Pings);
                                                                 c.Field("m_Sum", &benchReceiver::m_Sum);
                                                                 c.template Method<&benchReceiver::OnPing>("OnPing");
                                                                 c.template Method<&benchReceiver::OnValue>("OnValue");
                                                             });
const Trellis::ClassRegistrationOf<benchSmall> s_Small(kBenchAssembly, "Bench", "benchSmall",
                                                       [](auto& c)
                                                       {
                                                           c.Field("m_A", &benchSmall::m_A);
                                                           c.Field("m_B", &benchSmall::m_B);
                                                           c.Field("m_Next", &benchSmall::m_Next);
                                                       });

// ---- Calls: cached script method against a C++ virtual call ----------------------

struct NativeCounterBase
{
    virtual ~NativeCounterBase() = default;
    virtual void Tick() = 0;
};

struct NativeCounter : NativeCounterBase
{
    int32_t m_Count = 0;
    void Tick() override { ++m_Count; }
};

struct DirectCounter
{
    int32_t m_Count = 0;
    __attribute__((noinline)) void Tick() { ++m_Count; }
};

void BM_CppDirectCall(benchmark::State& state)
{
    DirectCounter counter;
    for (auto _ : state)
    {
        counter.Tick();
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(counter.m_Count);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_CppDirectCall);

void BM_CppVirtualCall(benchmark::State& state)
{
    NativeCounter counter;
    NativeCounterBase* target = &counter;
    // The compiler must not see which class it calls.
    benchmark::DoNotOptimize(target);
    for (auto _ : state)
    {
        target->Tick();
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(counter.m_Count);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_CppVirtualCall);

// Runs `call` (method, target) per iteration on a counter whose "Tick" was
// looked up by name once.
template <class Call> void RunCachedTick(benchmark::State& state, Call call)
{
    ScriptingClassPtr klass = Trellis::ClassOf<benchCounter>();
    ScriptingMethodPtr method = ScriptingClassFindMethod(klass, "Tick", 0);
    benchCounter* counter = static_cast<benchCounter*>(ScriptingObjectNew(klass));
    for (auto _ : state)
        call(method, counter);
    benchmark::DoNotOptimize(counter->m_Count);
    state.SetItemsProcessed(int64_t(state.iterations()));
}

// The runtime's own invoke.
void BM_ScriptCachedMethodRawInvoke(benchmark::State& state)
{
    RunCachedTick(state,
                  [](ScriptingMethodPtr method, benchCounter* counter)
                  {
                      ScriptingExceptionPtr exception = nullptr;
                      Trellis::Invoke(method, counter, nullptr, &exception);
                      benchmark::DoNotOptimize(exception);
                  });
}
BENCHMARK(BM_ScriptCachedMethodRawInvoke);

// What a script callback costs the engine: a checked invocation, exceptions
// caught and logged.
void BM_ScriptCachedMethodInvocation(benchmark::State& state)
{
    RunCachedTick(state,
                  [](ScriptingMethodPtr method, benchCounter* counter)
                  {
                      ScriptingInvocation invocation(method);
                      invocation.object = counter;
                      benchmark::DoNotOptimize(invocation.InvokeChecked());
                  });
}
BENCHMARK(BM_ScriptCachedMethodInvocation);

// ---- SendMessage to ten script components -----------------------------------------

// A scripting manager that knows the benchmark's assembly in its slot, once
// per process.
void StartScriptWorld()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    TrellisManager* manager = static_cast<TrellisManager*>(Object::Produce(ClassID::TrellisManager));
    manager->SetAssemblyNames({kEngineImageName, kBenchAssembly});
    manager->AwakeAfterLoad(kAwakeLoadedFromFile);
    SetManagerPtrInContext(ManagerContext::kTrellisManager, manager);
}

// A game object with ten receiver components; null (and the state skipped)
// when one could not be added.
GameObject* MakeTenReceivers(benchmark::State& state, std::vector<benchReceiver*>& receivers)
{
    StartScriptWorld();
    GameObject* gameObject = static_cast<GameObject*>(Object::Produce(ClassID::GameObject));
    gameObject->Reset();
    gameObject->SetName("receiver");
    gameObject->AwakeAfterLoad(kAwakeCreatedFromCode);
    gameObject->Activate();
    for (int i = 0; i < 10; ++i)
    {
        std::string error;
        TrellisBehaviour* behaviour =
            static_cast<TrellisBehaviour*>(AddComponent(*gameObject, ClassID::TrellisBehaviour, Trellis::ClassOf<benchReceiver>(), &error));
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
        {
            state.SkipWithError(error.empty() ? "no script component" : error.c_str());
            return nullptr;
        }
        receivers.push_back(static_cast<benchReceiver*>(behaviour->GetInstance()));
    }
    return gameObject;
}

void CountMessageCalls(benchmark::State& state)
{
    state.SetItemsProcessed(int64_t(state.iterations()) * 10);
    state.counters["calls"] = benchmark::Counter(double(state.iterations()) * 10.0, benchmark::Counter::kIsRate);
}

void BM_SendMessageToTenScriptComponents(benchmark::State& state)
{
    std::vector<benchReceiver*> receivers;
    GameObject* gameObject = MakeTenReceivers(state, receivers);
    if (gameObject == nullptr)
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(SendScriptingMessage(*gameObject, "OnPing", nullptr, 0));
    if (receivers.front()->m_Pings != int32_t(state.iterations()))
        state.SkipWithError("not every component received the message");
    CountMessageCalls(state);
}
BENCHMARK(BM_SendMessageToTenScriptComponents);

// A script sends "OnValue" with a boxed argument to the ten components.
void SendValueFromScript(benchmark::State& state, ScriptingClassPtr argumentClass, const void* value)
{
    std::vector<benchReceiver*> receivers;
    if (MakeTenReceivers(state, receivers) == nullptr)
        return;
    ScriptingStringPtr name = ScriptingStringNew("OnValue");
    ScriptingObjectPtr argument = ScriptingValueBox(argumentClass, value);
    benchReceiver* sender = receivers.front();
    for (auto _ : state)
        sender->SendMessage(name, argument);
    if (sender->m_Sum != int32_t(state.iterations()))
        state.SkipWithError("not every component received the message");
    benchmark::DoNotOptimize(name);
    benchmark::DoNotOptimize(argument);
    CountMessageCalls(state);
}

// The name arrives as a script string, the argument as a boxed int that
// matches the parameter.
void BM_ScriptSendMessageWithArgument(benchmark::State& state)
{
    const int32_t one = 1;
    SendValueFromScript(state, Trellis::ClassOf<int32_t>(), &one);
}
BENCHMARK(BM_ScriptSendMessageWithArgument);

// A 16-bit argument for an int parameter: no engine rule converts it, so
// every component is called through the reflection call by name.
void BM_ScriptSendMessageConvertedArgument(benchmark::State& state)
{
    const int16_t one = 1;
    SendValueFromScript(state, Trellis::ClassOf<int16_t>(), &one);
}
BENCHMARK(BM_ScriptSendMessageConvertedArgument);

// The reflection call by name on its own: name lookup, argument array, invoke.
void BM_ScriptInvokeMemberByName(benchmark::State& state)
{
    benchCounter* counter = static_cast<benchCounter*>(ScriptingObjectNew(Trellis::ClassOf<benchCounter>()));
    ScriptingStringPtr name = ScriptingStringNew("Tick");
    for (auto _ : state)
        benchmark::DoNotOptimize(VelkoEngine::SetupCoroutine::InvokeMember(counter, name, nullptr));
    if (counter->m_Count != int32_t(state.iterations()))
        state.SkipWithError("the method did not run every time");
    benchmark::DoNotOptimize(name);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_ScriptInvokeMemberByName);

// ---- Allocation and collection ------------------------------------------------------

constexpr int kAllocations = 1000000;
constexpr int kLive = 100000;

// 1,000,000 small objects, every tenth kept in a script array, then one full
// collection that finds the 100,000 live ones and frees the rest.
void BM_ScriptAllocateAndCollect(benchmark::State& state)
{
    ScriptingClassPtr klass = Trellis::ClassOf<benchSmall>();
    for (auto _ : state)
    {
        Trellis::ScriptArrayOf<benchSmall*>* live = static_cast<Trellis::ScriptArrayOf<benchSmall*>*>(Trellis::NewArray(klass, kLive));
        const uint32_t handle = Trellis::NewPinnedHandle(live);
        benchSmall** slots = live->Data();
        for (int i = 0; i < kAllocations; ++i)
        {
            benchSmall* object = static_cast<benchSmall*>(Trellis::NewObject(klass));
            object->m_A = i;
            if (i % 10 == 0)
                slots[i / 10] = object;
        }
        Trellis::CollectGarbage();
        benchmark::DoNotOptimize(slots[kLive - 1]->m_A);
        Trellis::FreeHandle(handle);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kAllocations);
}
BENCHMARK(BM_ScriptAllocateAndCollect)->Unit(benchmark::kMillisecond)->Iterations(5);

// The allocation alone: script objects (the collector runs when its heap
// asks) against malloc and free of blocks of the same size.
void BM_ScriptAllocateSmall(benchmark::State& state)
{
    ScriptingClassPtr klass = Trellis::ClassOf<benchSmall>();
    for (auto _ : state)
    {
        for (int i = 0; i < kAllocations; ++i)
            benchmark::DoNotOptimize(Trellis::NewObject(klass));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kAllocations);
}
BENCHMARK(BM_ScriptAllocateSmall)->Unit(benchmark::kMillisecond);

void BM_MallocSmall(benchmark::State& state)
{
    std::vector<void*> blocks(kAllocations);
    for (auto _ : state)
    {
        for (int i = 0; i < kAllocations; ++i)
        {
            blocks[size_t(i)] = std::malloc(sizeof(benchSmall));
            static_cast<benchSmall*>(blocks[size_t(i)])->m_A = i;
        }
        benchmark::DoNotOptimize(blocks.data());
        for (void* block : blocks)
            std::free(block);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kAllocations);
}
BENCHMARK(BM_MallocSmall)->Unit(benchmark::kMillisecond);
} // namespace
