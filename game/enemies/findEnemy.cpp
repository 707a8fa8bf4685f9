// A friendly animal's enemy alarm: an enemy entering it is sent up to the
// animal to attack.
#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"

namespace findEnemyFile {
using namespace EnemyScripts;

struct findEnemy : VelkoEngine::TrellisBehaviour
{
    void OnTriggerEnter(Collider* other)
    {
        if (Exists(other) && TagOf(other) == "Enemy")
            SendUpwards(this, "attackEnemy", other->gameObject());
    }
};

const GameScript<findEnemy> s_FindEnemy("findEnemy");
} // namespace findEnemyFile
