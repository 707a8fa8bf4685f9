// The kit's system asset, resource wrappers and helpers as scripts see them:
// resources by GUID and name through the engine's resource folders.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Trellis/TrellisException.h"
#include "Runtime/Objects/AssetLoading/ResourceManager.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/TextAsset.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "kits/sprite/components/vexoEditorSpriteDataUnloader.h"
#include "kits/sprite/components/vexoKitObjects.h"
#include "kits/sprite/components/vexoSpriteComponents.h"
#include "kits/sprite/components/vexoTextComponents.h"
#include "kits/sprite/vexoKitLog.h"
#include "kits/sprite/vexoSystem.h"
#include "scripting-api/Attributes/Attributes.h"
#include "tests/game/ScriptWorld.h"
#include "tests/kits/sprite/SpriteKitTestSupport.h"
#include "tests/kits/sprite/components/KitStoredFieldsSupport.h"

namespace KitSystemScriptTestsFile
{
using GameScriptWorld::ScriptWorld;
using VexoScripts::vexoResource;
using VexoScripts::vexoResourceTocEntry;
using VexoScripts::vexoSystem;
using VexoScripts::vexoUtil;

Trellis::ScriptString* Text(const char* text)
{
    return Trellis::NewString(text);
}

// Null reads as an empty string, so a comparison through this helper can't tell a null script
// string from an empty one.
std::string Utf8(Trellis::ScriptString* s)
{
    return s != nullptr ? Trellis::StringToUTF8(s) : std::string();
}

// A script world with a resource manager of its own, whose paths the test
// fills with objects made in memory.
struct KitSystemScriptFixture : testing::Test
{
    ScriptWorld world;
    ResourceManager* resources = nullptr;
    // The manager that was in the context before the test, put back by TearDown.
    Object* savedResources = nullptr;
    // Instance IDs rather than pointers: an object that a test has already destroyed is looked up
    // as null in TearDown and skipped, where a kept pointer would dangle.
    std::vector<int32_t> owned;

    void SetUp() override
    {
        resources = static_cast<ResourceManager*>(Object::Produce(ClassID::ResourceManager));
        // Read before the slot is overwritten, or the earlier manager could not be restored.
        savedResources = GetManagerFromContext(ManagerContext::kResourceManager);
        SetManagerPtrInContext(ManagerContext::kResourceManager, resources);
        // Both the script side and the kit side keep static state. Clearing the two here keeps a
        // system or platform left by an earlier test from being found in this one.
        vexoSystem::_inst = nullptr;
        VexoKit::vexoSystem::ResetForTests();
    }
    void TearDown() override
    {
        vexoSystem::_inst = nullptr;
        VexoKit::vexoSystem::ResetForTests();
        // Undo and the open group are static too; the helper test ends with undo enabled, so they
        // are put back for the tests that follow.
        VexoKit::vexoUtil::SetUndoEnabled(false);
        VexoKit::vexoUtil::EndGroup();
        // Goes from the newest object to the oldest, so wrappers go before the assets they were
        // made for when the asset was recorded first.
        for (auto it = owned.rbegin(); it != owned.rend(); ++it)
            if (Object* object = Object::IDToPointer(*it))
                DestroyObjectWithChecks(object, true);
        // The earlier manager returns to the context before the test's own is destroyed, so the
        // context never points at a destroyed manager.
        SetManagerPtrInContext(ManagerContext::kResourceManager, savedResources);
        DestroyObjectWithChecks(resources, true);
    }

    // Creates a scriptable object of script class T and records it for TearDown. Returns null if
    // the object could not be made, in which case nothing is recorded.
    template <class T> T* MakeAsset()
    {
        auto* made = static_cast<T*>(CreateScriptableObjectFromType(Trellis::GetSystemType(Trellis::ClassOf<T>())));
        if (made != nullptr)
            owned.push_back(ScriptingObjectGetInstanceID(made));
        return made;
    }
    void Store(const char* path, Trellis::ScriptObject* asset)
    {
        // The container refers to the asset by instance ID and does not take over its lifetime;
        // the asset is destroyed through the owned list.
        resources->m_Container.insert({path, PPtr<Object>::FromInstanceID(ScriptingObjectGetInstanceID(asset))});
    }
    // The wrapper of `asset` stored at "vexo/vexo_" + guid.
    void StoreWrapped(const std::string& guid, ScriptingObjectWrapper* asset)
    {
        vexoResource* wrapper = MakeAsset<vexoResource>();
        // A failed assertion leaves this helper only. The calling test goes on and would then miss
        // the resource.
        ASSERT_NE(wrapper, nullptr);
        wrapper->objectReference = asset;
        Store(("vexo/vexo_" + guid).c_str(), wrapper);
    }
    // Makes a native text asset and returns its script wrapper, the form in which a resource
    // wrapper refers to its asset. The name serves to tell assets apart.
    ScriptingObjectWrapper* MakeText(const char* name)
    {
        auto* asset = static_cast<::TextAsset*>(Object::Produce(ClassID::TextAsset));
        asset->SetName(name);
        owned.push_back(asset->GetInstanceID());
        return static_cast<ScriptingObjectWrapper*>(ScriptingWrapperFor(asset));
    }
    // Takes pairs of asset name and GUID and keeps their order, which matters when a name occurs
    // twice. The array is one longer than the list: two pairs give length 3 with the entries at 1
    // and 2, and an empty list gives a single null entry.
    vexoSystem* StoreSystem(std::vector<std::pair<const char*, const char*>> entries)
    {
        vexoSystem* system = MakeAsset<vexoSystem>();
        auto* list = static_cast<Trellis::ScriptArrayOf<vexoResourceTocEntry*>*>(
            Trellis::NewArray(Trellis::ClassOf<vexoResourceTocEntry>(), static_cast<intptr_t>(entries.size() + 1)));
        // An absent entry first: skipped.
        for (size_t i = 0; i < entries.size(); ++i)
        {
            auto* entry = Trellis::New<vexoResourceTocEntry>();
            entry->assetName = Text(entries[i].first);
            entry->assetGUID = Text(entries[i].second);
            list->Data()[i + 1] = entry;
        }
        system->allResourceEntries = list;
        // This is the path under which the system is looked up; without it inst_NoCreate() finds
        // nothing.
        Store("vexo/vexosystem", system);
        return system;
    }
};

// Covers the case of no stored system: inst() makes one and returns the same one on the next call,
// while inst_NoCreate() stays null before and after.
TEST_F(KitSystemScriptFixture, WithoutTheSystemResourceAnEmptySystemResolvesNothing)
{
    EXPECT_EQ(vexoSystem::inst_NoCreate(), nullptr);
    vexoSystem* made = vexoSystem::inst();
    ASSERT_NE(made, nullptr);
    // This system was not made through MakeAsset, so it has to be recorded by hand to be destroyed
    // in TearDown.
    owned.push_back(ScriptingObjectGetInstanceID(made));
    EXPECT_EQ(vexoSystem::inst(), made);
    EXPECT_EQ(made->allResourceEntries->Length(), 0u);
    ASSERT_EQ(made->assetPlatforms->Length(), 3u);
    EXPECT_EQ(Utf8(made->assetPlatforms->Data()[2]->name), "4x");
    EXPECT_FLOAT_EQ(made->assetPlatforms->Data()[2]->scale, 4.0f);
    EXPECT_EQ(vexoSystem::LoadResourceByName<ScriptingObjectWrapper>(Text("anything")), nullptr);
    // The made system is no stored one.
    EXPECT_EQ(vexoSystem::inst_NoCreate(), nullptr);
    // The made system lists three platforms, yet the lookup yields null, because no system is
    // stored.
    EXPECT_EQ(vexoSystem::GetAssetPlatform(Text("2x")), nullptr);
    EXPECT_FALSE(vexoSystem::OverrideBuildMaterial());
}

TEST_F(KitSystemScriptFixture, ResourcesLoadByGuidAndByTheFirstEntryOfAName)
{
    // The name "font" stands twice with different GUIDs, so a lookup by name must give g1, while
    // g2 is reachable by its GUID. "lost" has an entry, but nothing is stored for g9.
    vexoSystem* stored = StoreSystem({{"font", "g1"}, {"font", "g2"}, {"gear", "g3"}, {"lost", "g9"}});
    ScriptingObjectWrapper* first = MakeText("first");
    ScriptingObjectWrapper* second = MakeText("second");
    StoreWrapped("g1", first);
    StoreWrapped("g2", second);
    StoreWrapped("g3", stored); // of another kind than asked for below

    EXPECT_EQ(vexoSystem::inst_NoCreate(), stored);
    EXPECT_EQ(vexoSystem::inst(), stored);
    EXPECT_EQ(vexoSystem::LoadResourceByName<VelkoEngine::TextAsset>(Text("font")), first);
    EXPECT_EQ(vexoSystem::LoadResourceByGUID<VelkoEngine::TextAsset>(Text("g2")), second);
    // The text is a resource name when byName is set and a GUID otherwise.
    struct Case
    {
        const char* name;
        bool byName;
    };
    // A wrapper of another kind, an entry without wrapper, a name or GUID
    // that is not there: nothing.
    for (const Case& c : {Case{"gear", true}, Case{"lost", true}, Case{"nameless", true}, Case{"g3", false}, Case{"g4", false}})
    {
        ScriptingObjectWrapper* found = c.byName ? vexoSystem::LoadResourceByName<VelkoEngine::TextAsset>(Text(c.name))
                                                 : vexoSystem::LoadResourceByGUID<VelkoEngine::TextAsset>(Text(c.name));
        EXPECT_EQ(found, nullptr) << c.name;
    }
    // The same entry that gave null as a text asset loads when asked for as a system, so it was
    // the requested type that ruled it out above, not a broken entry.
    EXPECT_EQ(vexoSystem::LoadResourceByName<vexoSystem>(Text("gear")), stored);

    VexoScripts::vexoAssetPlatform* twice = vexoSystem::GetAssetPlatform(Text("2x"));
    ASSERT_NE(twice, nullptr);
    EXPECT_FLOAT_EQ(twice->scale, 2.0f);
    EXPECT_EQ(vexoSystem::GetAssetPlatform(Text("3x")), nullptr);
    // Set through the script class and read back through both classes, which shows that they share
    // one current platform.
    vexoSystem::set_CurrentPlatform(Text("2x"));
    EXPECT_EQ(Utf8(vexoSystem::CurrentPlatform()), "2x");
    EXPECT_EQ(VexoKit::vexoSystem::CurrentPlatform(), "2x");
}

// A collection split by platform loads the variant of the current platform
// from the wrapper of another collection component.
TEST_F(KitSystemScriptFixture, ACollectionLoadsItsPlatformVariantThroughTheResources)
{
    // The system has no usable entries. Loading by GUID goes by the resource path, so the variant
    // is still found below.
    StoreSystem({});
    VexoKit::vexoSpriteCollectionData large;
    large.version = 3;
    large.spriteCollectionName = "leaves@2x";
    // Two sprites here and none in the split collection, so a count of 2 can only come from the
    // variant.
    large.spriteDefinitions = {SpriteKitTestSupport::MakeQuad(2, 2), SpriteKitTestSupport::MakeQuad(4, 4)};
    GameObject& holder = world.Make("variant");
    owned.push_back(holder.GetInstanceID());
    // The object is inactive while the component is added and filled, so the component first
    // becomes active with its fields already stored.
    holder.Deactivate(kNormalDeactivate);
    std::string error;
    // The cast gives null if no component was added; the assertion then prints the reason left in
    // error.
    auto* behaviour = dynamic_cast<::TrellisBehaviour*>(
        AddComponent(holder, ClassID::TrellisBehaviour, Trellis::ClassOf<VexoScripts::vexoSpriteCollectionData>(), &error));
    ASSERT_NE(behaviour, nullptr) << error;
    auto* variant = static_cast<VexoScripts::vexoSpriteCollectionData*>(behaviour->GetInstance());
    KitStoredFieldsSupport::StoreCollectionFields(*variant, large);
    holder.Activate();
    StoreWrapped("large", variant);

    // "2x" is at index 1 of the platform list, so GUID index 1, "large", is taken and looked up as
    // "vexo/vexo_large". Nothing is stored for "small", so picking the wrong index would not find
    // a variant.
    VexoKit::vexoSystem::SetCurrentPlatform("2x");
    VexoKit::vexoSpriteCollectionData split;
    split.spriteCollectionName = "leaves";
    split.hasPlatformData = true;
    split.spriteCollectionPlatforms = {"1x", "2x"};
    split.spriteCollectionPlatformGUIDs = {"small", "large"};
    ASSERT_NE(variant->Data(), nullptr);
    // Compares addresses: the split collection uses the component's own model, not a copy of it.
    EXPECT_EQ(split.inst(), variant->Data());
    EXPECT_EQ(split.Count(), 2);

    // The variant's asset destroyed: the collection reports it and falls
    // back on its own sprites, never reading the destroyed one.
    std::vector<std::string> log;
    // The sink's lambda captures nothing, so it reaches the local log through this static pointer.
    static std::vector<std::string>* s_Log = nullptr;
    s_Log = &log;
    VexoKit::VexoLogSink saved = VexoKit::SetVexoLogSink([](const std::string& m) { s_Log->push_back(m); });
    // Destroys the component while the split collection still refers to its model. The holder
    // object stays and is destroyed in TearDown.
    DestroyObjectWithChecks(behaviour, true);
    EXPECT_EQ(split.platformSpecificData, nullptr);
    EXPECT_EQ(split.Count(), 0);
    EXPECT_EQ(split.inst(), &split);
    // Count() and inst() both had to fall back, but the loss is reported once, not on each access.
    EXPECT_EQ(log.size(), 1u);
    // The sink is taken out before the pointer is cleared; the other way round, a message in
    // between would go through a null pointer.
    VexoKit::SetVexoLogSink(saved);
    s_Log = nullptr;
    split.ResetPlatformData();
}

// A collection component split by platform stores its platforms and their
// GUIDs itself and needs no sprites of its own.
TEST_F(KitSystemScriptFixture, ACollectionComponentSplitByPlatformStoresItsVariants)
{
    StoreSystem({});
    VexoKit::vexoSpriteCollectionData large;
    large.version = 3;
    large.spriteDefinitions = {SpriteKitTestSupport::MakeQuad(2, 2)};
    GameObject& holder = world.Make("collections");
    owned.push_back(holder.GetInstanceID());
    holder.Deactivate(kNormalDeactivate);
    std::string error;
    // Adds one more collection component to the same object. Returns null on failure, with the
    // reason left in error for the caller's assertion.
    auto add = [&]
    {
        auto* behaviour = dynamic_cast<::TrellisBehaviour*>(
            AddComponent(holder, ClassID::TrellisBehaviour, Trellis::ClassOf<VexoScripts::vexoSpriteCollectionData>(), &error));
        return behaviour != nullptr ? static_cast<VexoScripts::vexoSpriteCollectionData*>(behaviour->GetInstance()) : nullptr;
    };
    VexoScripts::vexoSpriteCollectionData* variant = add();
    VexoScripts::vexoSpriteCollectionData* split = add();
    ASSERT_NE(variant, nullptr) << error;
    ASSERT_NE(split, nullptr) << error;
    KitStoredFieldsSupport::StoreCollectionFields(*variant, large);
    // Only the platform fields and the build key are set. No definitions are stored, so the
    // sprites seen below are the variant's.
    split->hasPlatformData = true;
    split->buildKey = 7;
    // The two arrays are read in parallel: "2x" at index 1 goes with "large" at index 1.
    split->spriteCollectionPlatforms = VexoScripts::ScriptArrayOfValues<Trellis::ScriptString*>({Text("1x"), Text("2x")});
    split->spriteCollectionPlatformGUIDs = VexoScripts::ScriptArrayOfValues<Trellis::ScriptString*>({Text("small"), Text("large")});
    holder.Activate();
    StoreWrapped("large", variant);
    VexoKit::vexoSystem::SetCurrentPlatform("2x");
    ASSERT_NE(split->Data(), nullptr);
    // The build key shows that the split component's own stored fields reached its model, although
    // it has no sprites.
    EXPECT_EQ(split->Data()->buildKey, 7);
    EXPECT_EQ(split->Data()->inst(), variant->Data());
    EXPECT_EQ(split->Count(), 1);
    // The script side reads the variant's own stored records.
    EXPECT_EQ(split->inst(), variant);
    // Compares record pointers, so the lookup must hand out the variant's stored record itself. An
    // equal copy would fail.
    EXPECT_EQ(split->GetSpriteDefinition(Text("quad")), variant->spriteDefinitions->At(0));
    EXPECT_EQ(split->FirstValidDefinition(), variant->spriteDefinitions->At(0));
    EXPECT_EQ(variant->inst(), variant) << "a collection without platform data is its own";
    split->ResetPlatformData();
}

TEST_F(KitSystemScriptFixture, HelpersCreateParentActivateAndDestroy)
{
    // Opening and closing a group must leave undo enabled and the label empty again.
    vexoUtil::BeginGroup(Text("paint"));
    vexoUtil::EndGroup();
    EXPECT_TRUE(vexoUtil::UndoEnabled());
    EXPECT_TRUE(VexoKit::vexoUtil::Label().empty());

    ::GameObject* parent = vexoUtil::CreateGameObject("parent");
    ::GameObject* child = vexoUtil::CreateGameObject("child");
    ASSERT_NE(parent, nullptr);
    ASSERT_NE(child, nullptr);
    // Only the parent is recorded; the child is placed under it below.
    owned.push_back(parent->GetInstanceID());
    EXPECT_EQ(std::string(child->GetName()), "child");
    EXPECT_TRUE(child->IsSelfActive());
    Transform* childTransform = child->QueryComponent<Transform>();
    Transform* parentTransform = parent->QueryComponent<Transform>();
    ASSERT_NE(childTransform, nullptr);
    vexoUtil::SetTransformParent(*childTransform, parentTransform);
    EXPECT_EQ(childTransform->GetParent(), parentTransform);

    // The child starts out active, so the first and third steps set a state it already has, and
    // the others change it. The parent stays active throughout, which is why the state in the
    // hierarchy must match the child's own.
    for (bool active : {true, false, false, true})
    {
        vexoUtil::SetActive(*child, active);
        EXPECT_EQ(child->IsSelfActive(), active);
        EXPECT_EQ(child->IsActiveInHierarchy(), active);
    }

    ::Mesh* mesh = vexoUtil::CreateMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
    // The ID is taken while the mesh exists, since the pointer must not be used after the destroy.
    // A null lookup then shows that the mesh went at once.
    const int32_t meshId = mesh->GetInstanceID();
    vexoUtil::DestroyImmediate(mesh);
    EXPECT_EQ(Object::IDToPointer(meshId), nullptr);
    // Null is accepted as nothing to destroy, unlike AddComponent below, which throws on a null
    // object.
    vexoUtil::DestroyImmediate(nullptr);

    EXPECT_THROW(vexoUtil::AddComponent<VexoScripts::vexoSprite>(nullptr), Trellis::NullReferenceException);
    // The script helper takes the wrapper of a game object, not the native object. The check at
    // the end goes the other way, from the new component's wrapper back to the native child.
    auto* wrapped = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(child));
    VexoScripts::vexoSprite* added = vexoUtil::AddComponent<VexoScripts::vexoSprite>(wrapped);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(added->gameObject()), child);
}

TEST_F(KitSystemScriptFixture, TheEditorUnloaderRunsInEditModeAndDoesNothing)
{
    // The class is looked up by assembly, empty namespace and name, so this also fails if the
    // class is not registered under that name.
    ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(VexoScripts::kVexoAssemblyName), "", "vexoEditorSpriteDataUnloader");
    ASSERT_NE(klass, nullptr);
    EXPECT_TRUE(klass->HasAttribute(Trellis::ClassOf<VelkoEngine::ExecuteInEditMode>()));
    // No expectation follows these calls: the test passes if both return when given null.
    VexoScripts::vexoEditorSpriteDataUnloader::Register(nullptr);
    VexoScripts::vexoEditorSpriteDataUnloader::Unregister(nullptr);
}
// A font with variants draws with the one of the kit's current platform,
// loaded through its resource GUID; a platform without an entry takes the
// first GUID.
TEST_F(KitSystemScriptFixture, AFontDrawsWithTheVariantOfTheCurrentPlatform)
{
    // Makes an object with a font component and returns the script instance, or null if none was
    // added. The error is checked with EXPECT because ASSERT can't be used in a lambda that
    // returns a value; the caller asserts on the results instead.
    auto addFont = [&](const char* name)
    {
        GameObject& gameObject = world.Make(name);
        ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(VexoScripts::kVexoAssemblyName), "", "vexoFontData");
        std::string error;
        auto* behaviour = dynamic_cast<::TrellisBehaviour*>(AddComponent(gameObject, ClassID::TrellisBehaviour, klass, &error));
        EXPECT_EQ(error, "");
        return behaviour != nullptr ? static_cast<VexoScripts::vexoFontData*>(behaviour->GetInstance()) : nullptr;
    };
    VexoScripts::vexoFontData* font = addFont("font");
    VexoScripts::vexoFontData* first = addFont("1x");
    VexoScripts::vexoFontData* second = addFont("2x");
    ASSERT_TRUE(font != nullptr && first != nullptr && second != nullptr);
    // No system is stored in this test; the variants are found by the paths "vexo/vexo_g1" and
    // "vexo/vexo_g2" alone.
    StoreWrapped("g1", reinterpret_cast<ScriptingObjectWrapper*>(first));
    StoreWrapped("g2", reinterpret_cast<ScriptingObjectWrapper*>(second));
    auto* names =
        static_cast<Trellis::ScriptArrayOf<Trellis::ScriptString*>*>(Trellis::NewArray(Trellis::ClassOf<Trellis::ScriptString>(), 2));
    auto* guids =
        static_cast<Trellis::ScriptArrayOf<Trellis::ScriptString*>*>(Trellis::NewArray(Trellis::ClassOf<Trellis::ScriptString>(), 2));
    // Names and GUIDs are matched by index, so "2x" at index 1 leads to "g2", and index 0 is also
    // the fallback for a platform not listed.
    names->Data()[0] = Text("1x");
    names->Data()[1] = Text("2x");
    guids->Data()[0] = Text("g1");
    guids->Data()[1] = Text("g2");
    font->fontPlatforms = names;
    font->fontPlatformGUIDs = guids;
    font->hasPlatformData = true;

    // Fonts of no glyphs are fonts all the same: readying them reports nothing.
    static std::vector<std::string> s_FontLog;
    // The log is static so that the lambda can use it without a capture. It therefore outlives the
    // test and must be emptied in case the test runs again in the same process.
    s_FontLog.clear();
    VexoKit::VexoLogSink saved = VexoKit::SetVexoLogSink([](const std::string& message) { s_FontLog.push_back(message); });
    vexoSystem::set_CurrentPlatform(Text("2x"));
    EXPECT_EQ(font->inst(), second);
    // The choice is kept in the component after inst(), which is what ResetPlatformData() clears
    // below.
    EXPECT_EQ(font->platformSpecificData, second);
    ASSERT_NE(font->Data(), nullptr);
    EXPECT_EQ(font->Data()->platformSpecificData.get(), second->Data()) << "the model draws with the same variant";
    font->ResetPlatformData();
    EXPECT_EQ(font->platformSpecificData, nullptr);
    // "4x" is not among the names, so the GUID at index 0, "g1", is used and gives the first font
    // without a report.
    vexoSystem::set_CurrentPlatform(Text("4x"));
    EXPECT_EQ(font->inst(), first);
    EXPECT_TRUE(s_FontLog.empty()) << s_FontLog.front();

    // A variant that does not load is reported, and the font draws with its
    // own glyphs, as the model does.
    guids->Data()[0] = Text("gone");
    font->ResetPlatformData();
    EXPECT_EQ(font->inst(), font);
    // After the fallback the font stores itself as its variant rather than null, and the model
    // below does the same.
    EXPECT_EQ(font->platformSpecificData, font);
    EXPECT_EQ(font->Data()->platformSpecificData.get(), font->Data());
    VexoKit::SetVexoLogSink(saved);
    // One message is expected although both the component and its model fell back. It names the
    // platform that was asked for, "4x", not the "1x" whose slot was used, followed by the GUID
    // that did not load.
    EXPECT_EQ(s_FontLog, (std::vector<std::string>{"vexoFontData - unable to load its font for platform '4x' (gone); using its own glyphs"}));
}
} // namespace KitSystemScriptTestsFile
