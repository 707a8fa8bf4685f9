// Plays, stops or pauses the particle system of its object (and those
// under it).
#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/ParticleSystem/ParticleSystem.h"

namespace particleManagerFile
{
using namespace WorldScripts;

// Each message handler looks the particle system up anew through System() and passes on one call,
// so no pointer is kept between messages and an object without the component does nothing.
struct particleManager : VelkoEngine::TrellisBehaviour
{
    // The result may be null, so each caller tests it through a Ref before using it.
    VelkoEngine::ParticleSystem* System() { return OwnComponent<VelkoEngine::ParticleSystem>(this, "ParticleSystem"); }
    void startParticle()
    {
        if (Ref system = System())
            system->Play();
    }
    void stopParticle()
    {
        if (Ref system = System())
            system->Stop();
    }
    void pauseParticle()
    {
        if (Ref system = System())
            system->Pause();
    }
};

const GameScript<particleManager> s_ParticleManager("particleManager", [](auto& c) {
    c.template Method<&particleManager::startParticle>("startParticle");
    c.template Method<&particleManager::stopParticle>("stopParticle");
    c.template Method<&particleManager::pauseParticle>("pauseParticle");
});
} // namespace particleManagerFile
