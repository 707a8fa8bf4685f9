#pragma once

#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Audio/Audio.h"

namespace WorldScripts
{
// `self`'s audio source, or null.
inline VelkoEngine::AudioSource* OwnAudioSource(VelkoEngine::Component* self)
{
    static Trellis::ScriptSystemType* sourceType = EngineType("AudioSource");
    return EngineComponent<VelkoEngine::AudioSource>(self, sourceType);
}

// Plays `clip` once over whatever the source plays; silent without either.
inline void PlayOnceOn(VelkoEngine::Component* self, VelkoEngine::AudioClip* clip)
{
    VelkoEngine::AudioSource* source = OwnAudioSource(self);
    if (VelkoEngine::Object::op_Implicit(source) && VelkoEngine::Object::op_Implicit(clip))
        source->PlayOneShot(clip);
}

// A particle object: shown while its effect runs (there is no particle
// system to start here).
inline void PlayParticle(VelkoEngine::GameObject* particle, bool play)
{
    if (VelkoEngine::Object::op_Implicit(particle) && particle->get_activeSelf() != play)
        particle->SetActive(play);
}
} // namespace WorldScripts
