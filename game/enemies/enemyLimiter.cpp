// The growth limit of an enemy: in single play it is gone when the deer of the
// slot is grown past it.
#include "game/GameScripts.h"
#include "game/enemies/EnemyRules.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/world/SlotKeys.h"

namespace enemyLimiterFile {
using namespace EnemyScripts;

struct enemyLimiter : VelkoEngine::TrellisBehaviour
{
    int32_t growthLimit = 0;
    int32_t saveNum = 0;

    void Start()
    {
        if (InNetworkGame())
            return;
        saveNum = CurrentSlot();
        if (EnemyTooStrongFor(PlayerPrefs::GetInt(Text(SlotKey("deerType", saveNum))), growthLimit))
            Object::Destroy(gameObject());
    }
};

const GameScript<enemyLimiter> s_EnemyLimiter("enemyLimiter", [](auto& c) { c.Field("growthLimit", &enemyLimiter::growthLimit); });
} // namespace enemyLimiterFile
