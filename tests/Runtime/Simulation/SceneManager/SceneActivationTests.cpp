#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Objects/AssetLoading/LoadOperations.h"
#include "Runtime/Simulation/SceneManager/SceneLifetime.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/GameManager.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "Runtime/Device/Hooks/PlayerPlugIns.h"
#include "PlayerLoop/PlayerStartup.h"
#include "Runtime/Rendering/GI/GISceneManager.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "tests/Runtime/Objects/AssetLoading/LoadingTestFixture.h"
#include "tests/Runtime/Objects/AssetLoading/SceneObjectHelpers.h"

enum
{
    kLoadTestPendingRendererClassID = 289,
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
VELKO_DECLARE_CLASS_CALLBACKS(LoadTestLevelManager)

namespace
{
std::vector<std::string> s_SceneCalls;
// What a finished load asks of the areas above the scene layer, in order.
std::vector<std::string> s_ServiceCalls;
} // namespace

// A renderer queued for the pending updates: it tells when they reach it.
class LoadTestPendingRenderer : public Renderer
{
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(LoadTestPendingRenderer, Renderer, kLoadTestPendingRendererClassID)

public:
    LoadTestPendingRenderer(MemLabelIdentifier label, ObjectCreationMode mode) : Renderer(kRendererMesh, label, mode) {}
    void UpdateRenderer() override { s_ServiceCalls.push_back("renderers"); }
};

VELKO_IMPLEMENT_CLASS(LoadTestPendingRenderer)
VELKO_DECLARE_CLASS_CALLBACKS(LoadTestPendingRenderer)

namespace
{
// The camera module, which registers the renderers, does not run here.
void RegisterSceneActivationTestClasses()
{
    RegisterClassCallbacks_LoadTestLevelManager();
    RegisterClassCallbacks_Renderer();
    RegisterClassCallbacks_LoadTestPendingRenderer();
}
} // namespace

extern const EngineModule kSceneActivationTestModule;
const EngineModule kSceneActivationTestModule = {.name = "SceneActivationTests", .registerClasses = &RegisterSceneActivationTestClasses};

namespace
{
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

// The test's records of the scene events; once.
void StartSceneWorld()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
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
        // A load makes the managers its files lack from code; they go with
        // the test, like the slots that held them.
        std::vector<Object*> managers;
        for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
        {
            Object* manager = GetManagerContext().GetManager(slot);
            if (manager != nullptr && manager->GetClassID() != kLoadTestLevelManagerClassID &&
                std::find(managers.begin(), managers.end(), manager) == managers.end())
                managers.push_back(manager);
            GetManagerContext().SetManager(slot, nullptr);
        }
        for (Object* manager : managers)
            DeleteObjectUnderLock(manager);
        ReleasePreloadManager();
        DeleteObjectsOfClasses({ClassID::GameObject, ClassID::Transform, kLoadTestLevelManagerClassID, kLoadTestDereferencingClassID});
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
        std::map<int64_t, Object*> objects = {
            {1, Object::Produce(kLoadTestLevelManagerClassID)}, {2, MakeAsset(20)}, {3, Object::Produce(kLoadTestManagerClassID)}};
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

// The roots go in instance-ID order, whatever the object table's layout.
TEST_F(SceneActivationTest, DestroyCurrentSceneDestroysTheRootsInInstanceIDOrder)
{
    std::vector<int32_t> ids;
    std::vector<int32_t> destroyed;
    const ObjectEventCallback record = [](void* userData, Object* sender, int eventCode)
    {
        if (eventCode == kObjectWillBeDestroyed)
            static_cast<std::vector<int32_t>*>(userData)->push_back(sender->GetInstanceID());
    };
    for (int i = 0; i < 12; ++i)
    {
        GameObject& root = MakeSceneObject("root");
        root.AddEvent(record, &destroyed);
        ids.push_back(root.GetInstanceID());
    }
    MakeCurrentLevelManager();

    ReportCapture reports;
    DestroyCurrentScene();
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, destroyed);
}

namespace
{
// A client of the real GI scene manager: the scene events it is told of.
struct SceneEventsGIClient final : GISceneManagerClient
{
    void OnLevelLoaded(const std::string& scenePath) override { s_ServiceCalls.push_back("gi " + scenePath); }
    void Clear() override
    {
        s_ServiceCalls.push_back("gi clear");
        GISceneManagerClient::Clear();
    }
};

// Records, in order, the script collection (a hook: scripting sits above),
// the pending renderer updates (one renderer queued) and what realtime GI's
// scene manager tells its clients.
struct SceneLoadServicesRecorder
{
    SceneLoadServicesRecorder() : collect(GetSceneLoadServices().collectScriptGarbage.Get())
    {
        s_ServiceCalls.clear();
        GetSceneLoadServices().collectScriptGarbage.Fill([] { s_ServiceCalls.push_back("collect scripts"); });
        renderer = static_cast<LoadTestPendingRenderer*>(Object::Produce(kLoadTestPendingRendererClassID));
        renderer->SetPendingUpdate(true);
        ownsGI = !IsGISceneManager();
        CreateGISceneManager();
        GetGISceneManager().AddClient(&gi);
    }
    ~SceneLoadServicesRecorder()
    {
        GetGISceneManager().RemoveClient(&gi);
        if (ownsGI)
            DestroyGISceneManager();
        DeleteObjectUnderLock(renderer);
        GetSceneLoadServices().collectScriptGarbage.Fill(collect);
    }
    void (*collect)();
    LoadTestPendingRenderer* renderer = nullptr;
    SceneEventsGIClient gi;
    bool ownsGI = false;
};
} // namespace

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
    SceneLoadServicesRecorder services;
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
    EXPECT_EQ((std::vector<std::string>{"gi clear", "collect scripts", "renderers", "gi " + scene}), s_ServiceCalls);
    EXPECT_FALSE(services.renderer->IsPendingUpdate());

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
    SceneLoadServicesRecorder services;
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
    EXPECT_EQ((std::vector<std::string>{"renderers", "gi mainData"}), s_ServiceCalls);
    EXPECT_FALSE(services.renderer->IsPendingUpdate());
    ASSERT_NE(nullptr, GetLoadedLevelState());
    EXPECT_EQ(-1, GetLoadedLevelState()->loadedLevelIndex);
    EXPECT_TRUE(reports.Take().empty());
    operation->Release();
}

// --- Scenes from damaged files ---
// A stored scene is outside data: each of these faults once crashed a load
// (or the destruction of the scene after it). The load now mends the object
// with an error naming it (and its file where the message has room), the
// scene activates, and destroying it leaves nothing behind.

namespace
{
class DamagedSceneTest : public SceneActivationTest
{
protected:
    void TearDown() override
    {
        DeleteMade();
        SceneActivationTest::TearDown();
    }

    // An object under the instance ID of `pathID` in `path`: references to
    // it are stored as that pathID, whatever object is written there.
    template <class T> T& MakeAt(const std::string& path, int64_t pathID, int32_t classID)
    {
        return Made<T>(Object::Produce(classID, m_Manager->GetInstanceIDFromPathAndFileID(path, pathID)));
    }
    // An object under an ID of its own, written in another's place.
    template <class T> T& MakeLoose(int32_t classID) { return Made<T>(Object::Produce(classID)); }

    // Writes the objects at their pathIDs, then deletes everything made.
    void Write(const std::string& path, const std::map<int64_t, Object*>& objects)
    {
        EXPECT_TRUE(WriteObjectsToFile(*m_Manager, path, path, objects));
        DeleteMade();
        LoadEvents::Clear();
    }

    // Replaces the current scene with the file's; the reports raised meanwhile.
    std::vector<std::string> LoadScene(const std::string& path)
    {
        ReportCapture reports;
        LoadSceneOperation* operation = CreateLoadSceneOperation(path, "", 1, kSceneLoadReplace, false);
        while (!operation->IsDone())
        {
            GetPreloadManager().UpdatePreloading();
            Thread::Sleep(0.001);
        }
        GetPreloadManager().WaitForAllOperations();
        operation->Release();
        return reports.Take();
    }

    static GameObject* FindLoaded(const char* name)
    {
        std::vector<Object*> all;
        Object::FindAllObjectsOfType(ClassID::GameObject, &all, false);
        for (Object* object : all)
        {
            if (std::string(static_cast<GameObject*>(object)->GetName()) == name)
                return static_cast<GameObject*>(object);
        }
        return nullptr;
    }

    // The scene goes without following anything freed: no object of these
    // classes stays behind.
    static void ExpectSceneDestroyedCompletely()
    {
        DestroyCurrentScene();
        for (int32_t classID : {int32_t(ClassID::GameObject), int32_t(ClassID::Transform), int32_t(kLoadTestComponentClassID)})
        {
            std::vector<Object*> left;
            Object::FindAllObjectsOfType(classID, &left, false);
            EXPECT_TRUE(left.empty()) << Object::ClassIDToString(classID);
        }
    }

    // A scene's objects are named with the scene's file.
    static std::string Describe(const char* name, const std::string& path)
    {
        return "'" + std::string(name) + "' (Transform) of '" + path + "'";
    }

private:
    void DeleteMade()
    {
        for (Object* object : m_Made)
            DeleteObjectUnderLock(object);
        m_Made.clear();
    }

    template <class T> T& Made(Object* object)
    {
        object->Reset();
        m_Made.push_back(object);
        return *static_cast<T*>(object);
    }

    std::vector<Object*> m_Made;
};

bool Contains(const std::vector<std::string>& reports, const std::string& text)
{
    return std::find(reports.begin(), reports.end(), text) != reports.end();
}
} // namespace

// A child reference naming an object the file does not hold reads as no
// child; the transform-changed and activation walks followed it.
TEST_F(DamagedSceneTest, ChildThatDoesNotLoadIsDroppedBeforeTheSceneWakes)
{
    const std::string path = m_Folder.Path("null child");
    GameObject& parent = MakeAt<GameObject>(path, 10, ClassID::GameObject);
    Transform& parentTransform = MakeAt<Transform>(path, 11, ClassID::Transform);
    parent.SetName("Parent");
    parent.AddComponentEntry(&parentTransform);
    parent.SetActive(true);
    // pathIDs 20 and 21 are never written.
    GameObject& lost = MakeAt<GameObject>(path, 20, ClassID::GameObject);
    Transform& lostTransform = MakeAt<Transform>(path, 21, ClassID::Transform);
    lost.AddComponentEntry(&lostTransform);
    lostTransform.SetParent(&parentTransform);
    Write(path, {{10, &parent}, {11, &parentTransform}});

    const std::vector<std::string> reports = LoadScene(path);
    EXPECT_TRUE(Contains(reports, "CheckConsistency: Transform child can't be loaded; removed it from " + Describe("Parent", path)))
        << testing::PrintToString(reports);
    GameObject* loaded = FindLoaded("Parent");
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(0, GetTransformOf(*loaded)->GetChildrenCount());
    EXPECT_TRUE(loaded->IsActiveInHierarchy());
    ExpectSceneDestroyedCompletely();
}

// A component that names a game object which does not list it was left
// pointing at that game object after the scene destroyed it.
TEST_F(DamagedSceneTest, ComponentItsGameObjectDoesNotListIsAddedToIt)
{
    const std::string path = m_Folder.Path("unlisted component");
    GameObject& holder = MakeAt<GameObject>(path, 10, ClassID::GameObject);
    Transform& transform = MakeAt<Transform>(path, 11, ClassID::Transform);
    LoadTestComponent& component = MakeAt<LoadTestComponent>(path, 12, kLoadTestComponentClassID);
    // Written in the holder's place: a game object that lists the transform only.
    GameObject& written = MakeLoose<GameObject>(ClassID::GameObject);
    written.SetName("Holder");
    written.AddComponentEntry(&transform);
    written.SetActive(true);
    holder.AddComponentEntry(&transform);
    holder.AddComponentEntry(&component);
    Write(path, {{10, &written}, {11, &transform}, {12, &component}});

    const std::vector<std::string> reports = LoadScene(path);
    EXPECT_TRUE(Contains(reports, "CheckConsistency: GameObject does not reference component LoadTestComponent. Fixing."))
        << testing::PrintToString(reports);
    GameObject* loaded = FindLoaded("Holder");
    ASSERT_NE(nullptr, loaded);
    ASSERT_EQ(2, loaded->GetComponentCount());
    EXPECT_EQ(kLoadTestComponentClassID, loaded->GetComponentAtIndex(1).GetClassID());
    EXPECT_EQ(loaded, loaded->GetComponentAtIndex(1).GetGameObjectPtr());
    ExpectSceneDestroyedCompletely();
}

// Two transforms stored as each other's parent: destroying the scene
// recursed without end. The loop is cut where it closes.
TEST_F(DamagedSceneTest, TransformsThatAreEachOthersParentAreCutApart)
{
    const std::string path = m_Folder.Path("cycle");
    GameObject& a = MakeAt<GameObject>(path, 10, ClassID::GameObject);
    Transform& aTransform = MakeAt<Transform>(path, 11, ClassID::Transform);
    GameObject& b = MakeAt<GameObject>(path, 12, ClassID::GameObject);
    Transform& bTransform = MakeAt<Transform>(path, 13, ClassID::Transform);
    // What is written: game objects listing the transforms, and in the
    // transforms' places ones whose parents are the other transform.
    GameObject& writtenA = MakeLoose<GameObject>(ClassID::GameObject);
    GameObject& writtenB = MakeLoose<GameObject>(ClassID::GameObject);
    Transform& writtenATransform = MakeLoose<Transform>(ClassID::Transform);
    Transform& writtenBTransform = MakeLoose<Transform>(ClassID::Transform);
    writtenA.SetName("A");
    writtenB.SetName("B");
    writtenA.AddComponentEntry(&aTransform);
    writtenB.AddComponentEntry(&bTransform);
    writtenA.SetActive(true);
    writtenB.SetActive(true);
    a.AddComponentEntry(&writtenATransform);
    b.AddComponentEntry(&writtenBTransform);
    writtenATransform.SetParent(&bTransform);
    writtenBTransform.SetParent(&aTransform);
    Write(path, {{10, &writtenA}, {11, &writtenATransform}, {12, &writtenB}, {13, &writtenBTransform}});

    const std::vector<std::string> reports = LoadScene(path);
    EXPECT_TRUE(Contains(reports, "CheckConsistency: Transform " + Describe("A", path) +
                                      " is its own ancestor; it was detached from its parent " + Describe("B", path)))
        << testing::PrintToString(reports);
    GameObject* loadedA = FindLoaded("A");
    GameObject* loadedB = FindLoaded("B");
    ASSERT_TRUE(loadedA != nullptr && loadedB != nullptr);
    EXPECT_EQ(nullptr, GetTransformOf(*loadedA)->GetParent());
    EXPECT_EQ(GetTransformOf(*loadedA), GetTransformOf(*loadedB)->GetParent());
    ExpectSceneDestroyedCompletely();
}

// An object of the scene that names an earlier game object of the same file
// and dereferences it while it is read: the game object joined the current
// scene on its own, before the components it lists, and the teardown of the
// current scene took it and its transform, which the activation then used.
TEST_F(DamagedSceneTest, ReferenceFollowedDuringTheReadLeavesTheSceneWhole)
{
    const std::string path = m_Folder.Path("early reference");
    GameObject& holder = MakeAt<GameObject>(path, 10, ClassID::GameObject);
    // Read after the object that names the game object, as a later pathID.
    Transform& transform = MakeAt<Transform>(path, 30, ClassID::Transform);
    LoadTestDereferencing& follower = MakeAt<LoadTestDereferencing>(path, 20, kLoadTestDereferencingClassID);
    holder.SetName("Early");
    holder.AddComponentEntry(&transform);
    holder.SetActive(true);
    follower.m_Reference.SetInstanceID(holder.GetInstanceID());
    Write(path, {{10, &holder}, {20, &follower}, {30, &transform}});

    // The dereference reads as none, as any made during a read.
    const std::vector<std::string> reports = LoadScene(path);
    EXPECT_TRUE(Contains(reports, "Recursive Serialization is not supported. You can't dereference a PPtr while loading. (Constructors of script "
                                  "classes may not load objects either: move such loads to OnEnable. See stacktrace.)"))
        << testing::PrintToString(reports);
    GameObject* loaded = FindLoaded("Early");
    ASSERT_NE(nullptr, loaded);
    ASSERT_EQ(1, loaded->GetComponentCount());
    Transform* loadedTransform = GetTransformOf(*loaded);
    ASSERT_NE(nullptr, loadedTransform);
    EXPECT_EQ(loadedTransform, Object::IDToPointer(loadedTransform->GetInstanceID()));
    EXPECT_EQ(loaded, loadedTransform->GetGameObjectPtr());
    EXPECT_TRUE(loaded->IsActiveInHierarchy());
    ExpectSceneDestroyedCompletely();
}

// A component-list entry whose stored class says Transform while its object
// is another component was used as the transform.
TEST_F(DamagedSceneTest, EntryStoredAsTransformTakesItsObjectsClass)
{
    const std::string path = m_Folder.Path("false transform");
    GameObject& holder = MakeAt<GameObject>(path, 10, ClassID::GameObject);
    Transform& transform = MakeAt<Transform>(path, 11, ClassID::Transform);
    // Written: the game object's list names the transform, and a component
    // of another class sits at the transform's pathID.
    GameObject& written = MakeLoose<GameObject>(ClassID::GameObject);
    LoadTestComponent& impostor = MakeLoose<LoadTestComponent>(kLoadTestComponentClassID);
    written.SetName("Odd");
    written.AddComponentEntry(&transform);
    written.SetActive(true);
    holder.AddComponentEntry(&impostor);
    Write(path, {{10, &written}, {11, &impostor}});

    const std::vector<std::string> reports = LoadScene(path);
    EXPECT_TRUE(Contains(reports, "Transform component could not be found on game object. Adding one!")) << testing::PrintToString(reports);
    GameObject* loaded = FindLoaded("Odd");
    ASSERT_NE(nullptr, loaded);
    ASSERT_EQ(2, loaded->GetComponentCount());
    EXPECT_EQ(ClassID::Transform, loaded->GetComponentAtIndex(0).GetClassID());
    EXPECT_NE(nullptr, GetTransformOf(*loaded));
    EXPECT_EQ(kLoadTestComponentClassID, loaded->GetComponentAtIndex(1).GetClassID());
    ExpectSceneDestroyedCompletely();
}
