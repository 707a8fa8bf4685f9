#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Platform/Shell/AtomicFile.h"
#include "Platform/Shell/UserDefaults.h"
#include "Runtime/Core/Utilities/Checksum.h"
#include "Runtime/Core/Utilities/PlayerPrefs.h"
#include "Runtime/Core/Utilities/PreferenceBool.h"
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

TEST(UserDefaultsFileTest, EncodedValuesDecodeToTheSame)
{
    const UserDefaults::Values values = SampleValues();
    UserDefaults::Values decoded;
    std::string reason;
    ASSERT_TRUE(DecodeUserDefaults(EncodeUserDefaults(values), decoded, reason)) << reason;
    EXPECT_EQ(values, decoded);
    ASSERT_TRUE(DecodeUserDefaults(EncodeUserDefaults({}), decoded, reason)) << reason;
    EXPECT_TRUE(decoded.empty());
    // Hand-built files the decoder must accept.
    ASSERT_TRUE(DecodeUserDefaults(WithChecksum(Header(1, 1) + TextEntry("k", "v")), decoded, reason)) << reason;
    EXPECT_EQ(PlayerPrefsValue::Text("v"), decoded["k"]);
}

TEST(UserDefaultsFileTest, DamagedFilesAreRefused)
{
    const std::string valid = EncodeUserDefaults(SampleValues());
    std::string flipped = valid;
    flipped[valid.size() / 2] ^= 0x20;
    std::string random;
    for (int i = 0; i < 200; ++i)
        random.push_back(static_cast<char>((i * 73 + 11) & 0xFF));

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
        {"truncated", valid.substr(0, valid.size() - 7), "checksum"},
        {"checksum cut off", valid.substr(0, valid.size() - 4), "checksum"},
        {"one byte changed", flipped, "checksum"},
        {"trailing garbage", valid + "xyz", "checksum"},
        {"newer version", WithChecksum(Header(2, 0)), "version 2"},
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

// Every prefix of a valid file, with and without a checksum fitted to it:
// each is refused without reading outside the data.
TEST(UserDefaultsFileTest, EveryTruncationIsRefused)
{
    const std::string valid = EncodeUserDefaults(SampleValues());
    for (size_t length = 0; length < valid.size(); ++length)
    {
        SCOPED_TRACE(length);
        const std::string prefix = valid.substr(0, length);
        UserDefaults::Values values;
        std::string reason;
        EXPECT_FALSE(DecodeUserDefaults(prefix, values, reason));
        // The body without its checksum is the one prefix that is whole again.
        if (length >= 12 && length != valid.size() - 4)
        {
            EXPECT_FALSE(DecodeUserDefaults(WithChecksum(prefix), values, reason));
        }
    }
}

TEST_F(UserDefaultsTest, CorruptFileIsReportedAndTreatedAsEmpty)
{
    const std::string path = PrefsPath();
    std::filesystem::create_directories(m_Folder.File("prefs"));
    const std::string valid = EncodeUserDefaults(SampleValues());
    const std::string damaged[] = {valid.substr(0, valid.size() / 2), std::string(64, '\0'), "garbage"};
    for (const std::string& bytes : damaged)
    {
        WriteFileBytes(path, bytes);
        ReportRecorder recorder;
        UserDefaults store(path);
        EXPECT_EQ(0u, store.GetCount());
        EXPECT_TRUE(HasMessageContaining(recorder.GetMessages(), path, "corrupted"));
        // Left as it is until something new is stored.
        EXPECT_TRUE(store.Synchronize());
        EXPECT_EQ(bytes, ReadFileBytes(path));
        store.SetValue("fresh", PlayerPrefsValue::Integer(1));
        EXPECT_TRUE(store.Synchronize());
        EXPECT_EQ(1u, UserDefaults(path).GetCount());
    }
}

TEST_F(UserDefaultsTest, UnreadableFileIsReportedAndTreatedAsEmpty)
{
    const std::string path = PrefsPath();
    std::filesystem::create_directories(path); // a folder where the file belongs
    ReportRecorder recorder;
    UserDefaults store(path);
    EXPECT_EQ(0u, store.GetCount());
    EXPECT_TRUE(HasMessageContaining(recorder.GetMessages(), path, "could not be read"));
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
