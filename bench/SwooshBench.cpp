// 10,000 running tweens of the tween library, each easing one float of its
// own script object by name, stepped by the manager's frame pass, against a
// plain loop applying the same easing function to the same floats: once as
// a plain field, once through a getter and setter pair (the plain loop
// calling the same setter). Both run per frame at 60 frames a second over a
// 2-second looping tween; the goal is the manager within 2x of the loop, in
// ns per tween.
#include <benchmark/benchmark.h>

#include <cmath>
#include <type_traits>
#include <vector>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Simulation/Scripting/TrellisManager.h"
#include "kits/tween/Swoosh.h"
#include "kits/tween/SwooshProperties.h"

namespace
{
using namespace SwooshKit;

const int kTweenCount = 10000;
const float kSwooshFrame = 1.0f / 60.0f;
const float kTweenDuration = 2.0f;

struct swooshBenchValue : Trellis::ScriptObject
{
    float value;
};
const Trellis::ClassRegistrationOf<swooshBenchValue> s_BenchValue("BenchScripts", "Bench", "swooshBenchValue",
                                                                  [](auto& c) { c.Field("value", &swooshBenchValue::value); });

// A value behind a getter and setter pair, as a script's property is.
struct swooshBenchAccessorValue : Trellis::ScriptObject
{
    float stored;
    float value() const { return stored; }
    void set_value(float v) { stored = v; }
};
const Trellis::ClassRegistrationOf<swooshBenchAccessorValue> s_BenchAccessorValue(
    "BenchScripts", "Bench", "swooshBenchAccessorValue", [](auto& c) { c.Field("stored", &swooshBenchAccessorValue::stored); });

// The accessors the tween's property calls, and the plain loop too.
float GetAccessorValue(Trellis::ScriptObject* o)
{
    return static_cast<swooshBenchAccessorValue*>(o)->value();
}
void SetAccessorValue(Trellis::ScriptObject* o, const float& v)
{
    static_cast<swooshBenchAccessorValue*>(o)->set_value(v);
}

// The script manager in its slot (the first benchmark that needs one makes it).
void StartTweenWorld()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    if (GetManagerFromContext(ManagerContext::kTrellisManager) == nullptr)
    {
        TrellisManager* manager = static_cast<TrellisManager*>(Object::Produce(ClassID::TrellisManager));
        manager->AwakeAfterLoad(kAwakeLoadedFromFile);
        SetManagerPtrInContext(ManagerContext::kTrellisManager, manager);
    }
    // A plain field of the script class, as a game's own value is.
    SwooshTweenUtils::registerField<&swooshBenchValue::value>("Bench.swooshBenchValue", "value");
    SwooshTweenUtils::registerProperty<float>("Bench.swooshBenchAccessorValue", "value", &GetAccessorValue, &SetAccessorValue);
}

float ValueOf(const swooshBenchValue& v)
{
    return v.value;
}
float ValueOf(const swooshBenchAccessorValue& v)
{
    return v.value();
}

// The floats both loops write: script objects, pinned for the run.
template <class Value> struct BenchValuesOf
{
    std::vector<Value*> objects;
    std::vector<uint32_t> handles;
    BenchValuesOf()
    {
        for (int i = 0; i < kTweenCount; ++i)
        {
            Value* v = Trellis::New<Value>();
            if constexpr (std::is_same_v<Value, swooshBenchValue>)
                v->value = 0.0f;
            else
                v->set_value(0.0f);
            objects.push_back(v);
            handles.push_back(Trellis::NewPinnedHandle(v));
        }
    }
    ~BenchValuesOf()
    {
        for (uint32_t h : handles)
            Trellis::FreeHandle(h);
    }
    float Sum() const
    {
        float sum = 0.0f;
        for (const Value* v : objects)
            sum += ValueOf(*v);
        return sum;
    }
};

float EndValue(int i)
{
    return 1.0f + float(i % 100);
}

void ReportPerTween(benchmark::State& state)
{
    state.counters["ns_per_tween"] =
        benchmark::Counter(double(state.iterations()) * kTweenCount * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// 10,000 looping tweens of the objects' "value", stepped by the manager;
// `packed` is how many the packed step must hold.
template <class Value> void RunTweens(benchmark::State& state, size_t packed)
{
    StartTweenWorld();
    const SwooshEaseType ease = SwooshEaseType(state.range(0));
    BenchValuesOf<Value> values;
    Swoosh::ResetForTests(false);
    for (int i = 0; i < kTweenCount; ++i)
    {
        SwooshTweenConfig config;
        config.floatProp("value", EndValue(i)).setEaseType(ease).setIterations(-1);
        Swoosh::to(values.objects[size_t(i)], kTweenDuration, config);
    }
    // The first pass reads the start values.
    Swoosh::handleUpdateOfType(SwooshUpdateType::Update, kSwooshFrame);
    if (Swoosh::tweens().size() != size_t(kTweenCount))
        state.SkipWithError("the tweens were not all added");
    else if (Swoosh::PackedCountForTests() != packed)
        state.SkipWithError("not the packed count expected");
    for (auto _ : state)
        Swoosh::handleUpdateOfType(SwooshUpdateType::Update, kSwooshFrame);
    benchmark::DoNotOptimize(values.Sum());
    Swoosh::ResetForTests(false);
    ReportPerTween(state);
}

// The same easing on the same floats: a time that loops, start and change
// per float, each value written by `write(object, value)`.
template <class Value, class Write> void RunPlainLoop(benchmark::State& state, Write write)
{
    StartTweenWorld();
    const SwooshEaseFunction ease = SwooshTweenUtils::easeFunctionForType(SwooshEaseType(state.range(0)));
    BenchValuesOf<Value> values;
    std::vector<float> start(kTweenCount, 0.0f);
    std::vector<float> change(kTweenCount);
    for (int i = 0; i < kTweenCount; ++i)
        change[size_t(i)] = EndValue(i);
    float time = 0.0f;
    for (auto _ : state)
    {
        time = std::fmod(time + kSwooshFrame, kTweenDuration);
        for (int i = 0; i < kTweenCount; ++i)
            write(values.objects[size_t(i)], ease(time, start[size_t(i)], change[size_t(i)], kTweenDuration));
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(values.Sum());
    ReportPerTween(state);
}

// A plain field: the packed step holds every tween.
void BM_SwooshRunningTweens(benchmark::State& state)
{
    RunTweens<swooshBenchValue>(state, size_t(kTweenCount));
}
BENCHMARK(BM_SwooshRunningTweens)->Arg(int(SwooshEaseType::Linear))->Arg(int(SwooshEaseType::QuadInOut))->Arg(int(SwooshEaseType::SineInOut))
    ->Arg(int(SwooshEaseType::ElasticOut));

// Written straight into the objects.
void BM_SwooshPlainEasingLoop(benchmark::State& state)
{
    RunPlainLoop<swooshBenchValue>(state, [](swooshBenchValue* v, float value) { v->value = value; });
}
BENCHMARK(BM_SwooshPlainEasingLoop)->Arg(int(SwooshEaseType::Linear))->Arg(int(SwooshEaseType::QuadInOut))->Arg(int(SwooshEaseType::SineInOut))
    ->Arg(int(SwooshEaseType::ElasticOut));

// A property behind a getter and setter pair: the packed step calls the
// setter of every tween.
void BM_SwooshRunningAccessorTweens(benchmark::State& state)
{
    RunTweens<swooshBenchAccessorValue>(state, size_t(kTweenCount));
}
BENCHMARK(BM_SwooshRunningAccessorTweens)->Arg(int(SwooshEaseType::Linear))->Arg(int(SwooshEaseType::QuadInOut))
    ->Arg(int(SwooshEaseType::SineInOut));

// Through the setter the property's registration gives, as the tween has it.
void BM_SwooshPlainAccessorLoop(benchmark::State& state)
{
    StartTweenWorld();
    Trellis::ScriptObject* probe = Trellis::New<swooshBenchAccessorValue>();
    const SwooshSetFunction<float> set = SwooshTweenUtils::setterForProperty<float>(probe, "value").set;
    RunPlainLoop<swooshBenchAccessorValue>(state, [set](swooshBenchAccessorValue* v, float value) { set(v, value); });
}
BENCHMARK(BM_SwooshPlainAccessorLoop)->Arg(int(SwooshEaseType::Linear))->Arg(int(SwooshEaseType::QuadInOut))
    ->Arg(int(SwooshEaseType::SineInOut));
} // namespace
