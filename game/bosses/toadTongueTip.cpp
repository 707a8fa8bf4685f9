// The tongue's tip: what it reaches turns the tongue back, and the deer it
// reaches is hurt by one.
#include "game/GameScripts.h"
#include "game/bosses/BossScriptSupport.h"
#include "game/bosses/ToadBrain.h"

namespace toadTongueTipFile {
using namespace BossScriptSupport;

struct toadTongueTip : VelkoEngine::TrellisBehaviour
{
    GameObject* toad = nullptr;
    int32_t attackPower = 1;

    void OnTriggerEnter(Collider* other)
    {
        if (!Exists(other) || !EnteredByDeer(other))
            return;
        Broadcast(other->gameObject(), "OnDamage", Boxed<int32_t>(attackPower));
        Send(toad, "tongueHitTarget");
    }
};

const GameScript<toadTongueTip> s_ToadTongueTip("toadTongueTip",
                                                [](auto& c)
                                                {
                                                    c.Field("toad", &toadTongueTip::toad);
                                                    c.Field("attackPower", &toadTongueTip::attackPower);
                                                });
} // namespace toadTongueTipFile
