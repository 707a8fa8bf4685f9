/*
 * Tests the script calls that load, list and unload resources, using assets written to a real
 * file. WriteResources writes the file and returns instance IDs, AddEntry names an ID by a path in
 * the resource manager, and Resources::Load then follows path to ID to object, reading the file
 * when the object is not in memory. Tests look at Object::IDToPointer to see what is loaded at a
 * given moment. The fixture puts its own resource manager into the manager context for the length
 * of a test, so the saved one must go back before the world is torn down.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/AssetLoading/PreloadManager.h"
#include "Runtime/Objects/AssetLoading/ResourceManager.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/TextAsset.h"
#include "Core/Threads/Thread.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "scripting-api/Resources/Resources.h"
#include "tests/Runtime/Objects/AssetLoading/LoadingTestFixture.h"
#include "tests/scripting-api/Async/CoroutineTestSupport.h"

namespace ResourcesAPITestsFile {

namespace
{
// A script that waits for an operation.
struct resourceWaiter : VelkoEngine::TrellisBehaviour
{
    // Suspends at the co_yield, so the event is recorded only after the coroutine has been
    // resumed. An operation that never finishes would leave no event.
    ScriptEnumerator* WaitsFor(VelkoEngine::AsyncOperation* operation)
    {
        co_yield operation;
        RecordScriptEvent("resumed");
    }
};
// Registers the class under the name that AddScript is given later, with TrellisBehaviour as its
// parent. It runs during static initialisation, before a test can ask for the name.
const Trellis::ClassRegistrationOf<resourceWaiter> s_ResourceWaiter("GameScripts", "", "resourceWaiter",
                                                                    [](auto& c) { c.template Parent<VelkoEngine::TrellisBehaviour>(); });

template <class T> Trellis::ScriptSystemType* TypeOf()
{
    return Trellis::GetSystemType(Trellis::ClassOf<T>());
}

Trellis::ScriptString* Text(const char* text)
{
    return ScriptingStringNew(text);
}

// Assets written to a file, a resource manager naming them by path, and the
// script world to load them from.
class ScriptResourcesAPITest : public GlobalPersistentManagerTest
{
protected:
    // The persistent manager comes first, then the script world, then the resource manager. The
    // manager found in the context is kept so that TearDown can put it back.
    void SetUp() override
    {
        GlobalPersistentManagerTest::SetUp();
        m_World.reset(new ScriptAPIWorld());
        m_Resources = static_cast<ResourceManager*>(Object::Produce(ClassID::ResourceManager));
        m_SavedResources = GetManagerFromContext(ManagerContext::kResourceManager);
        SetManagerPtrInContext(ManagerContext::kResourceManager, m_Resources);
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse. The context must stop pointing at this test's manager before
        // the world goes, and the leftover text assets are deleted while the persistent manager is
        // still there.
        SetManagerPtrInContext(ManagerContext::kResourceManager, m_SavedResources);
        m_World.reset();
        DeleteObjectsOfClasses({ClassID::TextAsset});
        GlobalPersistentManagerTest::TearDown();
    }

    ::TextAsset* MakeText(const char* name, const std::string& text)
    {
        ::TextAsset* asset = static_cast<::TextAsset*>(Object::Produce(ClassID::TextAsset));
        asset->SetName(name);
        asset->SetScriptText(text);
        return asset;
    }

    // Writes the key exactly as given, with no lower-casing, which the capitals test needs. The
    // entry holds an instance ID, so adding it loads nothing, and one path may be added several
    // times.
    void AddEntry(const char* path, int32_t instanceID)
    {
        m_Resources->m_Container.insert({path, PPtr<Object>::FromInstanceID(instanceID)});
    }

    // "resources.assets": 1 the text asset "greeting", 2 "upper", 3 a test
    // asset. Returns their instance IDs; nothing of it is loaded.
    std::vector<int32_t> WriteResources()
    {
        const std::string path = m_Folder.Path("resources.assets");
        WriteFile(path, {{1, MakeText("greeting", "hello")}, {2, MakeText("upper", "HELLO")}, {3, MakeAsset(7)}});
        // The IDs are in file order: index 0 is "greeting", 1 is "upper" and 2 is the test asset,
        // one less than the numbers in the file.
        return {IDOf(path, 1), IDOf(path, 2), IDOf(path, 3)};
    }

    std::unique_ptr<ScriptAPIWorld> m_World;
    ResourceManager* m_Resources = nullptr;
    Object* m_SavedResources = nullptr;
};

// The cast is unchecked, so the caller must know that the wrapper is a text asset.
std::string TextOf(ScriptingObjectWrapper* asset)
{
    return ScriptingStringToUTF8(static_cast<VelkoEngine::TextAsset*>(asset)->text());
}

TEST_F(ScriptResourcesAPITest, LoadFindsThePathInLowerCaseAndLoadsFromTheFile)
{
    const std::vector<int32_t> ids = WriteResources();
    AddEntry("texts/greeting", ids[0]);
    AddEntry("Texts/Upper", ids[1]);

    // The request is lower-cased to "texts/greeting", which equals the stored key.
    ScriptingObjectWrapper* greeting = VelkoEngine::Resources::Load(Text("Texts/GREETING"), TypeOf<VelkoEngine::TextAsset>());
    ASSERT_NE(greeting, nullptr);
    EXPECT_EQ(greeting->m_InstanceID, ids[0]);
    EXPECT_EQ(TextOf(greeting), "hello");
    // One argument: any engine type.
    EXPECT_EQ(VelkoEngine::Resources::Load(Text("texts/greeting")), greeting);
    // A key stored with capitals is never found.
    EXPECT_EQ(VelkoEngine::Resources::Load(Text("Texts/Upper")), nullptr);
    // Asking in lower case fails as well: the stored "Texts/Upper" keeps its capitals and is not
    // equal to "texts/upper".
    EXPECT_EQ(VelkoEngine::Resources::Load(Text("texts/upper")), nullptr);
    EXPECT_EQ(VelkoEngine::Resources::Load(Text("missing")), nullptr);
    // Paths that are not found give null without a report.
    EXPECT_EQ(m_World->TakeReports(), std::vector<std::string>());
}

TEST_F(ScriptResourcesAPITest, LoadTakesTheFirstEntryOfTheTypeAndLoadsTheOthersOnTheWay)
{
    const std::vector<int32_t> ids = WriteResources();
    // The order matters: the test asset first, then "upper", then "greeting". A search for text
    // loads the test asset, passes it over and stops at "upper", so "greeting" stays in the file.
    AddEntry("mixed", ids[2]);
    AddEntry("mixed", ids[1]);
    AddEntry("mixed", ids[0]);

    ScriptingObjectWrapper* text = VelkoEngine::Resources::Load(Text("mixed"), TypeOf<VelkoEngine::TextAsset>());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->m_InstanceID, ids[1]);
    EXPECT_NE(Object::IDToPointer(ids[2]), nullptr);
    EXPECT_EQ(Object::IDToPointer(ids[0]), nullptr);

    // Nothing of the type: every entry is loaded, the answer is null.
    EXPECT_EQ(VelkoEngine::Resources::Load(Text("mixed"), TypeOf<VelkoEngine::Component>()), nullptr);
    // With no match to stop at, the search went to the end and loaded "greeting" too.
    EXPECT_NE(Object::IDToPointer(ids[0]), nullptr);
}

TEST_F(ScriptResourcesAPITest, AGameObjectStandsForItsFirstComponentOfTheType)
{
    GameObject& hero = m_World->MakeGameObject("hero");
    std::string error;
    Component* component = AddComponent(hero, kLoadTestComponentClassID, nullptr, &error);
    ASSERT_NE(component, nullptr) << error;
    // The path names the game object, not the component; the load has to get from one to the
    // other.
    AddEntry("hero", hero.GetInstanceID());
    // An object without a script class is passed over.
    if (ScriptingWrapperFor(&hero) == nullptr)
        GTEST_SKIP() << "GameObject has no script class in this build";

    ScriptingObjectWrapper* found = VelkoEngine::Resources::Load(Text("hero"), TypeOf<VelkoEngine::Component>());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->m_CachedPtr, component);
    // The object was found but has no component of this type, and it is not a text asset itself,
    // so the answer is null.
    EXPECT_EQ(VelkoEngine::Resources::Load(Text("hero"), TypeOf<VelkoEngine::TextAsset>()), nullptr);
}

TEST_F(ScriptResourcesAPITest, TextAssetTextStopsAtAZeroByteAndBytesKeepEverything)
{
    ::TextAsset* asset = MakeText("data", std::string("ab\0cd", 5));
    // The wrapper is fetched while the asset lives and is used again after the asset is deleted,
    // to show that the calls then raise.
    auto* script = static_cast<VelkoEngine::TextAsset*>(ScriptingWrapperFor(asset));
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(ScriptingStringToUTF8(script->text()), "ab");
    EXPECT_EQ(ScriptingStringToUTF8(script->ToString()), "ab");
    Trellis::ScriptArrayOf<uint8_t>* bytes = script->bytes();
    ASSERT_EQ(bytes->Length(), 5u);
    // The explicit length 5 keeps the bytes after the zero; built from the bare literal, the
    // string would end at "ab" and the comparison would prove nothing.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->Data()), 5), std::string("ab\0cd", 5));

    ::TextAsset* empty = MakeText("empty", "");
    // Empty text gives an array of length zero, not a null one.
    EXPECT_EQ(static_cast<VelkoEngine::TextAsset*>(ScriptingWrapperFor(empty))->bytes()->Length(), 0u);

    DeleteObjectUnderLock(asset);
    EXPECT_EQ(RaisedBy([&] { script->text(); }), "System.NullReferenceException");
    EXPECT_EQ(RaisedBy([&] { script->bytes(); }), "System.NullReferenceException");
}

TEST_F(ScriptResourcesAPITest, UnloadAssetDropsTheObjectAndTheNextLoadReadsItAgain)
{
    const std::vector<int32_t> ids = WriteResources();
    AddEntry("texts/greeting", ids[0]);
    ScriptingObjectWrapper* first = VelkoEngine::Resources::Load(Text("texts/greeting"));
    ASSERT_NE(first, nullptr);

    VelkoEngine::Resources::UnloadAsset(first);
    // The ID no longer leads to an object, and the old wrapper raises when used, though the entry
    // in the resource manager remains.
    EXPECT_EQ(Object::IDToPointer(ids[0]), nullptr);
    EXPECT_EQ(RaisedBy([&] { static_cast<VelkoEngine::TextAsset*>(first)->text(); }), "System.NullReferenceException");
    // Unloading it again, or nothing, does nothing.
    VelkoEngine::Resources::UnloadAsset(first);
    VelkoEngine::Resources::UnloadAsset(nullptr);

    ScriptingObjectWrapper* again = VelkoEngine::Resources::Load(Text("texts/greeting"));
    ASSERT_NE(again, nullptr);
    // The entry still holds the instance ID, so the load reads the file again and the new object
    // has the same ID as the first.
    EXPECT_EQ(again->m_InstanceID, ids[0]);
    EXPECT_EQ(TextOf(again), "hello");
    EXPECT_EQ(m_World->TakeReports(), std::vector<std::string>());
}

TEST_F(ScriptResourcesAPITest, UnloadAssetRefusesGameObjectsAndComponents)
{
    GameObject& hero = m_World->MakeGameObject("hero");
    std::string error;
    Component* component = AddComponent(hero, kLoadTestComponentClassID, nullptr, &error);
    ASSERT_NE(component, nullptr) << error;
    size_t refused = 0;
    for (Object* object : {static_cast<Object*>(&hero), static_cast<Object*>(component)})
    {
        // A game object has a wrapper once its script class is in the build.
        ScriptingObjectPtr wrapper = ScriptingWrapperFor(object);
        // Counts the wrappers that exist, as the number of refusals depends on the build. A null
        // wrapper is passed on as well, but unloading nothing makes no report.
        refused += wrapper != nullptr ? 1 : 0;
        VelkoEngine::Resources::UnloadAsset(static_cast<ScriptingObjectWrapper*>(wrapper));
    }
    EXPECT_GE(refused, 1u);
    EXPECT_NE(Object::IDToPointer(hero.GetInstanceID()), nullptr);
    EXPECT_EQ(hero.GetComponentPtrAtIndex(0), component);
    // One report for each refused object, and both are still alive and attached as before.
    EXPECT_EQ(m_World->TakeReports().size(), refused);
}

TEST_F(ScriptResourcesAPITest, FindObjectsOfTypeAllListsLoadedAssetsHiddenOnesToo)
{
    // Text assets other tests of this process left behind are not ours.
    auto findIDs = []()
    {
        Trellis::ScriptArrayOf<ScriptingObjectWrapper*>* found =
            VelkoEngine::Resources::FindObjectsOfTypeAll(TypeOf<VelkoEngine::TextAsset>());
        std::vector<int32_t> foundIDs;
        for (size_t i = 0; found != nullptr && i < found->Length(); ++i)
            foundIDs.push_back(found->Data()[i]->m_InstanceID);
        return foundIDs;
    };
    // Taken before this test makes its assets, so that the later list can be cut down to what the
    // test added.
    const std::vector<int32_t> before = findIDs();
    const std::vector<int32_t> ids = WriteResources();
    // Loads only "upper" from the file. The other text asset, "greeting", stays unloaded and so
    // must not be listed.
    PPtr<Object>::FromInstanceID(ids[1]).Get();
    ::TextAsset* hidden = MakeText("hidden", "x");
    hidden->SetHideFlags(Object::kHideAndDontSave);

    std::vector<int32_t> foundIDs;
    for (int32_t id : findIDs())
    {
        if (std::find(before.begin(), before.end(), id) == before.end())
            foundIDs.push_back(id);
    }
    // Order is part of the check: the hidden asset comes first although it was made after the
    // other was loaded.
    EXPECT_EQ(foundIDs, (std::vector<int32_t>{hidden->GetInstanceID(), ids[1]}));
}

TEST_F(ScriptResourcesAPITest, UnloadUnusedAssetsIsAnOperationACoroutineWaitsFor)
{
    const std::vector<int32_t> ids = WriteResources();
    // Loads the test asset without keeping a reference to it, so that the unload has something to
    // remove.
    ASSERT_NE(PPtr<Object>::FromInstanceID(ids[2]).Get(), nullptr);
    TrellisBehaviour* behaviour = m_World->AddScript(m_World->MakeGameObject("waiter"), "resourceWaiter");
    ASSERT_NE(behaviour, nullptr);
    resourceWaiter& script = *static_cast<resourceWaiter*>(behaviour->GetInstance());

    VelkoEngine::AsyncOperation* operation = VelkoEngine::Resources::UnloadUnusedAssets();
    ASSERT_NE(operation, nullptr);
    // The coroutine starts before the loop below drives the operation, so it is already waiting
    // when the operation completes.
    ASSERT_NE(script.StartCoroutine_Auto(script.WaitsFor(operation)), nullptr);
    // No frame loop runs here, so the test steps the preload manager itself until the operation is
    // done. The short sleep gives other threads time to work between steps.
    while (!operation->isDone())
    {
        GetPreloadManager().UpdatePreloadingSingleStep(0);
        Thread::Sleep(0.001);
    }
    // Completed on the main thread, which resumed the coroutine there.
    EXPECT_EQ(ScriptEvents(), std::vector<std::string>{"resumed@outside"});
    EXPECT_EQ(operation->progress(), 1.0f);
    // Nothing referred to the test asset.
    EXPECT_EQ(Object::IDToPointer(ids[2]), nullptr);
    // Comes last, after the final reads of isDone() and progress().
    operation->InternalDestroy();
}
} // namespace

} // namespace ResourcesAPITestsFile
