/*
 * Runs the PlayerPrefs functions against an installed store that lives in a map, so a test can
 * plant values with any type code and inspect exactly what the setters wrote. The getters pass
 * through the store's GetValue and then decide by type code whether the value counts as their
 * kind, giving the caller's default if not. The installed store is process-wide state, so the
 * fixture installs its own before each test and removes it afterwards.
 */
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "Core/Utilities/PlayerPrefs.h"
#include "Core/Utilities/PlayerPrefsBackend.h"

namespace
{
// A store that keeps any type code, as a platform store may report codes the
// engine itself never writes.
class RecordingBackend final : public PlayerPrefsBackend
{
public:
    // For a missing key it returns false and leaves value untouched.
    bool GetValue(const std::string& key, PlayerPrefsValue& value) override
    {
        auto it = values.find(key);
        if (it == values.end())
            return false;
        value = it->second;
        return true;
    }
    // Files the value under the key exactly as received, so the map shows the result of the key
    // mapping.
    bool SetValue(const std::string& key, const PlayerPrefsValue& value) override
    {
        values[key] = value;
        return true;
    }
    void RemoveValue(const std::string& key) override { values.erase(key); }
    bool Synchronize() override
    {
        ++synchronizeCount;
        return true;
    }

    std::map<std::string, PlayerPrefsValue> values;
    int synchronizeCount = 0;
};

class PlayerPrefsBackendTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(SetPlayerPrefsBackend(&m_Backend)); }
    // The store is a member of the fixture, so it must be uninstalled before the fixture is
    // destroyed, or a dangling pointer would stay installed.
    void TearDown() override { SetPlayerPrefsBackend(nullptr); }

    // Fills the integer and the real field whatever the code says, so the result of a read shows
    // which field the code selected.
    PlayerPrefsValue Number(const char* typeCode, int64_t integer, double real)
    {
        PlayerPrefsValue value;
        value.typeCode = typeCode;
        value.integer = integer;
        value.real = real;
        return value;
    }

    RecordingBackend m_Backend;
};

TEST_F(PlayerPrefsBackendTest, ReadsFollowTheStoredTypeCode)
{
    const struct
    {
        const char* typeCode;
        bool readsAsInt;
        bool readsAsFloat;
    } cases[] = {
        {"c", true, false},
        {"C", true, false},
        {"i", true, false},
        {"I", true, false},
        {"s", true, false},
        {"S", true, false},
        {"l", true, false},
        {"L", true, false},
        {"q", true, false},
        {"Q", true, false},
        // Only the first character of an integer's code counts.
        {"qx", true, false},
        {"f", false, true},
        {"d", false, true},
        // A float's code must be exactly "f" or "d".
        {"ff", false, false},
        {"df", false, false},
        {"B", false, false},
        {"", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typeCode);
        // Both 12 and 2.5 are present. For "f" the integer read must still give its default of -7,
        // not 12 or a converted 2.
        m_Backend.values["key"] = Number(c.typeCode, 12, 2.5);
        EXPECT_EQ(c.readsAsInt ? 12 : -7, PlayerPrefsGetInt("key", -7));
        EXPECT_EQ(c.readsAsFloat ? 2.5f : -7.0f, PlayerPrefsGetFloat("key", -7.0f));
        EXPECT_EQ("default", PlayerPrefsGetString("key", "default"));
        EXPECT_TRUE(PlayerPrefsHasKey("key"));
    }

    m_Backend.values["key"] = PlayerPrefsValue::Text("12");
    EXPECT_EQ(-7, PlayerPrefsGetInt("key", -7));
    EXPECT_EQ(-7.0f, PlayerPrefsGetFloat("key", -7.0f));
    EXPECT_EQ("12", PlayerPrefsGetString("key", "default"));
    // Reading with the wrong kind leaves the value alone.
    EXPECT_EQ(PlayerPrefsValue::Text("12"), m_Backend.values["key"]);
}

TEST_F(PlayerPrefsBackendTest, WideIntegersKeepTheirLowBits)
{
    // 0x100000005 is 2^32 + 5, and a 32-bit read keeps the 5.
    m_Backend.values["key"] = Number("q", 0x100000005LL, 0.0);
    EXPECT_EQ(5, PlayerPrefsGetInt("key", 0));
}

TEST_F(PlayerPrefsBackendTest, SettersStoreTypedValuesUnderTheMappedKey)
{
    EXPECT_TRUE(PlayerPrefsSetInt("a@b@", -1));
    EXPECT_TRUE(PlayerPrefsSetFloat("@f", 0.5f));
    EXPECT_TRUE(PlayerPrefsSetString("s", "text"));
    EXPECT_EQ(PlayerPrefsValue::Integer(-1), m_Backend.values["a_b_"]);
    EXPECT_EQ(PlayerPrefsValue::Float(0.5f), m_Backend.values["_f"]);
    EXPECT_EQ(PlayerPrefsValue::Text("text"), m_Backend.values["s"]);
    // Exactly three entries means that nothing was also stored under an unmapped key such as
    // "a@b@".
    EXPECT_EQ(3u, m_Backend.values.size());

    // Deleting maps its key as well: "a_b@" becomes "a_b_" and hits the entry written as "a@b@".
    PlayerPrefsDeleteKey("a_b@");
    EXPECT_EQ(0u, m_Backend.values.count("a_b_"));

    // Neither the setters nor the delete synchronize the store; that happens on the explicit call
    // below.
    EXPECT_EQ(0, m_Backend.synchronizeCount);
    PlayerPrefsSync();
    EXPECT_EQ(1, m_Backend.synchronizeCount);
}

TEST_F(PlayerPrefsBackendTest, RemovingTheStoreGoesBackToMemory)
{
    EXPECT_EQ(&m_Backend, GetPlayerPrefsBackend());
    PlayerPrefsSetInt("only in the installed store", 1);
    ASSERT_TRUE(SetPlayerPrefsBackend(nullptr));
    EXPECT_EQ(nullptr, GetPlayerPrefsBackend());
    EXPECT_FALSE(PlayerPrefsHasKey("only in the installed store"));
    PlayerPrefsSetInt("only in memory", 1);
    EXPECT_TRUE(PlayerPrefsHasKey("only in memory"));

    ASSERT_TRUE(SetPlayerPrefsBackend(&m_Backend));
    EXPECT_TRUE(PlayerPrefsHasKey("only in the installed store"));
    EXPECT_FALSE(PlayerPrefsHasKey("only in memory"));
    // The memory store has to be active again before the delete, which would otherwise go to the
    // installed store and leave this key behind for later tests.
    SetPlayerPrefsBackend(nullptr);
    PlayerPrefsDeleteKey("only in memory");
}

TEST(PlayerPrefsKeyTest, EveryAtSignBecomesAnUnderscore)
{
    EXPECT_EQ("", PlayerPrefsMakeKey(""));
    EXPECT_EQ("___", PlayerPrefsMakeKey("@@@"));
    EXPECT_EQ("slot_3 Name", PlayerPrefsMakeKey("slot@3 Name"));
    EXPECT_EQ("Key", PlayerPrefsMakeKey("Key"));
}
} // namespace
