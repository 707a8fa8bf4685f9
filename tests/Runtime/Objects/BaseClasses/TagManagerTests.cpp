/*
 * Checks how a TagManager maps tags, layers and sorting layers between names and numbers, and how
 * this vocabulary survives being stored and read. Each fixture test starts from a manager with
 * default vocabulary, feeds it data through ApplyStoredVocabulary, a Register call or Transfer,
 * and then queries both directions. Captured log output shows which clashes are reported. The
 * transfer tests send the same vocabulary through fake streams, the object's transfer slots and
 * type trees, in the current form and in that of version 1. The last tests cover the manager table
 * slot, NamedObject names and the reference counting of ConstantString.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/BaseClasses/TagManager.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/TransferKinds.h"
#include "tests/Runtime/Objects/BaseClasses/ManagerTestSupport.h"
#include "tests/Runtime/Objects/BaseClasses/ManagerTransferFakes.h"

using namespace ManagerTests;

namespace
{
// A registered tag manager of its own for each test.
class TagManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Manager = static_cast<TagManager*>(Object::Produce(ClassID::TagManager));
        // A fatal failure in SetUp keeps googletest from running the test body, so the tests can
        // use m_Manager without a null check.
        ASSERT_NE(m_Manager, nullptr);
        m_Manager->SetDefaults();
    }
    void TearDown() override { DeleteObjectUnderLock(m_Manager); }

    // The stored vocabulary with 32 layer names, user layers as given.
    static std::vector<std::string> Layers(std::initializer_list<std::pair<int, const char*>> names)
    {
        // The position in the vector is the layer number, so the keys passed in must lie in 0 to
        // 31. Layers that are not given stay empty: {{8, "Water"}} yields 31 empty names and
        // "Water" at position 8.
        std::vector<std::string> layers(32);
        for (const auto& entry : names)
            layers[size_t(entry.first)] = entry.second;
        return layers;
    }

    // Names every user layer so that only the given ones may stay empty.
    static std::vector<std::string> AllUserLayersNamed()
    {
        std::vector<std::string> layers(32);
        // Starts at 8 because stored names for layers 0 to 7 are ignored on reading. Tests clear
        // single entries afterwards to control which layer the empty name maps to.
        for (int i = 8; i < 32; ++i)
            layers[size_t(i)] = "User" + std::to_string(i);
        return layers;
    }

    // Takes the reports out of the capture, so a second call on the same capture returns only what
    // was logged in between.
    static std::vector<std::string> LogMessages(OutputCapture& capture)
    {
        std::vector<std::string> messages;
        for (const OutputCapture::Report& report : capture.TakeReports())
        {
            // The mode is checked here so that callers need to compare only the texts. Name
            // clashes must arrive as plain log messages, not as errors like the one for a bad
            // layer index.
            EXPECT_EQ(report.mode, kLogMode) << report.message;
            messages.push_back(report.message);
        }
        return messages;
    }

    // Owned by the fixture, which deletes it in TearDown. Tests delete only the further managers
    // they produce themselves.
    TagManager* m_Manager = nullptr;
};

// ---------------------------------------------------------------------------
// Built-in vocabulary

TEST_F(TagManagerTest, BuiltInTagsMapBothWays)
{
    const struct
    {
        uint32_t tag;
        const char* name;
    } kTags[] = {
        {0, "Untagged"}, {1, "Respawn"}, {2, "Finish"}, {3, "EditorOnly"}, {5, "MainCamera"}, {6, "Player"}, {7, "GameController"},
    };
    // Both directions are checked because they can disagree once a name or number is registered
    // twice, as the duplicate tests below show.
    for (const auto& c : kTags)
    {
        EXPECT_EQ(m_Manager->StringToTag(c.name), c.tag) << c.name;
        EXPECT_EQ(m_Manager->TagToString(c.tag), c.name);
    }
    // Number 4 has no name; unknown names and numbers answer -1 and "".
    EXPECT_EQ(m_Manager->TagToString(4), "");
    // 20000 is the first number given to user tags, so it has no name until a vocabulary with user
    // tags is read.
    EXPECT_EQ(m_Manager->TagToString(20000), "");
    EXPECT_EQ(m_Manager->StringToTag("Enemy"), TagManager::kUndefinedTag);
    // Tag lookup is case-sensitive: "Player" is tag 6, but "player" is unknown.
    EXPECT_EQ(m_Manager->StringToTag("player"), TagManager::kUndefinedTag);
    EXPECT_EQ(m_Manager->StringToTag(""), TagManager::kUndefinedTag);
}

TEST_F(TagManagerTest, BuiltInLayersAndDefaultSortingLayer)
{
    // The index is the layer number. Layers 3, 6 and 7 belong to the built-in range but have no
    // name.
    const char* const kLayers[8] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", ""};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(m_Manager->LayerToString(i), kLayers[i]) << i;
    for (int i = 8; i < 32; ++i)
        EXPECT_EQ(m_Manager->LayerToString(i), "") << i;
    EXPECT_EQ(m_Manager->StringToLayer("Water"), 4);
    EXPECT_EQ(m_Manager->StringToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(m_Manager->StringToLayer("Nothing"), -1);
    // Before a read no empty name is registered.
    EXPECT_EQ(m_Manager->StringToLayer(""), -1);

    // Fatal, because the next lines read element 0.
    ASSERT_EQ(m_Manager->GetSortingLayers().size(), 1u);
    EXPECT_EQ(m_Manager->GetSortingLayers()[0].name, "Default");
    EXPECT_EQ(m_Manager->GetSortingLayers()[0].uniqueID, 0u);
    EXPECT_EQ(m_Manager->GetDefaultSortingLayerIndex(), 0);
}

TEST_F(TagManagerTest, LayerIndexOutOfBoundsIsAnErrorAndAnEmptyName)
{
    // 32 is the first index past the end and -1 the last one below the range.
    for (int index : {32, -1, 1000})
    {
        // A new capture for each index, so that the count of one report below belongs to a single
        // call.
        OutputCapture capture;
        EXPECT_EQ(m_Manager->LayerToString(index), "");
        const std::vector<OutputCapture::Report> reports = capture.TakeReports();
        ASSERT_EQ(reports.size(), 1u) << index;
        EXPECT_EQ(reports[0].message, "Layer index out of bounds");
        EXPECT_EQ(reports[0].mode, kErrorMode);
    }
}

// ---------------------------------------------------------------------------
// Reading the stored vocabulary

TEST_F(TagManagerTest, UserTagsAreNumberedFrom20000SkippingEmptyNames)
{
    // The empty entry uses up no number: "Pickup" is third in the list but gets 20001, not 20002.
    // A tag's position in the stored list is therefore not its number minus 20000.
    m_Manager->ApplyStoredVocabulary({"Enemy", "", "Pickup"}, Layers({}), {});
    EXPECT_EQ(m_Manager->StringToTag("Enemy"), 20000u);
    EXPECT_EQ(m_Manager->StringToTag("Pickup"), 20001u);
    EXPECT_EQ(m_Manager->TagToString(20000), "Enemy");
    EXPECT_EQ(m_Manager->TagToString(20001), "Pickup");
    EXPECT_EQ(m_Manager->TagToString(20002), "");
    EXPECT_EQ(m_Manager->StringToTag(""), TagManager::kUndefinedTag);
    // The built-ins are still there.
    EXPECT_EQ(m_Manager->StringToTag("Player"), 6u);
}

TEST_F(TagManagerTest, ReadingReplacesEarlierUserTags)
{
    m_Manager->ApplyStoredVocabulary({"Old"}, Layers({{8, "OldLayer"}}), {});
    // The second read starts numbering afresh, so "New" gets the 20000 that "Old" had. Layer 8 is
    // empty in the second list, which must remove "OldLayer" in both directions and not leave the
    // earlier name in place.
    m_Manager->ApplyStoredVocabulary({"New"}, Layers({}), {});
    EXPECT_EQ(m_Manager->StringToTag("Old"), TagManager::kUndefinedTag);
    EXPECT_EQ(m_Manager->StringToTag("New"), 20000u);
    EXPECT_EQ(m_Manager->LayerToString(8), "");
    EXPECT_EQ(m_Manager->StringToLayer("OldLayer"), -1);
}

TEST_F(TagManagerTest, DuplicateUserTagKeepsTheBuiltInNameAndLogsOnce)
{
    OutputCapture capture;
    // The stored tag still takes number 20000, but the name is already bound to 6. Afterwards
    // 20000 and 6 both answer "Player", while "Player" answers only 6, so a round trip from 20000
    // through the name ends at 6.
    m_Manager->ApplyStoredVocabulary({"Player"}, Layers({}), {});
    EXPECT_EQ(LogMessages(capture), std::vector<std::string>{"Default GameObject Tag: Player already registered"});
    EXPECT_EQ(m_Manager->StringToTag("Player"), 6u);
    EXPECT_EQ(m_Manager->TagToString(20000), "Player");
    EXPECT_EQ(m_Manager->TagToString(6), "Player");
}

TEST_F(TagManagerTest, RegisteringATakenNumberKeepsTheFirstName)
{
    OutputCapture capture;
    // The reverse clash: the name is new and the number is taken. The message says "for name:" in
    // this case, which sets it apart from the one for a duplicate name.
    m_Manager->RegisterTag(5, "Camera2");
    EXPECT_EQ(LogMessages(capture), std::vector<std::string>{"Default GameObject Tag for name: Camera2 already registered"});
    EXPECT_EQ(m_Manager->TagToString(5), "MainCamera");
    // The name itself was new and now maps to the number.
    EXPECT_EQ(m_Manager->StringToTag("Camera2"), 5u);
    // An empty duplicate name is not logged.
    m_Manager->RegisterTag(20005, "");
    // Both numbers are free, so only the empty name clashes, and that clash stays silent.
    m_Manager->RegisterTag(20006, "");
    EXPECT_TRUE(LogMessages(capture).empty());
}

TEST_F(TagManagerTest, UserLayerWithABuiltInNameLogsAndKeepsBothMappings)
{
    OutputCapture capture;
    m_Manager->ApplyStoredVocabulary({}, Layers({{8, "Water"}}), {});
    const std::vector<std::string> messages = LogMessages(capture);
    // At least one message is required and only the first is compared; this check also guards the
    // access to element 0.
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0], "Default GameObject BitMask: Water already registered");
    EXPECT_EQ(m_Manager->LayerToString(8), "Water");
    // The first registration wins for the name, so "Water" stays at 4 although layer 8 now carries
    // the same name.
    EXPECT_EQ(m_Manager->StringToLayer("Water"), 4);
}

TEST_F(TagManagerTest, RegisteringATakenLayerIndexKeepsTheOldName)
{
    OutputCapture capture;
    // Index 4 keeps "Water" as its name, while "Lava" becomes a second name that leads to 4.
    m_Manager->RegisterLayer(4, "Lava");
    EXPECT_EQ(LogMessages(capture), std::vector<std::string>{"Default GameObject BitMask for name: Lava already registered"});
    EXPECT_EQ(m_Manager->LayerToString(4), "Water");
    EXPECT_EQ(m_Manager->StringToLayer("Lava"), 4);
}

TEST_F(TagManagerTest, EmptyNameMapsToTheFirstEmptyUserLayer)
{
    std::vector<std::string> layers = AllUserLayersNamed();
    // With 11 and 20 both empty, the lower index must win.
    layers[11].clear();
    layers[20].clear();
    m_Manager->ApplyStoredVocabulary({}, layers, {});
    EXPECT_EQ(m_Manager->StringToLayer(""), 11);
    EXPECT_EQ(m_Manager->StringToLayer("User9"), 9);

    // With layers 8 to 31 all named, the empty name is unknown again, even though the built-in
    // layers 3, 6 and 7 have no name. The search covers user layers only, and the 11 found by the
    // earlier read must not linger.
    m_Manager->ApplyStoredVocabulary({}, AllUserLayersNamed(), {});
    EXPECT_EQ(m_Manager->StringToLayer(""), -1);
}

TEST_F(TagManagerTest, StoredBuiltInLayerNamesAreIgnored)
{
    std::vector<std::string> layers(32);
    layers[0] = "Ground";
    // Layers 3 and 6 have no built-in name, yet a stored name must not fill them either: the whole
    // range 0 to 7 is fixed.
    layers[3] = "Mine";
    layers[6] = "Other";
    layers[9] = "Enemies";
    m_Manager->ApplyStoredVocabulary({}, layers, {});
    EXPECT_EQ(m_Manager->LayerToString(0), "Default");
    EXPECT_EQ(m_Manager->LayerToString(3), "");
    EXPECT_EQ(m_Manager->LayerToString(6), "");
    EXPECT_EQ(m_Manager->StringToLayer("Ground"), -1);
    EXPECT_EQ(m_Manager->StringToLayer("Enemies"), 9);
}

TEST_F(TagManagerTest, ShortLayerListAppliesOnlyWhatExists)
{
    // Ten entries cover layers 0 to 9, so of the user layers only 8 and 9 are in the list. Layer 8
    // is stored empty and becomes the target of the empty name.
    std::vector<std::string> layers(10);
    layers[9] = "Nine";
    m_Manager->ApplyStoredVocabulary({}, layers, {});
    EXPECT_EQ(m_Manager->LayerToString(9), "Nine");
    EXPECT_EQ(m_Manager->LayerToString(10), "");
    EXPECT_EQ(m_Manager->StringToLayer(""), 8);
}

// ---------------------------------------------------------------------------
// Sorting layers

struct SortingCase
{
    // Printed with a failed check to tell which case of the loop it came from.
    const char* label;
    std::vector<SortingLayerEntry> stored;
    std::vector<SortingLayerEntry> expected;
    // Position of the default layer in the expected list, counted from 0.
    int defaultIndex;
};

TEST_F(TagManagerTest, SortingLayersGetADefaultAndPositionsRelativeToIt)
{
    // An entry counts as the default by its ID 0. If none has it, {"Default", 0} is put in front:
    // {Back, Front} becomes {Default, Back, Front} with default index 0. A list that has one keeps
    // its order, even with a second entry of ID 0.
    const SortingCase kCases[] = {
        {"none stored", {}, {{"Default", 0}}, 0},
        {"no default", {{"Back", 7}, {"Front", 9}}, {{"Default", 0}, {"Back", 7}, {"Front", 9}}, 0},
        {"default third",
         {{"Far", 11}, {"Mid", 12}, {"Default", 0}, {"Near", 13}},
         {{"Far", 11}, {"Mid", 12}, {"Default", 0}, {"Near", 13}},
         2},
        // The first entry with ID 0 is the default, whatever its name.
        {"renamed default", {{"Sky", 3}, {"Base", 0}, {"Again", 0}}, {{"Sky", 3}, {"Base", 0}, {"Again", 0}}, 1},
    };
    for (const SortingCase& c : kCases)
    {
        // The cases share one manager, so each call must fully replace the sorting layers of the
        // case before.
        m_Manager->ApplyStoredVocabulary({}, Layers({}), c.stored);
        const std::vector<SortingLayerEntry>& layers = m_Manager->GetSortingLayers();
        ASSERT_EQ(layers.size(), c.expected.size()) << c.label;
        for (size_t i = 0; i < layers.size(); ++i)
        {
            EXPECT_EQ(layers[i].name, c.expected[i].name) << c.label;
            EXPECT_EQ(layers[i].uniqueID, c.expected[i].uniqueID) << c.label;
        }
        EXPECT_EQ(m_Manager->GetDefaultSortingLayerIndex(), c.defaultIndex) << c.label;
    }
}

TEST_F(TagManagerTest, SortingLayerNamesAndIDs)
{
    // An index is the entry's position minus that of the default. The default is at position 2, so
    // "Far" at 0 gives -2, "Near" at 3 gives 1 and the second "Mid" at 4 gives 2. A name lookup
    // stops at the first match, hence 12 for "Mid".
    m_Manager->ApplyStoredVocabulary({}, Layers({}), {{"Far", 11}, {"Mid", 12}, {"Default", 0}, {"Near", 13}, {"Mid", 14}});
    const struct
    {
        const char* name;
        uint32_t id;
        int index;
    } kCases[] = {
        {"Far", 11, -2},
        {"Mid", 12, -1},
        {"Default", 0, 0},
        {"Near", 13, 1},
    };
    for (const auto& c : kCases)
    {
        EXPECT_EQ(m_Manager->SortingLayerNameToID(c.name), c.id) << c.name;
        EXPECT_EQ(m_Manager->SortingLayerIDToIndex(c.id), c.index) << c.name;
    }
    // The second "Mid" is reached by its ID only.
    EXPECT_EQ(m_Manager->SortingLayerIDToIndex(14), 2);
    // Names that are not found answer 0, which is also the ID of the default layer, so a caller
    // cannot tell the two apart. The lookup is case-sensitive.
    EXPECT_EQ(m_Manager->SortingLayerNameToID(""), 0u);
    EXPECT_EQ(m_Manager->SortingLayerNameToID("Unknown"), 0u);
    EXPECT_EQ(m_Manager->SortingLayerNameToID("far"), 0u);
    // An unknown ID answers 0 as well, the index of the default layer.
    EXPECT_EQ(m_Manager->SortingLayerIDToIndex(999), 0);
}

// ---------------------------------------------------------------------------
// Transfer

TEST_F(TagManagerTest, WriteThenReadRestoresTheVocabulary)
{
    std::vector<std::string> layers = AllUserLayersNamed();
    layers[30].clear();
    m_Manager->ApplyStoredVocabulary({"Enemy", "Pickup"}, layers, {{"Back", 5}, {"Default", 0}, {"Front", 6}});
    // Numbers outside 20000-30000 are not written.
    m_Manager->RegisterTag(30000, "Last");
    // 30000 is the last number that is written, and 30001 the first above it that is left out.
    m_Manager->RegisterTag(30001, "Beyond");

    FakeStreamWrite writer;
    m_Manager->Transfer(writer);

    // The copy is not given SetDefaults. It must still know "Player" as 6 after the read, although
    // numbers below 20000 are not in the stream.
    TagManager* copy = static_cast<TagManager*>(Object::Produce(ClassID::TagManager));
    ASSERT_NE(copy, nullptr);
    FakeStreamRead reader(writer.m_Bytes);
    copy->Transfer(reader);
    EXPECT_FALSE(reader.m_Overrun);
    // Together with the overrun check this shows that reading consumes exactly the bytes that
    // writing produced.
    EXPECT_EQ(reader.m_Position, writer.m_Bytes.size());

    EXPECT_EQ(copy->StringToTag("Enemy"), 20000u);
    EXPECT_EQ(copy->StringToTag("Pickup"), 20001u);
    // Re-numbered in order on reading.
    EXPECT_EQ(copy->StringToTag("Last"), 20002u);
    EXPECT_EQ(copy->StringToTag("Beyond"), TagManager::kUndefinedTag);
    EXPECT_EQ(copy->StringToTag("Player"), 6u);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(copy->LayerToString(i), m_Manager->LayerToString(i)) << i;
    EXPECT_EQ(copy->StringToLayer(""), 30);
    // "Back" at position 0 and "Front" at 2 lie around the default at 1, which gives -1 and 1.
    EXPECT_EQ(copy->SortingLayerIDToIndex(5), -1);
    EXPECT_EQ(copy->SortingLayerIDToIndex(6), 1);
    DeleteObjectUnderLock(copy);
}

TEST_F(TagManagerTest, StoredFormStartsWithTheUserTagsThenAll32Layers)
{
    m_Manager->ApplyStoredVocabulary({"Enemy"}, Layers({}), {});
    FakeStreamWrite writer;
    m_Manager->Transfer(writer);

    FakeStreamRead reader(writer.m_Bytes);
    std::vector<std::string> tags;
    std::vector<std::string> layers;
    std::vector<SortingLayerEntry> sorting;
    // Reads the fields by hand in the order in which the manager writes them, so a change of that
    // order shows up here.
    reader.Transfer(tags, "tags");
    reader.Transfer(layers, "layers");
    reader.Transfer(sorting, "m_SortingLayers");
    EXPECT_EQ(tags, std::vector<std::string>{"Enemy"});
    ASSERT_EQ(layers.size(), 32u);
    // Built-in names are written too, although reading ignores them.
    EXPECT_EQ(layers[2], "Ignore Raycast");
    ASSERT_EQ(sorting.size(), 1u);
    EXPECT_EQ(sorting[0].name, "Default");
    EXPECT_EQ(reader.m_Position, writer.m_Bytes.size());
}

TEST_F(TagManagerTest, VersionOneReadsOneFieldPerLayer)
{
    FakeFieldRead reader;
    // The stored version alone decides whether the layers come from the single fields or from
    // "layers".
    reader.m_StoredVersion = 1;
    reader.m_Fields["tags"] = std::vector<std::string>{"Enemy"};
    reader.m_Fields["Builtin Layer 0"] = std::string("Ground");
    reader.m_Fields["User Layer 8"] = std::string("Enemies");
    reader.m_Fields["User Layer 31"] = std::string("Last");
    // A version-2 field in old data is not consulted.
    reader.m_Fields["layers"] = std::vector<std::string>(32, "Wrong");
    m_Manager->Transfer(reader);

    EXPECT_EQ(m_Manager->StringToTag("Enemy"), 20000u);
    EXPECT_EQ(m_Manager->LayerToString(0), "Default");
    EXPECT_EQ(m_Manager->LayerToString(8), "Enemies");
    EXPECT_EQ(m_Manager->LayerToString(9), "");
    EXPECT_EQ(m_Manager->LayerToString(31), "Last");
    EXPECT_EQ(m_Manager->StringToLayer("Wrong"), -1);
    // Layer 9 had no field in the data. It ends up empty and, as 8 is named, is the first empty
    // user layer.
    EXPECT_EQ(m_Manager->StringToLayer(""), 9);
    EXPECT_EQ(m_Manager->GetSortingLayers().size(), 1u);

    // The same reader on version-2 data takes "layers" (the repeated name is logged).
    OutputCapture capture;
    // The fields stay as they are and only the version changes, so layer 8 turning from "Enemies"
    // into "Wrong" shows which form was read.
    reader.m_StoredVersion = 2;
    m_Manager->Transfer(reader);
    EXPECT_EQ(m_Manager->LayerToString(8), "Wrong");
}

// The stored form of the first version: one string field per layer.
struct TagManagerVersionOne
{
    std::vector<std::string> tags;
    std::string layerNames[32];
    std::vector<SortingLayerEntry> sortingLayers;

    // Reports the type name of the real manager, so that data described by this struct can be read
    // into a TagManager.
    static const char* GetTypeString() { return "TagManager"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // No version is set in this method, which leaves the root of the generated type tree at
        // version 1.
        transfer.Transfer(tags, "tags", kMetaFlag0x800);
        for (int i = 0; i < 32; ++i)
        {
            char name[32];
            // Gives "Builtin Layer 0" for 0 and "User Layer 8" for 8; the longest name has 15
            // characters and fits the buffer. The buffer lives for one round only, so a transfer
            // function has to be done with the name when its call returns.
            std::snprintf(name, sizeof(name), i < 8 ? "Builtin Layer %d" : "User Layer %d", i);
            transfer.Transfer(layerNames[i], name);
        }
        transfer.Transfer(sortingLayers, "m_SortingLayers");
    }
};

TEST_F(TagManagerTest, StreamedRoundTripThroughTheTransferSlots)
{
    std::vector<std::string> layers = AllUserLayersNamed();
    layers[12].clear();
    m_Manager->ApplyStoredVocabulary({"Enemy", "", "Pickup"}, layers, {{"Back", 5}, {"Default", 0}});

    dynamic_array<uint8_t> bytes;
    // The cast to Object sends the write through the object's transfer slots, unlike the direct
    // call of the Transfer template on the plain stream below.
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(*m_Manager), bytes, 0));
    // The same layout as the plain stream: count, strings, padding.
    FakeStreamWrite plain;
    m_Manager->Transfer(plain);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), plain.m_Bytes);

    TagManager* copy = static_cast<TagManager*>(Object::Produce(ClassID::TagManager));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(*copy), bytes, 0));
    EXPECT_EQ(copy->StringToTag("Enemy"), 20000u);
    EXPECT_EQ(copy->StringToTag("Pickup"), 20001u);
    EXPECT_EQ(copy->StringToLayer(""), 12);
    EXPECT_EQ(copy->LayerToString(31), "User31");
    EXPECT_EQ(copy->SortingLayerIDToIndex(5), -1);

    // The checked read of data of the current version.
    TypeTree tree;
    // The tree describes the layout of the stored bytes, and the checked read uses it to find its
    // way through them. It has to be generated from the same form that wrote the bytes.
    GenerateTypeTreeTransfer generate(tree, 0, nullptr, 0);
    static_cast<Object*>(m_Manager)->VirtualRedirectTransfer(generate);
    TagManager* checked = static_cast<TagManager*>(Object::Produce(ClassID::TagManager));
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead read(tree.Root(), 0, bytes.size(), 0, checked->GetMemoryLabel());
    // The cached reader is set up before the transfer and ended after it; the read error is looked
    // at only then. The byte buffer and the cacher must outlive this sequence.
    read.GetCachedReader().InitRead(cacher, 0, bytes.size());
    static_cast<Object*>(checked)->VirtualRedirectTransfer(read);
    read.GetCachedReader().End();
    EXPECT_FALSE(read.HasReadError());
    EXPECT_EQ(checked->StringToTag("Pickup"), 20001u);
    EXPECT_EQ(checked->LayerToString(31), "User31");
    EXPECT_EQ(checked->GetDefaultSortingLayerIndex(), 1);

    DeleteObjectUnderLock(copy);
    DeleteObjectUnderLock(checked);
}

TEST_F(TagManagerTest, CheckedReadOfTheFirstVersionTakesTheLayerFields)
{
    TagManagerVersionOne stored;
    stored.tags = {"Enemy"};
    stored.layerNames[0] = "Ground";
    stored.layerNames[8] = "Enemies";
    stored.layerNames[31] = "Last";
    // Has no entry with ID 0, so the read must put the default in front, which moves "Back" to
    // index 1.
    stored.sortingLayers = {{"Back", 4}};

    TypeTree tree;
    GenerateTypeTreeTransfer generate(tree, 0, nullptr, 0);
    generate.TransferRoot(stored, "TagManager");
    EXPECT_EQ(tree.GetNodes()[0].m_Version, 1);
    dynamic_array<uint8_t> bytes;
    // Tree and bytes both come from the same struct, so they agree with each other while differing
    // from the manager's current form.
    ASSERT_TRUE(WriteObjectToBuffer(stored, bytes, 0));

    MemoryCacheReader cacher(bytes);
    SafeBinaryRead read(tree.Root(), 0, bytes.size(), 0, m_Manager->GetMemoryLabel());
    read.GetCachedReader().InitRead(cacher, 0, bytes.size());
    static_cast<Object*>(m_Manager)->VirtualRedirectTransfer(read);
    read.GetCachedReader().End();
    EXPECT_FALSE(read.HasReadError());

    EXPECT_EQ(m_Manager->StringToTag("Enemy"), 20000u);
    EXPECT_EQ(m_Manager->LayerToString(0), "Default");
    EXPECT_EQ(m_Manager->LayerToString(8), "Enemies");
    EXPECT_EQ(m_Manager->LayerToString(31), "Last");
    EXPECT_EQ(m_Manager->StringToLayer(""), 9);
    ASSERT_EQ(m_Manager->GetSortingLayers().size(), 2u);
    EXPECT_EQ(m_Manager->GetSortingLayers()[0].name, "Default");
    EXPECT_EQ(m_Manager->SortingLayerIDToIndex(4), 1);
}

struct ExpectedTagNode
{
    const char* type;
    const char* name;
    // Nodes are listed parent first, and a child's depth is one more than its parent's. Order and
    // depth together fix the shape of the tree.
    int depth;
    uint32_t metaFlags;
};

TEST_F(TagManagerTest, TypeTreeHasVersionTwoAndTheThreeVectors)
{
    TypeTree tree;
    GenerateTypeTreeTransfer transfer(tree, 0, m_Manager, int32_t(sizeof(TagManager)));
    m_Manager->VirtualRedirectTransfer(transfer);

    // clang-format off
    const ExpectedTagNode kNodes[] = {
        {"TagManager",        "Base",            0, 0x8000},
        {"vector",            "tags",            1, 0x8800},
        {"Array",             "Array",           2, 0x8800},
        {"int",               "size",            3, 0x800},
        {"string",            "data",            3, 0x8800},
        {"Array",             "Array",           4, 0x4800},
        {"int",               "size",            5, 0x800},
        {"char",              "data",            5, 0x800},
        {"vector",            "layers",          1, 0x8800},
        {"Array",             "Array",           2, 0x8800},
        {"int",               "size",            3, 0x800},
        {"string",            "data",            3, 0x8800},
        {"Array",             "Array",           4, 0x4800},
        {"int",               "size",            5, 0x800},
        {"char",              "data",            5, 0x800},
        {"vector",            "m_SortingLayers", 1, 0x8000},
        {"Array",             "Array",           2, 0x8000},
        {"int",               "size",            3, 0},
        {"SortingLayerEntry", "data",            3, 0x8000},
        {"string",            "name",            4, 0x8000},
        {"Array",             "Array",           5, 0x4000},
        {"int",               "size",            6, 0},
        {"char",              "data",            6, 0},
        {"unsigned int",      "uniqueID",        4, 0x4000},
    };
    // clang-format on
    ASSERT_EQ(tree.GetNodeCount(), sizeof(kNodes) / sizeof(kNodes[0]));
    // The counts were asserted equal, which keeps kNodes[i] within the table.
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeIterator node(&tree, i);
        EXPECT_STREQ(node.Type(), kNodes[i].type) << i;
        EXPECT_STREQ(node.Name(), kNodes[i].name) << i;
        EXPECT_EQ(node.GetNode().m_Depth, kNodes[i].depth) << i;
        // The whole flag word is compared, so an extra flag fails as well. The 0x800 flag shows on
        // each node under "tags" and "layers" but on none under "m_SortingLayers".
        EXPECT_EQ(node.GetNode().m_MetaFlag, kNodes[i].metaFlags) << i << " " << kNodes[i].name;
    }
    EXPECT_EQ(tree.GetNodes()[0].m_Version, 2);
}

// ---------------------------------------------------------------------------
// The manager table's tag manager

class TagManagerSlotTest : public ManagerTableTest
{
};

TEST_F(TagManagerSlotTest, GetTagManagerReadsSlotTwo)
{
    // The pointer form answers null while the slot is empty. The reference form is called only
    // once the slot is filled.
    EXPECT_EQ(GetTagManagerPtr(), nullptr);
    TagManager* manager = static_cast<TagManager*>(Object::Produce(ClassID::TagManager));
    ASSERT_NE(manager, nullptr);
    SetManagerPtrInContext(ManagerContext::kTagManager, manager);
    EXPECT_EQ(GetTagManagerPtr(), manager);
    EXPECT_EQ(&GetTagManager(), manager);
    EXPECT_STREQ(manager->GetName(), "TagManager");
}

// ---------------------------------------------------------------------------
// Named objects

TEST(NamedObject, NameIsACommonStringOrAHeapCopyUnderTheObjectsLabel)
{
    NamedObject* object = VELKO_NEW(NamedObject, kMemTexture)(kMemTexture, kCreateObjectDefault);
    EXPECT_STREQ(object->GetName(), "");

    object->SetName("Base");
    EXPECT_STREQ(object->GetName(), "Base");

    object->SetName("Hero Sprite");
    EXPECT_STREQ(object->GetName(), "Hero Sprite");
    // Setting the same text again keeps the same buffer.
    const char* buffer = object->GetName();
    object->SetName("Hero Sprite");
    // EXPECT_EQ on char pointers compares addresses, so this checks for the same buffer and not
    // merely for equal text.
    EXPECT_EQ(object->GetName(), buffer);
    // Its own text, then null.
    object->SetName(object->GetName());
    // The argument pointed into the object's own name, so SetName must not lose the text before it
    // is done with it.
    EXPECT_STREQ(object->GetName(), "Hero Sprite");
    object->SetName(nullptr);
    EXPECT_STREQ(object->GetName(), "");
    Object::DeleteObject(object);
}

TEST(NamedObject, NameTransfersAsAStringWithMetaFlagOne)
{
    NamedObject* object = VELKO_NEW(NamedObject, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    object->SetName("Level Music");

    FakeStreamWrite writer;
    object->Transfer(writer);
    // Length, characters, padding to 4.
    ASSERT_EQ(writer.m_Bytes.size(), 4u + 12u);
    // The length is stored low byte first. "Level Music" has 11 characters, so one byte of padding
    // brings the total to 4 + 11 + 1 = 16.
    EXPECT_EQ(writer.m_Bytes[0], 11);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(writer.m_Bytes.data()) + 4, 11), "Level Music");

    NamedObject* copy = VELKO_NEW(NamedObject, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    FakeStreamRead reader(writer.m_Bytes);
    copy->Transfer(reader);
    EXPECT_STREQ(copy->GetName(), "Level Music");

    // Through the transfer slots.
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(*object), bytes, 0));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), writer.m_Bytes);
    // Gives the copy a different name first, so that a read that does nothing cannot pass the
    // check below.
    copy->SetName("Other");
    EXPECT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(*copy), bytes, 0));
    EXPECT_STREQ(copy->GetName(), "Level Music");

    TypeTree tree;
    GenerateTypeTreeTransfer transfer(tree, 0, object, int32_t(sizeof(NamedObject)));
    object->VirtualRedirectTransfer(transfer);
    // The root, the string, its array, the array's size and its character node make five, which
    // puts the name field at index 1.
    ASSERT_EQ(tree.GetNodeCount(), 5u);
    const TypeTreeIterator name(&tree, 1);
    EXPECT_STREQ(TypeTreeIterator(&tree, 0).Type(), "NamedObject");
    EXPECT_STREQ(name.Name(), "m_Name");
    EXPECT_STREQ(name.Type(), "string");
    EXPECT_EQ(name.GetNode().m_MetaFlag & 0x1u, 0x1u);
    // The field lies inside the object.
    EXPECT_GT(name.GetByteOffset(), 0);
    Object::DeleteObject(object);
    Object::DeleteObject(copy);
}

TEST(ConstantString, CommonStringsAreSharedWithoutACount)
{
    ConstantString text("Base", kMemString);
    EXPECT_TRUE(text.IsCommonString());
    // A common string has no counted buffer, so the count is 0 rather than 1, and copies simply
    // point at the same characters.
    EXPECT_EQ(text.GetReferenceCount(), 0);
    ConstantString copy(text);
    EXPECT_EQ(copy.c_str(), text.c_str());

    ConstantString empty;
    EXPECT_TRUE(empty.IsCommonString());
    EXPECT_TRUE(empty.empty());
    EXPECT_TRUE(empty == "");
}

TEST(ConstantString, HeapCopiesAreCountedAndSharedByCopies)
{
    ConstantString text("Not a common string", kMemString);
    EXPECT_FALSE(text.IsCommonString());
    EXPECT_EQ(text.GetReferenceCount(), 1);
    {
        ConstantString copy(text);
        ConstantString assigned;
        assigned = text;
        EXPECT_EQ(copy.c_str(), text.c_str());
        EXPECT_EQ(assigned.c_str(), text.c_str());
        // The string itself, the copy and the assigned one share a single buffer. Leaving the
        // scope destroys the last two and must bring the count back to 1.
        EXPECT_EQ(text.GetReferenceCount(), 3);
        const ConstantString& same = assigned;
        // This is a self-assignment through a reference. It must neither add a reference nor drop
        // the one that is held.
        assigned = same;
        EXPECT_EQ(text.GetReferenceCount(), 3);
    }
    EXPECT_EQ(text.GetReferenceCount(), 1);

    // Assigning the string its own characters keeps the text.
    text.Assign(text.c_str(), kMemString);
    EXPECT_STREQ(text.c_str(), "Not a common string");
    EXPECT_EQ(text.GetReferenceCount(), 1);

    text.Clear();
    // Clearing goes back to the shared empty string, the same state as a default-constructed one.
    EXPECT_TRUE(text.IsCommonString());
    EXPECT_STREQ(text.c_str(), "");
}
} // namespace
