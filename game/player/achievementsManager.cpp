// The achievements in the scene: the object "achievementManager", kept across
// scene loads, hears "completedAchievement" and the counters' messages, and
// reports to the game service through its facade.
#include <cmath>

#include "game/GameScripts.h"
#include "game/player/Achievements.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "kits/platform-services/GameCenterManager.h"

namespace
{
using namespace WorldScripts;

// Passes each report on to the static GameCenterManager calls and holds no state, so one shared
// instance is enough.
struct GameCenterReporter final : AchievementReporter
{
    void Init() override { GameCenterManager::Init(); }
    void SubmitAchievement(float percent, const std::string& id) override { GameCenterManager::SubmitAchievement(percent, id); }
    void ReportScore(int64_t score, const std::string& leaderboard) override { GameCenterManager::ReportScore(score, leaderboard); }
};

GameCenterReporter s_Reporter;
// Outlives any single scene object: set by the copy that stays, and cleared when that same copy is
// destroyed.
bool s_Kept = false;

// Built anew for each message over the script preferences and the shared reporter, so the
// component itself holds no progress between messages.
Achievements Manager()
{
    return Achievements(GetScriptPreferences(), s_Reporter);
}

struct achievementsManager : VelkoEngine::TrellisBehaviour
{
    bool isInit = false;
    bool kept = false;

    // A surplus copy destroyed in Awake has kept false and leaves s_Kept set. Without this test
    // its end would clear the flag, and the next scene load would let a second manager in.
    void OnDestroy()
    {
        if (kept)
            s_Kept = false;
    }

    void Awake()
    {
        // One manager for the whole run: a scene loaded again brings a copy.
        if (s_Kept)
        {
            Object::Destroy(gameObject());
            return;
        }
        s_Kept = kept = true;
        VelkoEngine::Object::DontDestroyOnLoad(gameObject());
        // A surplus copy has returned by now, so it does not start the reporter again.
        if (!isInit)
        {
            s_Reporter.Init();
            isInit = true;
        }
    }

    void completedAchievement(Trellis::ScriptString* achType)
    {
        Print("COMPLETED ACHIEVEMENT WAS CALLED");
        Manager().Completed(ToText(achType));
    }
    void checkCompletion() { Manager().CheckCompletion(); }
    void updateDistanceLeaderboard(float dist)
    {
        // Rounding down is for the printed line: 12.9 prints 12, while UpdateDistance gets the
        // full 12.9.
        Print("FINAL DISTANCE WAS RECEIVED: " + std::to_string(int32_t(std::floor(dist))));
        Manager().UpdateDistance(dist);
    }
    void checkBossesAchieve() { Manager().CheckBosses(); }
    void checkDaysAchieve() { Manager().CheckDays(); }
    void resetDaysCounter() { Manager().ResetDays(); }
    void checkReincarnationAchieve(int32_t type) { Manager().CheckReincarnation(type); }
};

// The strings are the names that messages arrive under. animalPlayerControls sends
// "checkReincarnationAchieve" by its text, so a renamed method must keep its registered name, or
// the sender must change with it.
const GameScript<achievementsManager>
    s_AchievementsManager("achievementsManager",
                          [](auto& c)
                          {
                              c.Field("isInit", &achievementsManager::isInit);
                              c.template Method<&achievementsManager::completedAchievement>("completedAchievement");
                              c.template Method<&achievementsManager::checkCompletion>("checkCompletion");
                              c.template Method<&achievementsManager::updateDistanceLeaderboard>("updateDistanceLeaderboard");
                              c.template Method<&achievementsManager::checkBossesAchieve>("checkBossesAchieve");
                              c.template Method<&achievementsManager::checkDaysAchieve>("checkDaysAchieve");
                              c.template Method<&achievementsManager::resetDaysCounter>("resetDaysCounter");
                              c.template Method<&achievementsManager::checkReincarnationAchieve>("checkReincarnationAchieve");
                          });
} // namespace
