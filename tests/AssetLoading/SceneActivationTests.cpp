#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Runtime/AssetLoading/LoadOperations.h"
#include "Runtime/AssetLoading/AssetLoadingModule.h"
#include "Runtime/AssetLoading/SceneLifetime.h"
#include "Runtime/BaseClasses/AddRemoveComponent.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Player/GlobalCallbackLists.h"
#include "Runtime/Player/PlayerStartup.h"
#include "tests/AssetLoading/LoadingTestFixture.h"
#include "tests/AssetLoading/SceneObjectHelpers.h"

enum
{
    kLoadTestLevelManagerClassID = 299,
};

// A scene's own manager: replaced with every scene.
class LoadTestLevelManager : public LevelGameManager
{
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(LoadTestLevelManager, LevelGameManager, kLoadTestLevelManagerClassID)

public:
    LoadTestLevelManager(MemLabelIdentifier label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}
    void AwakeAfterLoad(AwakeFromLoadMode) override { LoadEvents::AwakeOrder().push_back(GetInstanceID()); }
};

VELKO_IMPLEMENT_CLASS(LoadTestLevelManager)

namespace
{
std::vector<std::string> s_SceneCalls;

void RecordSceneAwake(const std::string& path, ObjectLoadQueue&, int mode)
{
    s_SceneCalls.push_back("awake " + path + " " + std::to_string(mode));
}

void RecordSceneAwakeCompleted(const std::string& path, ObjectLoadQueue&, int mode)
{
    s_SceneCalls.push_back("completed " + path + " " + std::to_string(mode));
}

void RecordLevelLoadFinished()
{
    s_SceneCalls.push_back("level loaded");
}

// Game objects, transforms and a level manager class on top of the loading
// tests' classes, the message tables, and the player's wiring of the asset
// layer (scene destruction and integration of a replacing load); once.
void StartSceneWorld()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    GameObject::RegisterThisClass();
    Transform::RegisterThisClass();
    LoadTestLevelManager::RegisterThisClass();
    Object::InitializeAllClasses();
    CreateMessageHandler();
    InitializeMessageHandlers();
    kAssetLoadingModule.installFrameSteps();
    GetGlobalCallbackLists().sceneAwake.Register(&RecordSceneAwake);
    GetGlobalCallbackLists().sceneAwakeCompleted.Register(&RecordSceneAwakeCompleted);
    GetGlobalCallbackLists().levelLoadFinished.Register(&RecordLevelLoadFinished);
}

class SceneActivationTest : public GlobalPersistentManagerTest
{
protected:
    void SetUp() override
    {
        StartSceneWorld();
        GlobalPersistentManagerTest::SetUp();
        s_SceneCalls.clear();
        if (LoadedLevelState* state = GetLoadedLevelState())
            *state = LoadedLevelState();
    }

    void TearDown() override
    {
        for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
            GetManagerContext().SetManager(slot, nullptr);
        ReleasePreloadManager();
        DeleteObjectsOfClasses({ClassID::GameObject, ClassID::Transform, kLoadTestLevelManagerClassID});
        GlobalPersistentManagerTest::TearDown();
    }

    // A game object of the running scene, with a transform.
    GameObject& MakeSceneObject(const char* name, Transform* parent = nullptr)
    {
        GameObject* gameObject = CreateGameObjectWithComponents(name, "Transform", nullptr);
        if (parent != nullptr)
            GetTransformOf(*gameObject)->SetParent(parent);
        return *gameObject;
    }

    // The current scene's level manager, in the render settings' slot.
    int32_t MakeCurrentLevelManager()
    {
        Object* manager = Object::Produce(kLoadTestLevelManagerClassID);
        GetManagerContext().SetManager(ManagerContext::kRenderSettings, manager);
        return manager->GetInstanceID();
    }

    // A scene file: its level manager (pathID 1), an asset (2), a global
    // manager that no scene load takes (3), and game objects of a transform
    // and a component each (from pathID 10, three pathIDs each); the
    // components' weights are 1, 2, ...
    std::string WriteScene(const char* name, int gameObjects)
    {
        const std::string path = m_Folder.Path(name);
        std::map<int64_t, Object*> objects = {{1, Object::Produce(kLoadTestLevelManagerClassID)},
                                              {2, MakeAsset(20)},
                                              {3, Object::Produce(kLoadTestManagerClassID)}};
        for (int i = 0; i < gameObjects; ++i)
        {
            const std::string objectName = "stored " + std::to_string(i);
            GameObject& gameObject = MakeStoredGameObject(*m_Manager, path, 10 + 3 * i, objectName.c_str(),
                                                          {ClassID::Transform, kLoadTestComponentClassID}, objects);
            static_cast<LoadTestComponent&>(gameObject.GetComponentAtIndex(1)).m_Weight = i + 1;
        }
        WriteFile(path, objects);
        LoadEvents::Clear();
        return path;
    }

    static std::vector<GameObject*> LoadedStoredObjects()
    {
        std::vector<Object*> all;
        Object::FindAllObjectsOfType(ClassID::GameObject, &all, false);
        std::vector<GameObject*> stored;
        for (Object* object : all)
        {
            GameObject* gameObject = static_cast<GameObject*>(object);
            if (std::string(gameObject->GetName()).rfind("stored ", 0) == 0)
                stored.push_back(gameObject);
        }
        return stored;
    }

    static int32_t ClassOf(int32_t instanceID)
    {
        Object* object = Object::IDToPointer(instanceID);
        return object != nullptr ? object->GetClassID() : -1;
    }

    // The loaded scene's objects woke as the class groups order them: its
    // level manager, then the asset, then the game objects' components.
    void ExpectSceneWokenInClassGroupOrder(int gameObjects)
    {
        const std::vector<int32_t>& order = LoadEvents::AwakeOrder();
        ASSERT_EQ(size_t(2 + gameObjects), order.size());
        EXPECT_EQ(kLoadTestLevelManagerClassID, ClassOf(order[0]));
        EXPECT_EQ(kLoadTestAssetClassID, ClassOf(order[1]));
        for (int i = 0; i < gameObjects; ++i)
        {
            LoadTestComponent* component = static_cast<LoadTestComponent*>(Object::IDToPointer(order[size_t(2 + i)]));
            ASSERT_NE(nullptr, component);
            EXPECT_EQ(kLoadTestComponentClassID, component->GetClassID());
            EXPECT_EQ(i + 1, component->m_Weight);
        }
    }

    // Every stored game object came back whole, active, with its components
    // pointing back at it.
    void ExpectStoredObjectsLoaded(int gameObjects)
    {
        const std::vector<GameObject*> loaded = LoadedStoredObjects();
        ASSERT_EQ(size_t(gameObjects), loaded.size());
        for (GameObject* gameObject : loaded)
        {
            SCOPED_TRACE(gameObject->GetName());
            ASSERT_EQ(2, gameObject->GetComponentCount());
            EXPECT_EQ(ClassID::Transform, gameObject->GetComponentAtIndex(0).GetClassID());
            EXPECT_EQ(kLoadTestComponentClassID, gameObject->GetComponentAtIndex(1).GetClassID());
            EXPECT_EQ(gameObject, gameObject->GetComponentAtIndex(0).GetGameObjectPtr());
            EXPECT_EQ(gameObject, gameObject->GetComponentAtIndex(1).GetGameObjectPtr());
            EXPECT_TRUE(gameObject->IsActiveInHierarchy());
            EXPECT_FALSE(gameObject->IsPersistent());
        }
        std::vector<Object*> globalManagers;
        Object::FindAllObjectsOfType(kLoadTestManagerClassID, &globalManagers, false);
        EXPECT_TRUE(globalManagers.empty());
    }
};
} // namespace

// The scene goes: roots take their children along, objects kept across
// loads (hide flag 4) and persistent ones stay, the level managers go.
TEST_F(SceneActivationTest, DestroyCurrentSceneDestroysItsGameObjectsAndLevelManagers)
{
    GameObject& root = MakeSceneObject("root");
    GameObject& child = MakeSceneObject("child", GetTransformOf(root));
    GameObject& grandchild = MakeSceneObject("grandchild", GetTransformOf(child));
    GameObject& kept = MakeSceneObject("kept");
    kept.SetHideFlags(Object::kDontSaveInEditor);
    GameObject& persistent = MakeSceneObject("persistent");
    persistent.SetIsPersistent(true);
    const int32_t levelManager = MakeCurrentLevelManager();
    const int32_t destroyed[] = {root.GetInstanceID(), child.GetInstanceID(), grandchild.GetInstanceID(),
                                 GetTransformOf(child)->GetInstanceID(), levelManager};
    const int32_t survivors[] = {kept.GetInstanceID(), GetTransformOf(kept)->GetInstanceID(), persistent.GetInstanceID()};

    ReportCapture reports;
    DestroyCurrentScene();
    for (int32_t id : destroyed)
        EXPECT_EQ(nullptr, Object::IDToPointer(id)) << id;
    for (int32_t id : survivors)
        EXPECT_NE(nullptr, Object::IDToPointer(id)) << id;
    EXPECT_EQ(nullptr, GetManagerContext().GetManager(ManagerContext::kRenderSettings));
    EXPECT_TRUE(reports.Take().empty());
    const std::vector<std::string> console = reports.TakeConsole();
    ASSERT_EQ(1u, console.size());
    EXPECT_EQ(0u, console[0].rfind("UnloadTime: ", 0));

    // Nothing left to destroy: a second pass changes nothing.
    DestroyCurrentScene();
    for (int32_t id : survivors)
        EXPECT_NE(nullptr, Object::IDToPointer(id)) << id;
}

// Mode 0 replaces the scene: the old one is destroyed except what was marked
// to survive, the level is recorded, and the new scene wakes by class group
// while its progress climbs to 0.9 on the loading thread and ends at 1.0.
TEST_F(SceneActivationTest, ReplacingLoadDestroysTheCurrentSceneAndActivatesTheNewOne)
{
    const int kGameObjects = 3;
    const std::string scene = WriteScene("level3", kGameObjects);
    GameObject& old = MakeSceneObject("old");
    GameObject& survivor = MakeSceneObject("survivor");
    MarkDontDestroyOnLoad(&survivor);
    const int32_t oldID = old.GetInstanceID();
    const int32_t oldLevelManager = MakeCurrentLevelManager();
    LoadEvents::Clear();

    ReportCapture reports;
    LoadSceneOperation* operation = CreateLoadSceneOperation(scene, "", 3, kSceneLoadReplace, false);
    std::vector<float> progress;
    while (!operation->IsDone())
    {
        GetPreloadManager().UpdatePreloading();
        progress.push_back(operation->GetProgress());
        Thread::Sleep(0.001);
    }
    // Non-decreasing, at most 0.9 until the main thread completes the load.
    ASSERT_GE(progress.size(), 1u);
    for (size_t i = 0; i + 1 < progress.size(); ++i)
    {
        EXPECT_LE(progress[i], progress[i + 1]);
        EXPECT_LE(progress[i], 0.9f);
    }
    EXPECT_FLOAT_EQ(1.0f, progress.back());

    EXPECT_EQ(nullptr, Object::IDToPointer(oldID));
    EXPECT_EQ(nullptr, Object::IDToPointer(oldLevelManager));
    EXPECT_NE(nullptr, Object::IDToPointer(survivor.GetInstanceID()));
    EXPECT_FALSE(survivor.IsPersistent());
    ExpectStoredObjectsLoaded(kGameObjects);
    ExpectSceneWokenInClassGroupOrder(kGameObjects);
    EXPECT_EQ((std::vector<std::string>{"awake " + scene + " 0", "completed " + scene + " 0", "level loaded"}), s_SceneCalls);
    ASSERT_NE(nullptr, GetLoadedLevelState());
    EXPECT_EQ(3, GetLoadedLevelState()->loadedLevelIndex);
    EXPECT_EQ(scene, GetLoadedLevelState()->loadedLevelName);

    // The unload of unused assets follows in a later frame.
    EXPECT_TRUE(GetPreloadManager().HasPendingOperations());
    GetPreloadManager().WaitForAllOperations();
    ExpectStoredObjectsLoaded(kGameObjects);
    operation->Release();
}

// Mode 2 is the start-up's first scene, loaded and waited for: the level
// managers are replaced but the objects already there stay, the callbacks
// see "mainData", and no level is recorded.
TEST_F(SceneActivationTest, MainDataLoadKeepsTheSceneAndReplacesTheLevelManagers)
{
    const int kGameObjects = 2;
    const std::string scene = WriteScene("mainData", kGameObjects);
    GameObject& existing = MakeSceneObject("existing");
    const int32_t oldLevelManager = MakeCurrentLevelManager();
    LoadEvents::Clear();

    ReportCapture reports;
    LoadSceneOperation* operation = CreateLoadSceneOperation(scene, "", 0, kSceneLoadMainData, true);
    // The next frame blocks until the load is complete; nothing follows it.
    GetPreloadManager().UpdatePreloading();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(1.0f, operation->GetProgress());
    EXPECT_FALSE(GetPreloadManager().HasPendingOperations());

    EXPECT_NE(nullptr, Object::IDToPointer(existing.GetInstanceID()));
    EXPECT_EQ(nullptr, Object::IDToPointer(oldLevelManager));
    ExpectStoredObjectsLoaded(kGameObjects);
    ExpectSceneWokenInClassGroupOrder(kGameObjects);
    EXPECT_EQ((std::vector<std::string>{"awake mainData 2", "completed mainData 2"}), s_SceneCalls);
    ASSERT_NE(nullptr, GetLoadedLevelState());
    EXPECT_EQ(-1, GetLoadedLevelState()->loadedLevelIndex);
    EXPECT_TRUE(reports.Take().empty());
    operation->Release();
}
