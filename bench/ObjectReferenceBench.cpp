// Dereferencing 10,000 persistent references to live transforms, as a
// component's reference to another object is read each frame: through the
// reference, which refuses an object of another class, against the same
// table lookup cast without the class check. A reference of a base class
// (Component) reads the same derivation bit as one of the exact class.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Runtime/Objects/BaseClasses/Transform.h"

namespace
{
const int kReferenceCount = 10000;

struct Transforms
{
    std::vector<Transform*> objects;
    std::vector<int32_t> ids;

    Transforms()
    {
        for (int i = 0; i < kReferenceCount; ++i)
        {
            Transform* object = static_cast<Transform*>(ProduceObjectHelper<Transform>(kMemBaseObject, kCreateObjectDefault));
            objects.push_back(object);
            ids.push_back(object->GetInstanceID());
        }
    }
    ~Transforms()
    {
        for (Transform* object : objects)
            DeleteObjectUnderLock(object);
    }
};

template <class Resolve> void ResolveAll(benchmark::State& state, Resolve resolve)
{
    Transforms transforms;
    uintptr_t sum = 0;
    for (auto _ : state)
    {
        for (int32_t id : transforms.ids)
            sum += reinterpret_cast<uintptr_t>(resolve(id));
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(int64_t(state.iterations()) * kReferenceCount);
}

void BM_ReferenceOfTheExactClass(benchmark::State& state)
{
    ResolveAll(state, [](int32_t id) { return PPtr<Transform>::FromInstanceID(id).Get(); });
}
BENCHMARK(BM_ReferenceOfTheExactClass)->Unit(benchmark::kMicrosecond);

void BM_ReferenceOfABaseClass(benchmark::State& state)
{
    ResolveAll(state, [](int32_t id) { return PPtr<Component>::FromInstanceID(id).Get(); });
}
BENCHMARK(BM_ReferenceOfABaseClass)->Unit(benchmark::kMicrosecond);

// The baseline: the same lookup, cast unchecked.
void BM_UncheckedLookupAndCast(benchmark::State& state)
{
    ResolveAll(state, [](int32_t id) { return static_cast<Transform*>(InstanceIDToObject(id)); });
}
BENCHMARK(BM_UncheckedLookupAndCast)->Unit(benchmark::kMicrosecond);
} // namespace
