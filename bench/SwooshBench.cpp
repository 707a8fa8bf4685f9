// 10,000 running tweens of the tween library, each easing one float of its
// own script object by name, stepped by the manager's frame pass, against a
// plain loop applying the same easing function to the same floats. Both
// run per frame at 60 frames a second over a 2-second looping tween; the
// goal is the manager within 2x of the loop, in ns per tween.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Scripting/TrellisManager.h"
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
}

// The floats both loops write: script objects, pinned for the run.
struct BenchValues
{
    std::vector<swooshBenchValue*> objects;
    std::vector<uint32_t> handles;
    BenchValues()
    {
        for (int i = 0; i < kTweenCount; ++i)
        {
            swooshBenchValue* v = Trellis::New<swooshBenchValue>();
            v->value = 0.0f;
            objects.push_back(v);
            handles.push_back(Trellis::NewPinnedHandle(v));
        }
    }
    ~BenchValues()
    {
        for (uint32_t h : handles)
            Trellis::FreeHandle(h);
    }
    float Sum() const
    {
        float sum = 0.0f;
        for (const swooshBenchValue* v : objects)
            sum += v->value;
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

void BM_SwooshRunningTweens(benchmark::State& state)
{
    StartTweenWorld();
    const SwooshEaseType ease = SwooshEaseType(state.range(0));
    BenchValues values;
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
    for (auto _ : state)
        Swoosh::handleUpdateOfType(SwooshUpdateType::Update, kSwooshFrame);
    benchmark::DoNotOptimize(values.Sum());
    Swoosh::ResetForTests(false);
    ReportPerTween(state);
}
BENCHMARK(BM_SwooshRunningTweens)->Arg(int(SwooshEaseType::Linear))->Arg(int(SwooshEaseType::QuadInOut))->Arg(int(SwooshEaseType::SineInOut))
    ->Arg(int(SwooshEaseType::ElasticOut));

// The same easing on the same floats: a time that loops, start and change
// per float, written straight into the objects.
void BM_SwooshPlainEasingLoop(benchmark::State& state)
{
    StartTweenWorld();
    const SwooshEaseFunction ease = SwooshTweenUtils::easeFunctionForType(SwooshEaseType(state.range(0)));
    BenchValues values;
    std::vector<float> start(kTweenCount, 0.0f);
    std::vector<float> change(kTweenCount);
    for (int i = 0; i < kTweenCount; ++i)
        change[size_t(i)] = EndValue(i);
    float time = 0.0f;
    for (auto _ : state)
    {
        time = std::fmod(time + kSwooshFrame, kTweenDuration);
        for (int i = 0; i < kTweenCount; ++i)
            values.objects[size_t(i)]->value = ease(time, start[size_t(i)], change[size_t(i)], kTweenDuration);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(values.Sum());
    ReportPerTween(state);
}
BENCHMARK(BM_SwooshPlainEasingLoop)->Arg(int(SwooshEaseType::Linear))->Arg(int(SwooshEaseType::QuadInOut))->Arg(int(SwooshEaseType::SineInOut))
    ->Arg(int(SwooshEaseType::ElasticOut));
} // namespace
