// Loading a scene file of 10,000 game objects with a transform and one more
// component each (30,000 objects): through a scene-load operation on the
// loading thread with the main thread's activation, the loading thread's
// reading alone, and the same file's bytes read with fread, for MB/s against
// the plain read. The file is written once per benchmark run into a
// temporary folder.
#include <benchmark/benchmark.h>

#include "bench/BenchEngine.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Objects/AssetLoading/LoadOperations.h"
#include "Runtime/Objects/AssetLoading/PathNamePersistentManager.h"
#include "Runtime/Objects/AssetLoading/Writer/SerializedFileWriter.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/ObjectLoadQueue.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Files/FileUtilities.h"
#include "Core/Serialize/TransferKinds.h"
#include "tests/Runtime/Objects/AssetLoading/SceneObjectHelpers.h"

// A component with a few serialized fields (outside the unnamed namespace:
// its class registration routine is external).
class BenchLoadedComponent : public Component
{
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(BenchLoadedComponent, Component, 298)
    VELKO_DECLARE_OBJECT_SERIALIZE(BenchLoadedComponent)

public:
    BenchLoadedComponent(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}
    ~BenchLoadedComponent() override = default;

    float m_Speed = 1.0f;
    int32_t m_Count = 0;
    std::string m_Label;
};

template <class TransferFunction> void BenchLoadedComponent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Speed);
    TRANSFER(m_Count);
    TRANSFER(m_Label);
    transfer.Align();
}

VELKO_IMPLEMENT_CLASS(BenchLoadedComponent)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(BenchLoadedComponent)
VELKO_DECLARE_CLASS_CALLBACKS(BenchLoadedComponent)

const EngineModule kLoadingBenchModule = {.name = "LoadingBench", .registerClasses = &RegisterClassCallbacks_BenchLoadedComponent};

namespace
{
const int kGameObjectCount = 10000;
const int kObjectsPerGameObject = 3;

// The classes a load of the scene file makes.
std::vector<Object*> ObjectsOfTheSceneClasses()
{
    std::vector<Object*> all;
    for (int32_t classID : {int32_t(ClassID::GameObject), int32_t(ClassID::Transform), BenchLoadedComponent::GetClassIDStatic()})
    {
        std::vector<Object*> objects;
        Object::FindAllObjectsOfType(classID, &objects, false);
        for (Object* object : objects)
            if (object->GetClassID() == classID)
                all.push_back(object);
    }
    return all;
}

// The persistent manager and a scene file in a temporary folder, for one
// benchmark run.
class SceneFile
{
public:
    SceneFile()
    {
        // Other benchmarks' screens and fixtures live through the whole run:
        // a load's objects are the ones made after this.
        for (Object* object : ObjectsOfTheSceneClasses())
            m_Kept.insert(object->GetInstanceID());
        InitPersistentManager();
        char pattern[] = "/tmp/velko-loadingbench-XXXXXX";
        const char* folder = mkdtemp(pattern);
        m_Folder = folder != nullptr ? folder : "/tmp";
        m_Path = m_Folder + "/level1";

        PathNamePersistentManager& manager = *GetPersistentManager();
        std::map<int64_t, Object*> objects;
        for (int i = 0; i < kGameObjectCount; ++i)
        {
            GameObject& gameObject = MakeStoredGameObject(manager, m_Path, 1 + kObjectsPerGameObject * int64_t(i), "bench object",
                                                          {ClassID::Transform, BenchLoadedComponent::GetClassIDStatic()}, objects);
            BenchLoadedComponent& component = static_cast<BenchLoadedComponent&>(gameObject.GetComponentAtIndex(1));
            component.m_Count = i;
            component.m_Label = "component";
        }
        SerializedFileWriter writer;
        manager.SetActiveWriteFile(manager.InsertPathName(m_Path, true));
        for (const auto& object : objects)
            m_Written &= writer.AddObject(object.first, *object.second);
        manager.SetActiveWriteFile(-1);
        for (const auto& object : objects)
            DeleteObjectUnderLock(object.second);
        const std::vector<uint8_t> bytes = writer.WriteToBuffer();
        m_Size = bytes.size();
        m_Written &= WriteBytesToFile(bytes.data(), bytes.size(), m_Path.c_str());
    }

    ~SceneFile()
    {
        ReleasePreloadManager();
        DeleteLoadedScene();
        CleanupPersistentManager();
        DeleteFileOrDirectory(m_Folder.c_str());
    }

    bool IsWritten() const { return m_Written; }
    const std::string& Path() const { return m_Path; }
    size_t Size() const { return m_Size; }

    // The game objects a load made.
    size_t CountLoadedGameObjects() const
    {
        size_t count = 0;
        for (Object* object : ObjectsOfTheSceneClasses())
            count += object->GetClassID() == ClassID::GameObject && m_Kept.count(object->GetInstanceID()) == 0 ? 1 : 0;
        return count;
    }
    void DeleteLoadedScene() const
    {
        for (Object* object : ObjectsOfTheSceneClasses())
            if (m_Kept.count(object->GetInstanceID()) == 0)
                DeleteObjectUnderLock(object);
    }

private:
    std::set<int32_t> m_Kept;
    std::string m_Folder;
    std::string m_Path;
    size_t m_Size = 0;
    bool m_Written = true;
};

void SetLoadCounters(benchmark::State& state, size_t fileSize)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fileSize));
    state.counters["gameObjects/s"] = benchmark::Counter(kGameObjectCount, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["objects/s"] =
        benchmark::Counter(kGameObjectCount * kObjectsPerGameObject, benchmark::Counter::kIsIterationInvariantRate);
}

// The scene-load operation as a script's additive load runs it: read on the
// loading thread, activated on this (main) thread. The main thread polls
// with short sleeps, as a frame loop would.
void BM_LoadSceneOf10000GameObjects(benchmark::State& state)
{
    SceneFile file;
    if (!file.IsWritten())
    {
        state.SkipWithError("the scene file could not be written");
        return;
    }
    for (auto _ : state)
    {
        LoadSceneOperation* operation = CreateLoadSceneOperation(file.Path(), "", 1, kSceneLoadAdditive, false);
        while (!operation->IsDone())
        {
            GetPreloadManager().UpdatePreloadingSingleStep(2);
            if (!operation->IsDone())
                Thread::Sleep(0.0002);
        }
        operation->Release();

        state.PauseTiming();
        const bool whole = file.CountLoadedGameObjects() == size_t(kGameObjectCount);
        file.DeleteLoadedScene();
        state.ResumeTiming();
        // The loop ends at once: no timing call may follow.
        if (!whole)
        {
            state.SkipWithError("the scene did not load whole");
            break;
        }
    }
    SetLoadCounters(state, file.Size());
}
BENCHMARK(BM_LoadSceneOf10000GameObjects)->Unit(benchmark::kMillisecond)->UseRealTime();

// The loading thread's share alone, on this thread: every object of the file
// produced and read (with preallocated IDs, as a scene load does), without
// the main thread's registration and wake-up.
void BM_ReadSceneFileObjects(benchmark::State& state)
{
    SceneFile file;
    if (!file.IsWritten())
    {
        state.SkipWithError("the scene file could not be written");
        return;
    }
    PathNamePersistentManager& manager = *GetPersistentManager();
    for (auto _ : state)
    {
        std::vector<int64_t> pathIDs;
        std::vector<int32_t> instanceIDs;
        {
            PersistentManagerAutoLock lock(manager);
            manager.LoadFileCompletelyThreaded(file.Path(), pathIDs, instanceIDs, -1, true, nullptr);
            manager.UnloadStream(file.Path(), true);
        }

        state.PauseTiming();
        const bool whole = instanceIDs.size() == size_t(kGameObjectCount * kObjectsPerGameObject);
        ObjectLoadQueue queue(kMemTempAlloc);
        manager.CopyAllQueuedObjectsToLoadQueue(queue);
        queue.RegisterAll();
        file.DeleteLoadedScene();
        state.ResumeTiming();
        if (!whole)
        {
            state.SkipWithError("the scene was not read whole");
            break;
        }
    }
    SetLoadCounters(state, file.Size());
}
BENCHMARK(BM_ReadSceneFileObjects)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same file's bytes with fread: the floor any loader stands on.
void BM_FreadSceneFile(benchmark::State& state)
{
    SceneFile file;
    std::vector<char> buffer(file.Size());
    for (auto _ : state)
    {
        FILE* handle = std::fopen(file.Path().c_str(), "rb");
        if (handle == nullptr)
        {
            state.SkipWithError("the scene file could not be opened");
            break;
        }
        const size_t read = std::fread(buffer.data(), 1, buffer.size(), handle);
        std::fclose(handle);
        benchmark::DoNotOptimize(buffer.data());
        if (read != buffer.size())
            state.SkipWithError("the scene file was read short");
    }
    SetLoadCounters(state, file.Size());
}
BENCHMARK(BM_FreadSceneFile)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
