/*
 * Runs UnloadUnusedAssets against small hand-built object graphs and checks by instance ID which
 * objects are still loaded afterwards. The fixture first shields objects that are already loaded,
 * so a test sees the sweep act on what it made itself. Tests build their objects, sweep through
 * Unload, then look the IDs up again or search the captured console text. Object table, scripting
 * hooks, manager context and persistent manager are process-wide, so whatever a test swaps in has
 * to be put back before the next one runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Objects/BaseClasses/InMemoryPersistentManager.h"
#include "Runtime/Objects/BaseClasses/ObjectLifetimeScriptingHooks.h"
#include "Runtime/Objects/BaseClasses/UnloadUnusedAssets.h"
#include "tests/Runtime/Objects/BaseClasses/LifetimeTestSupport.h"
#include "tests/Runtime/Objects/BaseClasses/ManagerTestSupport.h"

namespace
{
// The sweep walks the whole object table: what other tests left loaded is
// kept out of it (hide flag 32 while the test runs).
class UnloadTest : public LifetimeTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs before the snapshot, so objects it loads are shielded too.
        LifetimeTest::SetUp();
        std::vector<Object*> objects;
        Object::FindAllObjectsOfType(ClassID::Object, &objects, false);
        for (Object* object : objects)
        {
            // The flags are saved before bit 32 is added, because TearDown has to put back the old
            // value; an object that already had the bit keeps it.
            m_Protected.emplace_back(object->GetInstanceID(), object->GetHideFlags());
            // The Object:: qualifier bypasses virtual dispatch, so no derived override of
            // SetHideFlags runs on these foreign objects.
            object->Object::SetHideFlags(object->GetHideFlags() | 32);
        }
    }

    void TearDown() override
    {
        // Hooks come off first, so none that a test installed is still in place during the base
        // class's clean-up.
        SetObjectLifetimeScriptingHooks(nullptr);
        for (const auto& entry : m_Protected)
        {
            // Looked up by ID instead of through a stored pointer, since the object may have been
            // destroyed during the test; such an entry is skipped.
            if (Object* object = Object::IDToPointer(entry.first))
                object->Object::SetHideFlags(entry.second);
        }
        LifetimeTest::TearDown();
    }

    // Sweeps with console output captured into m_Console, which holds the text of the latest sweep
    // only. Script references are left out unless a test asks for them.
    void Unload(bool includeScriptReferences = false)
    {
        OutputCapture capture;
        UnloadUnusedAssets(includeScriptReferences);
        m_Console = capture.TakeConsole();
    }

    // Instance ID and original hide flags of each object shielded in SetUp.
    std::vector<std::pair<int32_t, int>> m_Protected;
    std::string m_Console;
};

TEST_F(UnloadTest, UnreferencedMaterialGoesWithItsTextureAndAReferencedOneStays)
{
    TestTexture& lostTexture = MakeObject<TestTexture>("lost texture");
    TestMaterial& lostMaterial = MakeObject<TestMaterial>("lost");
    // The lost texture does have a referrer, but that material is itself unreachable, so the
    // reference must not save it.
    lostMaterial.m_Texture = PPtr<Object>(&lostTexture);
    TestTexture& usedTexture = MakeObject<TestTexture>("used texture");
    TestMaterial& usedMaterial = MakeObject<TestMaterial>("used");
    usedMaterial.m_Texture = PPtr<Object>(&usedTexture);
    GameObject& node = MakeNode("node");
    // Completes the chain that keeps the used pair alive: node, its link component, used material,
    // used texture.
    LinkOf(node).m_Target = PPtr<Object>(&usedMaterial);
    // IDs are taken before the sweep, because references to swept objects can't be used
    // afterwards.
    const int32_t lost[] = {lostTexture.GetInstanceID(), lostMaterial.GetInstanceID()};
    const int32_t kept[] = {usedTexture.GetInstanceID(), usedMaterial.GetInstanceID(), node.GetInstanceID(),
                            node.GetTransform()->GetInstanceID(), LinkOf(node).GetInstanceID()};

    Unload();

    for (int32_t id : lost)
        EXPECT_FALSE(Exists(id)) << id;
    for (int32_t id : kept)
        EXPECT_TRUE(Exists(id)) << id;
    // The count is 2, the lost texture and the lost material; shielded and referenced objects
    // don't add to it.
    EXPECT_NE(m_Console.find("\nUnloading 2 unused Assets to reduce memory usage. Loaded Objects now: "), std::string::npos) << m_Console;
    EXPECT_NE(m_Console.find("Total: "), std::string::npos);
    EXPECT_NE(m_Console.find(" ms  DeleteObjects: "), std::string::npos);
}

// Unused assets go in instance-ID order, whatever the object table's layout.
TEST_F(UnloadTest, UnusedAssetsGoInInstanceIDOrder)
{
    std::vector<int32_t> ids;
    std::vector<int32_t> unloaded;
    // Captures nothing, so it converts to a plain callback pointer; the result vector travels
    // through userData instead.
    const ObjectEventCallback record = [](void* userData, Object* sender, int eventCode)
    {
        if (eventCode == kObjectWillBeDestroyed)
            static_cast<std::vector<int32_t>*>(userData)->push_back(sender->GetInstanceID());
    };
    for (int i = 0; i < 12; ++i)
    {
        TestMaterial& material = MakeObject<TestMaterial>("unused");
        material.AddEvent(record, &unloaded);
        ids.push_back(material.GetInstanceID());
    }

    Unload();
    // Only the expected list is sorted. The recorded one stays in destruction order, so equality
    // proves the order and also that each of the 12 materials was reported exactly once.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, unloaded);
}

struct HideFlagCase
{
    int hideFlags;
    bool stays;
};

class UnloadHideFlagTest : public UnloadTest, public testing::WithParamInterface<HideFlagCase>
{
};

TEST_P(UnloadHideFlagTest, RuntimeMaterialWithoutReferencesStaysOnlyWhenFlagged)
{
    TestMaterial& material = MakeObject<TestMaterial>("material");
    material.SetHideFlags(GetParam().hideFlags);
    const int32_t id = material.GetInstanceID();
    Unload();
    EXPECT_EQ(Exists(id), GetParam().stays);
}

// With flags 0 or kHideInHierarchy the unreferenced material goes; with 32 or
// kDontUnloadUnusedAsset it stays. Being flagged is thus not enough, it has to be the right flag.
INSTANTIATE_TEST_SUITE_P(Flags, UnloadHideFlagTest,
                         testing::Values(HideFlagCase{0, false}, HideFlagCase{Object::kHideInHierarchy, false}, HideFlagCase{32, true},
                                         HideFlagCase{Object::kDontUnloadUnusedAsset, true}));

// A script heap that holds one engine-object reference.
std::vector<int32_t> s_ScriptHeld;
int s_ScriptWalks = 0;

// Reports the held IDs straight away, inside the begin call, and counts the walk. The returned
// address is just a non-null token, which EndScriptWalk ignores.
void* BeginScriptWalk(ScriptingLivenessReportFunction* report, void* userData)
{
    ++s_ScriptWalks;
    report(s_ScriptHeld.data(), s_ScriptHeld.size(), userData);
    return &s_ScriptWalks;
}

void EndScriptWalk(void*) {}

class UnloadScriptReferenceTest : public UnloadTest, public testing::WithParamInterface<bool>
{
};

TEST_P(UnloadScriptReferenceTest, TextureHeldOnlyByAScriptSurvivesWhenScriptReferencesCount)
{
    const bool include = GetParam();
    TestTexture& texture = MakeObject<TestTexture>("texture");
    const int32_t id = texture.GetInstanceID();
    // These globals outlive a single parameter run, so both are set afresh here.
    s_ScriptHeld = {id};
    s_ScriptWalks = 0;
    ObjectLifetimeScriptingHooks hooks = {};
    hooks.livenessBegin = &BeginScriptWalk;
    hooks.livenessEnd = &EndScriptWalk;
    // Hooks are installed for both parameter values, so in the false run it is the argument, not a
    // lacking hook, that keeps the walk count at 0 and lets the texture go.
    SetObjectLifetimeScriptingHooks(&hooks);

    Unload(include);

    EXPECT_EQ(Exists(id), include);
    EXPECT_EQ(s_ScriptWalks, include ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Include, UnloadScriptReferenceTest, testing::Bool());

TEST_F(UnloadTest, ObjectReachableOnlyThroughTheResourceTableIsUnloaded)
{
    TestResourceManager& resources = MakeObject<TestResourceManager>();
    TestMaterial& material = MakeObject<TestMaterial>("material");
    resources.m_Resources.push_back(PPtr<Object>(&material));
    const int32_t resourcesID = resources.GetInstanceID();
    const int32_t materialID = material.GetInstanceID();
    ManagerContext& context = GetManagerContext();
    Object* saved = context.GetManager(ManagerContext::kResourceManager);
    // The manager becomes the context's resource manager, making its table the sole holder of the
    // material. The sweep must spare the manager without treating that table as a reference.
    context.SetManager(ManagerContext::kResourceManager, &resources);

    Unload();
    context.SetManager(ManagerContext::kResourceManager, saved);

    EXPECT_TRUE(Exists(resourcesID));
    EXPECT_FALSE(Exists(materialID));
}

TEST_F(UnloadTest, UnloadedPersistentObjectKeepsItsFileIdentityAndLoadsAgain)
{
    InMemoryPersistentManager manager;
    PersistentManager* saved = GetPersistentManagerPtr();
    SetPersistentManager(&manager);
    // The object is only registered with the manager here; the InstanceIDToObject call below
    // brings it into memory.
    const int32_t id = manager.AddStoredObject("sharedassets0.assets", 5, ClassID::Texture2D);
    Object* loaded = InstanceIDToObject(id);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsPersistent());

    Unload();
    EXPECT_FALSE(Exists(id));
    // Unloading drops the object from memory, not its file entry, which is why the second lookup
    // can load it again under the same ID.
    EXPECT_TRUE(manager.IsInFileObjectList("sharedassets0.assets", 5));
    Object* again = InstanceIDToObject(id);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetInstanceID(), id);
    EXPECT_TRUE(again->IsPersistent());

    // The reloaded object is released while its own manager is still installed; the local manager
    // is then replaced before it goes out of scope.
    UnloadObjectByInstanceID(id);
    SetPersistentManager(saved);
}

TEST_F(UnloadTest, ScriptComponentsWithoutGameObjectAreToldBeforeTheyGo)
{
    // Static so that the captureless hook lambda can reach it, hence the clear before use.
    static std::vector<int32_t> told;
    told.clear();
    ObjectLifetimeScriptingHooks hooks = {};
    hooks.willUnloadScriptInstance = [](Component& behaviour) { told.push_back(behaviour.GetInstanceID()); };
    SetObjectLifetimeScriptingHooks(&hooks);
    Component& loose = MakeObject<RecordingComponent>();
    // A stand-in script component produced under its class ID.
    Object* behaviour = Object::Produce(ClassID::TrellisBehaviour);
    Own(behaviour);
    const int32_t behaviourID = behaviour->GetInstanceID();

    Unload();

    EXPECT_TRUE(Exists(loose.GetInstanceID()));
    EXPECT_FALSE(Exists(behaviourID));
    // Exact equality means one notice for the script component and none for the plain component,
    // which survives the sweep.
    EXPECT_EQ(told, (std::vector<int32_t>{behaviourID}));
}
} // namespace
