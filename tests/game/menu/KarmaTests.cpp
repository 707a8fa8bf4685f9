/*
 * Checks the word shown for a karma balance, the additions to light and dark karma with their
 * achievements, and the geometry of the two bars. KarmaState reads the slot's values from a
 * preference store in memory at Load and writes back on each addition, so the tests fill the store
 * first and look at both sides afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menu/Karma.h"
#include "tests/game/world/WorldTestSupport.h"

TEST(KarmaTest, StatusWordByBalance)
{
    struct Case
    {
        float balance;
        const char* word; // null: no word, the shown one stays
    };
    // The limits between two words belong to neither: 12.5 gives no word, just below it is Kind
    // and 12.6 is Benevolent. Zero alone is Neutral, and from 100 on either side there is no word.
    const Case cases[] = {
        {0.0f, "Neutral"},    {0.5f, "Kind"},        {12.5f, nullptr},      {12.6f, "Benevolent"}, {25.0f, nullptr},
        {25.5f, "Merciful"},  {49.9f, "Healer"},     {50.1f, "Spiritual"},  {70.0f, "Angelic"},    {80.0f, "Divine"},
        {99.9f, "Godly"},     {100.0f, nullptr},     {100.5f, nullptr},     {-0.1f, "Deviant"},    {-12.5f, nullptr},
        {-20.0f, "Immoral"},  {-30.0f, "Sinful"},    {-40.0f, "Corrupt"},   {-55.0f, "Malicious"}, {-70.0f, "Merciless"},
        {-80.0f, "Ruthless"}, {-99.0f, "Evil"},      {-100.0f, nullptr},    {-87.5f, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "balance " << c.balance);
        const char* word = KarmaStatusWord(c.balance);
        if (c.word == nullptr)
            EXPECT_EQ(nullptr, word);
        else
            EXPECT_STREQ(c.word, word);
    }
}

TEST(KarmaTest, AdditionsKeepTheSumAtMostAHundredAndGrantOnce)
{
    struct Case
    {
        float light, dark;
        bool addLight;
        float amount;
        float expectLight, expectDark;
        const char* granted; // null: none
    };
    // What goes over a hundred is taken from the other side: 10 light on 40 and 60 gives 50 and
    // 50. One side also stops at 100, so 95 plus 10 is not 105. Saved values may already exceed
    // the sum: 30 and 80 plus 30 dark end at 0 and 100.
    const Case cases[] = {
        {40, 60, true, 10, 50, 50, nullptr},
        {95, 0, true, 10, 100, 0, "blessedSoul"},
        {20, 0, true, 5, 25, 0, nullptr},
        {10, 85, false, 10, 5, 95, nullptr},
        {30, 80, false, 30, 0, 100, "serialKiller"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "light " << c.light << " dark " << c.dark << " amount " << c.amount);
        MemoryPreferences preferences;
        // The slot number is the suffix of the karma keys, so it has to be there before Load.
        preferences.ints["saveNum"] = 2;
        preferences.floats["lightKarma2"] = c.light;
        preferences.floats["darkKarma2"] = c.dark;
        std::vector<std::string> granted;
        KarmaState karma(preferences, [&](const char* name) { granted.push_back(name); });
        karma.Load();
        c.addLight ? karma.AddLight(c.amount) : karma.AddDark(c.amount);
        EXPECT_FLOAT_EQ(c.expectLight, karma.GetLight());
        EXPECT_FLOAT_EQ(c.expectDark, karma.GetDark());
        // The store holds the new values without a separate save call.
        EXPECT_FLOAT_EQ(c.expectLight, preferences.floats["lightKarma2"]);
        EXPECT_FLOAT_EQ(c.expectDark, preferences.floats["darkKarma2"]);
        if (c.granted == nullptr)
            EXPECT_TRUE(granted.empty());
        else
        {
            ASSERT_EQ(1u, granted.size());
            EXPECT_EQ(c.granted, granted[0]);
            // The achievement's key has no slot suffix, so all slots share it.
            EXPECT_EQ(1, preferences.ints[c.granted]);
        }
    }
}

TEST(KarmaTest, AnAchievementEarnedInAnotherSlotIsNotOfferedAgain)
{
    MemoryPreferences preferences;
    preferences.ints["saveNum"] = 2;
    preferences.ints["serialKiller"] = 1;
    int messages = 0;
    KarmaState karma(preferences, [&](const char*) { ++messages; });
    karma.Load();
    // 150 is cut to 100, which would grant "serialKiller" if the key were not set already.
    karma.AddDark(150.0f);
    EXPECT_FLOAT_EQ(100.0f, karma.GetDark());
    EXPECT_EQ(0, messages);
}

TEST(KarmaTest, BarsGrowOutwardFromTheGap)
{
    const KarmaBars empty = ComputeKarmaBars(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(0.0f, empty.darkScaleX);
    EXPECT_FLOAT_EQ(-0.015f, empty.darkPositionX);
    EXPECT_FLOAT_EQ(0.0f, empty.lightScaleX);
    EXPECT_FLOAT_EQ(0.012f, empty.lightPositionX);
    // The position is the bar's centre: at full width 0.1325 it lies at -0.015 - 0.06625 =
    // -0.08125, which keeps the right end at -0.015.
    const KarmaBars full = ComputeKarmaBars(100.0f, 0.0f);
    EXPECT_FLOAT_EQ(0.1325f, full.darkScaleX);
    // The dark bar's right end stays at the gap.
    EXPECT_FLOAT_EQ(-0.015f, full.darkPositionX + 0.5f * full.darkScaleX);
    // The mirror case: the light bar's left end stays at 0.012 while its centre moves right.
    const KarmaBars light = ComputeKarmaBars(0.0f, 40.0f);
    EXPECT_FLOAT_EQ(0.012f, light.lightPositionX - 0.5f * light.lightScaleX);
}
