#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Objects/AssetLoading/LoadOperations.h"
#include "Runtime/Objects/AssetLoading/PathNamePersistentManager.h"
#include "tests/Runtime/Objects/AssetLoading/LoadingTestFixture.h"

namespace
{
class LoadOperationTest : public GlobalPersistentManagerTest
{
protected:
    template <class T> T* Make() { return static_cast<T*>(Object::Produce(T::GetClassIDStatic())); }

    static int32_t ClassOf(int32_t instanceID)
    {
        Object* object = Object::IDToPointer(instanceID);
        return object != nullptr ? object->GetClassID() : -1;
    }
};
} // namespace

TEST_F(LoadOperationTest, SceneLoadReportsProgressAndWakesByClassGroup)
{
    const std::string scene = m_Folder.Path("level1");
    WriteFile(scene, {{1, Make<LoadTestComponent>()},
                      {2, MakeAsset(2)},
                      {3, Make<LoadTestComponent>()},
                      {4, MakeAsset(4)},
                      {5, Make<LoadTestManager>()}});

    LoadSceneOperation* operation = CreateLoadSceneOperation(scene, "", 1, kSceneLoadAdditive, false);
    operation->SetAllowSceneActivation(false);
    EXPECT_FLOAT_EQ(0.0f, operation->GetProgress());

    // Read on the loading thread; nothing is woken before activation.
    std::vector<float> seen;
    while (operation->GetState() != PreloadManagerOperation::kPerformed)
    {
        GetPreloadManager().UpdatePreloading();
        seen.push_back(operation->GetProgress());
        Thread::Sleep(0.001);
    }
    for (float value : seen)
    {
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 0.9f);
    }
    GetPreloadManager().UpdatePreloading();
    EXPECT_FLOAT_EQ(0.9f, operation->GetProgress());
    EXPECT_FALSE(operation->IsDone());
    EXPECT_TRUE(LoadEvents::AwakeOrder().empty());

    operation->SetAllowSceneActivation(true);
    while (!operation->IsDone())
        GetPreloadManager().UpdatePreloading();
    EXPECT_FLOAT_EQ(1.0f, operation->GetProgress());

    // Assets (the other-objects group) before components, each group by
    // instance ID; the global manager in the scene file is never loaded.
    const std::vector<int32_t>& order = LoadEvents::AwakeOrder();
    ASSERT_EQ(4u, order.size());
    EXPECT_EQ(kLoadTestAssetClassID, ClassOf(order[0]));
    EXPECT_EQ(kLoadTestAssetClassID, ClassOf(order[1]));
    EXPECT_EQ(kLoadTestComponentClassID, ClassOf(order[2]));
    EXPECT_EQ(kLoadTestComponentClassID, ClassOf(order[3]));
    EXPECT_LT(order[0], order[1]);
    EXPECT_LT(order[2], order[3]);
    EXPECT_EQ(2, static_cast<LoadTestAsset*>(Object::IDToPointer(order[0]))->m_Value);
    std::vector<Object*> managers;
    Object::FindAllObjectsOfType(kLoadTestManagerClassID, &managers, false);
    EXPECT_TRUE(managers.empty());
    // The scene file is closed after the load; its objects stay.
    EXPECT_FALSE(m_Manager->IsStreamLoaded(scene));
    operation->Release();
}

TEST_F(LoadOperationTest, SharedAssetsLoadWithThePreloadListFirst)
{
    const std::string assets = m_Folder.Path("resources.assets");
    WriteFile(assets, {{7, MakeAsset(70)}, {8, MakeAsset(80)}});
    const int32_t listed = m_Manager->GetInstanceIDFromPathAndFileID(assets, 8);

    const std::string shared = m_Folder.Path("sharedassets1.assets");
    PreloadData* preload = Make<PreloadData>();
    preload->m_Assets.push_back(PPtr<Object>::FromInstanceID(listed));
    WriteFile(shared, {{1, preload}, {2, MakeAsset(20)}});

    LoadSceneOperation* operation = CreateLoadSceneOperation("", shared, 1, kSceneLoadAdditive, false);
    GetPreloadManager().WaitForAllOperations();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(1.0f, operation->GetProgress());

    // The listed asset and the shared file's objects are loaded and
    // persistent; the unlisted asset of the other file is not.
    LoadTestAsset* loaded = static_cast<LoadTestAsset*>(Object::IDToPointer(listed));
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(80, loaded->m_Value);
    EXPECT_TRUE(loaded->IsPersistent());
    EXPECT_EQ(nullptr, Object::IDToPointer(m_Manager->GetInstanceIDFromPathAndFileID(assets, 7)));
    EXPECT_NE(nullptr, Object::IDToPointer(m_Manager->GetInstanceIDFromPathAndFileID(shared, 2)));
    operation->Release();
}

TEST_F(LoadOperationTest, MissingSceneFileIsReportedAndTheOperationStillCompletes)
{
    ReportCapture reports;
    LoadSceneOperation* operation = CreateLoadSceneOperation(m_Folder.Path("missing"), "", 1, kSceneLoadAdditive, false);
    GetPreloadManager().WaitForAllOperations();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(1.0f, operation->GetProgress());
    EXPECT_TRUE(LoadEvents::AwakeOrder().empty());
    operation->Release();
}

TEST_F(LoadOperationTest, UnloadOperationCompletesOnTheMainThreadAndCollectsUnusedAssets)
{
    const std::string path = m_Folder.Path("a.assets");
    WriteFile(path, {{1, MakeAsset(1)}});
    const int32_t id = m_Manager->GetInstanceIDFromPathAndFileID(path, 1);
    ASSERT_NE(nullptr, PPtr<Object>::FromInstanceID(id).Get());

    ReportCapture reports;
    UnloadUnusedAssetsOperation* operation = CreateUnloadUnusedAssetsOperation(1);
    EXPECT_FALSE(operation->AllowLoadingThreadToContinue());
    // One step starts the loading thread; after that only a main-thread step
    // completes the operation, so the state is polled without stepping (a
    // step in the loop could complete it before the loop saw it performed).
    GetPreloadManager().UpdatePreloadingSingleStep(0);
    while (operation->GetState() != PreloadManagerOperation::kPerformed && !operation->IsDone())
        Thread::Sleep(0.001);
    if (!operation->IsDone())
    {
        // The loading thread waits for the completion: progress stays 0.
        EXPECT_FLOAT_EQ(0.0f, operation->GetProgress());
        GetPreloadManager().UpdatePreloadingSingleStep(0);
    }
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(1.0f, operation->GetProgress());
    // Nothing referred to the asset: it is gone, and loads again on use.
    EXPECT_EQ(nullptr, Object::IDToPointer(id));
    EXPECT_NE(nullptr, PPtr<Object>::FromInstanceID(id).Get());
    operation->Release();
}

TEST_F(LoadOperationTest, ReplacingLoadQueuesTheUnloadBehindIt)
{
    const std::string scene = m_Folder.Path("level2");
    WriteFile(scene, {{1, MakeAsset(1)}});
    const int destroyedBefore = LoadTestAsset::s_Destroyed;
    // Mode 3 activates nothing, but still queues the unload like a replacing load.
    LoadSceneOperation* operation = CreateLoadSceneOperation(scene, "", 2, kSceneLoadNoActivation, false);
    EXPECT_TRUE(GetPreloadManager().HasPendingOperations());
    ReportCapture reports;
    while (!operation->IsDone())
    {
        GetPreloadManager().UpdatePreloadingSingleStep(0);
        Thread::Sleep(0.001);
    }
    // At most one operation completes per step: the unload is still pending.
    EXPECT_TRUE(GetPreloadManager().HasPendingOperations());
    GetPreloadManager().WaitForAllOperations();
    EXPECT_FALSE(GetPreloadManager().HasPendingOperations());
    operation->Release();
    // What it read was never activated, so it is gone, not left unowned.
    EXPECT_EQ(nullptr, Object::IDToPointer(IDOf(scene, 1)));
    EXPECT_EQ(LoadTestAsset::s_Destroyed, destroyedBefore + 1);
}

TEST_F(LoadOperationTest, ALoadThatKeepsButActivatesNothingLeavesNothingBehind)
{
    const std::string scene = m_Folder.Path("level3");
    WriteFile(scene, {{1, MakeAsset(1)}, {2, Make<LoadTestComponent>()}, {3, MakeAsset(3)}});
    const int destroyedBefore = LoadTestAsset::s_Destroyed;
    LoadEvents::Clear();
    LoadSceneOperation* operation = CreateLoadSceneOperation(scene, "", 3, kSceneLoadNoActivationKeep, false);
    GetPreloadManager().WaitForAllOperations();
    EXPECT_TRUE(operation->IsDone());
    operation->Release();
    EXPECT_TRUE(LoadEvents::AwakeOrder().empty());
    for (int64_t pathID : {1, 2, 3})
        EXPECT_EQ(nullptr, Object::IDToPointer(IDOf(scene, pathID))) << pathID;
    EXPECT_EQ(LoadTestAsset::s_Destroyed, destroyedBefore + 2);
}

// The loading thread's objects are finished within the frame's budget while
// the scene is still loading: no time, nothing done; the call that drains
// the queue still reports work left, the next one none.
TEST_F(LoadOperationTest, TimeSlicedIntegrationDrainsTheQueueWithinTheBudget)
{
    const std::string shared = m_Folder.Path("sharedassets2.assets");
    // The first object is no preload list: the file is simply loaded whole.
    WriteFile(shared, {{1, MakeAsset(10)}, {2, MakeAsset(20)}, {3, MakeAsset(30)}});
    const int32_t ids[] = {IDOf(shared, 1), IDOf(shared, 2), IDOf(shared, 3)};

    LoadSceneOperation* operation = new LoadSceneOperation("", shared, 2, kSceneLoadAdditive, false);
    operation->Perform();
    EXPECT_FLOAT_EQ(0.9f, operation->GetProgress());
    for (int32_t id : ids)
        EXPECT_EQ(nullptr, Object::IDToPointer(id));

    EXPECT_FALSE(operation->IntegrateTimeSliced(0));
    for (int32_t id : ids)
        EXPECT_EQ(nullptr, Object::IDToPointer(id));

    EXPECT_FALSE(operation->IntegrateTimeSliced(60000));
    for (int32_t id : ids)
    {
        LoadTestAsset* asset = static_cast<LoadTestAsset*>(Object::IDToPointer(id));
        ASSERT_NE(nullptr, asset);
        EXPECT_EQ(std::vector<int>{kAwakeLoadedFromFile}, asset->m_AwakeModes);
        EXPECT_TRUE(asset->IsPersistent());
    }
    EXPECT_EQ(0u, m_Manager->GetActivationQueueSize());
    EXPECT_TRUE(operation->IntegrateTimeSliced(0));

    operation->IntegrateMainThread();
    EXPECT_FLOAT_EQ(1.0f, operation->GetProgress());
    EXPECT_EQ(3u, LoadEvents::AwakeOrder().size());
    operation->Release();
}

// A scene file that cannot be opened is reported with the persistent
// manager's text for its result; the load still completes, without objects.
// A missing file has no text.
TEST_F(LoadOperationTest, SceneFileThatCannotBeOpenedIsReportedWithItsLoadError)
{
    std::vector<uint8_t> newer = SerializedFileWriter().WriteToBuffer();
    newer[11] = 16;
    std::vector<uint8_t> corrupt = newer;
    corrupt[11] = 15;
    corrupt[16] = 7;
    const struct
    {
        const char* name;
        const std::vector<uint8_t>* bytes;
        std::string message;
    } cases[] = {
        {"newer", &newer,
         "Failed to load '" + m_Folder.Path("newer") + "' because its serialized file version is higher than what this version of Velko supports."},
        {"corrupt", &corrupt, "Unknown error occurred while loading '" + m_Folder.Path("corrupt") + "'."},
        {"missing", nullptr, ""},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        const std::string path = m_Folder.Path(test.name);
        if (test.bytes != nullptr)
        {
            ASSERT_TRUE(WriteTestFile(path, *test.bytes));
        }
        ReportCapture reports;
        LoadSceneOperation* operation = CreateLoadSceneOperation(path, "", 1, kSceneLoadAdditive, false);
        GetPreloadManager().WaitForAllOperations();
        EXPECT_TRUE(operation->IsDone());
        EXPECT_FLOAT_EQ(1.0f, operation->GetProgress());
        EXPECT_EQ(test.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{test.message}, reports.Take());
        EXPECT_TRUE(LoadEvents::AwakeOrder().empty());
        operation->Release();
    }
}

// A scene whose file or shared assets are there and cannot be read loads
// none of its objects (they would name assets that are not there), and the
// first such file is kept with what is wrong with it, for the player to end
// its run on.
TEST_F(LoadOperationTest, ASceneWithAFileThatCannotBeReadLoadsNothingAndKeepsTheFile)
{
    const struct
    {
        const char* name;
        bool emptyScene;
        bool emptySharedAssets;
        const char* unreadable;
    } cases[] = {
        {"whole", false, false, nullptr},
        {"empty shared assets", false, true, "shared"},
        {"empty scene", true, false, "scene"},
        {"both empty", true, true, "shared"},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        ClearUnreadableSceneFile();
        const std::string scene = m_Folder.Path(std::string(test.name) + " scene");
        const std::string shared = m_Folder.Path(std::string(test.name) + " shared");
        WriteFile(scene, {{1, Make<LoadTestComponent>()}, {2, MakeAsset(2)}});
        WriteFile(shared, {{2, MakeAsset(3)}});
        if (test.emptyScene)
        {
            ASSERT_TRUE(WriteTestFile(scene, {}));
        }
        if (test.emptySharedAssets)
        {
            ASSERT_TRUE(WriteTestFile(shared, {}));
        }
        ReportCapture reports;
        LoadEvents::Clear();
        LoadSceneOperation* operation = CreateLoadSceneOperation(scene, shared, 1, kSceneLoadAdditive, false);
        GetPreloadManager().WaitForAllOperations();
        EXPECT_TRUE(operation->IsDone());
        const UnreadableSceneFile* unreadable = GetUnreadableSceneFile();
        if (test.unreadable == nullptr)
        {
            EXPECT_EQ(nullptr, unreadable);
            EXPECT_FALSE(LoadEvents::AwakeOrder().empty());
        }
        else
        {
            ASSERT_NE(nullptr, unreadable);
            EXPECT_EQ(std::string(test.unreadable) == "scene" ? scene : shared, unreadable->path);
            EXPECT_EQ("is empty", unreadable->failure);
            EXPECT_TRUE(LoadEvents::AwakeOrder().empty());
            const std::vector<std::string> messages = reports.Take();
            EXPECT_NE(messages.end(), std::find(messages.begin(), messages.end(), "Unknown error occurred while loading '" + unreadable->path + "'."));
        }
        operation->Release();
    }
}
