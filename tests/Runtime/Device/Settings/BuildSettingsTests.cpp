/*
 * Checks BuildSettings from its stored form up to its scene, level and rendering API queries.
 * Values go in through a FieldValueRead passed to Transfer; objects are then written to bytes and
 * decoded into named fields, and those lists are compared across readers. The scene loader calls
 * AwakeAfterLoad right after the transfer, as part of the same load. Constructing settings also
 * touches a process-wide callback list, so the fixture saves and restores it around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Serialize/TransferKinds.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Device/Settings/BuildSettings.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "tests/Runtime/Device/Settings/SettingsTestSupport.h"

namespace BuildSettingsTestsFile {

using namespace SettingsTests;

namespace
{
class BuildSettingsTest : public SettingsManagerTest<BuildSettings>
{
protected:
    // The settings register into the process's end-of-start-up list; the
    // list is left as the test found it.
    void SetUp() override
    {
        // Saved before the base set-up, because that already produces settings and so registers
        // the callback.
        m_SavedEndOfStartUp = GetGlobalCallbackLists().initEngineNoGraphicsDone;
        SettingsManagerTest<BuildSettings>::SetUp();
    }
    void TearDown() override
    {
        // The base tears down first, so nothing done there can alter the restored list.
        SettingsManagerTest<BuildSettings>::TearDown();
        GetGlobalCallbackLists().initEngineNoGraphicsDone = m_SavedEndOfStartUp;
    }

    CallbackArray<> m_SavedEndOfStartUp;

    // Fields not named in the value set keep their current contents, so this replaces just the
    // scene list.
    void LoadScenes(BuildSettings& settings, const std::vector<std::string>& scenes)
    {
        FieldValueRead values;
        values.Set("scenes", scenes);
        settings.Transfer(values);
        settings.AwakeAfterLoad(kAwakeLoadedFromFile);
    }

    // Sixteen consecutive byte values, all different, so a reversed or shifted hash shows up:
    // Hash(0xF0) runs from 0xF0 to 0xFF.
    static BuildSettingsHash128 Hash(uint8_t first)
    {
        BuildSettingsHash128 hash;
        for (int i = 0; i < 16; ++i)
            hash.bytes[i] = uint8_t(first + i);
        return hash;
    }
};

// ---------------------------------------------------------------------------
// Stored form

TEST_F(BuildSettingsTest, EmptyStoredDataLeavesTheConstructorDefaults)
{
    ASSERT_TRUE(SafeReadEmpty(*m_Settings, "BuildSettings", 2));
    // The list is compared whole, so it fixes the order of the stored fields as well as their
    // values; a field added to Transfer needs an entry here at the same place.
    std::vector<StoredField> expected = {{"scenes.size", "0"}, {"preloadedPlugins.size", "0"}};
    for (int i = 0; i < 11; ++i)
        expected.push_back({"m_Reserved" + std::to_string(i), "0"});
    expected.push_back({"enableDynamicBatching", "1"});
    expected.push_back({"isDebugBuild", "1"});
    expected.push_back({"usesOnMouseEvents", "1"});
    expected.push_back({"m_Reserved11", "0"});
    expected.push_back({"m_Reserved12", "0"});
    expected.push_back({"m_Version", BuildSettings::kDefaultVersion});
    expected.push_back({"m_ReservedText", ""});
    expected.push_back({"runtimeClassHashes.size", "0"});
    expected.push_back({"scriptHashes.size", "0"});
    expected.push_back({"m_GraphicsAPIs.size", "0"});
    EXPECT_EQ(DecodeObject(*m_Settings), expected);

    EXPECT_EQ(m_Settings->GetNumericVersion(), ParseVersionNumber(BuildSettings::kDefaultVersion));
    EXPECT_LT(m_Settings->GetNumericVersion(), ParseVersionNumber("2.0.0a1"));
    // Two lists, fourteen flags and padding, the version text, the reserved
    // text, two maps and the API list.
    EXPECT_EQ(WriteObjectBytes(*m_Settings).size(), 52u);
}

TEST_F(BuildSettingsTest, WrittenSettingsReadBackUnchangedInEveryReader)
{
    FieldValueRead values;
    StoredPairMap<int32_t, BuildSettingsHash128> classHashes;
    // Stored order, not key order.
    classHashes.entries = {{114, Hash(0x10)}, {4, Hash(0x20)}, {20, Hash(0xF0)}};
    StoredPairMap<BuildSettingsHash128, BuildSettingsHash128> scriptHashes;
    scriptHashes.entries = {{Hash(0x80), Hash(0x01)}};
    dynamic_array<int32_t> apis;
    apis.push_back(16);
    apis.push_back(8);
    values.Set("scenes", std::vector<std::string>{"Assets/Title.scene", "Assets/Game.scene"})
        .Set("preloadedPlugins", std::vector<std::string>{"libsocial"})
        .Set("enableDynamicBatching", false)
        .Set("usesOnMouseEvents", false)
        .Set("m_Version", std::string("5.2.3f1"))
        .Set("runtimeClassHashes", classHashes)
        .Set("scriptHashes", scriptHashes)
        .Set("m_GraphicsAPIs", apis);
    m_Settings->Transfer(values);

    // The type tree names and types the stored fields; the decoder and the checked reader need it,
    // while the streamed reader takes the bytes alone.
    const TypeTree tree = GenerateObjectTypeTree(*m_Settings);
    const dynamic_array<uint8_t> bytes = WriteObjectBytes(*m_Settings);
    const std::vector<StoredField> written = DecodeStoredFields(tree, bytes);
    EXPECT_EQ(StoredValue(written, "runtimeClassHashes[0].first"), "114");
    // Entry 2 is still key 20, whose hash ends at 0xF0 + 15 = 0xFF; sorting by key would have put
    // 114 here.
    EXPECT_EQ(StoredValue(written, "runtimeClassHashes[2].second.bytes[15]"), std::to_string(0xFF));
    EXPECT_EQ(StoredValue(written, "scriptHashes[0].first.bytes[0]"), std::to_string(0x80));

    BuildSettings* streamed = Produce<BuildSettings>();
    ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(*streamed), bytes, 0));
    EXPECT_EQ(DecodeObject(*streamed), written);
    BuildSettings* checked = Produce<BuildSettings>();
    ASSERT_TRUE(SafeReadObject(*checked, tree, bytes));
    EXPECT_EQ(DecodeObject(*checked), written);
    // Hash bytes are never reversed; counts and keys are.
    BuildSettings* swapped = Produce<BuildSettings>();
    ASSERT_TRUE(SwappedRoundTrip(*m_Settings, *swapped));
    EXPECT_EQ(DecodeObject(*swapped), written);

    swapped->AwakeAfterLoad(kAwakeLoadedFromFile);
    EXPECT_FALSE(swapped->GetEnableDynamicBatching());
    // isDebugBuild was not among the values set, so it still holds the constructor's default.
    EXPECT_TRUE(swapped->GetIsDebugBuild());
    EXPECT_FALSE(swapped->GetUsesOnMouseEvents());
    EXPECT_EQ(swapped->GetNumericVersion(), ParseVersionNumber("5.2.3f1"));
    EXPECT_EQ(swapped->GetLevelCount(), 2);
}

TEST_F(BuildSettingsTest, HashMapsAreStoredAsMapsOfPairs)
{
    const TypeTree tree = GenerateObjectTypeTree(*m_Settings);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 2);
    std::vector<std::string> path;
    bool sawScriptHashes = false;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeIterator node(&tree, i);
        if (std::string(node.Name()) != "scriptHashes")
            continue;
        sawScriptHashes = true;
        EXPECT_STREQ(node.Type(), "map");
        const TypeTreeIterator array = node.Children();
        EXPECT_STREQ(array.Type(), "Array");
        // The pair is the Array's second child, so Next() steps over the first.
        const TypeTreeIterator pair = array.Children().Next();
        EXPECT_STREQ(pair.Type(), "pair");
        const TypeTreeIterator first = pair.Children();
        EXPECT_STREQ(first.Name(), "first");
        EXPECT_STREQ(first.Type(), "Hash128");
        int byteCount = 0;
        for (TypeTreeIterator byte = first.Children(); !byte.IsNull(); byte = byte.Next(), ++byteCount)
        {
            EXPECT_STREQ(byte.Type(), "UInt8");
            // The sixteen bytes are separate one-byte fields, which leaves nothing for a
            // byte-swapping read to reverse.
            EXPECT_EQ(std::string(byte.Name()), "bytes[" + std::to_string(byteCount) + "]");
        }
        EXPECT_EQ(byteCount, 16);
        EXPECT_STREQ(first.Next().Name(), "second");
    }
    // Without this check the test would pass even when no node had the name.
    EXPECT_TRUE(sawScriptHashes);
}

// ---------------------------------------------------------------------------
// Scenes and level files

TEST_F(BuildSettingsTest, LevelFilesAndSceneQueries)
{
    LoadScenes(*m_Settings, {"Assets/Scenes/Title.scene", "Assets/Scenes/Game.scene", "Assets/Scenes/End.scene"});
    // Scene 0 lives in mainData and scene n in level(n - 1), so three scenes end at level1.
    EXPECT_EQ(m_Settings->GetLevelFileNames(), (std::vector<std::string>{"mainData", "level0", "level1"}));

    // Scene names drop the folder and the extension; an index below 0 or past the end answers an
    // empty string to both queries.
    const struct
    {
        int index;
        const char* levelPath;
        const char* sceneName;
    } kIndexCases[] = {{0, "mainData", "Title"}, {1, "level0", "Game"}, {2, "level1", "End"}, {-1, "", ""}, {3, "", ""}, {100, "", ""}};
    for (const auto& c : kIndexCases)
    {
        EXPECT_EQ(m_Settings->GetLevelPathName(c.index), c.levelPath) << c.index;
        EXPECT_EQ(m_Settings->GetSceneName(c.index), c.sceneName) << c.index;
    }

    // The lookup ignores case but needs the bare name: an extension, a folder or an empty name
    // gives -1.
    const struct
    {
        const char* name;
        int index;
    } kNameCases[] = {{"game", 1},     {"GAME", 1},        {"Game", 1},         {"title", 0}, {"End", 2},
                      {"Missing", -1}, {"Game.scene", -1}, {"Scenes/Game", -1}, {"", -1}};
    for (const auto& c : kNameCases)
        EXPECT_EQ(m_Settings->GetSceneIndex(c.name), c.index) << c.name;
}

TEST_F(BuildSettingsTest, SceneNamesInDifferentFoldersFindTheFirst)
{
    LoadScenes(*m_Settings, {"Assets/Intro.scene", "Assets/A/Level.scene", "Assets/B/Level.scene"});
    // Both Level scenes match and the lower index wins, so scene 2 has a name that leads back to
    // scene 1.
    EXPECT_EQ(m_Settings->GetSceneIndex("level"), 1);
    EXPECT_EQ(m_Settings->GetSceneName(2), "Level");
}

TEST_F(BuildSettingsTest, WithoutScenesLevelZeroIsTheMainDataFile)
{
    EXPECT_EQ(m_Settings->GetSceneIndex("anything"), -1) << "empty list";
    // Loading an empty list gives one scene with an empty path, not none, so level 0 exists
    // without a name and index 1 is already out of range.
    LoadScenes(*m_Settings, {});
    EXPECT_EQ(m_Settings->GetLevelFileNames(), std::vector<std::string>{"mainData"});
    EXPECT_EQ(m_Settings->GetScenes(), std::vector<std::string>{""});
    EXPECT_EQ(m_Settings->GetSceneName(0), "");
    EXPECT_EQ(m_Settings->GetLevelPathName(0), "mainData");
    EXPECT_EQ(m_Settings->GetLevelPathName(1), "");

    // Created from code: reset, then awoken.
    BuildSettings* created = Produce<BuildSettings>();
    created->Reset();
    created->AwakeAfterLoad(kAwakeDefault);
    EXPECT_EQ(created->GetLevelFileNames(), std::vector<std::string>{"mainData"});
    EXPECT_EQ(created->GetScenes(), std::vector<std::string>{""});
}

// ---------------------------------------------------------------------------
// Rendering APIs

TEST_F(BuildSettingsTest, RenderingAPIsInPreferenceOrder)
{
    // Stored codes 16, 11 and 8 select 4, 3 and 2, in stored order. Code 5 also selects 2: {5, 16}
    // with room for one gives 2, not 4. {5, 6} yields a single 2, and an empty list falls back to
    // 2. A limit of zero or less selects nothing.
    const struct
    {
        std::vector<int32_t> stored;
        int maxCount;
        std::vector<int> selected;
    } kCases[] = {
        {{16, 8}, 3, {4, 2}}, {{5, 6}, 3, {2}},  {{8, 11, 16, 8}, 3, {2, 3, 4}}, {{}, 3, {2}},          {{11}, 1, {3}},
        {{16, 8}, 1, {4}},    {{5, 16}, 1, {2}}, {{8, 11, 16}, 0, {}},           {{8, 11, 16}, -2, {}},
    };
    for (const auto& c : kCases)
    {
        BuildSettings* settings = Produce<BuildSettings>();
        dynamic_array<int32_t> apis;
        for (int32_t code : c.stored)
            apis.push_back(code);
        FieldValueRead values;
        values.Set("m_GraphicsAPIs", apis);
        settings->Transfer(values);

        // The largest result has three entries, so eight slots leave a -1 after it for the overrun
        // check to find.
        int output[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
        const int count = settings->SelectRenderingAPIs(c.maxCount, output);
        EXPECT_EQ(std::vector<int>(output, output + count), c.selected) << "max " << c.maxCount;
        EXPECT_EQ(output[count], -1) << "nothing written past the count";
    }
}

// ---------------------------------------------------------------------------
// Start-up callback and manager slot

TEST_F(BuildSettingsTest, ConstructionTakesOneSlotOfTheEndOfStartUpList)
{
    CallbackArray<>& list = GetGlobalCallbackLists().initEngineNoGraphicsDone;
    const int before = list.GetCount();
    // If the list were empty here, the equality below would also hold for settings that never
    // register.
    ASSERT_GE(before, 1) << "the fixture's settings registered it";
    Produce<BuildSettings>();
    Produce<BuildSettings>();
    // Two more objects add no entries, so the callback is shared by the settings objects rather
    // than registered for each.
    EXPECT_EQ(list.GetCount(), before);
    list.Invoke();
}

TEST_F(BuildSettingsTest, ManagerSlotTen)
{
    // The fixture makes the settings without putting them in the slot, so the pointer query
    // answers null; the reference query is asked once the slot is filled.
    EXPECT_EQ(GetBuildSettingsPtr(), nullptr);
    SetManagerPtrInContext(ManagerContext::kBuildSettings, m_Settings);
    EXPECT_EQ(GetBuildSettingsPtr(), m_Settings);
    EXPECT_EQ(&GetBuildSettings(), m_Settings);
}
} // namespace

} // namespace BuildSettingsTestsFile
