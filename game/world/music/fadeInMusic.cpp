// Music that fades in over its time.
#include "game/GameScripts.h"
#include "game/world/music/MusicSources.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Audio/Audio.h"

namespace fadeInMusicFile
{
using namespace WorldScripts;
using MusicSources::SourceOf;

// Raises the volume of its object's audio source a little each frame until it is full, then
// switches itself off.
struct fadeInMusic : VelkoEngine::TrellisBehaviour
{
    float fadeTime = 2.0f;

    void Update()
    {
        AudioSource* source = SourceOf(this);
        if (source == nullptr)
            return;
        // With fadeTime 2 and a frame of 0.02 seconds the step is 0.01; a time of zero or less
        // jumps straight to full.
        const float step = fadeTime > 0.0f ? VelkoEngine::Time::deltaTime() / fadeTime : 1.0f;
        source->set_volume(source->volume() + step);
        if (source->volume() >= 1.0f)
        {
            source->set_volume(1.0f);
            set_enabled(false);
        }
    }
};

const GameScript<fadeInMusic> s_FadeInMusic("fadeInMusic", [](auto& c) { c.Field("fadeTime", &fadeInMusic::fadeTime); });
} // namespace fadeInMusicFile
