// Stops its object's particles a number of seconds after its start.
#include "game/GameScripts.h"
#include "game/actors/ActorKitSupport.h"
#include "game/player/DeerScriptSupport.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/ParticleSystem/ParticleSystem.h"

namespace DisableEmissionAfterSecondsFile {
using namespace ActorKitSupport;

// Start schedules DoDisable by name, and that call looks up the particle system on the same object
// and stops it. The object itself stays active.
struct DisableEmissionAfterSeconds : VelkoEngine::TrellisBehaviour
{
    float Seconds = 2.0f;

    void Start() { Invoke(Text("DoDisable"), Seconds); }
    void DoDisable()
    {
        // Looked up when the delay ends, so a particle system added meanwhile is found, and an
        // object without one is left alone.
        if (auto* particles = ComponentOf<VelkoEngine::ParticleSystem>(gameObject(), "ParticleSystem"))
            particles->Stop();
    }
};

const GameScript<DisableEmissionAfterSeconds> s_DisableEmissionAfterSeconds("DisableEmissionAfterSeconds", [](auto& c) {
    c.Field("Seconds", &DisableEmissionAfterSeconds::Seconds);
    // Keep this name equal to the text Start passes to Invoke.
    c.template Method<&DisableEmissionAfterSeconds::DoDisable>("DoDisable");
});
} // namespace DisableEmissionAfterSecondsFile
