#pragma once

#include <cstdint>
#include <string>

class SlotPreferences;

// Where achievements and scores go: the platform's game service, which on
// this platform only logs them.
class AchievementReporter
{
public:
    virtual ~AchievementReporter() = default;
    virtual void Init() = 0;
    virtual void SubmitAchievement(float percent, const std::string& id) = 0;
    virtual void ReportScore(int64_t score, const std::string& leaderboard) = 0;
};

// The game's achievements: each name is both the service's id and the
// global key marking it earned. Three are counted here (days without a
// kill, reincarnations, the bosses) and the completion one is awarded when
// all the others are earned.
class Achievements
{
public:
    static constexpr int kCount = 30;
    // In order; the last is the completion achievement.
    static const char* const kNames[kCount];

    Achievements(SlotPreferences& preferences, AchievementReporter& reporter) : m_Preferences(preferences), m_Reporter(reporter) {}

    void Completed(const std::string& name);
    void CheckCompletion();
    void UpdateDistance(float distance);
    void CheckBosses();
    void CheckDays();
    void ResetDays();
    void CheckReincarnation(int32_t type);

private:
    // Reports `name` once: the flag is set after the report.
    void Award(const char* name);

    SlotPreferences& m_Preferences;
    AchievementReporter& m_Reporter;
};
