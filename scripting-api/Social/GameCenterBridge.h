#pragma once

#include <cstdint>
#include <string>

#include "Platform/Trellis/TrellisObject.h"

// The engine's side of the social platform's game service, over the local
// services kit (its player, friends, achievements and scores). Answers go to
// the platform's static methods by name: some at once, on the answering
// thread, the others through the callback queue, of which the player loop
// delivers one entry per frame at the end of the frame.
namespace VelkoEngine
{
struct Texture2D;
namespace SocialPlatforms::GameCenter
{
struct GcLeaderboard;
}
} // namespace VelkoEngine

namespace VelkoEngine::GameCenterBridge
{
typedef Trellis::ScriptArrayOf<Trellis::ScriptString*> ScriptStrings;

void Authenticate();
bool Authenticated();
std::string UserName();
std::string UserID();
bool Underage();
Texture2D* UserImage();
void LoadFriends();
void LoadUsers(ScriptStrings* ids);
void LoadAchievementDescriptions();
void LoadAchievements();
void ReportProgress(const std::string& identifier, double progress);
void ReportScore(int64_t score, const std::string& category);
void LoadScores(const std::string& category);
void ShowAchievementsUI();
void ShowLeaderboardUI();
void ShowSpecificLeaderboardUI(const std::string& category, int32_t timeScope);
void ResetAllAchievements();
void ShowDefaultAchievementBanner(bool flag);
void LoadLeaderboardScores(SocialPlatforms::GameCenter::GcLeaderboard* object, const std::string& category, int32_t first, int32_t count,
                           int32_t playerScope, int32_t timeScope);
void LoadLeaderboardScoresWithUsers(SocialPlatforms::GameCenter::GcLeaderboard* object, const std::string& category, int32_t timeScope,
                                    ScriptStrings* ids);
bool LeaderboardLoading(SocialPlatforms::GameCenter::GcLeaderboard* object);
void DisposeLeaderboard(SocialPlatforms::GameCenter::GcLeaderboard* object);

// The queue: the value -1000 is a call without argument.
constexpr int32_t kNoArgument = -1000;
void QueueGameCenterCallback(const char* methodName, int32_t value = kNoArgument);
// Delivers the oldest queued entry, if any (the player loop, once a frame).
void ProcessGameCenterCallbacks();
size_t GetQueuedGameCenterCallbackCount();

// Forgets the state, the cache, the banner flag and the queue (clean-up,
// tests).
void ResetGameCenterBridge();
// Whether the completion banner is asked for achievements made from now on.
bool GetDefaultAchievementBanner();
} // namespace VelkoEngine::GameCenterBridge
