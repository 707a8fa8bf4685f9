// A friendly animal's enemy alarm.
#include <cstdio>
#include <memory>

#include "game/GameScripts.h"
#include "game/enemies/EnemyRules.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/world/HostCalls.h"
#include "game/world/SlotKeys.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Audio/Audio.h"

namespace findEnemyFile {
using namespace EnemyScripts;
using VelkoEngine::Collider;

struct findEnemy : VelkoEngine::TrellisBehaviour
{
    void OnTriggerEnter(Collider* other)
    {
        if (Exists(other) && TagOf(other) == "Enemy")
            SendUpwards(this, "attackEnemy", other->get_gameObject());
    }
};

const GameScript<findEnemy> s_FindEnemy("findEnemy");
} // namespace findEnemyFile
