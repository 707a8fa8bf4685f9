#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"

class PAV_Result;
class GK_AchievementProgressResult;
class GK_PlayerScoreLoadedResult;

// The game service by message name: another script on the same game object
// sends "InitGameCneter", "SubmitScore" (an integer) or "SubmitAchievement"
// (the percent and the identifier joined by "|"); the facade's answers go to
// the log and to pop-ups.
struct JSHelper : VelkoEngine::TrellisBehaviour
{
    std::string leaderboardId = "your.leaderboard1.id.here";
    std::string TEST_ACHIEVEMENT_1_ID = "your.achievement.id1.here";
    std::string TEST_ACHIEVEMENT_2_ID = "your.achievement.id2.here";

    void InitGameCneter();
    void SubmitScore(int32_t score);
    // A first field that is no number raises the format error, a text
    // without "|" the index error; nothing is then submitted.
    void SubmitAchievement(Trellis::ScriptString* data);

    static void HandleOnAchievementsLoaded(const PAV_Result& result);
    static void HandleOnAchievementsProgress(const GK_AchievementProgressResult& result);
    static void HandleOnAchievementsReset(const PAV_Result& result);
    static void HandleOnPlayerScoreLoaded(const GK_PlayerScoreLoadedResult& result);
    static void HandleOnAuthFinished(const PAV_Result& result);
};
