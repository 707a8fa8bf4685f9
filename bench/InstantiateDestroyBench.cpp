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

#include "Runtime/Objects/BaseClasses/CloneObject.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Serialize/TransferKinds.h"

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

// The source tree and a holder in the scene to instance it under, with the
// deleter thread started for their time.
struct HolderScene
{
    GameObject* source = nullptr;
    GameObject* holder = nullptr;
    Transform* holderTransform = nullptr;
    HolderScene()
    {
        StartBatchDelete();
        source = MakeHierarchy();
        holder = MakeNode(nullptr);
        holder->Activate();
        holderTransform = static_cast<Transform*>(holder->GetTransform());
    }
    ~HolderScene()
    {
        DestroyObjectWithChecks(holder, false);
        DestroyObjectWithChecks(source, false);
        StopBatchDelete();
    }
};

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
    HolderScene scene;
    static_cast<Transform*>(scene.source->GetTransform())->SetLocalPosition(Vector3f(3.0f, 1.0f, 0.0f));
    scene.holderTransform->SetLocalPosition(Vector3f(-2.0f, 5.0f, 0.0f));
    for (auto _ : state)
    {
        GameObject* clone = static_cast<GameObject*>(CloneObject(*scene.source));
        static_cast<Transform*>(clone->GetTransform())->SetParent(scene.holderTransform, options);
        benchmark::DoNotOptimize(clone);
        DestroyObjectWithChecks(clone, false);
    }
    state.SetItemsProcessed(state.iterations() * kHierarchySize);
}
BENCHMARK(BM_InstantiateIntoSceneAndDestroy)->Arg(1)->Arg(0)->Iterations(2000)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The same rounds with `range(0)` game objects alive beside them (blocks of
// the same tree, made first and destroyed after): the cost of a round must
// not grow with what else the scene holds. "us/object" is per game object.
void BM_InstantiateIntoSceneAndDestroyBesideAlive(benchmark::State& state)
{
    HolderScene scene;
    std::vector<Object*> alive;
    for (int64_t made = 0; made < state.range(0); made += kHierarchySize)
        alive.push_back(CloneObject(*scene.source));
    for (auto _ : state)
    {
        GameObject* clone = static_cast<GameObject*>(CloneObject(*scene.source));
        static_cast<Transform*>(clone->GetTransform())->SetParent(scene.holderTransform, kWorldPositionStays);
        benchmark::DoNotOptimize(clone);
        DestroyObjectWithChecks(clone, false);
    }
    for (Object* block : alive)
        DestroyObjectWithChecks(block, false);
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

std::unique_ptr<PlainNode> MakePlainTree()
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
    return root;
}

void BM_PlainTreeBuildAndFree(benchmark::State& state)
{
    for (auto _ : state)
    {
        auto root = MakePlainTree();
        benchmark::DoNotOptimize(root.get());
    }
    state.SetItemsProcessed(state.iterations() * kHierarchySize);
}
BENCHMARK(BM_PlainTreeBuildAndFree)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// "us/object" per game object of a round of `range(0)` blocks.
void ReportPerBlockObject(benchmark::State& state)
{
    const double objects = double(state.iterations()) * double(state.range(0)) * kHierarchySize;
    state.SetItemsProcessed(int64_t(objects));
    state.counters["us/object"] = benchmark::Counter(objects * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A whole batch in one round: `range(0)` blocks of the tree instanced, each
// put under one holder, then destroyed last first. Its growth from 10 blocks
// to 1,000 is set against the plain batch's below.
void BM_InstantiateBatchUnderParentAndDestroy(benchmark::State& state)
{
    const size_t blocks = size_t(state.range(0));
    HolderScene scene;
    std::vector<GameObject*> clones;
    clones.reserve(blocks);
    for (auto _ : state)
    {
        for (size_t b = 0; b < blocks; ++b)
        {
            GameObject* clone = static_cast<GameObject*>(CloneObject(*scene.source));
            static_cast<Transform*>(clone->GetTransform())->SetParent(scene.holderTransform, kWorldPositionStays);
            clones.push_back(clone);
        }
        benchmark::DoNotOptimize(clones.data());
        while (!clones.empty())
        {
            DestroyObjectWithChecks(clones.back(), false);
            clones.pop_back();
        }
    }
    ReportPerBlockObject(state);
}
BENCHMARK(BM_InstantiateBatchUnderParentAndDestroy)->Arg(10)->Arg(100)->Arg(1000)->UseRealTime()->Unit(benchmark::kMillisecond);

// The baseline: the same batch as plain heap trees, each block's root put
// under one holder node, then freed last first.
void BM_PlainTreeBatchUnderParentAndFree(benchmark::State& state)
{
    const size_t blocks = size_t(state.range(0));
    PlainNode holder;
    for (auto _ : state)
    {
        for (size_t b = 0; b < blocks; ++b)
        {
            holder.children.push_back(MakePlainTree());
            holder.children.back()->target = &holder;
        }
        benchmark::DoNotOptimize(holder.children.data());
        while (!holder.children.empty())
            holder.children.pop_back();
    }
    ReportPerBlockObject(state);
}
BENCHMARK(BM_PlainTreeBatchUnderParentAndFree)->Arg(10)->Arg(100)->Arg(1000)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace
