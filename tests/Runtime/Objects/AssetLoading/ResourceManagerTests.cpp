#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Runtime/Objects/AssetLoading/PathNamePersistentManager.h"
#include "Runtime/Objects/AssetLoading/ResourceManager.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "tests/Runtime/Objects/AssetLoading/LoadingTestFixture.h"

namespace
{
class ResourceManagerTest : public GlobalPersistentManagerTest
{
};

ResourceManager_Dependency Dependency(int32_t object, std::vector<int32_t> dependencies)
{
    ResourceManager_Dependency entry;
    entry.m_Object.SetInstanceID(object);
    for (int32_t id : dependencies)
        entry.m_Dependencies.push_back(PPtr<Object>::FromInstanceID(id));
    return entry;
}
} // namespace

TEST_F(ResourceManagerTest, StoredManagerIsReadBackAndFoundByLowerCasePath)
{
    const std::string assets = m_Folder.Path("resources.assets");
    WriteFile(assets, {{1, MakeAsset(1)}, {2, MakeAsset(2)}, {3, MakeAsset(3)}});
    const int32_t a = IDOf(assets, 1), b = IDOf(assets, 2), c = IDOf(assets, 3);

    const std::string mainData = m_Folder.Path("mainData");
    ResourceManager* stored = static_cast<ResourceManager*>(Object::Produce(ClassID::ResourceManager));
    stored->m_Container.insert({"sprites/hero", PPtr<Object>::FromInstanceID(b)});
    stored->m_Container.insert({"sprites/hero", PPtr<Object>::FromInstanceID(a)});
    stored->m_Container.insert({"Sprites/Upper", PPtr<Object>::FromInstanceID(c)});
    // Stored out of order: reading sorts by the object's instance ID.
    stored->m_DependentAssets.push_back(Dependency(c, {a}));
    stored->m_DependentAssets.push_back(Dependency(a, {b}));
    WriteFile(mainData, {{1, stored}});

    ResourceManager* manager = static_cast<ResourceManager*>(PPtr<Object>::FromInstanceID(IDOf(mainData, 1)).Get());
    ASSERT_NE(nullptr, manager);
    ASSERT_EQ(2u, manager->m_DependentAssets.size());
    EXPECT_EQ(a, manager->m_DependentAssets[0].m_Object.GetInstanceID());
    EXPECT_EQ(c, manager->m_DependentAssets[1].m_Object.GetInstanceID());

    // Equal paths keep their insertion order; the query is lower-cased.
    ResourceManager::Range range = manager->GetPathRange("Sprites/HERO");
    std::vector<int32_t> found;
    for (auto it = range.first; it != range.second; ++it)
        found.push_back(it->second.GetInstanceID());
    EXPECT_EQ((std::vector<int32_t>{b, a}), found);
    // A stored key that is not lower case is never found.
    range = manager->GetPathRange("Sprites/Upper");
    EXPECT_EQ(range.first, range.second);
    range = manager->GetPathRange("missing");
    EXPECT_EQ(range.first, range.second);
}

TEST_F(ResourceManagerTest, PreloadDependenciesFollowsChainsAndStopsAtCycles)
{
    const std::string assets = m_Folder.Path("deps.assets");
    WriteFile(assets, {{1, MakeAsset(1)}, {2, MakeAsset(2)}, {3, MakeAsset(3)}, {4, MakeAsset(4)}});
    const int32_t a = IDOf(assets, 1), b = IDOf(assets, 2), c = IDOf(assets, 3), d = IDOf(assets, 4);

    ResourceManager* manager = static_cast<ResourceManager*>(Object::Produce(ClassID::ResourceManager));
    // a -> b -> c -> a (a cycle); d stands alone.
    manager->m_DependentAssets = {Dependency(a, {b}), Dependency(b, {c}), Dependency(c, {a})};
    manager->PreloadDependencies(a);
    for (int32_t id : {a, b, c})
        EXPECT_NE(nullptr, Object::IDToPointer(id)) << id;
    EXPECT_EQ(nullptr, Object::IDToPointer(d));
    // An asset without an entry has nothing to load.
    manager->PreloadDependencies(d);
    EXPECT_EQ(nullptr, Object::IDToPointer(d));
    DeleteObjectUnderLock(manager);
}

TEST_F(ResourceManagerTest, BuiltinResourcesByNameAndClass)
{
    BuiltinResourceManager builtins;
    // Before registration only a few names may be asked for, silently.
    {
        ReportCapture reports;
        EXPECT_EQ(nullptr, builtins.GetResource(ClassID::Font, "Arial.ttf"));
        EXPECT_TRUE(reports.Take().empty());
    }

    builtins.RegisterBuiltinResources();
    EXPECT_EQ("Library/velko default resources", builtins.GetResourceFilePath());
    EXPECT_EQ(73u, builtins.GetResources().size());

    // One name, three classes: each found only with its own class.
    const int32_t font = builtins.GetResourceInstanceID(ClassID::Font, "Arial.ttf");
    const int32_t material = builtins.GetResourceInstanceID(ClassID::Material, "Arial.ttf");
    const int32_t texture = builtins.GetResourceInstanceID(ClassID::Texture2D, "Arial.ttf");
    EXPECT_NE(0, font);
    EXPECT_NE(0, material);
    EXPECT_NE(0, texture);
    EXPECT_NE(font, material);
    EXPECT_EQ(font, IDOf("Library/velko default resources", 10102));
    EXPECT_EQ(0, builtins.GetResourceInstanceID(ClassID::Shader, "Arial.ttf"));
    // Exact spelling only.
    EXPECT_NE(0, builtins.GetResourceInstanceID(ClassID::Texture2D, "GameSkin/slidert humb hover.png"));
    EXPECT_EQ(0, builtins.GetResourceInstanceID(ClassID::Texture2D, "GameSkin/slider thumb hover.png"));

    // A base class of the registered class is no match.
    ReportCapture reports;
    EXPECT_EQ(nullptr, builtins.GetResource(ClassID::Texture, "Soft.psd"));
    EXPECT_EQ((std::vector<std::string>{"The resource Soft.psd could not be loaded from the resource file!"}), reports.Take());
}

TEST_F(ResourceManagerTest, BuiltinResourceOfAnotherClassIsRefused)
{
    // The built-in file holds an object of another class where the table
    // expects a texture.
    const std::string file = m_Folder.Path("default resources");
    m_Manager->SetPathRemap(kDefaultResourcesPath, file);
    WriteFile(file, {{10001, MakeAsset(5)}});

    BuiltinResourceManager builtins;
    builtins.RegisterBuiltinResources();
    ReportCapture reports;
    EXPECT_EQ(nullptr, builtins.GetResource(ClassID::Texture2D, "Soft.psd"));
    EXPECT_EQ((std::vector<std::string>{"The resource Soft.psd could not be loaded from the resource file!"}), reports.Take());
    // It was loaded all the same; destroying the resources removes it.
    const int32_t id = builtins.GetResourceInstanceID(ClassID::Texture2D, "Soft.psd");
    EXPECT_NE(nullptr, Object::IDToPointer(id));
    builtins.DestroyAllResources();
    EXPECT_EQ(nullptr, Object::IDToPointer(id));
    EXPECT_TRUE(builtins.GetResources().empty());
}
