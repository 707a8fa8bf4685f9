#pragma once

#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Audio/Audio.h"

// What the music's scripts share.
namespace MusicSources
{
// The audio source on `behaviour`'s object that plays its music, or null.
inline VelkoEngine::AudioSource* SourceOf(VelkoEngine::Component* behaviour)
{
    using namespace WorldScripts;
    static Trellis::ScriptSystemType* type = EngineType("AudioSource");
    Ref<VelkoEngine::AudioSource> source = EngineComponent<VelkoEngine::AudioSource>(behaviour, type);
    return source ? source.get() : nullptr;
}
} // namespace MusicSources
