#include <algorithm>
#include <csignal>
#include <optional>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Platform/Shell/AtomicFile.h"
#include "Platform/Shell/UserDefaults.h"
#include "Core/Utilities/Checksum.h"
#include "Core/Utilities/CommandLine.h"
#include "Core/Utilities/PlayerPrefs.h"
#include "Core/Utilities/PreferenceBool.h"
#include "tests/Support/ShellTestSupport.h"

namespace
{
[[maybe_unused]] testing::Environment* const s_ConfigEnvironment = testing::AddGlobalTestEnvironment(new TemporaryConfigEnvironment());

class UserDefaultsTest : public testing::Test
{
protected:
    void TearDown() override { RemoveUserDefaults(); }

    std::string PrefsPath() const { return m_Folder.File("prefs/player.prefs"); }

    TemporaryFolder m_Folder;
};

bool HasMessageContaining(const std::vector<std::string>& messages, const std::string& a, const std::string& b)
{
    for (const std::string& message : messages)
    {
        if (message.find(a) != std::string::npos && message.find(b) != std::string::npos)
            return true;
    }
    return false;
}

TEST_F(UserDefaultsTest, ValuesSurviveReopeningTheStore)
{
    const std::string path = PrefsPath();
    {
        UserDefaults store(path);
        EXPECT_EQ(0u, store.GetCount());
        ASSERT_TRUE(store.SetValue("int", PlayerPrefsValue::Integer(-1)));
        ASSERT_TRUE(store.SetValue("big", PlayerPrefsValue::Integer(INT64_MIN)));
        ASSERT_TRUE(store.SetValue("float", PlayerPrefsValue::Float(2.75f)));
        ASSERT_TRUE(store.SetValue("text", PlayerPrefsValue::Text("h\xC3\xA9llo")));
        ASSERT_TRUE(store.SetValue("empty", PlayerPrefsValue::Text("")));
        ASSERT_TRUE(store.SetValue("", PlayerPrefsValue::Text(std::string("a\0b", 3))));
        ASSERT_TRUE(store.Synchronize());
    }
    EXPECT_FALSE(IsFileCreatedForTest(GetAtomicWriteTempPath(path)));

    UserDefaults reopened(path);
    EXPECT_EQ(6u, reopened.GetCount());
    PlayerPrefsValue value;
    ASSERT_TRUE(reopened.GetValue("int", value));
    EXPECT_EQ(PlayerPrefsValue::Integer(-1), value);
    ASSERT_TRUE(reopened.GetValue("big", value));
    EXPECT_EQ(PlayerPrefsValue::Integer(INT64_MIN), value);
    // A float comes back from storage as a double.
    ASSERT_TRUE(reopened.GetValue("float", value));
    EXPECT_EQ(PlayerPrefsValue::Double(2.75), value);
    ASSERT_TRUE(reopened.GetValue("text", value));
    EXPECT_EQ(PlayerPrefsValue::Text("h\xC3\xA9llo"), value);
    ASSERT_TRUE(reopened.GetValue("empty", value));
    EXPECT_EQ(PlayerPrefsValue::Text(""), value);
    ASSERT_TRUE(reopened.GetValue("", value));
    EXPECT_EQ(PlayerPrefsValue::Text(std::string("a\0b", 3)), value);
}

TEST_F(UserDefaultsTest, NothingIsWrittenBeforeSynchronize)
{
    const std::string path = PrefsPath();
    UserDefaults store(path);
    store.SetValue("key", PlayerPrefsValue::Integer(1));
    EXPECT_FALSE(IsFileCreatedForTest(path));
    EXPECT_EQ(0u, UserDefaults(path).GetCount());

    ASSERT_TRUE(store.Synchronize());
    EXPECT_EQ(1u, UserDefaults(path).GetCount());

    // Removing a key is a change; removing a missing one is not.
    store.RemoveValue("key");
    store.RemoveValue("missing");
    ASSERT_TRUE(store.Synchronize());
    EXPECT_EQ(0u, UserDefaults(path).GetCount());
}

TEST_F(UserDefaultsTest, RefusesNumbersOfOtherTypes)
{
    UserDefaults store(PrefsPath());
    PlayerPrefsValue boolean;
    boolean.typeCode = "B";
    EXPECT_FALSE(store.SetValue("key", boolean));
    PlayerPrefsValue none;
    EXPECT_FALSE(store.SetValue("key", none));
    EXPECT_EQ(0u, store.GetCount());
}

// The preference functions over the installed store, across a restart of the
// player (the store removed, as at clean-up, and installed again).
TEST_F(UserDefaultsTest, PreferencesSurviveARestart)
{
    const std::string path = PrefsPath();
    ASSERT_TRUE(InstallUserDefaults(path));
    ASSERT_NE(nullptr, GetInstalledUserDefaults());
    EXPECT_EQ(GetInstalledUserDefaults(), GetPlayerPrefsBackend());
    EXPECT_TRUE(PlayerPrefsSetInt("Level@1", 7));
    EXPECT_TRUE(PlayerPrefsSetInt("negative", -1));
    EXPECT_TRUE(PlayerPrefsSetFloat("volume", 0.25f));
    EXPECT_TRUE(PlayerPrefsSetString("name", "Ada"));
    SetPreferenceBool("StatsDone", true);
    RemoveUserDefaults();
    EXPECT_EQ(nullptr, GetPlayerPrefsBackend());
    EXPECT_FALSE(PlayerPrefsHasKey("name")); // the store in memory again

    ASSERT_TRUE(InstallUserDefaults(path));
    EXPECT_EQ(7, PlayerPrefsGetInt("Level_1", 0));
    EXPECT_EQ(7, PlayerPrefsGetInt("Level@1", 0));
    EXPECT_EQ(-1, PlayerPrefsGetInt("negative", 0));
    EXPECT_EQ(0.25f, PlayerPrefsGetFloat("volume", 0.0f));
    EXPECT_EQ(5, PlayerPrefsGetInt("volume", 5));
    EXPECT_EQ(3.0f, PlayerPrefsGetFloat("Level_1", 3.0f));
    EXPECT_EQ("Ada", PlayerPrefsGetString("name", ""));
    EXPECT_EQ("default", PlayerPrefsGetString("negative", "default"));
    EXPECT_TRUE(GetPreferenceBool("StatsDone", false));

    // The store holds the mapped key only.
    PlayerPrefsValue value;
    EXPECT_TRUE(GetInstalledUserDefaults()->GetValue("Level_1", value));
    EXPECT_FALSE(GetInstalledUserDefaults()->GetValue("Level@1", value));

    PlayerPrefsDeleteKey("Level@1");
    PlayerPrefsSync();
    EXPECT_FALSE(UserDefaults(path).GetValue("Level_1", value));
}

TEST_F(UserDefaultsTest, SyncWritesWhatWasSet)
{
    const std::string path = PrefsPath();
    ASSERT_TRUE(InstallUserDefaults(path));
    PlayerPrefsSetString("VelkoGraphicsQuality", "x");
    PlayerPrefsSetInt("VelkoGraphicsQuality", 2);
    PlayerPrefsSync();
    PlayerPrefsValue value;
    ASSERT_TRUE(UserDefaults(path).GetValue("VelkoGraphicsQuality", value));
    EXPECT_EQ(PlayerPrefsValue::Integer(2), value);
}

TEST_F(UserDefaultsTest, StandardPathFollowsXDG)
{
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string savedValue = saved != nullptr ? saved : "";
    ::setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    EXPECT_EQ("/somewhere/config/velko/player.prefs", GetStandardUserDefaultsPath());
    // A relative value is not an XDG folder.
    ::setenv("XDG_CONFIG_HOME", "relative", 1);
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
    {
        EXPECT_EQ(std::string(home) + "/.config/velko/player.prefs", GetStandardUserDefaultsPath());
    }
    ::setenv("XDG_CONFIG_HOME", savedValue.c_str(), 1);
}

TEST_F(UserDefaultsTest, AGivenPersistentDataFolderHoldsThePreferences)
{
    // A fresh data folder is a fresh game: its preferences are its own.
    const std::string folder = m_Folder.File("fresh/data");
    const char* const arguments[] = {"velko", "-persistentDataPath", folder.c_str()};
    SaveCommandLine(3, arguments);
    const std::string path = GetStandardUserDefaultsPath();
    static const char* const kNoArguments[] = {"velko"};
    SaveCommandLine(1, kNoArguments);
    EXPECT_EQ(folder + "/player.prefs", path);
    struct stat made = {};
    EXPECT_EQ(0, ::stat(folder.c_str(), &made)) << "the folder is made";
    EXPECT_NE(folder + "/player.prefs", GetStandardUserDefaultsPath()) << "without the switch, the config folder";
}

// Builds a file the way the writer would, from its parts, so that damaged
// variants can carry a correct checksum and reach the structural checks.
std::string WithChecksum(std::string body)
{
    const uint32_t checksum = CRCDone(CRCFeed(CRCBegin(), body.data(), body.size()));
    for (int i = 0; i < 4; ++i)
        body.push_back(static_cast<char>((checksum >> (8 * i)) & 0xFF));
    return body;
}

std::string UInt32Bytes(uint32_t value)
{
    std::string out;
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

std::string Header(uint32_t version, uint32_t count)
{
    return std::string("VKUD") + UInt32Bytes(version) + UInt32Bytes(count);
}

std::string TextEntry(const std::string& key, const std::string& text)
{
    return UInt32Bytes(static_cast<uint32_t>(key.size())) + key + "s" + UInt32Bytes(static_cast<uint32_t>(text.size())) + text;
}

std::string IntegerEntry(const std::string& key)
{
    return UInt32Bytes(static_cast<uint32_t>(key.size())) + key + "q" + std::string(8, '\x01');
}

UserDefaults::Values SampleValues()
{
    UserDefaults::Values values;
    values["alpha"] = PlayerPrefsValue::Integer(42);
    values["beta"] = PlayerPrefsValue::Double(-0.5);
    values["gamma"] = PlayerPrefsValue::Text("some text");
    return values;
}

// The first format: the same header less its checksum, bare entries, one
// checksum at the end.
std::string FirstFormat(const UserDefaults::Values& values)
{
    std::string body = Header(1, static_cast<uint32_t>(values.size()));
    for (const auto& [key, value] : values)
    {
        if (value.kind == PlayerPrefsValue::kText)
            body += TextEntry(key, value.text);
        else
        {
            uint64_t bits = 0;
            std::memcpy(&bits, value.typeCode == "q" ? static_cast<const void*>(&value.integer) : &value.real, 8);
            body += UInt32Bytes(static_cast<uint32_t>(key.size())) + key + (value.typeCode == "q" ? "q" : "d");
            for (int i = 0; i < 8; ++i)
                body.push_back(static_cast<char>(bits >> (8 * i)));
        }
    }
    return WithChecksum(body);
}

TEST(UserDefaultsFileTest, EncodedValuesDecodeToTheSame)
{
    const UserDefaults::Values values = SampleValues();
    UserDefaults::Values decoded;
    std::string reason;
    ASSERT_TRUE(DecodeUserDefaults(EncodeUserDefaults(values), decoded, reason)) << reason;
    EXPECT_EQ(values, decoded);
    ASSERT_TRUE(DecodeUserDefaults(EncodeUserDefaults({}), decoded, reason)) << reason;
    EXPECT_TRUE(decoded.empty());
    // Files of the first format are still read.
    ASSERT_TRUE(DecodeUserDefaults(FirstFormat(values), decoded, reason)) << reason;
    EXPECT_EQ(values, decoded);
    ASSERT_TRUE(DecodeUserDefaults(WithChecksum(Header(1, 1) + TextEntry("k", "v")), decoded, reason)) << reason;
    EXPECT_EQ(PlayerPrefsValue::Text("v"), decoded["k"]);
}

TEST(UserDefaultsFileTest, KeyGroupsAreTheTrailingNumber)
{
    EXPECT_EQ(0u, UserDefaultsKeyGroup("saveNum"));
    EXPECT_EQ(0u, UserDefaultsKeyGroup(""));
    EXPECT_EQ(2u, UserDefaultsKeyGroup("health2"));
    EXPECT_EQ(3u, UserDefaultsKeyGroup("slot12Id3"));
    EXPECT_EQ(123456789u, UserDefaultsKeyGroup("x99123456789"));
}

TEST(UserDefaultsFileTest, DamagedFilesAreRefused)
{
    const std::string first = FirstFormat(SampleValues());
    std::string flipped = first;
    flipped[first.size() / 2] ^= 0x20;
    std::string random;
    for (int i = 0; i < 200; ++i)
        random.push_back(static_cast<char>((i * 73 + 11) & 0xFF));
    const std::string valid = EncodeUserDefaults(SampleValues());
    std::string newer = Header(3, 0);
    newer = WithChecksum(newer);

    const struct
    {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty file", "", "empty"},
        {"shorter than the header", "VKU", "shorter"},
        {"text file", "alpha=42\nbeta=-0.5\n", "signature"},
        {"random bytes", random, "signature"},
        {"newer version", newer, "version 3"},
        {"truncated", valid.substr(0, valid.size() - 7), "does not check out"},
        {"last entry cut off whole", valid.substr(0, valid.rfind("VKE\x1E")), "ends before its last entries"},
        {"header damaged", std::string(valid).replace(9, 1, "\x7F"), "header"},
        {"trailing garbage", valid + "xyz", "does not check out"},
        {"first format truncated", first.substr(0, first.size() - 7), "checksum"},
        {"first format checksum cut off", first.substr(0, first.size() - 4), "checksum"},
        {"first format byte changed", flipped, "checksum"},
        {"first format trailing garbage", first + "xyz", "checksum"},
        {"count beyond the data", WithChecksum(Header(1, 1000000)), "entry count"},
        {"count above the entries", WithChecksum(Header(1, 2) + IntegerEntry("a") + IntegerEntry("b").substr(0, 5)), "entry 1"},
        {"count below the entries", WithChecksum(Header(1, 1) + IntegerEntry("a") + IntegerEntry("b")), "after the last entry"},
        {"key length beyond the data", WithChecksum(Header(1, 1) + UInt32Bytes(0xFFFFFFF0u) + "keyq12345678"), "key"},
        {"text length beyond the data", WithChecksum(Header(1, 1) + UInt32Bytes(1) + "ks" + UInt32Bytes(0x7FFFFFFFu) + "abcd"), "text"},
        {"integer cut short", WithChecksum(Header(1, 1) + UInt32Bytes(1) + "kq" + "1234"), "integer"},
        {"unknown type byte", WithChecksum(Header(1, 1) + UInt32Bytes(1) + "kx" + "12345678"), "type byte"},
        {"key twice", WithChecksum(Header(1, 2) + IntegerEntry("a") + TextEntry("a", "t")), "twice"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        UserDefaults::Values values;
        values["left over"] = PlayerPrefsValue::Integer(1);
        std::string reason;
        EXPECT_FALSE(DecodeUserDefaults(c.bytes, values, reason));
        EXPECT_TRUE(values.empty());
        EXPECT_NE(std::string::npos, reason.find(c.reason)) << reason;
    }
}

// Every prefix of a valid file, of both formats: each is refused without
// reading outside the data.
TEST(UserDefaultsFileTest, EveryTruncationIsRefused)
{
    for (const std::string& valid : {EncodeUserDefaults(SampleValues()), FirstFormat(SampleValues())})
    {
        for (size_t length = 0; length < valid.size(); ++length)
        {
            SCOPED_TRACE(length);
            const std::string prefix = valid.substr(0, length);
            UserDefaults::Values values;
            std::string reason;
            EXPECT_FALSE(DecodeUserDefaults(prefix, values, reason));
        }
    }
    // A first-format body cut short with a checksum fitted to it.
    const std::string first = FirstFormat(SampleValues());
    for (size_t length = 12; length + 4 < first.size(); ++length)
    {
        UserDefaults::Values values;
        std::string reason;
        EXPECT_FALSE(DecodeUserDefaults(WithChecksum(first.substr(0, length)), values, reason)) << length;
    }
}

// Three save slots of keys ending in their number and some global keys.
UserDefaults::Values SlotValues(int64_t progress)
{
    UserDefaults::Values values;
    values["saveNum"] = PlayerPrefsValue::Integer(2);
    values["musicOn"] = PlayerPrefsValue::Integer(1);
    for (int slot = 1; slot <= 3; ++slot)
    {
        const std::string n = std::to_string(slot);
        values["playerBlock" + n] = PlayerPrefsValue::Integer(progress + slot);
        values["health" + n] = PlayerPrefsValue::Integer(10);
        values["currentBiome" + n] = PlayerPrefsValue::Text("orchard");
        values["slot4Id" + n] = PlayerPrefsValue::Integer(7);
    }
    return values;
}

size_t EntryStart(const std::string& file, const std::string& key)
{
    const size_t at = file.find(UInt32Bytes(static_cast<uint32_t>(key.size())) + key);
    return file.rfind("VKE\x1E", at);
}

// Damage costs only the entries it touches, and names the groups (slots)
// they belong to; the rest of the file is kept.
TEST(UserDefaultsFileTest, DamageCostsOnlyTheGroupsItTouches)
{
    const std::string valid = EncodeUserDefaults(SlotValues(5));
    const size_t slot2 = EntryStart(valid, "health2");
    const size_t slot3 = EntryStart(valid, "health3");
    std::string flippedValue = valid;
    flippedValue[slot2 + 20] ^= 0x01;
    std::string flippedLength = valid;
    flippedLength[slot2 + 5] ^= 0x40;
    std::string flippedMarker = valid;
    flippedMarker[slot2] ^= 0x02;

    const struct
    {
        const char* name;
        std::string bytes;
        std::vector<uint32_t> lost;
        uint32_t lostFrom;
        size_t kept;
    } cases[] = {
        {"a bit of a slot-2 value", flippedValue, {2}, UINT32_MAX, 13},
        {"a bit of a slot-2 length", flippedLength, {2}, UINT32_MAX, 13},
        {"a bit of a slot-2 marker", flippedMarker, {2}, UINT32_MAX, 13},
        {"cut inside slot 3", valid.substr(0, slot3 + 10), {}, 3, 11},
        {"cut between entries of slot 3", valid.substr(0, slot3), {}, 3, 11},
        {"a whole slot-2 entry gone", valid.substr(0, slot2) + valid.substr(EntryStart(valid, "playerBlock2")), {2}, UINT32_MAX, 13},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        UserDefaults::Values values;
        const UserDefaultsDamage damage = RecoverUserDefaults(c.bytes, values);
        EXPECT_TRUE(damage.damaged);
        EXPECT_EQ(c.lostFrom, damage.lostFrom);
        EXPECT_EQ(c.kept, values.size());
        for (uint32_t group : {0u, 1u, 2u, 3u})
        {
            const bool lost = std::find(c.lost.begin(), c.lost.end(), group) != c.lost.end() || group >= c.lostFrom;
            EXPECT_EQ(lost, damage.Covers(group)) << group;
        }
        // Slot 1 and the global keys are intact in every case.
        EXPECT_EQ(PlayerPrefsValue::Integer(6), values["playerBlock1"]);
        EXPECT_EQ(PlayerPrefsValue::Integer(2), values["saveNum"]);
    }
}

// The player's preference file damaged on disk: the store keeps every entry
// that checks out, takes the groups it lost from the backup of the write
// before, keeps the damaged file under a name of its own, and reports as
// lost only what neither file could give.
TEST_F(UserDefaultsTest, DamagedFileIsKeptAndItsLostSlotsComeFromTheBackup)
{
    const std::string path = PrefsPath();
    const std::string current = EncodeUserDefaults(SlotValues(20));
    const std::string previous = EncodeUserDefaults(SlotValues(10));
    const size_t slot2 = EntryStart(current, "health2");
    std::string flipped = current;
    flipped[slot2 + 20] ^= 0x10;
    // Slot 3 fresh in the backup: written before its game began.
    UserDefaults::Values beforeSlot3 = SlotValues(10);
    beforeSlot3["playerBlock3"] = PlayerPrefsValue::Integer(-1);
    beforeSlot3["currentBiome3"] = PlayerPrefsValue::Text("");
    const std::string freshSlot3 = EncodeUserDefaults(beforeSlot3);
    const struct
    {
        const char* name;
        std::string file;
        std::optional<std::string> backup;
        // Expected playerBlock of slots 1..3; 0 for none, -1 for lost.
        int64_t blocks[3];
    } cases[] = {
        {"bit flip, no backup", flipped, std::nullopt, {21, -1, 23}},
        // What survived of slot 2 (its block, 22) says the backup (12) is
        // another state of it.
        {"bit flip, backup of another state", flipped, previous, {21, -1, 23}},
        {"bit flip, backup of the same state", flipped, EncodeUserDefaults(SlotValues(20)), {21, 22, 23}},
        {"truncated in slot 3, no backup", current.substr(0, EntryStart(current, "health3") + 9), std::nullopt, {21, 22, -1}},
        {"truncated in slot 3, backup", current.substr(0, EntryStart(current, "health3") + 9), previous, {21, 22, 13}},
        {"truncated in slot 3, backup from before its game", current.substr(0, EntryStart(current, "health3") + 9), freshSlot3,
         {21, 22, -1}},
        {"truncated to the header, backup", current.substr(0, 20), previous, {11, 12, 13}},
        {"zeros, backup", std::string(current.size(), '\0'), previous, {11, 12, 13}},
        {"first format damaged, no backup", FirstFormat(SlotValues(20)).substr(0, 100), std::nullopt, {-1, -1, -1}},
        {"truncated, backup damaged too", current.substr(0, EntryStart(current, "health2") + 9),
         previous.substr(0, EntryStart(previous, "health3") + 9), {21, 12, -1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(m_Folder.File("prefs"));
        std::filesystem::create_directories(m_Folder.File("prefs"));
        WriteFileBytes(path, c.file);
        if (c.backup)
            WriteFileBytes(GetBackupPath(path), *c.backup);
        ReportRecorder recorder;
        {
            UserDefaults store(path);
            EXPECT_TRUE(HasMessageContaining(recorder.GetMessages(), path, "corrupted"));
            for (int slot = 1; slot <= 3; ++slot)
            {
                PlayerPrefsValue block;
                const bool found = store.GetValue("playerBlock" + std::to_string(slot), block);
                EXPECT_EQ(c.blocks[slot - 1] == -1, store.IsKeyGroupLost(uint32_t(slot))) << slot;
                if (c.blocks[slot - 1] > 0)
                {
                    EXPECT_EQ(PlayerPrefsValue::Integer(c.blocks[slot - 1]), block) << slot;
                }
                else if (found && !store.IsKeyLost("playerBlock" + std::to_string(slot)))
                {
                    EXPECT_EQ(PlayerPrefsValue::Integer(20 + slot), block) << slot; // an entry that checked out
                }
                else if (found)
                {
                    // Lost, and taken from the backup as it was there.
                    UserDefaults::Values older;
                    RecoverUserDefaults(c.backup.value_or(""), older);
                    EXPECT_EQ(older["playerBlock" + std::to_string(slot)], block) << slot;
                }
            }
            // The damaged file is kept aside, the backup is untouched.
            EXPECT_EQ(c.file, ReadFileBytes(path + ".damaged"));
            EXPECT_FALSE(IsFileCreatedForTest(path));
            // A new game in a lost slot forgets that it was lost.
            store.ForgetLostKeyGroup(3);
            EXPECT_FALSE(store.IsKeyGroupLost(3));
            EXPECT_TRUE(store.Synchronize());
        }
        if (c.backup)
        {
            EXPECT_EQ(*c.backup, ReadFileBytes(GetBackupPath(path)));
        }
        // What was recovered reads back whole.
        ReportRecorder quiet;
        UserDefaults reopened(path);
        EXPECT_TRUE(quiet.GetMessages().empty());
        EXPECT_FALSE(reopened.IsKeyGroupLost(2));
    }
    // A second damaged file does not replace the first one kept.
    WriteFileBytes(path, "garbage");
    UserDefaults again(path);
    EXPECT_EQ("garbage", ReadFileBytes(path + ".damaged-2"));
}

// A group that neither file holds whole keeps every entry that survived of
// it and takes each one it lost from the backup; those stay marked lost
// until they are written again.
TEST_F(UserDefaultsTest, ALostGroupTakesWhatItLostFromTheBackup)
{
    const std::string path = PrefsPath();
    const std::string current = EncodeUserDefaults(SlotValues(20));
    UserDefaults::Values older = SlotValues(10);
    older["slot4Id3"] = PlayerPrefsValue::Integer(9);
    older["days3"] = PlayerPrefsValue::Integer(4);
    // Cut after slot 3's block: its biome, health and block survive; the
    // block says the backup is another state of the slot.
    std::filesystem::create_directories(m_Folder.File("prefs"));
    WriteFileBytes(path, current.substr(0, EntryStart(current, "slot4Id3") + 9));
    WriteFileBytes(GetBackupPath(path), EncodeUserDefaults(older));
    ReportRecorder recorder;
    UserDefaults store(path);
    EXPECT_TRUE(store.IsKeyGroupLost(3));
    EXPECT_TRUE(HasMessageContaining(recorder.GetMessages(), "key groups 3 that the file lost", "taken from the backup"));
    const struct
    {
        const char* key;
        std::optional<int64_t> value;
        bool lost;
    } cases[] = {
        {"playerBlock3", 23, false}, // survived
        {"health3", 10, false},
        {"slot4Id3", 9, true}, // the backup's
        {"days3", 4, true},
        {"lifeEssence3", std::nullopt, true}, // in neither
        {"playerBlock2", 22, false}, // another group
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        PlayerPrefsValue value;
        EXPECT_EQ(c.value.has_value(), store.GetValue(c.key, value));
        if (c.value)
        {
            EXPECT_EQ(PlayerPrefsValue::Integer(*c.value), value);
        }
        EXPECT_EQ(c.lost, store.IsKeyLost(c.key));
    }
    store.SetValue("days3", PlayerPrefsValue::Integer(5));
    EXPECT_FALSE(store.IsKeyLost("days3"));
    EXPECT_TRUE(store.IsKeyLost("slot4Id3"));
    store.ForgetLostKeyGroup(3);
    EXPECT_FALSE(store.IsKeyLost("slot4Id3"));
    EXPECT_FALSE(store.IsKeyLost("lifeEssence3"));
}

// Each write keeps the file it replaces as the backup; a missing file is
// read from its backup.
TEST_F(UserDefaultsTest, EachWriteKeepsThePreviousFileAsTheBackup)
{
    const std::string path = PrefsPath();
    UserDefaults store(path);
    store.SetValue("generation", PlayerPrefsValue::Integer(1));
    ASSERT_TRUE(store.Synchronize());
    EXPECT_FALSE(IsFileCreatedForTest(GetBackupPath(path)));
    const std::string first = ReadFileBytes(path);
    store.SetValue("generation", PlayerPrefsValue::Integer(2));
    ASSERT_TRUE(store.Synchronize());
    EXPECT_EQ(first, ReadFileBytes(GetBackupPath(path)));

    std::filesystem::remove(path);
    ReportRecorder recorder;
    UserDefaults reopened(path);
    PlayerPrefsValue value;
    ASSERT_TRUE(reopened.GetValue("generation", value));
    EXPECT_EQ(PlayerPrefsValue::Integer(1), value);
    EXPECT_TRUE(HasMessageContaining(recorder.GetMessages(), path, "missing"));
    // The backup is a whole write: nothing counts as lost.
    EXPECT_FALSE(reopened.IsKeyGroupLost(0));
    EXPECT_FALSE(reopened.IsKeyGroupLost(3));
}

TEST_F(UserDefaultsTest, UnreadableFileIsReportedAndKept)
{
    const std::string path = PrefsPath();
    std::filesystem::create_directories(path); // a folder where the file belongs
    ReportRecorder recorder;
    UserDefaults store(path);
    EXPECT_EQ(0u, store.GetCount());
    EXPECT_TRUE(HasMessageContaining(recorder.GetMessages(), path, "could not be read"));
    EXPECT_TRUE(store.IsKeyGroupLost(1));
    EXPECT_TRUE(std::filesystem::is_directory(path + ".damaged"));
    store.SetValue("fresh", PlayerPrefsValue::Integer(1));
    EXPECT_TRUE(store.Synchronize());
    EXPECT_TRUE(std::filesystem::is_directory(path + ".damaged"));
}

// A damaged file that cannot be moved aside (every kept name is taken) is
// never written over: the store keeps its values in memory and says why.
TEST_F(UserDefaultsTest, ADamagedFileThatCannotBeMovedIsNeverOverwritten)
{
    const std::string path = PrefsPath();
    std::filesystem::create_directories(m_Folder.File("prefs"));
    WriteFileBytes(path + ".damaged", "kept before");
    for (int n = 2; n <= 100; ++n)
        WriteFileBytes(path + ".damaged-" + std::to_string(n), "kept before");
    WriteFileBytes(path, "garbage");
    ReportRecorder recorder;
    UserDefaults store(path);
    EXPECT_TRUE(HasMessageContaining(recorder.GetMessages(), "moved aside", "not saved"));
    store.SetValue("fresh", PlayerPrefsValue::Integer(1));
    EXPECT_FALSE(store.Synchronize());
    EXPECT_EQ("garbage", ReadFileBytes(path));
    EXPECT_EQ("kept before", ReadFileBytes(path + ".damaged-100"));
}

// A write that died before its rename leaves the temporary file behind; the
// store reads the last complete file and drops the remains.
TEST_F(UserDefaultsTest, LeftoverTemporaryFileIsIgnored)
{
    const std::string path = PrefsPath();
    {
        UserDefaults store(path);
        store.SetValue("kept", PlayerPrefsValue::Integer(1));
        ASSERT_TRUE(store.Synchronize());
    }
    const std::string newer = EncodeUserDefaults(SampleValues());
    WriteFileBytes(GetAtomicWriteTempPath(path), newer.substr(0, newer.size() / 3));

    ReportRecorder recorder;
    UserDefaults store(path);
    PlayerPrefsValue value;
    EXPECT_TRUE(store.GetValue("kept", value));
    EXPECT_EQ(1u, store.GetCount());
    EXPECT_TRUE(recorder.GetMessages().empty());
    EXPECT_FALSE(IsFileCreatedForTest(GetAtomicWriteTempPath(path)));
}

// A write killed after keeping its backup and before its own rename leaves
// the file and its backup as two names of one file. The next write keeps the
// backup and leaves no third name behind.
TEST_F(UserDefaultsTest, ABackupThatIsTheFileItselfLeavesNoTemporaryName)
{
    const std::string path = PrefsPath();
    {
        UserDefaults store(path);
        store.SetValue("generation", PlayerPrefsValue::Integer(1));
        ASSERT_TRUE(store.Synchronize());
    }
    const std::string first = ReadFileBytes(path);
    ASSERT_EQ(0, ::link(path.c_str(), GetBackupPath(path).c_str()));

    UserDefaults store(path);
    store.SetValue("generation", PlayerPrefsValue::Integer(2));
    ASSERT_TRUE(store.Synchronize());
    EXPECT_FALSE(IsFileCreatedForTest(GetAtomicWriteTempPath(GetBackupPath(path))));
    EXPECT_EQ(first, ReadFileBytes(GetBackupPath(path)));
    EXPECT_NE(first, ReadFileBytes(path));
}

// Each write the store attempts is counted with its cause, so that the game
// can tell the player: a full disk (the temporary file on a device that is
// always full), then a write that works again.
TEST_F(UserDefaultsTest, WritesTellTheirOutcome)
{
    const std::string path = PrefsPath();
    UserDefaults store(path);
    EXPECT_EQ(0u, store.GetLastWriteOutcome().writes);
    store.SetValue("old", PlayerPrefsValue::Integer(1));
    ASSERT_TRUE(store.Synchronize());
    EXPECT_EQ(1u, store.GetLastWriteOutcome().writes);
    EXPECT_EQ(0, store.GetLastWriteOutcome().error);
    // Nothing changed: no write.
    ASSERT_TRUE(store.Synchronize());
    EXPECT_EQ(1u, store.GetLastWriteOutcome().writes);

    ASSERT_EQ(0, ::symlink("/dev/full", GetAtomicWriteTempPath(path).c_str()));
    store.SetValue("new", PlayerPrefsValue::Integer(2));
    {
        ReportRecorder recorder;
        EXPECT_FALSE(store.Synchronize());
    }
    EXPECT_EQ(2u, store.GetLastWriteOutcome().writes);
    EXPECT_EQ(ENOSPC, store.GetLastWriteOutcome().error);
    EXPECT_EQ(1u, UserDefaults(path).GetCount());

    ASSERT_TRUE(store.Synchronize());
    EXPECT_EQ(3u, store.GetLastWriteOutcome().writes);
    EXPECT_EQ(0, store.GetLastWriteOutcome().error);
}

// The temporary file cannot be created: the write fails and reports, the file
// on disk keeps its old contents, and the values wait for the next write.
TEST_F(UserDefaultsTest, FailedWriteKeepsTheOldFile)
{
    const std::string path = PrefsPath();
    UserDefaults store(path);
    store.SetValue("old", PlayerPrefsValue::Integer(1));
    ASSERT_TRUE(store.Synchronize());
    const std::string before = ReadFileBytes(path);

    std::filesystem::create_directories(GetAtomicWriteTempPath(path));
    store.SetValue("new", PlayerPrefsValue::Integer(2));
    {
        ReportRecorder recorder;
        EXPECT_FALSE(store.Synchronize());
        EXPECT_TRUE(HasMessageContaining(recorder.GetMessages(), GetAtomicWriteTempPath(path), "could not be saved"));
    }
    EXPECT_EQ(before, ReadFileBytes(path));

    std::filesystem::remove(GetAtomicWriteTempPath(path));
    EXPECT_TRUE(store.Synchronize());
    EXPECT_EQ(2u, UserDefaults(path).GetCount());
}

// The file-size limit stops the write halfway through the temporary file, as
// a full disk would. Run in a child process, which alone carries the limit.
TEST_F(UserDefaultsTest, WriteFailingHalfwayKeepsTheOldFile)
{
    const std::string path = PrefsPath();
    {
        UserDefaults store(path);
        store.SetValue("old", PlayerPrefsValue::Integer(1));
        ASSERT_TRUE(store.Synchronize());
    }
    const std::string before = ReadFileBytes(path);

    auto writeBeyondTheLimit = [&]()
    {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ReportRecorder recorder;
        UserDefaults store(path);
        store.SetValue("payload", PlayerPrefsValue::Text(std::string(64 * 1024, 'x')));
        const bool written = store.Synchronize();
        const bool tempLeft = ::access(GetAtomicWriteTempPath(path).c_str(), F_OK) == 0;
        const bool stoppedWriting =
            recorder.GetMessages().size() == 1 && recorder.GetMessages()[0].find("Could not write") != std::string::npos;
        std::_Exit(!written && !tempLeft && stoppedWriting ? 0 : 1);
    };
    EXPECT_EXIT(writeBeyondTheLimit(), testing::ExitedWithCode(0), "");
    EXPECT_EQ(before, ReadFileBytes(path));
    EXPECT_FALSE(IsFileCreatedForTest(GetAtomicWriteTempPath(path)));
}

// A process killed at an arbitrary point while it keeps rewriting its
// preferences leaves a file that reads back whole: one of its writes, never a
// mix of two.
TEST_F(UserDefaultsTest, KilledWriterLeavesACompleteFile)
{
    const std::string path = PrefsPath();
    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE(round);
        int ready[2];
        ASSERT_EQ(0, ::pipe(ready));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            ::close(ready[0]);
            UserDefaults store(path);
            for (int generation = 1;; ++generation)
            {
                store.SetValue("generation", PlayerPrefsValue::Integer(generation));
                store.SetValue("payload", PlayerPrefsValue::Text(std::string(1000 + (generation % 50) * 997, 'a' + generation % 26)));
                store.Synchronize();
                if (generation == 3)
                {
                    const char byte = 1;
                    if (::write(ready[1], &byte, 1) != 1)
                        std::_Exit(1);
                }
            }
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(1, ::read(ready[0], &byte, 1));
        ::close(ready[0]);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        ReportRecorder recorder;
        UserDefaults store(path);
        EXPECT_TRUE(recorder.GetMessages().empty());
        PlayerPrefsValue generation;
        PlayerPrefsValue payload;
        ASSERT_TRUE(store.GetValue("generation", generation));
        ASSERT_TRUE(store.GetValue("payload", payload));
        const int64_t g = generation.integer;
        EXPECT_GE(g, 3);
        EXPECT_EQ(std::string(1000 + (g % 50) * 997, static_cast<char>('a' + g % 26)), payload.text);
    }
}
} // namespace
