/*
 * Drives Achievements against in-memory preferences and a recording reporter, then checks both
 * what was reported and what was stored. Progress and earned flags live in the preferences, so a
 * test can seed them directly and repeated calls can be seen to stay silent. Each test builds its
 * own set of objects, but the sections inside a test share them, which is why the recorded ids are
 * cleared between sections.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/player/Achievements.h"
#include "tests/game/world/WorldTestSupport.h"

namespace
{
// Keeps reports in order of arrival, so comparing whole vectors also catches duplicates and
// extras. Its own expectations fail the running test on a partial percentage or another
// leaderboard.
struct RecordedReports final : AchievementReporter
{
    void Init() override {}
    void SubmitAchievement(float percent, const std::string& id) override
    {
        EXPECT_EQ(percent, 100.0f);
        submitted.push_back(id);
    }
    void ReportScore(int64_t score, const std::string& leaderboard) override
    {
        EXPECT_EQ(leaderboard, "bestDistance");
        scores.push_back(score);
    }
    std::vector<std::string> submitted;
    std::vector<int64_t> scores;
};
} // namespace

TEST(AchievementTest, DistanceIsReportedOnlyWhenBeaten)
{
    MemoryPreferences preferences;
    RecordedReports reports;
    Achievements achievements(preferences, reports);
    preferences.SetInt("bestDistanceAchieved", 1200);
    // The fraction is dropped: 1234.9 counts as 1234, beats 1200 and is stored. Then 1234.5 is
    // also 1234, which equals the best and is not reported.
    achievements.UpdateDistance(1234.9f);
    achievements.UpdateDistance(1234.5f);
    achievements.UpdateDistance(100.0f);
    EXPECT_EQ(reports.scores, (std::vector<int64_t>{1234}));
    EXPECT_EQ(preferences.GetInt("bestDistanceAchieved"), 1234);
}

TEST(AchievementTest, CountedAchievementsAreReportedOnce)
{
    MemoryPreferences preferences;
    RecordedReports reports;
    Achievements achievements(preferences, reports);
    // Bosses: all five flags, once; nothing while "deerBoss" is set.
    for (const char* key : {"turtleDefeated", "cobraDefeated", "wolverineDefeated", "toadDefeated"})
        preferences.SetInt(key, 1);
    achievements.CheckBosses();
    EXPECT_TRUE(reports.submitted.empty()) << "the eagle is still missing";
    preferences.SetInt("eagleEye", 1);
    achievements.CheckBosses();
    achievements.CheckBosses();
    EXPECT_EQ(reports.submitted, (std::vector<std::string>{"deerBoss"}));
    EXPECT_EQ(preferences.GetInt("deerBoss"), 1);

    // Reincarnations: type 0 never counts; 1, 2, 1 make three.
    reports.submitted.clear();
    for (int32_t type : {0, 1, 2})
        achievements.CheckReincarnation(type);
    EXPECT_TRUE(reports.submitted.empty());
    achievements.CheckReincarnation(1);
    EXPECT_EQ(reports.submitted, (std::vector<std::string>{"reincarnationist"}));
    EXPECT_EQ(preferences.GetInt("reincarnationCount"), 3);

    // Days without a kill, per slot; a kill starts the count again.
    reports.submitted.clear();
    // The slot number becomes the key's suffix, so slot 2 counts under "daysWithoutKilling2".
    preferences.SetInt("saveNum", 2);
    // These 14 days are thrown away by the reset; the 15 days after it are enough for the single
    // report.
    for (int day = 0; day < 14; ++day)
        achievements.CheckDays();
    achievements.ResetDays();
    EXPECT_EQ(preferences.GetInt("daysWithoutKilling2"), 0);
    for (int day = 0; day < 15; ++day)
        achievements.CheckDays();
    EXPECT_EQ(reports.submitted, (std::vector<std::string>{"goodyTwoShoes"}));
}

TEST(AchievementTest, CompletionNeedsTheOtherTwentyNine)
{
    MemoryPreferences preferences;
    RecordedReports reports;
    Achievements achievements(preferences, reports);
    // Sets the first 28 flags, leaving the last two names in the list unset.
    for (int i = 0; i < Achievements::kCount - 2; ++i)
        preferences.SetInt(Achievements::kNames[i], 1);
    achievements.Completed(Achievements::kNames[Achievements::kCount - 2]);
    EXPECT_EQ(reports.submitted.size(), 1u) << "28 of 29: no completion yet";
    // The test sets the 29th flag itself, since the Completed call above is expected to leave the
    // sum at 28.
    preferences.SetInt(Achievements::kNames[Achievements::kCount - 2], 1);
    achievements.CheckCompletion();
    EXPECT_EQ(reports.submitted.back(), "completionist");
    EXPECT_EQ(preferences.GetInt("completionist"), 1);
    // Once earned, the sum is not looked at again.
    reports.submitted.clear();
    achievements.CheckCompletion();
    // The stored "completionist" flag holds back a second completion report, but not the report of
    // the achievement passed in.
    achievements.Completed("trainRider");
    EXPECT_EQ(reports.submitted, (std::vector<std::string>{"trainRider"}));
}
