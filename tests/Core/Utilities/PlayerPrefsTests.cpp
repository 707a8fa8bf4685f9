/*
 * Tests the preference functions from outside, through whichever store is active, together with
 * the yes-or-no preferences built on their strings. The store outlives a test, so keys are made by
 * the fixture, which puts the test's name in them and deletes them at the end. The cases cover the
 * separation of kinds, round trips, key mapping and use from several threads.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Core/Utilities/PlayerPrefs.h"
#include "Core/Utilities/PreferenceBool.h"

namespace
{
// Every test works on its own keys and removes them afterwards.
class PlayerPrefsTest : public testing::Test
{
protected:
    // The key is recorded before it is used, so TearDown removes it even if the test stops at a
    // failed assertion. Keys that were never set are deleted too, which does no harm.
    std::string Key(const char* name)
    {
        std::string key = std::string("VelkoTest_") + testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name;
        m_Keys.push_back(key);
        return key;
    }
    void TearDown() override
    {
        for (const std::string& key : m_Keys)
            PlayerPrefsDeleteKey(key);
    }

private:
    std::vector<std::string> m_Keys;
};

TEST_F(PlayerPrefsTest, EachGetterReadsOnlyItsOwnKind)
{
    const std::string intKey = Key("int");
    const std::string floatKey = Key("float");
    const std::string stringKey = Key("string");
    const std::string missingKey = Key("missing");
    ASSERT_TRUE(PlayerPrefsSetInt(intKey, 3));
    ASSERT_TRUE(PlayerPrefsSetFloat(floatKey, 2.5f));
    ASSERT_TRUE(PlayerPrefsSetString(stringKey, "7"));

    struct Case
    {
        // Held by reference so that the check in the loop can compare addresses to recognise the
        // missing key.
        const std::string& key;
        int asInt;
        float asFloat;
        const char* asString;
    };
    const Case cases[] = {
        {intKey, 3, -1.0f, "default"},
        {floatKey, -1, 2.5f, "default"},
        {stringKey, -1, -1.0f, "7"},
        {missingKey, -1, -1.0f, "default"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.asInt, PlayerPrefsGetInt(c.key, -1));
        EXPECT_EQ(c.asFloat, PlayerPrefsGetFloat(c.key, -1.0f));
        EXPECT_EQ(c.asString, PlayerPrefsGetString(c.key, "default"));
        EXPECT_EQ(&c.key != &missingKey, PlayerPrefsHasKey(c.key));
    }

    // A refused read leaves the stored value as it was.
    EXPECT_EQ(2.5f, PlayerPrefsGetFloat(floatKey, 0.0f));
    EXPECT_EQ(3, PlayerPrefsGetInt(intKey, 0));
}

TEST_F(PlayerPrefsTest, ValuesRoundTrip)
{
    const std::string key = Key("value");
    PlayerPrefsSetInt(key, -1);
    EXPECT_EQ(-1, PlayerPrefsGetInt(key, 0));
    PlayerPrefsSetInt(key, 2147483647);
    EXPECT_EQ(2147483647, PlayerPrefsGetInt(key, 0));
    // Setting another kind replaces the value and its kind.
    PlayerPrefsSetString(key, "");
    // An empty string is a stored value, not a missing key, so the default is not used. The
    // integer read below gets its default because the kind is now text.
    EXPECT_TRUE(PlayerPrefsHasKey(key));
    EXPECT_EQ("", PlayerPrefsGetString(key, "default"));
    EXPECT_EQ(5, PlayerPrefsGetInt(key, 5));
    PlayerPrefsSetString(key, "h\xC3\xA9llo");
    EXPECT_EQ("h\xC3\xA9llo", PlayerPrefsGetString(key, ""));
}

TEST_F(PlayerPrefsTest, AtSignAndUnderscoreNameOneKey)
{
    const std::string underscore = Key("a_b_c");
    // Cuts the 5 characters of "a_b_c" off the end and puts another spelling of the same key in
    // their place.
    const std::string at = underscore.substr(0, underscore.size() - 5) + "a@b_c";
    const std::string allAt = underscore.substr(0, underscore.size() - 5) + "a@b@c";

    PlayerPrefsSetInt(at, 1);
    EXPECT_EQ(1, PlayerPrefsGetInt(underscore, 0));
    EXPECT_EQ(1, PlayerPrefsGetInt(allAt, 0));
    PlayerPrefsSetInt(underscore, 2);
    EXPECT_EQ(2, PlayerPrefsGetInt(at, 0));
    EXPECT_TRUE(PlayerPrefsHasKey(allAt));

    PlayerPrefsDeleteKey(allAt);
    EXPECT_FALSE(PlayerPrefsHasKey(underscore));
    EXPECT_FALSE(PlayerPrefsHasKey(at));
    PlayerPrefsDeleteKey(at); // deleting a missing key does nothing
    EXPECT_FALSE(PlayerPrefsHasKey(at));
}

TEST_F(PlayerPrefsTest, KeysAreCaseSensitive)
{
    const std::string lower = Key("key");
    const std::string upper = Key("KEY");
    PlayerPrefsSetInt(lower, 1);
    EXPECT_FALSE(PlayerPrefsHasKey(upper));
}

TEST_F(PlayerPrefsTest, ConcurrentUse)
{
    const int kThreads = 4;
    std::vector<std::string> keys;
    for (int i = 0; i < kThreads; ++i)
        keys.push_back(Key(std::to_string(i).c_str()));
    // All keys are made before the threads start, since Key appends to an unguarded vector.
    const std::string shared = Key("shared");

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        // t is captured by value because the loop changes it while earlier threads are running;
        // the shared objects are captured by reference and outlive the joins below.
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < 200; ++i)
                {
                    PlayerPrefsSetInt(keys[t], i);
                    PlayerPrefsSetInt(shared, t);
                    PlayerPrefsGetInt(shared, -1);
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Each of these keys has a single writer, so its last value, 199, must survive the traffic of
    // the others.
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(199, PlayerPrefsGetInt(keys[t], -1));
    // The order of the writers is open, so any thread's number from 0 to 3 may be last; another
    // value would mean a lost or torn write.
    const int last = PlayerPrefsGetInt(shared, -1);
    EXPECT_TRUE(last >= 0 && last < kThreads);
}

TEST_F(PlayerPrefsTest, PreferenceBoolIsExactYesOrNo)
{
    const std::string key = Key("flag");
    struct Case
    {
        const char* stored;
        bool withDefaultFalse;
        bool withDefaultTrue;
    };
    const Case cases[] = {
        {"yes", true, true}, {"no", false, false}, {"YES", false, true},  {"No", false, true},
        {"", false, true},   {"1", false, true},   {"yes ", false, true},
    };
    // Asking with both defaults separates the outcomes: equal answers mean that the text decided,
    // as for "yes" and "no", while "YES" gives back whichever default was passed.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        PlayerPrefsSetString(key, c.stored);
        EXPECT_EQ(c.withDefaultFalse, GetPreferenceBool(key.c_str(), false));
        EXPECT_EQ(c.withDefaultTrue, GetPreferenceBool(key.c_str(), true));
    }

    // A missing key, or one holding a number, gives the default.
    PlayerPrefsDeleteKey(key);
    EXPECT_TRUE(GetPreferenceBool(key.c_str(), true));
    PlayerPrefsSetInt(key, 1);
    EXPECT_FALSE(GetPreferenceBool(key.c_str(), false));

    // Replaces the integer 1 left by the step above, including its kind, with the text "yes".
    SetPreferenceBool(key.c_str(), true);
    EXPECT_EQ("yes", PlayerPrefsGetString(key, ""));
    SetPreferenceBool(key.c_str(), false);
    EXPECT_EQ("no", PlayerPrefsGetString(key, ""));
    EXPECT_FALSE(GetPreferenceBool(key.c_str(), true));
}
} // namespace
