// World matrices and world positions of 10,000 transforms in a 10-deep
// hierarchy after the root moved, against a flat loop multiplying the same
// local matrices parent first; GetPosition of each of them against the
// cached world matrix; and
// SendMessage to a game object with 10 components that handle it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Runtime/Objects/BaseClasses/Component.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Math/Matrix4x4.h"
#include "bench/BenchEngine.h"

// A component class for the message benchmark, on an ID no engine class uses.
const int32_t kBenchComponentClassID = 261;
class BenchComponent : public Component
{
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(BenchComponent, Component, kBenchComponentClassID)

public:
    BenchComponent(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}
};
VELKO_DECLARE_CLASS_CALLBACKS(BenchComponent)

namespace
{
int64_t s_Deliveries = 0;

void CountDelivery(Component*, int, MessageData&)
{
    ++s_Deliveries;
}

// Between the creation of the message table and its initialisation.
void InitializeBenchComponent()
{
    RegisterMessageHandler(kBenchComponentClassID, kOnLayersChanged, &CountDelivery, 0);
}
} // namespace

VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(BenchComponent, &InitializeBenchComponent, nullptr, nullptr)

const EngineModule kHierarchyBenchModule = {.name = "HierarchyBench", .registerClasses = &RegisterClassCallbacks_BenchComponent};

namespace
{

// One root, then chains of nine below it: ten levels, 10,000 transforms.
const int kChainCount = 1111;
const int kChainLength = 9;
const int kTransformCount = 1 + kChainCount * kChainLength;

struct Hierarchy
{
    std::vector<Transform*> nodes; // parents before children
    std::vector<int> parents;      // -1 for the root

    Hierarchy()
    {
        nodes.reserve(kTransformCount);
        AddNode(-1, 0);
        for (int chain = 0; chain < kChainCount; ++chain)
        {
            int parent = 0;
            for (int level = 0; level < kChainLength; ++level)
            {
                AddNode(parent, int(nodes.size()));
                parent = int(nodes.size()) - 1;
            }
        }
    }
    ~Hierarchy()
    {
        for (Transform* node : nodes)
            Object::DeleteObject(node);
    }

    void AddNode(int parent, int index)
    {
        Transform* node = static_cast<Transform*>(ProduceObjectHelper<Transform>(kMemBaseObject, kCreateObjectDefault));
        node->Reset();
        const float angle = 0.01f * float(index % 100);
        node->SetLocalTRS(Vector3f(1.0f, 0.5f * float(index % 7), 0.25f),
                          Quaternionf(0.0f, std::sin(angle * 0.5f), 0.0f, std::cos(angle * 0.5f)), Vector3f::one);
        if (parent >= 0)
            node->SetParent(nodes[size_t(parent)], kDisableTransformMessage);
        nodes.push_back(node);
        parents.push_back(parent);
    }
};

// The root moves, then every node's world value is read parent first.
template <class Read> void ReadAfterRootMoved(benchmark::State& state, Read read)
{
    Hierarchy hierarchy;
    Transform& root = *hierarchy.nodes[0];
    float x = 0.0f;
    float sum = 0.0f;
    for (auto _ : state)
    {
        x += 1.0f;
        root.SetLocalPosition(Vector3f(x, 0.0f, 0.0f));
        for (const Transform* node : hierarchy.nodes)
            sum += read(*node);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(int64_t(state.iterations()) * kTransformCount);
}

void BM_TransformWorldMatricesAfterRootMoved(benchmark::State& state)
{
    ReadAfterRootMoved(state, [](const Transform& node) {
        Matrix4x4f world;
        node.CalculateTransformMatrix(world);
        return world(0, 3);
    });
}
BENCHMARK(BM_TransformWorldMatricesAfterRootMoved)->Unit(benchmark::kMicrosecond);

// The baseline: the same local matrices, multiplied parent first in one loop.
// Its loop is placed on a cache line whatever code comes before it: placed
// 48 bytes on, the same instructions ran 10 % slower.
[[gnu::aligned(64)]] void BM_FlatLoopWorldMatrices(benchmark::State& state)
{
    Hierarchy hierarchy;
    std::vector<Matrix4x4f> locals(kTransformCount);
    std::vector<Matrix4x4f> worlds(kTransformCount);
    for (int i = 0; i < kTransformCount; ++i)
    {
        const Transform& node = *hierarchy.nodes[size_t(i)];
        locals[size_t(i)].SetTR(node.GetLocalPosition(), node.GetLocalRotation());
    }
    float x = 0.0f;
    float sum = 0.0f;
    for (auto _ : state)
    {
        x += 1.0f;
        locals[0].SetTR(Vector3f(x, 0.0f, 0.0f), hierarchy.nodes[0]->GetLocalRotation());
        worlds[0] = locals[0];
        for (int i = 1; i < kTransformCount; ++i)
            MultiplyMatrices4x4(worlds[size_t(hierarchy.parents[size_t(i)])], locals[size_t(i)], worlds[size_t(i)]);
        for (const Matrix4x4f& world : worlds)
            sum += world(0, 3);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(int64_t(state.iterations()) * kTransformCount);
}
BENCHMARK(BM_FlatLoopWorldMatrices)->Unit(benchmark::kMicrosecond);

// World positions of the same transforms read parent first after the root
// moved, as any scene whose root moves each frame reads them; the world
// matrices and the flat loop above are its baselines.
[[gnu::aligned(64)]] void BM_TransformGetPositionAfterRootMoved(benchmark::State& state)
{
    ReadAfterRootMoved(state, [](const Transform& node) { return node.GetPosition().x; });
}
BENCHMARK(BM_TransformGetPositionAfterRootMoved)->Unit(benchmark::kMicrosecond);

// World positions of the same 10,000 transforms, each read on its own: the
// position query, against the position column of the cached world matrix.
void BM_TransformGetPositionTenDeep(benchmark::State& state)
{
    Hierarchy hierarchy;
    float sum = 0.0f;
    for (auto _ : state)
    {
        for (const Transform* node : hierarchy.nodes)
            sum += node->GetPosition().x;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(int64_t(state.iterations()) * kTransformCount);
}
BENCHMARK(BM_TransformGetPositionTenDeep)->Unit(benchmark::kMicrosecond);

void BM_TransformCachedMatrixPositionTenDeep(benchmark::State& state)
{
    Hierarchy hierarchy;
    float sum = 0.0f;
    for (auto _ : state)
    {
        for (const Transform* node : hierarchy.nodes)
        {
            Matrix4x4f world;
            node->CalculateTransformMatrix(world);
            sum += world(0, 3);
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(int64_t(state.iterations()) * kTransformCount);
}
BENCHMARK(BM_TransformCachedMatrixPositionTenDeep)->Unit(benchmark::kMicrosecond);

// --- Messages ---

void BM_SendMessageToTenComponents(benchmark::State& state)
{
    GameObject* gameObject = static_cast<GameObject*>(Object::Produce(ClassID::GameObject));
    gameObject->Reset();
    gameObject->AwakeAfterLoad(kAwakeCreatedFromCode);
    gameObject->Activate();
    std::vector<Object*> components;
    for (int i = 0; i < 10; ++i)
    {
        Component* component = static_cast<Component*>(Object::Produce(kBenchComponentClassID));
        component->Reset();
        gameObject->AddComponentInternal(component);
        components.push_back(component);
    }

    s_Deliveries = 0;
    for (auto _ : state)
        gameObject->SendMessage(kOnLayersChanged);
    if (s_Deliveries != int64_t(state.iterations()) * 10)
        state.SkipWithError("not every component received the message");
    state.SetItemsProcessed(int64_t(state.iterations()));

    for (Object* component : components)
        DeleteObjectUnderLock(component);
    DeleteObjectUnderLock(gameObject);
}
BENCHMARK(BM_SendMessageToTenComponents);
} // namespace
