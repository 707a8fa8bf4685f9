// Music that lives on across a scene load and fades out at the next one
// (or when told "musicFade"), then removes itself.
#include "game/GameScripts.h"
#include "game/world/music/MusicSources.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Audio/Audio.h"

namespace musicSceneFadeFile
{
using namespace WorldScripts;
using MusicSources::SourceOf;

// Keeps its object alive through scene loads and waits for a fade request, from musicFade or from
// a level load once canFade is set. Update then lowers the volume until it is silent and destroys
// the object.
struct musicSceneFade : VelkoEngine::TrellisBehaviour
{
    float speed = 1.0f;
    bool fadeOut = false;
    bool canFade = false;

    ScriptEnumerator* Start()
    {
        VelkoEngine::Object::DontDestroyOnLoad(gameObject());
        // A load reported within this quarter second leaves the music playing.
        co_yield VelkoEngine::WaitForSeconds::New(0.25f);
        canFade = true;
    }

    void Update()
    {
        // The source is looked up only while fading, so the waiting script costs almost nothing
        // per frame.
        AudioSource* source = fadeOut ? SourceOf(this) : nullptr;
        if (source == nullptr)
            return;
        // With speed 0.5 a source at full volume takes two seconds.
        source->set_volume(source->volume() - VelkoEngine::Time::deltaTime() * speed);
        if (source->volume() <= 0.0f)
            Object::Destroy(gameObject());
    }

    void musicFade() { fadeOut = true; }

    void OnLevelWasLoaded(int32_t)
    {
        if (canFade)
            fadeOut = true;
    }
};

const GameScript<musicSceneFade> s_MusicSceneFade("musicSceneFade", [](auto& c) {
    c.Field("speed", &musicSceneFade::speed);
    c.Field("fadeOut", &musicSceneFade::fadeOut);
    c.Field("canFade", &musicSceneFade::canFade);
    c.template Method<&musicSceneFade::musicFade>("musicFade");
});
} // namespace musicSceneFadeFile
