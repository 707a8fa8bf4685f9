// Music that fades out when told "stopMusic", then removes its object.
#include "game/GameScripts.h"
#include "game/world/music/MusicSources.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Audio/Audio.h"

namespace endMusicFile
{
using namespace WorldScripts;
using MusicSources::SourceOf;

// Does nothing until stopMusic sets a flag; from then on Update lowers the source's volume each
// frame and destroys the object at silence.
struct endMusic : VelkoEngine::TrellisBehaviour
{
    bool fadeVolume = false;

    void Update()
    {
        AudioSource* source = fadeVolume ? SourceOf(this) : nullptr;
        if (source == nullptr)
            return;
        // The rate is fixed at 0.25 per second, so a source at 0.5 takes two seconds to go silent.
        source->set_volume(source->volume() - VelkoEngine::Time::deltaTime() * 0.25f);
        if (source->volume() <= 0.0f)
            Object::Destroy(gameObject());
    }

    void stopMusic() { fadeVolume = true; }
};

const GameScript<endMusic> s_EndMusic("endMusic", [](auto& c) {
    c.Field("fadeVolume", &endMusic::fadeVolume);
    c.template Method<&endMusic::stopMusic>("stopMusic");
});
} // namespace endMusicFile
