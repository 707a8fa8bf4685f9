/*
 * Converts vectors between the engine and the brains, and builds each sight from a target object,
 * leaving position and tag at their defaults when the target does not exist.
 */
#include "game/enemies/FlyingScriptBody.h"

namespace FlyingEnemyScripts
{
EnemyVector ToEnemy(const Vector3& v)
{
    return EnemyVector{v.x, v.y, v.z};
}

Vector3 FromEnemy(const EnemyVector& v)
{
    return Vector3(v.x, v.y, v.z);
}

FlyingSight SightOf(GameObject* target)
{
    FlyingSight sight;
    sight.hasTarget = Exists(target);
    if (sight.hasTarget)
    {
        sight.targetPosition = ToEnemy(target->transform()->position());
        sight.targetTag = TagOf(target);
    }
    return sight;
}
} // namespace FlyingEnemyScripts
