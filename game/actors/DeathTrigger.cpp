// The spikes: a player's death once per life, recorded in the slot, and a
// hit for every creature in them.
#include "game/GameScripts.h"
#include "game/actors/ActorKitSupport.h"
#include "game/player/DeerScriptSupport.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Network/Network.h"

namespace DeathTriggerFile {
using namespace ActorKitSupport;

// Sorts the colliders that touch the trigger by tag: player tags lead to a death, creature tags to
// a hit. The death is guarded by a PlayerPrefs flag whose key ends in the slot number read at
// Start, while hits have no such guard and repeat for as long as the creature stays. Both take one
// of two routes, an RPC through the collider's NetworkView in a network game or a local broadcast
// otherwise.
struct DeathTrigger : VelkoEngine::TrellisBehaviour
{
    int32_t saveNum = 0;

    void Start() { saveNum = CurrentSlot(); }
    void OnTriggerEnter(Ref<Collider> other)
    {
        if (!other)
            return;
        const std::string tag = ToText(other->tag());
        if (tag == "Player" || tag == "invisible")
        {
            Print("spike hit is: " + std::to_string(PlayerPrefs::GetInt(Text("killedInSpikes"))));
            const std::string key = "killedInSpikes" + std::to_string(saveNum);
            // Slot 2 uses the key "killedInSpikes2". While it holds 1, further entries cause no
            // death; nothing in this class sets it back to 0.
            if (PlayerPrefs::GetInt(Text(key)) == 0)
            {
                if (InNetworkGame())
                {
                    Ref<VelkoEngine::NetworkView> view = ComponentOf<VelkoEngine::NetworkView>(other->gameObject(), "NetworkView");
                    // The peer that owns the view records and announces the death, so the other
                    // peers' copies of the player do not send it again.
                    if (view && view->isMine())
                    {
                        PlayerPrefs::SetInt(Text(key), 1);
                        CallAll(view, "networkDeath", Boxed<bool>(true));
                    }
                }
                else
                {
                    // Set before the broadcast, so an entry raised while the death is handled
                    // already finds the flag.
                    PlayerPrefs::SetInt(Text(key), 1);
                    BroadcastTo(other, "doDeath");
                }
            }
        }
        HitCreature(other);
    }
    void OnTriggerStay(Collider* other) { HitCreature(other); }
    static void CallAll(VelkoEngine::NetworkView* view, const char* name, Trellis::ScriptObject* argument)
    {
        // RPC takes its arguments as an array of objects, hence the boxed value in an array of
        // one.
        auto* arguments = static_cast<Trellis::ScriptArrayOf<Trellis::ScriptObject*>*>(Trellis::NewArray(Trellis::GetSystemObjectClass(), 1));
        arguments->Data()[0] = argument;
        view->RPC(Text(name), VelkoEngine::RPCMode::All, arguments);
    }
    static void HitCreature(Ref<Collider> other)
    {
        if (!other)
            return;
        const std::string tag = ToText(other->tag());
        if (tag != "Enemy" && tag != "Friendly")
            return;
        if (InNetworkGame())
        {
            // In a network game a creature without a NetworkView takes no hit, as the return below
            // skips the local broadcast.
            if (VelkoEngine::NetworkView* view = ComponentOf<VelkoEngine::NetworkView>(other->gameObject(), "NetworkView"))
                CallAll(view, "networkHit", Boxed<int32_t>(100));
            return;
        }
        BroadcastTo(other, "spikeHit");
    }
};

const GameScript<DeathTrigger> s_DeathTrigger("DeathTrigger");
} // namespace DeathTriggerFile
