// A flame on an enemy: four burns a second apart, then it goes.
#include "game/GameScripts.h"
#include "game/player/PowerEffectScriptSupport.h"

namespace PowerEffectScripts
{
struct burnEnemy : VelkoEngine::TrellisBehaviour
{
    float counter = 0.0f;
    int32_t burnTimes = 0;

    void Update()
    {
        PowerEffects::BurnTimer timer{counter, burnTimes};
        bool done = false;
        if (timer.Step(Time::deltaTime(), done))
        {
            SendUpwards(this, "hitWithFire");
            SendUpwards(this, "gotHit", Boxed<int32_t>(1));
        }
        counter = timer.counter;
        burnTimes = timer.burnTimes;
        if (done)
            VelkoEngine::Object::Destroy(gameObject());
    }
};

const GameScript<burnEnemy> s_BurnEnemy("burnEnemy", [](auto&) {});
} // namespace PowerEffectScripts
