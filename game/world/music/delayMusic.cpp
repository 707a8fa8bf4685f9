// Music that starts after a delay.
#include "game/GameScripts.h"
#include "game/world/music/MusicSources.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Audio/Audio.h"

namespace delayMusicFile
{
using namespace WorldScripts;
using MusicSources::SourceOf;

// Waits for its delay once at the start, then plays the audio source on its own object, if there
// is one.
struct delayMusic : VelkoEngine::TrellisBehaviour
{
    float delay = 1.0f;

    ScriptEnumerator* Start()
    {
        // The lookup comes after the wait, so it sees the object as it is by then.
        co_yield VelkoEngine::WaitForSeconds::New(delay);
        if (AudioSource* source = SourceOf(this))
            source->Play();
    }
};

const GameScript<delayMusic> s_DelayMusic("delayMusic", [](auto& c) { c.Field("delay", &delayMusic::delay); });
} // namespace delayMusicFile
