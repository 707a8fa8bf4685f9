#pragma once

#include <cstdint>

// The native entry points of the game service, as the platform-services
// scripts call them: texts are UTF-8 and live for the call only. Each answers
// later through the plug-in message queue, addressed to "GameCenterManager"
// (the local kit answers within the call, so the answers wait for the next
// delivery). Main thread only.
extern "C"
{
    void _initGameCenter();
    void _submitAchievement(float percent, const char* achievementId, bool isCompleteNotification);
    void _resetAchievements();
    void _showAchievements();
    void _showLeaderboard(const char* leaderboardId, int32_t timeSpan);
    void _showLeaderboards();
    void _reportScore(const char* score, const char* leaderboardId);
    void _getLeaderboardScore(const char* leaderboardId, int32_t timeSpan, int32_t collection);
    void _loadLeaderboardScore(const char* leaderboardId, int32_t timeSpan, int32_t collection, int32_t from, int32_t to);
    void _PAV_RetrieveFriends();
    void _PAV_loadGKPlayerData(const char* playerId);
    void _PAV_loadGKPlayerPhoto(const char* playerId, int32_t size);
    void _PAV_getSignature();
    void _PAV_loadLeaderboardSetInfo();
    void _PAV_loadLeaderboardsForSet(const char* setId);
    void _PAV_issueLeaderboardChallenge(const char* leaderboardId, const char* message, const char* playerIds);
    void _PAV_issueLeaderboardChallengeWithFriendsPicker(const char* leaderboardId, const char* message);
    void _PAV_issueAchievementChallenge(const char* achievementId, const char* message, const char* playerIds);
    void _PAV_issueAchievementChallengeWithFriendsPicker(const char* achievementId, const char* message);
}
