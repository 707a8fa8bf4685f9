// Instantiating and destroying a hierarchy of 100 game objects, each with a
// Transform and one serialized component holding a reference into the
// hierarchy, with the deleter thread started, on its own and put under a
// holder in the scene; against building and freeing the same tree of plain
// heap nodes. The thread takes batches only on a machine of 8 processors or
// more: on 2 cores every clone is freed on the main thread.
#include <benchmark/benchmark.h>

#include "bench/BenchEngine.h"

#include <memory>
#include <vector>

#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Serialize/TransferKinds.h"

// A component with serialized fields and a reference (outside the unnamed
// namespace: its class registration routine is external).
class BenchLink : public Component
{
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(BenchLink, Component, 299)
    VELKO_DECLARE_OBJECT_SERIALIZE(BenchLink)

public:
    BenchLink(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}
    ~BenchLink() override = default;

    float m_Speed = 1.0f;
    int32_t m_Count = 0;
    PPtr<Object> m_Target;
};

template <class TransferFunction> void BenchLink::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Speed);
    TRANSFER(m_Count);
    TRANSFER(m_Target);
}

VELKO_IMPLEMENT_CLASS(BenchLink)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(BenchLink)
VELKO_DECLARE_CLASS_CALLBACKS(BenchLink)

const EngineModule kInstantiateDestroyBenchModule = {.name = "InstantiateDestroyBench",
                                                     .registerClasses = &RegisterClassCallbacks_BenchLink};

namespace
{
const int kHierarchySize = 100;
const int kBranching = 3;

GameObject* MakeNode(Transform* parent)
{
    GameObject* gameObject = static_cast<GameObject*>(Object::Produce(ClassID::GameObject));
    gameObject->Reset();
    gameObject->SetName("node");
    Transform* transform = static_cast<Transform*>(Object::Produce(ClassID::Transform));
    transform->Reset();
    gameObject->AddComponentInternal(transform);
    BenchLink* link = static_cast<BenchLink*>(Object::Produce(BenchLink::GetClassIDStatic()));
    gameObject->AddComponentInternal(link);
    if (parent != nullptr)
    {
        transform->SetParent(parent, kDisableTransformMessage);
        link->m_Target = PPtr<Object>(parent);
    }
    return gameObject;
}

// A tree of kHierarchySize game objects, kBranching children each.
GameObject* MakeHierarchy()
{
    std::vector<GameObject*> nodes{MakeNode(nullptr)};
    for (int i = 1; i < kHierarchySize; ++i)
        nodes.push_back(MakeNode(static_cast<Transform*>(nodes[size_t((i - 1) / kBranching)]->GetTransform())));
    nodes[0]->Activate();
    return nodes[0];
}

void BM_InstantiateAndDestroyHierarchy(benchmark::State& state)
{
    StartBatchDelete();
    GameObject* source = MakeHierarchy();
    for (auto _ : state)
    {
        Object* clone = CloneObject(*source);
        benchmark::DoNotOptimize(clone);
        DestroyObjectWithChecks(clone, false);
    }
    DestroyObjectWithChecks(source, false);
    StopBatchDelete();
    state.SetItemsProcessed(state.iterations() * kHierarchySize);
    state.counters["objects"] = kHierarchySize * 3;
}
BENCHMARK(BM_InstantiateAndDestroyHierarchy)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// Instancing into a scene as a game does it: each clone goes under a holder
// in the scene (argument 1: keeping its world pose, 0: keeping its local
// pose), then is destroyed.
void BM_InstantiateIntoSceneAndDestroy(benchmark::State& state)
{
    const int options = state.range(0) != 0 ? kWorldPositionStays : 0;
    StartBatchDelete();
    GameObject* source = MakeHierarchy();
    static_cast<Transform*>(source->GetTransform())->SetLocalPosition(Vector3f(3.0f, 1.0f, 0.0f));
    GameObject* holder = MakeNode(nullptr);
    holder->Activate();
    Transform* holderTransform = static_cast<Transform*>(holder->GetTransform());
    holderTransform->SetLocalPosition(Vector3f(-2.0f, 5.0f, 0.0f));
    for (auto _ : state)
    {
        GameObject* clone = static_cast<GameObject*>(CloneObject(*source));
        static_cast<Transform*>(clone->GetTransform())->SetParent(holderTransform, options);
        benchmark::DoNotOptimize(clone);
        DestroyObjectWithChecks(clone, false);
    }
    DestroyObjectWithChecks(holder, false);
    DestroyObjectWithChecks(source, false);
    StopBatchDelete();
    state.SetItemsProcessed(state.iterations() * kHierarchySize);
}
BENCHMARK(BM_InstantiateIntoSceneAndDestroy)->Arg(1)->Arg(0)->Iterations(2000)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The same rounds with `range(0)` game objects alive beside them (blocks of
// the same tree, made first and destroyed after): the cost of a round must
// not grow with what else the scene holds. "us/object" is per game object.
void BM_InstantiateIntoSceneAndDestroyBesideAlive(benchmark::State& state)
{
    StartBatchDelete();
    GameObject* source = MakeHierarchy();
    GameObject* holder = MakeNode(nullptr);
    holder->Activate();
    Transform* holderTransform = static_cast<Transform*>(holder->GetTransform());
    std::vector<Object*> alive;
    for (int64_t made = 0; made < state.range(0); made += kHierarchySize)
        alive.push_back(CloneObject(*source));
    for (auto _ : state)
    {
        GameObject* clone = static_cast<GameObject*>(CloneObject(*source));
        static_cast<Transform*>(clone->GetTransform())->SetParent(holderTransform, kWorldPositionStays);
        benchmark::DoNotOptimize(clone);
        DestroyObjectWithChecks(clone, false);
    }
    for (Object* block : alive)
        DestroyObjectWithChecks(block, false);
    DestroyObjectWithChecks(holder, false);
    DestroyObjectWithChecks(source, false);
    StopBatchDelete();
    state.SetItemsProcessed(state.iterations() * kHierarchySize);
    state.counters["us/object"] = benchmark::Counter(double(state.iterations() * kHierarchySize) * 1e-6,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_InstantiateIntoSceneAndDestroyBesideAlive)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1000)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// The baseline: the same tree as plain heap nodes with a child list.
struct PlainNode
{
    float position[3] = {0, 0, 0};
    float rotation[4] = {0, 0, 0, 1};
    float scale[3] = {1, 1, 1};
    float speed = 1.0f;
    int32_t count = 0;
    PlainNode* target = nullptr;
    std::vector<std::unique_ptr<PlainNode>> children;
};

void BM_PlainTreeBuildAndFree(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::vector<PlainNode*> nodes;
        auto root = std::make_unique<PlainNode>();
        nodes.push_back(root.get());
        for (int i = 1; i < kHierarchySize; ++i)
        {
            PlainNode* parent = nodes[size_t((i - 1) / kBranching)];
            parent->children.push_back(std::make_unique<PlainNode>());
            parent->children.back()->target = parent;
            nodes.push_back(parent->children.back().get());
        }
        benchmark::DoNotOptimize(root.get());
    }
    state.SetItemsProcessed(state.iterations() * kHierarchySize);
}
BENCHMARK(BM_PlainTreeBuildAndFree)->Iterations(1000)->Unit(benchmark::kMicrosecond);
} // namespace
