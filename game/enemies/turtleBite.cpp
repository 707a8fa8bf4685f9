// The tortoise's bite: whatever enters it is bitten, at most once in 0.5 s.
#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"

namespace turtleBiteFile {
using namespace EnemyScripts;

// A trigger entry drives everything: the bite is dealt at once, then canAttack waits out the
// pause. Nothing runs per frame, and the collider's enabled state is the only record of whether a
// bite is allowed.
struct turtleBite : VelkoEngine::TrellisBehaviour
{
    int32_t attackPower = 1;
    GameObject* bloodAnimation = nullptr;
    VelkoEngine::AudioClip* attackSound = nullptr;
    GameObject* target = nullptr;

    void Awake() {}

    void OnTriggerEnter(Collider* other)
    {
        if (!Exists(other))
            return;
        // The tag decides only the sound and the blood; the two messages below go to whatever
        // entered.
        const bool enemy = TagOf(other) == "Enemy";
        if (enemy)
            PlayOnce(this, attackSound);
        // Switched off before the messages go out, so no second entry can bite until canAttack
        // switches it on again.
        SetColliderEnabled(gameObject(), false);
        GameObject* bitten = other->gameObject();
        Broadcast(bitten, "enemyHit", Boxed<int32_t>(attackPower));
        Broadcast(bitten, "turtleBite");
        if (enemy)
        {
            Transform* tortoise = transform()->parent();
            const Vector3 from = Exists(tortoise) ? tortoise->position() : transform()->position();
            const Vector3 to = other->transform()->position();
            // Blood appears halfway between biter and bitten: x 2 and x 6 give x 4. Without a
            // parent, the bite's own position stands in for the tortoise's.
            InstantiateAt(bloodAnimation, Vector3((from.x + to.x) * 0.5f, (from.y + to.y) * 0.5f, (from.z + to.z) * 0.5f));
        }
        StartCoroutine(canAttack());
    }

    ScriptEnumerator* canAttack()
    {
        co_yield VelkoEngine::WaitForSeconds::New(0.5f);
        SetColliderEnabled(gameObject(), true);
    }
};

const GameScript<turtleBite> s_TurtleBite("turtleBite", [](auto& c) {
    c.Field("attackPower", &turtleBite::attackPower);
    c.Field("bloodAnimation", &turtleBite::bloodAnimation);
    c.Field("attackSound", &turtleBite::attackSound);
    c.template Method<&turtleBite::canAttack>("canAttack");
});
} // namespace turtleBiteFile
