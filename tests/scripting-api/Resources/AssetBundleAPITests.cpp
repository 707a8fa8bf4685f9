/*
 * Tests the script calls that load assets from a bundle, mostly against a fake loader. A script
 * call hands its name and type to the functions set through SetAssetBundleLoadFunctions; the fake
 * ones search s_Contents and note the name in s_Asked, so a test can tell a call stopped early
 * from one that searched and found nothing. Both tables are shared by the whole file and emptied
 * in SetUp. The last test sets no loader and runs the one already in place over a real bundle with
 * its own container.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/AssetLoading/AssetBundle.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Objects/BaseClasses/TextAsset.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "scripting-api/Resources/AssetBundle.h"
#include "scripting-api/Resources/Resources.h"
#include "tests/scripting-api/Async/CoroutineTestSupport.h"

namespace AssetBundleAPITestsFile {

namespace
{
template <class T> Trellis::ScriptSystemType* TypeOf()
{
    return Trellis::GetSystemType(Trellis::ClassOf<T>());
}

// A loader over a name table, as the loading area's bundle would serve it.
std::multimap<std::string, Object*> s_Contents;
std::vector<std::string> s_Asked;

// Judges by the class of the object's script wrapper, not by its native class, so an object
// without a wrapper matches no type at all.
bool OfClass(Object* object, ScriptingClassPtr type)
{
    ScriptingObjectPtr wrapper = ScriptingWrapperFor(object);
    return wrapper != nullptr && ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), type);
}

// Notes the name before searching, so misses are counted too. Entries with equal names are tried
// in the order they were inserted, and the first of the wanted class wins.
Object* LoadAsset(Object&, const std::string& name, ScriptingClassPtr type)
{
    s_Asked.push_back(name);
    auto range = s_Contents.equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
    {
        if (OfClass(it->second, type))
            return it->second;
    }
    return nullptr;
}

// Walks the whole table, so results come in key order, not insertion order: "hero" is listed
// before "icon". An empty name matches each entry, leaving the class as the sole filter.
void LoadAllAssets(Object&, const std::string& name, ScriptingClassPtr type, std::vector<Object*>& out)
{
    s_Asked.push_back(name);
    for (const auto& entry : s_Contents)
    {
        if ((name.empty() || entry.first == name) && OfClass(entry.second, type))
            out.push_back(entry.second);
    }
}

const AssetBundleLoadFunctions kLoader = {&LoadAsset, &LoadAllAssets};

class ScriptAssetBundleAPITest : public ScriptAPIWorldTest
{
protected:
    void SetUp() override
    {
        // The base world has to be up before the text asset and the wrapper are created.
        ScriptAPIWorldTest::SetUp();
        s_Contents.clear();
        s_Asked.clear();
        // A text asset carries the wrapper: the loader under test is a fake.
        m_Native = MakeText("bundle");
        m_Bundle = Trellis::New<VelkoEngine::AssetBundle>();
        // Binding gives back the wrapper itself on success; a failure here ends the test before it
        // uses an unbound bundle.
        ASSERT_EQ(BindScriptingWrapperToObject(m_Bundle, m_Native), m_Bundle);
    }

    void TearDown() override
    {
        // Deletes the made objects while the base world still stands. A test that deletes one of
        // them itself must first take it out of m_Made, or it would be deleted twice here.
        for (Object* object : m_Made)
            DeleteObjectUnderLock(object);
        ScriptAPIWorldTest::TearDown();
    }

    ::TextAsset* MakeText(const char* name)
    {
        ::TextAsset* asset = static_cast<::TextAsset*>(Object::Produce(ClassID::TextAsset));
        asset->SetName(name);
        // SetUp calls this first for m_Native, so m_Native is the front element of m_Made;
        // ADestroyedBundleRaises relies on that.
        m_Made.push_back(asset);
        return asset;
    }

    // The loader as the script API's module installed it.
    HookSnapshot m_SavedHooks;
    Object* m_Native = nullptr;
    VelkoEngine::AssetBundle* m_Bundle = nullptr;
    std::vector<Object*> m_Made;
};

// The cases with two bad arguments fix the order of the checks: a null name with a null type
// reports the name, and an empty name with a null type reports the emptiness. The type is reported
// only once the name is good, as with "hero".
TEST_F(ScriptAssetBundleAPITest, LoadAssetChecksNameThenEmptinessThenType)
{
    SetAssetBundleLoadFunctions(&kLoader);
    Trellis::ScriptSystemType* type = TypeOf<VelkoEngine::TextAsset>();
    const char* const kNullName = "System.NullReferenceException: The input asset name cannot be null.";
    const char* const kEmptyName = "System.ArgumentException: The input asset name cannot be empty.";
    const char* const kNullType = "System.NullReferenceException: The input type cannot be null.";
    const struct
    {
        const char* name;
        Trellis::ScriptSystemType* type;
        const char* raised;
    } cases[] = {
        {nullptr, type, kNullName}, {nullptr, nullptr, kNullName}, {"", type, kEmptyName},
        {"", nullptr, kEmptyName},  {"hero", nullptr, kNullType},
    };
    for (const auto& c : cases)
    {
        // Null must stay a null script string here; turning it into an empty one would test the
        // wrong check.
        Trellis::ScriptString* name = c.name != nullptr ? ScriptingStringNew(c.name) : nullptr;
        EXPECT_EQ(RaisedBy([&] { m_Bundle->LoadAsset(name, c.type); }), c.raised) << (c.name ? c.name : "(null)");
    }
    // Nothing was asked of the bundle.
    EXPECT_EQ(s_Asked, std::vector<std::string>());
}

TEST_F(ScriptAssetBundleAPITest, LoadsGoThroughTheInstalledLoader)
{
    Trellis::ScriptSystemType* textType = TypeOf<VelkoEngine::TextAsset>();
    // Without a loader nothing is found.
    EXPECT_EQ(m_Bundle->LoadAsset(ScriptingStringNew("hero"), textType), nullptr);
    EXPECT_EQ(m_Bundle->LoadAssetWithSubAssets_Internal(ScriptingStringNew("hero"), textType)->Length(), 0u);

    SetAssetBundleLoadFunctions(&kLoader);
    Object* hero = MakeText("hero");
    Object* icon = MakeText("icon");
    s_Contents.insert({"hero", hero});
    s_Contents.insert({"icon", icon});

    ScriptingObjectWrapper* found = m_Bundle->LoadAsset(ScriptingStringNew("hero"), textType);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->m_CachedPtr, hero);
    // The name is found but the text asset is no Component, so the loader runs and still answers
    // null.
    EXPECT_EQ(m_Bundle->LoadAsset(ScriptingStringNew("hero"), TypeOf<VelkoEngine::Component>()), nullptr);

    // A null name is the empty one: the whole bundle.
    Trellis::ScriptArrayOf<ScriptingObjectWrapper*>* all = m_Bundle->LoadAssetWithSubAssets_Internal(nullptr, textType);
    ASSERT_EQ(all->Length(), 2u);
    EXPECT_EQ(all->Data()[0]->m_CachedPtr, hero);
    EXPECT_EQ(all->Data()[1]->m_CachedPtr, icon);
    // No type, no match; the native side does not fail.
    EXPECT_EQ(m_Bundle->LoadAsset_Internal(ScriptingStringNew("hero"), nullptr), nullptr);
    EXPECT_EQ(m_Bundle->LoadAssetWithSubAssets_Internal(ScriptingStringNew("hero"), nullptr)->Length(), 0u);
    // Three names for five calls since kLoader was set: the two LoadAsset calls asked for "hero"
    // and the null name arrived as an empty string. The two calls with a null type never reached
    // the loader.
    EXPECT_EQ(s_Asked, (std::vector<std::string>{"hero", "hero", ""}));
}

// A request holds just the path, type and bundle, and loads when asset() or allAssets() is called.
// Without a bundle both raise; once m_AssetBundle is set the same request works.
TEST_F(ScriptAssetBundleAPITest, RequestsNeedTheirBundle)
{
    SetAssetBundleLoadFunctions(&kLoader);
    Object* hero = MakeText("hero");
    s_Contents.insert({"hero", hero});
    VelkoEngine::AssetBundleRequest* request = Trellis::New<VelkoEngine::AssetBundleRequest>();
    request->m_Path = ScriptingStringNew("hero");
    request->m_Type = TypeOf<VelkoEngine::TextAsset>();
    EXPECT_EQ(RaisedBy([&] { request->asset(); }), "System.NullReferenceException");
    EXPECT_EQ(RaisedBy([&] { request->allAssets(); }), "System.NullReferenceException");

    request->m_AssetBundle = m_Bundle;
    ASSERT_NE(request->asset(), nullptr);
    EXPECT_EQ(request->asset()->m_CachedPtr, hero);
    EXPECT_EQ(request->allAssets()->Length(), 1u);
    // The asset goes through LoadAsset's checks, the array does not.
    request->m_Type = nullptr;
    EXPECT_EQ(RaisedBy([&] { request->asset(); }), "System.NullReferenceException: The input type cannot be null.");
    // The same null type that makes asset() raise gives an empty array here, not a null one.
    EXPECT_EQ(request->allAssets()->Length(), 0u);
}

TEST_F(ScriptAssetBundleAPITest, ADestroyedBundleRaises)
{
    SetAssetBundleLoadFunctions(&kLoader);
    // Drops m_Native from m_Made before deleting it, so that TearDown does not delete it again.
    // The wrapper m_Bundle lives on with no native object behind it.
    m_Made.erase(m_Made.begin());
    DeleteObjectUnderLock(m_Native);
    Trellis::ScriptSystemType* type = TypeOf<VelkoEngine::TextAsset>();
    EXPECT_EQ(RaisedBy([&] { m_Bundle->LoadAsset(ScriptingStringNew("hero"), type); }), "System.NullReferenceException");
    EXPECT_EQ(RaisedBy([&] { m_Bundle->LoadAssetWithSubAssets_Internal(ScriptingStringNew("hero"), type); }),
              "System.NullReferenceException");
    // Both calls raised before the loader was asked for anything.
    EXPECT_EQ(s_Asked, std::vector<std::string>());
}
} // namespace

} // namespace AssetBundleAPITestsFile

namespace AssetBundleAPITestsFile {

// The loader the script API's module installs, over a real bundle: the
// entries of the name in container order, the first of the wanted class.
TEST_F(ScriptAssetBundleAPITest, TheInstalledLoaderReadsTheBundlesContainer)
{
    ::AssetBundle* native = static_cast<::AssetBundle*>(Object::Produce(ClassID::AssetBundle));
    VelkoEngine::AssetBundle* bundle = Trellis::New<VelkoEngine::AssetBundle>();
    ASSERT_EQ(BindScriptingWrapperToObject(bundle, native), bundle);
    Object* hero = MakeText("hero");
    Object* icon = MakeText("icon");
    // The bundle itself is entered first under the hero key. It is no text asset, so a loader that
    // took the first entry without looking at its class would fail this test.
    native->m_Container.insert({"assets/hero.txt", AssetInfo{0, 0, PPtr<Object>(native)}});
    native->m_Container.insert({"assets/hero.txt", AssetInfo{0, 0, PPtr<Object>(hero)}});
    native->m_Container.insert({"assets/icon.txt", AssetInfo{0, 1, PPtr<Object>(icon)}});
    native->m_PreloadTable.push_back(PPtr<Object>(hero));

    Trellis::ScriptSystemType* textType = TypeOf<VelkoEngine::TextAsset>();
    // "Hero" has to find "assets/hero.txt": folder, extension and capitals do not matter to the
    // lookup.
    ScriptingObjectWrapper* found = bundle->LoadAsset(ScriptingStringNew("Hero"), textType);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->m_CachedPtr, hero);
    EXPECT_EQ(bundle->LoadAsset(ScriptingStringNew("nothing"), textType), nullptr);
    Trellis::ScriptArrayOf<ScriptingObjectWrapper*>* all = bundle->LoadAssetWithSubAssets_Internal(nullptr, textType);
    // The container has three entries, but the bundle's own is not of the type, which leaves two.
    ASSERT_EQ(all->Length(), 2u);
    EXPECT_EQ(all->Data()[0]->m_CachedPtr, hero);
    EXPECT_EQ(all->Data()[1]->m_CachedPtr, icon);
    // This bundle was not made by MakeText, so it is not in m_Made and TearDown would not delete
    // it.
    DeleteObjectUnderLock(native);
}

} // namespace AssetBundleAPITestsFile
