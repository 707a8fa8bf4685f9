// Destroys its object, or disables it when enabled, a number of seconds on.
#include "game/GameScripts.h"
#include "game/actors/ActorKitSupport.h"
#include "game/player/DeerScriptSupport.h"
#include "game/world/WorldScriptSupport.h"

namespace DisableAfterSecondsFile {
using namespace ActorKitSupport;

// Arms one delayed call by name, and the Disable flag picks which. Destruction is armed in Start,
// so it is scheduled once, while disabling is armed in OnEnable, so an object that is switched on
// again gets a fresh countdown.
struct DisableAfterSeconds : VelkoEngine::TrellisBehaviour
{
    float Seconds = 2.0f;
    bool Disable = false;

    void Start()
    {
        if (!Disable)
            Invoke(Text("DoDestroy"), Seconds);
    }
    void OnEnable()
    {
        // Arming this in Start would leave a reused object active after its second enabling.
        if (Disable)
            Invoke(Text("DoDisable"), Seconds);
    }
    void DoDisable() { gameObject()->SetActive(false); }
    void DoDestroy() { Object::Destroy(gameObject()); }
};

const GameScript<DisableAfterSeconds> s_DisableAfterSeconds("DisableAfterSeconds", [](auto& c) {
    c.Field("Seconds", &DisableAfterSeconds::Seconds);
    c.Field("Disable", &DisableAfterSeconds::Disable);
    // These names must match the texts passed to Invoke above.
    c.template Method<&DisableAfterSeconds::DoDisable>("DoDisable");
    c.template Method<&DisableAfterSeconds::DoDestroy>("DoDestroy");
});
} // namespace DisableAfterSecondsFile
