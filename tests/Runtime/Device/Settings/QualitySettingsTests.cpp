/*
 * Checks how QualitySettings stores, upgrades, repairs, selects and applies its list of quality
 * levels. Tests put values in by field name or build old-format bytes from small record types,
 * then compare getters or the decoded stored fields, which are text. Load tests set the preference
 * and the levels before AwakeAfterLoad, because that call picks the current index from them. The
 * apply tests fill the settings services with recorders that write to the file-wide s_Applied,
 * which is reset before each of them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Core/Serialize/TransferKinds.h"
#include "Core/Utilities/PlayerPrefs.h"
#include "Runtime/Device/Settings/PlatformQueries.h"
#include "Runtime/Device/Settings/QualitySettings.h"
#include "tests/Runtime/Device/Settings/SettingsTestSupport.h"
#include "tests/Support/FakeStreamTransfer.h"

namespace QualitySettingsTestsFile {

using namespace SettingsTests;

namespace
{
// The helpers write through the object's own Transfer, so a test can plant out-of-range values and
// then see what a check or a load makes of them.
class QualitySettingsTest : public SettingsManagerTest<QualitySettings>
{
protected:
    void SetLevels(const std::vector<QualitySetting>& levels, int currentIndex)
    {
        // Only the two fields named here are written and the others keep their values, so a test
        // can set the stripped LOD level in a separate transfer. The index is not compared with
        // the list, so callers may pass one outside it.
        FieldValueRead values;
        values.Set("m_QualitySettings", levels).Set("m_CurrentQuality", currentIndex);
        m_Settings->Transfer(values);
    }

    static QualitySetting Level(const char* name)
    {
        // All fields but the name keep the values of a fresh record.
        QualitySetting level;
        level.name = name;
        return level;
    }

    // The only level after a consistency check, with one field stored as given.
    template <class T> const QualitySetting& CheckedLevel(const char* field, T stored)
    {
        // A fresh record takes the one field by name, so a changed value elsewhere can't come from
        // the input. The result refers to the list inside m_Settings and is good only until the
        // list is next replaced.
        QualitySetting level;
        FieldValueRead values;
        values.Set(field, stored);
        level.Transfer(values);
        SetLevels({level}, 0);
        m_Settings->CheckConsistency();
        return m_Settings->GetLevels()[0];
    }
};

// ---------------------------------------------------------------------------
// Defaults

// One default level as stored, field by field in stored order.
struct DefaultLevel
{
    // The values are text because the decoded fields are compared as text. Floats therefore stand
    // with the digits of the stored single-precision number: 0.3 is written 0.300000012.
    const char* values[21];
};
// The order must match the columns of kDefaultLevels, since both are walked with one index.
// maximumLODLevel and particleRaycastBudget are left out and checked separately.
const char* const kLevelFields[21] = {"name",
                                      "pixelLightCount",
                                      "shadows",
                                      "shadowResolution",
                                      "shadowProjection",
                                      "shadowCascades",
                                      "shadowDistance",
                                      "shadowCascade2Split",
                                      "shadowCascade4Split.x",
                                      "shadowCascade4Split.y",
                                      "shadowCascade4Split.z",
                                      "blendWeights",
                                      "textureQuality",
                                      "anisotropicTextures",
                                      "antiAliasing",
                                      "softParticles",
                                      "softVegetation",
                                      "realtimeReflectionProbes",
                                      "billboardsFaceCameraPosition",
                                      "vSyncCount",
                                      "lodBias"};
// clang-format off
const DefaultLevel kDefaultLevels[6] = {
    {{"Fastest",   "0", "0", "0", "1", "1", "15",  "0.333333343", "0.0666666701", "0.200000003", "0.466666669", "1", "1", "0", "0", "0", "0", "0", "0", "0", "0.300000012"}},
    {{"Fast",      "0", "0", "0", "1", "1", "20",  "0.333333343", "0.0666666701", "0.200000003", "0.466666669", "2", "0", "0", "0", "0", "0", "0", "0", "0", "0.400000006"}},
    {{"Simple",    "1", "1", "0", "1", "1", "20",  "0.333333343", "0.0666666701", "0.200000003", "0.466666669", "2", "0", "1", "0", "0", "0", "0", "0", "0", "0.699999988"}},
    {{"Good",      "2", "2", "1", "1", "2", "40",  "0.333333343", "0.0666666701", "0.200000003", "0.466666669", "2", "0", "1", "0", "0", "1", "1", "1", "1", "1"}},
    {{"Beautiful", "3", "2", "2", "1", "2", "70",  "0.333333343", "0.0666666701", "0.200000003", "0.466666669", "4", "0", "2", "2", "1", "1", "1", "1", "1", "1.5"}},
    {{"Fantastic", "4", "2", "2", "1", "4", "150", "0.333333343", "0.0666666701", "0.200000003", "0.466666669", "4", "0", "2", "2", "1", "1", "1", "1", "1", "2"}},
};
// One budget per default level, in level order. Each is four times the one before, from 4 for
// Fastest to 4096 for Fantastic.
const char* const kParticleRaycastBudgets[6] = {"4", "16", "64", "256", "1024", "4096"};
// clang-format on

std::string LevelPath(int index, const char* field)
{
    // Builds the path used by the decoder: index 2 with "lodBias" gives
    // "m_QualitySettings[2].lodBias".
    return "m_QualitySettings[" + std::to_string(index) + "]." + field;
}

TEST_F(QualitySettingsTest, EmptyStoredDataLeavesTheFactoryState)
{
    // The read succeeds although no field is stored. The list stays empty because the six default
    // levels come from Reset and not from construction or reading.
    ASSERT_TRUE(SafeReadEmpty(*m_Settings, "QualitySettings", 5));
    EXPECT_EQ(DecodeObject(*m_Settings),
              (std::vector<StoredField>{{"m_CurrentQuality", "0"}, {"m_QualitySettings.size", "0"}, {"m_StrippedMaximumLODLevel", "0"}}));
}

TEST_F(QualitySettingsTest, ResetGivesTheSixDefaultLevelsAndFantastic)
{
    m_Settings->Reset();
    // Index 5 is the last of the six levels, so a reset selects the highest one.
    EXPECT_EQ(m_Settings->GetCurrentIndex(), 5);
    const std::vector<StoredField> fields = DecodeObject(*m_Settings);
    EXPECT_EQ(StoredValue(fields, "m_QualitySettings.size"), "6");
    for (int level = 0; level < 6; ++level)
    {
        // The path is added to the message because the loop makes 126 comparisons (6 levels by 21
        // fields) from one line.
        for (int field = 0; field < 21; ++field)
            EXPECT_EQ(StoredValue(fields, LevelPath(level, kLevelFields[field])), kDefaultLevels[level].values[field])
                << LevelPath(level, kLevelFields[field]);
        EXPECT_EQ(StoredValue(fields, LevelPath(level, "maximumLODLevel")), "0");
        EXPECT_EQ(StoredValue(fields, LevelPath(level, "particleRaycastBudget")), kParticleRaycastBudgets[level]);
    }

    // A fresh record is the lowest level without its name.
    QualitySetting fresh;
    // This is a copy, so it can be written out without touching the shared defaults.
    QualitySetting fastest = QualitySettings::GetDefaultLevels()[0];
    EXPECT_TRUE(fresh.name.empty());
    // The name is part of the written bytes, so it has to be made equal first. After that a
    // difference in any other transferred field shows up as a byte difference.
    fresh.name = fastest.name;
    TestTransfer::FakeStreamWrite freshBytes, fastestBytes;
    fresh.Transfer(freshBytes);
    fastest.Transfer(fastestBytes);
    EXPECT_EQ(freshBytes.m_Bytes, fastestBytes.m_Bytes);
}

TEST_F(QualitySettingsTest, TypeTreeVersionsAndMetaFlags)
{
    m_Settings->Reset();
    const TypeTree tree = GenerateObjectTypeTree(*m_Settings);
    EXPECT_STREQ(tree.Root().Type(), "QualitySettings");
    EXPECT_EQ(tree.Root().GetNode().m_Version, 5);
    // Guards against an empty pass: if no node had the type QualitySetting, the version check
    // inside the loop would never run.
    bool sawLevel = false;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeIterator node(&tree, i);
        const std::string name = node.Name();
        if (std::string(node.Type()) == "QualitySetting")
        {
            sawLevel = true;
            EXPECT_EQ(node.GetNode().m_Version, 2);
        }
        if (name == "softVegetation")
        {
            // The mask keeps the low twelve bits, so higher flag bits don't matter here.
            // softVegetation carries one bit more than the plain fields below: 0x801 against
            // 0x800.
            EXPECT_EQ(node.GetNode().m_MetaFlag & 0xFFFu, 0x801u);
        }
        if (name == "pixelLightCount" || name == "m_CurrentQuality")
        {
            EXPECT_EQ(node.GetNode().m_MetaFlag & 0xFFFu, 0x800u) << name;
        }
        if (name == "m_StrippedMaximumLODLevel")
        {
            // Compared without the mask, so this field must carry no flag at all, not even in the
            // high bits.
            EXPECT_EQ(node.GetNode().m_MetaFlag, 0u);
        }
    }
    EXPECT_TRUE(sawLevel);
}

// ---------------------------------------------------------------------------
// Round trips

TEST_F(QualitySettingsTest, WrittenLevelsReadBackUnchanged)
{
    // The three levels differ in name and in several fields, so a value read into the wrong level
    // or a skipped field would change the decoded result.
    std::vector<QualitySetting> levels = {Level("Low"), Level("Mid"), Level("High")};
    levels[1].pixelLightCount = 3;
    levels[1].shadowCascade4Split = Vector3f(0.1f, 0.3f, 0.6f);
    levels[1].softVegetation = true;
    levels[2].antiAliasing = 8;
    levels[2].vSyncCount = 2;
    levels[2].lodBias = 1.25f;
    levels[2].maximumLODLevel = 3;
    levels[2].particleRaycastBudget = 77;
    levels[2].billboardsFaceCameraPosition = true;
    SetLevels(levels, 1);
    // A second transfer that names one field leaves the levels and the index from SetLevels in
    // place, as the getters at the end confirm.
    FieldValueRead stripped;
    stripped.Set("m_StrippedMaximumLODLevel", 2);
    m_Settings->Transfer(stripped);

    const TypeTree tree = GenerateObjectTypeTree(*m_Settings);
    const dynamic_array<uint8_t> bytes = WriteObjectBytes(*m_Settings);
    // This decoded form is the reference for the three reads below. Each one fills a new object,
    // so nothing can be left over from an earlier read.
    const std::vector<StoredField> written = DecodeStoredFields(tree, bytes);
    EXPECT_EQ(StoredValue(written, "m_QualitySettings[2].particleRaycastBudget"), "77");

    QualitySettings* streamed = Produce<QualitySettings>();
    // This read gets the bytes without the type tree, so it works only if reading visits the
    // fields in exactly the order and sizes of writing.
    ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(*streamed), bytes, 0));
    EXPECT_EQ(DecodeObject(*streamed), written);
    QualitySettings* checked = Produce<QualitySettings>();
    // This read also gets the tree that describes the bytes, the same path the old-data tests use
    // to read other layouts.
    ASSERT_TRUE(SafeReadObject(*checked, tree, bytes));
    EXPECT_EQ(DecodeObject(*checked), written);
    QualitySettings* swapped = Produce<QualitySettings>();
    ASSERT_TRUE(SwappedRoundTrip(*m_Settings, *swapped));
    EXPECT_EQ(DecodeObject(*swapped), written);

    // The comparisons above go through stored fields. These go through the getters, so they also
    // show that index 1 picks the level named "Mid".
    EXPECT_EQ(checked->GetCurrentIndex(), 1);
    EXPECT_EQ(checked->GetCurrent().name, "Mid");
    EXPECT_EQ(checked->GetStrippedMaximumLODLevel(), 2);
}

TEST_F(QualitySettingsTest, StreamedReadResizesTheListToTheStoredCount)
{
    m_Settings->Reset();
    const dynamic_array<uint8_t> six = WriteObjectBytes(*m_Settings);
    // One list is shorter than the stored six and one is longer, so the read has to grow the first
    // and shrink the second.
    for (size_t before : {size_t(2), size_t(9)})
    {
        QualitySettings* copy = Produce<QualitySettings>();
        FieldValueRead values;
        // The old entries have a name that no default level has, so a surviving one could not pass
        // for a level that was read.
        values.Set("m_QualitySettings", std::vector<QualitySetting>(before, Level("Old")));
        copy->Transfer(values);
        ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(*copy), six, 0));
        ASSERT_EQ(copy->GetLevels().size(), 6u) << before;
        EXPECT_EQ(copy->GetLevels()[5].name, "Fantastic");
    }
}

// ---------------------------------------------------------------------------
// Old data

// A level record as version 1 stored it: a vertical-sync switch after the
// fields (kept out to store a record without it).
template <bool kHasSwitch> struct StoredLevelVersion1
{
    std::string name;
    // The value 2 is one the switch can't produce, since the switch gives 0 or 1. The tests can
    // thus tell a converted count from one that was just read.
    int vSyncCount = 2;
    bool syncToVBL = false;

    // The type name is that of the real record although the struct is another one, so the stored
    // data describes itself as a QualitySetting.
    static const char* GetTypeString() { return "QualitySetting"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(vSyncCount, "vSyncCount");
        // With the switch off, the field is missing from the type tree and the bytes alike, which
        // is different from being stored as false.
        if constexpr (kHasSwitch)
            transfer.Transfer(syncToVBL, "syncToVBL");
    }
};

template <bool kHasSwitch> struct StoredSettingsWithOldLevels
{
    std::vector<StoredLevelVersion1<kHasSwitch>> levels;

    static const char* GetTypeString() { return "QualitySettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The outer object has the current version 5, so only the level records are old and the
        // upgrade of the settings object plays no part.
        transfer.SetVersion(5);
        transfer.Transfer(levels, "m_QualitySettings");
    }
};

TEST_F(QualitySettingsTest, VersionOneLevelsTakeVerticalSyncFromTheOldSwitch)
{
    StoredSettingsWithOldLevels<true> stored;
    stored.levels.resize(2);
    // Both levels also store a vSyncCount of 2. The switch overrides it in either position: true
    // turns 2 into 1, false turns 2 into 0.
    stored.levels[0].syncToVBL = true;
    stored.levels[1].syncToVBL = false;
    TypeTree tree;
    dynamic_array<uint8_t> bytes;
    MakeStoredData(stored, "QualitySettings", tree, bytes);
    ASSERT_TRUE(SafeReadObject(*m_Settings, tree, bytes));
    ASSERT_EQ(m_Settings->GetLevels().size(), 2u);
    EXPECT_EQ(m_Settings->GetLevels()[0].vSyncCount, 1);
    EXPECT_EQ(m_Settings->GetLevels()[1].vSyncCount, 0);

    // Without the switch the count stays as read.
    StoredSettingsWithOldLevels<false> withoutSwitch;
    // The version is still old here, so the conversion must depend on the switch having been read
    // and not on the version alone. The stored 2 survives.
    withoutSwitch.levels.resize(1);
    TypeTree treeWithout;
    dynamic_array<uint8_t> bytesWithout;
    MakeStoredData(withoutSwitch, "QualitySettings", treeWithout, bytesWithout);
    QualitySettings* other = Produce<QualitySettings>();
    ASSERT_TRUE(SafeReadObject(*other, treeWithout, bytesWithout));
    ASSERT_EQ(other->GetLevels().size(), 1u);
    EXPECT_EQ(other->GetLevels()[0].vSyncCount, 2);
}

// Version 4: the list as now, and a default level per platform.
struct StoredSettingsVersion4
{
    std::vector<QualitySetting> levels;
    // When false, the field is not written at all, so the reader has to fall back to its own
    // default index.
    bool hasMobileDefault = true;
    int defaultMobileQuality = 1;

    static const char* GetTypeString() { return "QualitySettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(4);
        transfer.Transfer(levels, "m_QualitySettings");
        // Differs from the mobile default 1 and from the fallback 2, so a reader that took this
        // field by mistake would end at index 4 and fail the test.
        int standalone = 4;
        transfer.Transfer(standalone, "m_DefaultStandaloneQuality");
        if (hasMobileDefault)
            transfer.Transfer(defaultMobileQuality, "m_DefaultMobileQuality");
    }
};

TEST_F(QualitySettingsTest, VersionFourTakesTheMobileDefaultAndTheDefaultNames)
{
    StoredSettingsVersion4 stored;
    for (int i = 0; i < 6; ++i)
    {
        // Each level gets a custom name and its own light count from 10 to 15. The upgrade
        // replaces the names by position but must leave the counts alone.
        stored.levels.push_back(Level(("Custom" + std::to_string(i)).c_str()));
        stored.levels.back().pixelLightCount = 10 + i;
    }
    TypeTree tree;
    dynamic_array<uint8_t> bytes;
    MakeStoredData(stored, "QualitySettings", tree, bytes);
    ASSERT_TRUE(SafeReadObject(*m_Settings, tree, bytes));
    EXPECT_EQ(m_Settings->GetCurrentIndex(), 1);
    const char* const kNames[6] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
    ASSERT_EQ(m_Settings->GetLevels().size(), 6u);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(m_Settings->GetLevels()[size_t(i)].name, kNames[i]);
        EXPECT_EQ(m_Settings->GetLevels()[size_t(i)].pixelLightCount, 10 + i);
    }

    // Without the mobile default the level is Simple (2); a list of another
    // length keeps its names.
    StoredSettingsVersion4 noMobile;
    noMobile.hasMobileDefault = false;
    // Three levels don't match the six default names, so the renaming is skipped. The standalone
    // default 4 is still stored, yet the index becomes 2.
    noMobile.levels = {Level("A"), Level("B"), Level("C")};
    TypeTree treeNoMobile;
    dynamic_array<uint8_t> bytesNoMobile;
    MakeStoredData(noMobile, "QualitySettings", treeNoMobile, bytesNoMobile);
    QualitySettings* other = Produce<QualitySettings>();
    ASSERT_TRUE(SafeReadObject(*other, treeNoMobile, bytesNoMobile));
    EXPECT_EQ(other->GetCurrentIndex(), 2);
    ASSERT_EQ(other->GetLevels().size(), 3u);
    EXPECT_EQ(other->GetLevels()[0].name, "A");
}

// Versions 3 and older: one named record per default level.
struct StoredNamedLevels
{
    // Set by the test, so one layout can be stored as version 3 and as version 2.
    int version = 3;
    QualitySetting good;
    QualitySetting fastest;

    static const char* GetTypeString() { return "QualitySettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        // The level's name is the field name here, and just two of the six are stored, so the
        // reader must fill the others from the defaults.
        transfer.Transfer(fastest, "Fastest");
        transfer.Transfer(good, "Good");
        // Becomes the current index after the upgrade, which the test expects to be 3.
        int mobile = 3;
        transfer.Transfer(mobile, "m_DefaultMobileQuality");
    }
};

TEST_F(QualitySettingsTest, NamedLevelsOfVersionThreeAndTwoReplaceTheList)
{
    for (int version : {3, 2})
    {
        SCOPED_TRACE(version);
        StoredNamedLevels stored;
        stored.version = version;
        stored.good = QualitySettings::GetDefaultLevels()[3];
        stored.good.pixelLightCount = 9;
        // The stored record name is expected to lose: the level comes back as "Good", after the
        // field it was stored under, while its changed light count of 9 is kept.
        stored.good.name = "Renamed";
        stored.fastest = QualitySettings::GetDefaultLevels()[0];
        stored.fastest.shadowDistance = 5.0f;
        TypeTree tree;
        dynamic_array<uint8_t> bytes;
        MakeStoredData(stored, "QualitySettings", tree, bytes);

        QualitySettings* settings = Produce<QualitySettings>();
        // The object starts with a one-level list, so the test shows that the old data replaces
        // the list with six levels and doesn't add to what was there.
        FieldValueRead stale;
        stale.Set("m_QualitySettings", std::vector<QualitySetting>{Level("Stale")});
        settings->Transfer(stale);
        ASSERT_TRUE(SafeReadObject(*settings, tree, bytes));
        const std::vector<QualitySetting>& levels = settings->GetLevels();
        ASSERT_EQ(levels.size(), 6u);
        EXPECT_EQ(settings->GetCurrentIndex(), 3);
        EXPECT_EQ(levels[3].name, "Good");
        EXPECT_EQ(levels[3].pixelLightCount, 9);
        // Fastest's default shadow distance is 15, so 5 can only come from the stored record.
        EXPECT_EQ(levels[0].shadowDistance, 5.0f);
        // Levels not stored are the defaults.
        EXPECT_EQ(levels[5].particleRaycastBudget, 4096);
        for (const QualitySetting& level : levels)
            EXPECT_EQ(level.shadowProjection, version <= 2 ? 0 : 1) << level.name;
    }
}

// ---------------------------------------------------------------------------
// Consistency check

TEST_F(QualitySettingsTest, ConsistencyCheckClampsEveryLevelField)
{
    // Sample counts drop to the next lower of 0, 2, 4 and 8 (5 becomes 4), and cascades and blend
    // weights to the next lower of 1, 2 and 4, with 1 as the least. The plain ranges are cut at
    // their ends, so a textureQuality of 11 becomes 10. particleRaycastBudget is the exception: -5
    // passes through unchanged.
    const struct
    {
        const char* field;
        int stored;
        const char* expected;
    } kCases[] = {
        {"antiAliasing", 3, "2"},
        {"antiAliasing", 5, "4"},
        {"antiAliasing", 16, "8"},
        {"antiAliasing", 1, "0"},
        {"antiAliasing", -4, "0"},
        {"antiAliasing", 8, "8"},
        {"shadowCascades", 3, "2"},
        {"shadowCascades", 0, "1"},
        {"shadowCascades", 9, "4"},
        {"shadowCascades", 4, "4"},
        {"blendWeights", 3, "2"},
        {"blendWeights", -1, "1"},
        {"blendWeights", 5, "4"},
        {"pixelLightCount", -3, "0"},
        {"shadows", 5, "2"},
        {"shadows", -1, "0"},
        {"shadowResolution", 4, "3"},
        {"shadowProjection", 2, "1"},
        {"textureQuality", 11, "10"},
        {"textureQuality", -1, "0"},
        {"anisotropicTextures", 4, "3"},
        {"vSyncCount", 3, "2"},
        {"vSyncCount", -2, "0"},
        {"maximumLODLevel", 8, "7"},
        {"maximumLODLevel", -1, "0"},
        {"particleRaycastBudget", -5, "-5"},
    };
    for (const auto& c : kCases)
    {
        // The returned level is not used. Reading the decoded field by name lets one line check
        // all the integer fields.
        CheckedLevel(c.field, c.stored);
        EXPECT_EQ(StoredValue(DecodeObject(*m_Settings), LevelPath(0, c.field)), c.expected) << c.field << " " << c.stored;
    }

    // NaN makes every ordered comparison false, so a plain "less than zero" test would let it
    // through. The expected result is 0, the same as for a negative bias.
    const struct
    {
        const char* field;
        float stored;
        float expected;
    } kFloatCases[] = {
        {"shadowDistance", -5.0f, 0.0f}, {"lodBias", -1.0f, 0.0f},
        {"lodBias", 0.0f, 0.0f},         {"lodBias", std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {"lodBias", 0.5f, 0.5f},
    };
    for (const auto& c : kFloatCases)
    {
        const QualitySetting& checked = CheckedLevel(c.field, c.stored);
        // The table names only two fields, so whatever is not lodBias is shadowDistance.
        EXPECT_EQ(std::string(c.field) == "lodBias" ? checked.lodBias : checked.shadowDistance, c.expected) << c.field << " " << c.stored;
    }
}

TEST_F(QualitySettingsTest, ConsistencyCheckRepairsTheListAndTheIndex)
{
    // An index of 4 into an empty list exercises both repairs: one level equal to the default
    // "Good" is added, then the index is brought down to 0, the only one left.
    SetLevels({}, 4);
    m_Settings->CheckConsistency();
    ASSERT_EQ(m_Settings->GetLevels().size(), 1u);
    EXPECT_EQ(m_Settings->GetLevels()[0].name, "Good");
    EXPECT_EQ(m_Settings->GetLevels()[0].pixelLightCount, 2);
    EXPECT_EQ(m_Settings->GetCurrentIndex(), 0);

    // The list has three levels, so valid indices run from 0 to 2. The case 3 is the first index
    // past the end and must give 2, which catches an off-by-one limit.
    const struct
    {
        int stored, expected;
    } kIndexCases[] = {{9, 2}, {-1, 0}, {1, 1}, {3, 2}};
    for (const auto& c : kIndexCases)
    {
        SetLevels({Level("A"), Level("B"), Level("C")}, c.stored);
        m_Settings->CheckConsistency();
        EXPECT_EQ(m_Settings->GetCurrentIndex(), c.expected) << c.stored;
    }
}

// ---------------------------------------------------------------------------
// Level selection at load

TEST_F(QualitySettingsTest, RememberedLevelIsClampedToTheList)
{
    // Marks a case in which the key is absent. Zero and small negative numbers can't serve, as
    // they are real preferences in the table.
    const int kNoPreference = std::numeric_limits<int>::min();
    const struct
    {
        int levelCount;
        int storedIndex;
        int preference;
        int selected;
    } kCases[] = {
        {6, 3, kNoPreference, 3}, // the stored index stays
        {6, 3, 9, 5},             // past the list: the last level
        {6, 3, -3, 0},            // negative: the first level
        {6, 3, 0, 0},
        {6, 3, 5, 5},
        {6, 3, 2, 2},
        {6, 9, kNoPreference, 5}, // an out-of-range stored index is clamped too
        {1, 0, 4, 0},
        {0, 3, 4, 0}, // awoken before any consistency check: repaired to one level
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << c.levelCount << " levels, index " << c.storedIndex << ", preference " << c.preference);
        // The key outlives a single case, so it is removed first. Otherwise a case without a
        // preference would see the one before it.
        PlayerPrefsDeleteKey("VelkoGraphicsQuality");
        if (c.preference != kNoPreference)
            PlayerPrefsSetInt("VelkoGraphicsQuality", c.preference);
        SetLevels(std::vector<QualitySetting>(size_t(c.levelCount), Level("L")), c.storedIndex);
        // A preference wins over the stored index, and whichever is used is then clamped: with six
        // levels, 9 gives 5 and -3 gives 0.
        m_Settings->AwakeAfterLoad(kAwakeLoadedFromFile);
        EXPECT_EQ(m_Settings->GetCurrentIndex(), c.selected);
        // The static function must agree with the full load. It gets a count of at least 1 because
        // loading an empty list has already repaired it to one level.
        EXPECT_EQ(
            QualitySettings::SelectLevelIndex(c.preference == kNoPreference ? c.storedIndex : c.preference, std::max(c.levelCount, 1)),
            c.selected);
    }
}

TEST_F(QualitySettingsTest, CreatedFromCodeTheRememberedLevelStillDecides)
{
    // Reset selects index 5, so ending at index 1 shows that the preference is applied on this
    // awake mode too, after the reset.
    PlayerPrefsSetInt("VelkoGraphicsQuality", 1);
    QualitySettings* created = Produce<QualitySettings>();
    created->Reset();
    created->AwakeAfterLoad(kAwakeDefault);
    EXPECT_EQ(created->GetCurrentIndex(), 1);
    EXPECT_EQ(created->GetCurrent().name, "Fast");

    // With the key gone, nothing overrides the index from Reset, and "Fantastic" stays current.
    PlayerPrefsDeleteKey("VelkoGraphicsQuality");
    QualitySettings* unremembered = Produce<QualitySettings>();
    unremembered->Reset();
    unremembered->AwakeAfterLoad(kAwakeDefault);
    EXPECT_EQ(unremembered->GetCurrent().name, "Fantastic");
}

// ---------------------------------------------------------------------------
// Applying a level

struct AppliedState
{
    // Calls are kept in lists and not as last values, so a test can also tell how often a service
    // was called.
    std::vector<int> anisotropic;
    std::vector<std::pair<int, bool>> textureLimits;
    std::vector<float> lodBiases;
    std::vector<int> maximumLODLevels;
    bool hasScreen = true;
    ScreenResolutionState screen;
    std::vector<std::vector<int>> resolutionRequests;
};
// Has to be file-wide because the service lambdas capture nothing and reach it by name.
AppliedState s_Applied;

class QualitySettingsApplyTest : public QualitySettingsTest
{
protected:
    void SetUp() override
    {
        QualitySettingsTest::SetUp();
        // Clears what an earlier test recorded, and also restores hasScreen, which one test
        // switches off.
        s_Applied = AppliedState();
        SettingsServices& services = GetSettingsServices();
        services.setAnisotropicFilteringMode.Fill([](int mode) { s_Applied.anisotropic.push_back(mode); });
        services.setMasterTextureLimit.Fill([](int limit, bool reload) { s_Applied.textureLimits.emplace_back(limit, reload); });
        services.setLODBias.Fill([](float bias) { s_Applied.lodBiases.push_back(bias); });
        services.setMaximumLODLevel.Fill([](int level) { s_Applied.maximumLODLevels.push_back(level); });
        services.getScreenResolutionState.Fill([](ScreenResolutionState& state)
        {
            // The state is filled in even when the result is false, so the caller has to go by the
            // return value and not by the contents.
            state = s_Applied.screen;
            return s_Applied.hasScreen;
        });
        services.requestResolution.Fill([](int width, int height, bool fullScreen, int refreshRate) {
            // The flag is stored as 1 or 0 so that a request can be compared as one list of
            // integers: width, height, full screen, refresh rate.
            s_Applied.resolutionRequests.push_back({width, height, fullScreen ? 1 : 0, refreshRate});
        });
    }
};

TEST_F(QualitySettingsApplyTest, LoadPushesTheCurrentLevelIntoTexturesAndLevelsOfDetail)
{
    m_Settings->Reset();
    // Reset leaves level 5 current. Choosing 0 makes the expected values those of Fastest, so they
    // show that the level is selected before it is applied.
    PlayerPrefsSetInt("VelkoGraphicsQuality", 0);
    m_Settings->AwakeAfterLoad(kAwakeLoadedFromFile);
    EXPECT_EQ(s_Applied.anisotropic, std::vector<int>{0});
    // One entry means one call: the texture limit 1 of Fastest, with the reload flag set.
    EXPECT_EQ(s_Applied.textureLimits, (std::vector<std::pair<int, bool>>{{1, true}}));
    EXPECT_EQ(s_Applied.lodBiases, std::vector<float>{0.3f});
    EXPECT_EQ(s_Applied.maximumLODLevels, std::vector<int>{0});
    // A screen is available in this test, so the empty list shows that loading applies the level
    // without asking for a new back buffer.
    EXPECT_TRUE(s_Applied.resolutionRequests.empty());
}

TEST_F(QualitySettingsApplyTest, StrippedMaximumLODLevelRaisesTheLevelWhilePlaying)
{
    QualitySetting level;
    level.maximumLODLevel = 0;
    SetLevels({level}, 0);
    FieldValueRead values;
    // The level allows LOD 0 but the stripped value is 2, so the larger of the two must be
    // applied.
    values.Set("m_StrippedMaximumLODLevel", 2);
    m_Settings->Transfer(values);
    // The player's world is always playing.
    m_Settings->ApplySettings(-1, false);
    EXPECT_EQ(s_Applied.maximumLODLevels, std::vector<int>{2});

    // While playing, the result is the larger value: 0 and 2 give 2, 5 and 2 give 5. When not
    // playing, the stripped value is ignored and the level's own maximum counts.
    const struct
    {
        int levelMaximum, stripped;
        bool playing;
        int applied;
    } kCases[] = {{0, 2, true, 2}, {0, 2, false, 0}, {5, 2, true, 5}, {5, 2, false, 5}};
    for (const auto& c : kCases)
    {
        level.maximumLODLevel = c.levelMaximum;
        // The static function is called directly because it takes the playing state as an
        // argument, which ApplySettings does not.
        EXPECT_EQ(QualitySettings::GetAppliedMaximumLODLevel(level, c.stripped, c.playing), c.applied)
            << c.levelMaximum << " " << c.stripped << " " << c.playing;
    }
}

TEST_F(QualitySettingsApplyTest, BackBufferIsRequestedAgainOnlyForAChangedSampleCountOrSync)
{
    // Levels 1 to 3 each differ from level 0 in a single field, so each case tests one reason for
    // a request.
    std::vector<QualitySetting> levels(4, Level("L"));
    levels[1].vSyncCount = 1;   // only the sync differs from level 0
    levels[2].antiAliasing = 2; // only the sample count differs
    levels[3].lodBias = 2.0f;   // neither differs
    s_Applied.screen.width = 1024;
    s_Applied.screen.height = 768;
    s_Applied.screen.fullScreen = true;
    s_Applied.screen.refreshRate = 60;

    // A request needs the check flag, a previous index inside the list and a changed sample count
    // or sync. With four levels, -1 and 7 name no level to compare with, so neither leads to a
    // request even though the flag is set.
    const struct
    {
        int current, previous;
        bool check;
        bool requested;
    } kCases[] = {
        {1, 0, true, true}, {2, 0, true, true}, {3, 0, true, false}, {1, 0, false, false}, {1, -1, true, false}, {1, 7, true, false},
    };
    for (const auto& c : kCases)
    {
        // Cleared for each case, because the count below would otherwise include earlier requests.
        s_Applied.resolutionRequests.clear();
        SetLevels(levels, c.current);
        m_Settings->ApplySettings(c.previous, c.check);
        EXPECT_EQ(s_Applied.resolutionRequests.size(), c.requested ? 1u : 0u) << c.current << " from " << c.previous << " " << c.check;
    }
}

TEST_F(QualitySettingsApplyTest, RequestTakesPendingValuesOverTheScreens)
{
    std::vector<QualitySetting> levels(2, Level("L"));
    // Level 0 keeps the default sample count of 0, so applying level 1 after level 0 makes a
    // request in each case and only the requested values vary.
    levels[1].antiAliasing = 4;
    SetLevels(levels, 1);
    s_Applied.screen.width = 1024;
    s_Applied.screen.height = 768;
    s_Applied.screen.fullScreen = true;
    s_Applied.screen.refreshRate = 60;

    // A pending value of -1 means none, and the screen's own value is used. Each value is decided
    // by itself: with height 600, full screen 0 and rate 30 pending, only the width 1024 comes
    // from the screen.
    const struct
    {
        int width, height, fullScreen, refreshRate;
        std::vector<int> request;
    } kCases[] = {
        {-1, -1, -1, -1, {1024, 768, 1, 60}}, {800, -1, -1, -1, {800, 768, 1, 60}}, {-1, 600, 0, 30, {1024, 600, 0, 30}},
        {-1, -1, 1, -1, {1024, 768, 1, 60}},  {-1, -1, 2, -1, {1024, 768, 0, 60}}, // only 1 means full screen
    };
    for (const auto& c : kCases)
    {
        s_Applied.resolutionRequests.clear();
        s_Applied.screen.requestedWidth = c.width;
        s_Applied.screen.requestedHeight = c.height;
        s_Applied.screen.requestedFullScreen = c.fullScreen;
        s_Applied.screen.requestedRefreshRate = c.refreshRate;
        m_Settings->ApplySettings(0, true);
        // This has to stop the test on failure, since the next line reads the first element.
        ASSERT_EQ(s_Applied.resolutionRequests.size(), 1u);
        EXPECT_EQ(s_Applied.resolutionRequests[0], c.request);
    }

    // Without a screen manager nothing is requested.
    s_Applied.resolutionRequests.clear();
    // The sample count still differs, so the missing screen alone is what prevents the request.
    s_Applied.hasScreen = false;
    m_Settings->ApplySettings(0, true);
    EXPECT_TRUE(s_Applied.resolutionRequests.empty());
}

// ---------------------------------------------------------------------------
// Setters and the manager slot

TEST_F(QualitySettingsTest, ScriptSettersChangeTheCurrentLevelOnly)
{
    m_Settings->Reset();
    // The distance setter raises negative values to 0, while the light count setter below stores
    // -2 as given.
    m_Settings->SetShadowDistance(-4.0f);
    EXPECT_EQ(m_Settings->GetShadowDistance(), 0.0f);
    m_Settings->SetShadowDistance(33.5f);
    EXPECT_EQ(m_Settings->GetShadowDistance(), 33.5f);
    m_Settings->SetPixelLightCount(-2);
    EXPECT_EQ(m_Settings->GetCurrent().pixelLightCount, -2);
    // The current level is 5, so its neighbour must still hold the Beautiful defaults of 70 and 3.
    EXPECT_EQ(m_Settings->GetLevels()[4].shadowDistance, 70.0f);
    EXPECT_EQ(m_Settings->GetLevels()[4].pixelLightCount, 3);

    // Without levels the setters do nothing and the current level is the default record.
    QualitySettings* empty = Produce<QualitySettings>();
    // This object was never reset, so its list is empty. The distance read back is 15, the value
    // of a fresh record, and the list must not gain a level.
    empty->SetShadowDistance(10.0f);
    empty->SetPixelLightCount(3);
    EXPECT_EQ(empty->GetShadowDistance(), 15.0f);
    EXPECT_TRUE(empty->GetLevels().empty());
}

TEST_F(QualitySettingsTest, ManagerSlotEleven)
{
    // The slot must be empty when the test starts. The pointer getter reports that as null.
    EXPECT_EQ(GetQualitySettingsPtr(), nullptr);
    SetManagerPtrInContext(ManagerContext::kQualitySettings, m_Settings);
    EXPECT_EQ(GetQualitySettingsPtr(), m_Settings);
    // The reference getter is used only after the slot is filled, and must give the same object as
    // the pointer getter.
    EXPECT_EQ(&GetQualitySettings(), m_Settings);
}

TEST_F(QualitySettingsTest, TheSurfaceTakesTheCurrentLevelsAntiAliasingClamped)
{
    // Without quality settings the caller's default counts.
    EXPECT_EQ(GetSurfaceAntiAliasing(2), 2);
    // The caller's default is limited as well: 9 comes back as 4.
    EXPECT_EQ(GetSurfaceAntiAliasing(9), 4);
    std::vector<QualitySetting> levels = {Level("Low"), Level("High")};
    // The levels are never passed through CheckConsistency, so the raw -3 reaches the function and
    // has to be limited there.
    levels[0].antiAliasing = -3;
    levels[1].antiAliasing = 8;
    SetManagerPtrInContext(ManagerContext::kQualitySettings, m_Settings);
    // Each pair is a level index and the expected result. The stored -3 gives 0, and 8, which is
    // valid for a level, gives 4.
    const int cases[][2] = {{0, 0}, {1, 4}};
    for (const auto& c : cases)
    {
        SetLevels(levels, c[0]);
        // The argument 2 is neither expected result, so the test would notice if the caller's
        // default were used although settings exist.
        EXPECT_EQ(GetSurfaceAntiAliasing(2), c[1]) << c[0];
    }
}
} // namespace

} // namespace QualitySettingsTestsFile
