// The hail storm over the deer: one enemy below it hit each second for ten
// seconds, then it ends in two.
#include "game/GameScripts.h"
#include "game/player/PowerEffectScriptSupport.h"

namespace PowerEffectScripts
{
// Update and OnTriggerStay each build a HailTimer from the same fields and copy the changes back,
// so the hits and the storm's age stay in step. Update also moves the hit effect about, and starts
// setForDestroy when the timer reports the end.
struct hailStorm : VelkoEngine::TrellisBehaviour
{
    GameObject* hailHit = nullptr;
    float counter = 0.0f;
    float damageCounter = 0.0f;
    bool canHail = true;
    float hitCounter = 0.0f;

    void Start() {}

    void Update()
    {
        PowerEffects::HailTimer timer{counter, damageCounter, hitCounter, canHail};
        bool startEnd = false;
        bool moveHit = false;
        timer.Step(Time::deltaTime(), startEnd, moveHit);
        counter = timer.counter;
        damageCounter = timer.damageCounter;
        hitCounter = timer.hitCounter;
        if (startEnd)
            StartCoroutine(setForDestroy());
        if (moveHit && Exists(hailHit))
        {
            // Only the sideways place changes, up to 9 units either way; the damage doesn't depend
            // on it.
            Vector3 at = hailHit->transform()->localPosition();
            at.x = VelkoEngine::Random::Range(-9.0f, 9.0f);
            hailHit->transform()->set_localPosition(at);
        }
    }

    void OnTriggerStay(VelkoEngine::Collider* other)
    {
        if (TagOf(other) != "Enemy")
            return;
        PowerEffects::HailTimer timer{counter, damageCounter, hitCounter, canHail};
        if (timer.TryHit())
            Broadcast(ObjectOf(other), "gotHit", Boxed<int32_t>(1));
        // Copied back at once because this method runs separately for each collider in the
        // trigger: the next enemy in the same physics step must see the hit just spent.
        damageCounter = timer.damageCounter;
    }

    ScriptEnumerator* setForDestroy()
    {
        // No more hits from here on; the two seconds let the particles already falling finish
        // before the object goes.
        canHail = false;
        EnableCollider(this, false);
        PlayOrStopParticles(gameObject(), false);
        co_yield WaitForSeconds::New(2.0f);
        VelkoEngine::Object::Destroy(gameObject());
    }
};

const GameScript<hailStorm> s_HailStorm("hailStorm",
                                        [](auto& c)
                                        {
                                            c.Field("hailHit", &hailStorm::hailHit);
                                            c.template Method<&hailStorm::setForDestroy>("setForDestroy");
                                        });
} // namespace PowerEffectScripts
