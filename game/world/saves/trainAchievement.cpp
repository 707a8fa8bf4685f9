// The train ride's achievement: earned once, by the deer entering the
// trigger from above.
#include "game/GameScripts.h"
#include "game/world/saves/AchievementCounters.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Physics/Physics.h"

namespace trainAchievementFile
{
using namespace WorldScripts;

// The stored "trainRider" value carries the result between sessions; within a scene the script's
// enabled state does, and both are set by the first ride that counts.
struct trainAchievement : VelkoEngine::TrellisBehaviour
{
    int32_t achieved = 0;

    void Start()
    {
        achieved = PlayerPrefs::GetInt(Text("trainRider"));
        if (achieved == 1)
            set_enabled(false);
    }

    void OnTriggerEnter(Ref<VelkoEngine::Collider> other)
    {
        // The enabled() test turns away entries after the ride was earned, here or in an earlier
        // session.
        if (!enabled() || !other || !TagIsDeer(ObjectTag(other)))
            return;
        // With the trigger at y 3, a deer at 3.5 earns the ride; one at exactly 3 does not.
        if (!TrainRideEarned(other->transform()->position().y, transform()->position().y))
            return;
        if (Ref<GameObject> manager = Find("achievementManager"))
            manager->SendMessage(Text("completedAchievement"), Text("trainRider"), VelkoEngine::SendMessageOptions::RequireReceiver);
        // Stored whether or not a manager was found to tell.
        PlayerPrefs::SetInt(Text("trainRider"), 1);
        set_enabled(false);
    }
};

const GameScript<trainAchievement> s_TrainAchievement("trainAchievement", [](auto& c) { c.Field("achieved", &trainAchievement::achieved); });
} // namespace trainAchievementFile
