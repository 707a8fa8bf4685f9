/*
 * Checks asset bundles and their manifests: looking up entries by name, cutting preload slices,
 * writing and reading the stored forms, and the manager that knows bundles by name. The fixture
 * deletes the objects each test produces. The storage tests write an object to bytes and read it
 * back into a fresh one, either directly or through a type tree whose version number is edited to
 * stand for older data. The manager is shared by the whole process, so a test that adds a bundle
 * has to take it out again.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Runtime/Objects/AssetLoading/AssetBundle.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Core/Serialize/GenerateTypeTreeTransfer.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/SafeBinaryRead.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Serialize/TypeTree.h"

namespace AssetBundleTestsFile {

// Hands the bundle to the list at once, so the caller gets a reference it must not delete.
AssetBundle& NewBundle(std::vector<Object*>& owned)
{
    AssetBundle* bundle = static_cast<AssetBundle*>(Object::Produce(ClassID::AssetBundle));
    owned.push_back(bundle);
    return *bundle;
}

// Deletes what a test pushed to m_Owned. A failed ASSERT returns early from the test body, but
// TearDown still runs, so objects already in the list are released then too.
class AssetBundleTest : public testing::Test
{
protected:
    void TearDown() override
    {
        for (Object* object : m_Owned)
            DeleteObjectUnderLock(object);
    }
    // Never cleared, as googletest builds a new fixture for each test. An object must be pushed
    // here once only, or it would be deleted twice.
    std::vector<Object*> m_Owned;
};

TEST_F(AssetBundleTest, ANewBundleIsEmptyHiddenAndCompatible)
{
    AssetBundle& bundle = NewBundle(m_Owned);
    EXPECT_EQ(bundle.GetClassID(), 142);
    EXPECT_EQ(bundle.m_RuntimeCompatibility, 1u);
    EXPECT_EQ(bundle.GetHideFlags(), 61);
    EXPECT_TRUE(bundle.m_Container.empty());
    EXPECT_EQ(bundle.m_MainAsset.asset.GetInstanceID(), 0);
    AssetBundleManifest* manifest = static_cast<AssetBundleManifest*>(Object::Produce(ClassID::AssetBundleManifest));
    m_Owned.push_back(manifest);
    EXPECT_EQ(manifest->GetClassID(), 290);
    EXPECT_EQ(manifest->GetHideFlags(), 61);
}

TEST_F(AssetBundleTest, NamesFindTheirEntries)
{
    AssetBundle& bundle = NewBundle(m_Owned);
    bundle.m_Container.insert({"assets/prefabs/hero.prefab", AssetInfo{0, 0, PPtr<Object>::FromInstanceID(2)}});
    bundle.m_Container.insert({"assets/ui/hero.png", AssetInfo{0, 0, PPtr<Object>::FromInstanceID(4)}});
    bundle.m_Container.insert({"assets/ui/hero.png", AssetInfo{0, 0, PPtr<Object>::FromInstanceID(6)}});
    // The capitals are deliberate: the key is stored as given while the lookup ignores the case of
    // the query, so "upper" does not reach this entry.
    bundle.m_Container.insert({"Assets/Upper.png", AssetInfo{0, 0, PPtr<Object>::FromInstanceID(8)}});
    struct Case
    {
        const char* name;
        std::vector<int32_t> ids;
    };
    // A bare name, a file name or a full path can match, in any case and with backslashes for
    // slashes; a partial path such as "ui/hero.png" cannot. "Hero" would fit the prefab and the
    // image alike, yet only the prefab's entry is expected.
    const Case cases[] = {
        {"Hero", {2}}, {"HERO.PNG", {4, 6}}, {"Assets\\UI\\Hero.png", {4, 6}}, {"ui/hero.png", {}}, {"upper", {}}, {"nothing", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<int32_t> ids;
        // Entries under one key come in the order of their insertion, here 4 before 6.
        for (auto range = bundle.FindInContainer(c.name); range.first != range.second; ++range.first)
            ids.push_back(range.first->second.asset.GetInstanceID());
        EXPECT_EQ(ids, c.ids);
    }
}

TEST_F(AssetBundleTest, PreloadSlicesAreCutToTheTable)
{
    AssetBundle& bundle = NewBundle(m_Owned);
    for (int32_t id : {10, 12, 14})
        bundle.m_PreloadTable.push_back(PPtr<Object>::FromInstanceID(id));
    struct Case
    {
        int32_t index, size;
        std::vector<int32_t> ids;
    };
    // A slice is the part of [index, index + size) that lies inside the table. {-1, 3} covers -1,
    // 0 and 1, so it gives the first two IDs; {2, 5} keeps only the last. A negative size gives
    // nothing. In the last case index + size does not fit in 32 bits, so a sum that wrapped round
    // would show up here.
    const Case cases[] = {{0, 3, {10, 12, 14}}, {1, 1, {12}}, {2, 5, {14}}, {-4, 2, {}}, {-1, 3, {10, 12}}, {3, 1, {}}, {1, -7, {}}, {0x7FFFFFFF, 0x7FFFFFFF, {}}};
    for (const Case& c : cases)
    {
        std::vector<int32_t> ids;
        bundle.GetPreloadSlice(AssetInfo{c.index, c.size, {}}, ids);
        EXPECT_EQ(ids, c.ids) << c.index << " " << c.size;
    }
}

TEST_F(AssetBundleTest, TheStoredFormKeepsEveryFieldAndTheOrderOfEqualKeys)
{
    AssetBundle& source = NewBundle(m_Owned);
    source.SetName("bundle");
    // Each entry has its own preload index, which tells the two "a" entries apart after reading.
    source.m_Container.insert({"b", AssetInfo{0, 1, {}}});
    source.m_Container.insert({"a", AssetInfo{1, 2, {}}});
    source.m_Container.insert({"a", AssetInfo{3, 0, {}}});
    source.m_MainAsset = AssetInfo{5, 6, {}};
    source.m_AssetBundleName = "level";
    source.m_Dependencies = {"shared", "music"};
    source.m_IsStreamedSceneAssetBundle = true;
    source.m_RuntimeCompatibility = 7;

    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(source), bytes, 0));
    // The tree describes the current layout of the fields; the versioned reads below use it to
    // interpret the bytes.
    TypeTree tree;
    GenerateTypeTreeTransfer generate(tree, 0, nullptr, 0);
    static_cast<Object&>(source).VirtualRedirectTransfer(generate);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 3);

    // 3 and 2 are versions read through the type tree; 0 marks the direct read, which uses no
    // tree.
    for (int version : {3, 2, 0})
    {
        SCOPED_TRACE(version);
        AssetBundle& copy = NewBundle(m_Owned);
        if (version == 0)
            ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(copy), bytes, 0));
        else
        {
            // Only the version in the tree changes; the bytes stay the same. A new bundle starts
            // with compatibility 1, so for version 2 the read itself has to bring it to 0.
            tree.EditNode(tree.Root()).m_Version = int16_t(version);
            MemoryCacheReader cacher(bytes);
            SafeBinaryRead read(tree.Root(), 0, bytes.size(), 0, copy.GetMemoryLabel());
            read.GetCachedReader().InitRead(cacher, 0, bytes.size());
            static_cast<Object&>(copy).VirtualRedirectTransfer(read);
            read.GetCachedReader().End();
        }
        std::vector<std::pair<std::string, int32_t>> entries;
        for (const auto& entry : copy.m_Container)
            entries.push_back({entry.first, entry.second.preloadIndex});
        // Sorted by key, so "b" comes last although it went in first, while the equal "a" keys
        // keep their order, 1 before 3.
        EXPECT_EQ(entries, (std::vector<std::pair<std::string, int32_t>>{{"a", 1}, {"a", 3}, {"b", 0}}));
        EXPECT_EQ(copy.m_MainAsset.preloadSize, 6);
        EXPECT_EQ(copy.m_AssetBundleName, "level");
        EXPECT_EQ(copy.m_Dependencies, source.m_Dependencies);
        EXPECT_TRUE(copy.m_IsStreamedSceneAssetBundle);
        // Data of version 2 lacks the compatibility field: it stays 0.
        EXPECT_EQ(copy.m_RuntimeCompatibility, version == 2 ? 0u : 7u);
    }
}

// The first stored form: names to plain references.
struct FirstFormBundle
{
    std::string m_Name = "old";
    std::map<std::string, PPtr<Object>> m_Container;
    PPtr<Object> m_MainAsset;
    // Fixes the order of the fields in the bytes as well as in the tree. Both are made from this
    // one method, so they agree.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Name, "m_Name", kMetaFlag0x1);
        TRANSFER(m_Container);
        TRANSFER(m_MainAsset);
    }
};

TEST_F(AssetBundleTest, TheFirstStoredFormBecomesEntriesWithEmptySlices)
{
    FirstFormBundle old;
    old.m_Container = {{"x", {}}, {"y", {}}};
    TypeTree tree;
    GenerateTypeTreeTransfer generate(tree, 0, &old, int32_t(sizeof(old)));
    // The root is named after the real class, since an AssetBundle will read this data.
    generate.TransferRoot(old, "AssetBundle");
    // Marks the tree as the first form, in which the container holds references without preload
    // slices.
    tree.EditNode(tree.Root()).m_Version = 1;
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(old, bytes, 0));

    AssetBundle& copy = NewBundle(m_Owned);
    // The old form has no such field. A value set beforehand shows that the read leaves it alone.
    copy.m_Dependencies = {"kept"};
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead read(tree.Root(), 0, bytes.size(), 0, copy.GetMemoryLabel());
    read.GetCachedReader().InitRead(cacher, 0, bytes.size());
    static_cast<Object&>(copy).VirtualRedirectTransfer(read);
    read.GetCachedReader().End();
    EXPECT_STREQ(copy.GetName(), "old");
    ASSERT_EQ(copy.m_Container.size(), 2u);
    EXPECT_EQ(copy.m_Container.begin()->first, "x");
    EXPECT_EQ(copy.m_Container.begin()->second.preloadSize, 0);
    EXPECT_EQ(copy.m_RuntimeCompatibility, 0u);
    EXPECT_EQ(copy.m_Dependencies, std::vector<std::string>{"kept"});
}

TEST_F(AssetBundleTest, TheManagerFindsBundlesAndScenePaths)
{
    AssetBundleManager* manager = GetLoadedSceneBundleRegistry();
    ASSERT_NE(manager, nullptr);
    // An unknown bundle gives null and an unknown scene an empty path, before anything has been
    // added.
    EXPECT_EQ(manager->FindBundleByName("level"), nullptr);
    EXPECT_EQ(GetStreamedScenePathName(manager, "Forest"), "");

    AssetBundle& bundle = NewBundle(m_Owned);
    // The container's file name, not the bundle's name "level", becomes the archive folder in the
    // scene path below.
    bundle.SetContainerFileName("CAB-5f3e");
    manager->AddBundle("level", bundle, {"Forest"});
    ASSERT_NE(manager->FindBundleByName("level"), nullptr);
    EXPECT_EQ(manager->FindBundleByName("level")->bundle, &bundle);
    EXPECT_EQ(manager->FindBundleByName("lev"), nullptr);
    EXPECT_EQ(GetStreamedScenePathName(manager, "Forest"), "archive:/CAB-5f3e/BuildPlayer-Forest");
    // Must come before TearDown deletes the bundle: the manager keeps a pointer to it and outlives
    // this test.
    manager->RemoveBundle(bundle);
    EXPECT_EQ(manager->FindBundleByName("level"), nullptr);

    // The folder is the name without its extension, plus a slash. The known prefix must stand at
    // the very start, so a name with "data/" before it gives an empty string.
    EXPECT_EQ(GetArchiveFolderName("CustomAssetBundle-12"), "CustomAssetBundle-12/");
    EXPECT_EQ(GetArchiveFolderName("BuildPlayer-Cave.sharedAssets"), "BuildPlayer-Cave/");
    EXPECT_EQ(GetArchiveFolderName("data/BuildPlayer-Cave"), "");
    // The extension decides, and its case matters: ".assets" counts, ".Assets" does not. A name
    // without one counts too, and the dot in "dir.old/" belongs to a folder, not to the file.
    for (const auto& [path, serialized] : std::vector<std::pair<const char*, bool>>{
             {"CAB-1", true}, {"level1.sharedAssets", true}, {"x.assets", true}, {"x.resS", false}, {"x.Assets", false}, {"dir.old/CAB-1", true}})
        EXPECT_EQ(IsSerializedFileName(path), serialized) << path;
}

TEST_F(AssetBundleTest, PreloadListsLoseRepeatsOnlyWhenBundlesAreNamed)
{
    std::vector<int32_t> ids = {8, 6, 8};
    CollectPreloadDependencies(GetLoadedSceneBundleRegistry(), {}, ids, false);
    EXPECT_EQ(ids.size(), 3u);
    ids = {8, 6, 8};
    // Naming a bundle is enough to drop the repeat, even when the manager does not know it: {8, 6,
    // 8} shrinks to two IDs.
    CollectPreloadDependencies(GetLoadedSceneBundleRegistry(), {"missing"}, ids, false);
    EXPECT_EQ(ids.size(), 2u);
    ids = {8, 6};
    // With the last argument true and no bundles named, the list comes back empty.
    CollectPreloadDependencies(GetLoadedSceneBundleRegistry(), {}, ids, true);
    EXPECT_TRUE(ids.empty());
}

TEST_F(AssetBundleTest, AManifestKeepsItsStoredOrder)
{
    AssetBundleManifest* source = static_cast<AssetBundleManifest*>(Object::Produce(ClassID::AssetBundleManifest));
    m_Owned.push_back(source);
    AssetBundleManifest* empty = static_cast<AssetBundleManifest*>(Object::Produce(ClassID::AssetBundleManifest));
    m_Owned.push_back(empty);
    dynamic_array<uint8_t> emptyBytes;
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(*empty), emptyBytes, 0));
    // A name (empty: its length, padded) and three counts of 0.
    EXPECT_EQ(emptyBytes.size(), 16u);

    // The keys run downwards, 5 then 2, so that a container that sorted them would fail the checks
    // below.
    source->AssetBundleNames.entries = {{5, "level"}, {2, "shared"}};
    source->AssetBundlesWithVariant.elements = {9, 4};
    AssetBundleInfo info;
    // Different first and last bytes would reveal a hash that was reversed or swapped along with
    // the numbers.
    info.AssetBundleHash.bytes[0] = 0xAB;
    info.AssetBundleHash.bytes[15] = 0xCD;
    info.AssetBundleDependencies.elements = {3, 1};
    source->AssetBundleInfos.entries = {{7, info}};
    // Runs once in the native byte order and once swapped; the swapped bytes need the reader built
    // for them.
    for (uint32_t flags : {0u, uint32_t(kSwapEndianess)})
    {
        dynamic_array<uint8_t> bytes;
        ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(*source), bytes, flags));
        AssetBundleManifest* copy = static_cast<AssetBundleManifest*>(Object::Produce(ClassID::AssetBundleManifest));
        m_Owned.push_back(copy);
        if (flags == 0)
            ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(*copy), bytes, 0));
        else
        {
            MemoryCacheReader cacher(bytes);
            StreamedBinaryRead<true> read(kSwapEndianess, copy->GetMemoryLabel());
            read.GetCachedReader().InitRead(cacher, 0, bytes.size());
            static_cast<Object*>(copy)->VirtualRedirectTransfer(read);
            read.GetCachedReader().End();
        }
        ASSERT_EQ(copy->AssetBundleNames.entries.size(), 2u);
        EXPECT_EQ(copy->AssetBundleNames.entries[0].first, 5);
        EXPECT_EQ(copy->AssetBundleNames.entries[1].second, "shared");
        EXPECT_EQ(copy->AssetBundlesWithVariant.elements, (std::vector<int32_t>{9, 4}));
        ASSERT_EQ(copy->AssetBundleInfos.entries.size(), 1u);
        EXPECT_EQ(copy->AssetBundleInfos.entries[0].second.AssetBundleHash, info.AssetBundleHash);
        EXPECT_EQ(copy->AssetBundleInfos.entries[0].second.AssetBundleDependencies.elements, (std::vector<int32_t>{3, 1}));
    }
}

} // namespace AssetBundleTestsFile
