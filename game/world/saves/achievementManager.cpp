// The world's achievement counters: the slot's bosses, days and reincarnations,
// checked when the world reports one.
#include "game/GameScripts.h"
#include "game/world/saves/AchievementCounters.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"

namespace achievementManagerFile
{
using namespace WorldScripts;

// Each check passes the world's report to the shared counters and starts the wait coroutine when
// they return true, which they do just once per achievement flag.
struct achievementManager : VelkoEngine::TrellisBehaviour
{
    int32_t saveNum = 0;

    // Built anew for each call from the current saveNum, so no counter object outlives a slot
    // change; before Start has run the slot is whatever the field holds, 0 by default.
    AchievementCounters Counters() { return AchievementCounters(GetScriptPreferences(), saveNum); }

    void Start()
    {
        saveNum = CurrentSlot();
        // The wait also runs once at the start of the scene, without any counter having reached
        // its threshold.
        StartCoroutine(checkCompletedAllAchievements());
    }

    void checkBossesAchieve()
    {
        if (Counters().CheckBosses())
            StartCoroutine(checkCompletedAllAchievements());
    }
    void checkDaysAchieve()
    {
        if (Counters().CheckDays())
            StartCoroutine(checkCompletedAllAchievements());
    }
    // Starts no wait, since a reset cannot earn anything.
    void resetDaysCounter() { Counters().ResetDays(); }
    void checkReincarnationAchieve(int32_t type)
    {
        if (Counters().CheckReincarnation(type))
            StartCoroutine(checkCompletedAllAchievements());
    }
    // Each call makes its own four-second wait, so two achievements close together run two waits
    // side by side.
    ScriptEnumerator* checkCompletedAllAchievements() { co_yield VelkoEngine::WaitForSeconds::New(4.0f); }
};

const GameScript<achievementManager> s_AchievementManager("achievementManager", [](auto& c) {
    c.Field("saveNum", &achievementManager::saveNum);
    c.template Method<&achievementManager::checkBossesAchieve>("checkBossesAchieve");
    c.template Method<&achievementManager::checkDaysAchieve>("checkDaysAchieve");
    c.template Method<&achievementManager::resetDaysCounter>("resetDaysCounter");
    c.template Method<&achievementManager::checkReincarnationAchieve>("checkReincarnationAchieve");
    c.template Method<&achievementManager::checkCompletedAllAchievements>("checkCompletedAllAchievements");
});
} // namespace achievementManagerFile
