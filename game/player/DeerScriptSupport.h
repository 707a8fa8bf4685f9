#pragma once

#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Audio/Audio.h"
#include "scripting-api/ParticleSystem/ParticleSystem.h"

namespace WorldScripts
{
// `self`'s audio source, or null.
inline VelkoEngine::AudioSource* OwnAudioSource(VelkoEngine::Component* self)
{
    static Trellis::ScriptSystemType* sourceType = EngineType("AudioSource");
    return EngineComponent<VelkoEngine::AudioSource>(self, sourceType);
}

// Plays `clip` once over whatever the source plays; silent without either.
inline void PlayOnceOn(VelkoEngine::Component* self, Ref<VelkoEngine::AudioClip> clip)
{
    Ref<VelkoEngine::AudioSource> source = OwnAudioSource(self);
    if (source && clip)
        source->PlayOneShot(clip);
}

// The particle system on `emitter`, or null.
inline VelkoEngine::ParticleSystem* ParticlesOf(Ref<VelkoEngine::GameObject> emitter)
{
    static Trellis::ScriptSystemType* particleType = EngineType("ParticleSystem");
    if (!emitter)
        return nullptr;
    Ref system = EngineComponent<VelkoEngine::ParticleSystem>(emitter->transform(), particleType);
    return system ? system.get() : nullptr;
}

// Plays or stops the emitter's particles; stopped, those emitted live on.
inline void PlayOrStopParticles(VelkoEngine::GameObject* emitter, bool play)
{
    if (VelkoEngine::ParticleSystem* system = ParticlesOf(emitter))
    {
        if (play)
            system->Play();
        else
            system->Stop();
    }
}

// Emits `count` particles from the emitter at once.
inline void EmitParticles(VelkoEngine::GameObject* emitter, int32_t count)
{
    if (VelkoEngine::ParticleSystem* system = ParticlesOf(emitter))
        system->Emit(count);
}

// An effect's emitter: its particle system plays or stops (those emitted
// live on); an object with no particle system is shown or hidden instead.
inline void PlayParticle(Ref<VelkoEngine::GameObject> particle, bool play)
{
    if (ParticlesOf(particle) != nullptr)
        PlayOrStopParticles(particle, play);
    else if (particle && particle->activeSelf() != play)
        particle->SetActive(play);
}
} // namespace WorldScripts
