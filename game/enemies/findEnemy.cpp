// A friendly animal's enemy alarm.
#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"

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
