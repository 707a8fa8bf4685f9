// The play scene's playlist with its boss song, on the audio source of its
// own object.
#include "game/GameScripts.h"
#include "game/world/music/Music.h"
#include "game/world/music/MusicSources.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Audio/Audio.h"
#include "scripting-api/Math/Random.h"
#include "scripting-api/Network/Network.h"

namespace musicManagerFile
{
using namespace WorldScripts;
using MusicSources::SourceOf;
using VelkoEngine::AudioClip;
using AudioClipArray = Trellis::ScriptArrayOf<AudioClip*>;

// Runs a random playlist on one audio source and breaks it off for a looping boss song. Start
// finds the source, keeps its volume and draws the first song after startDelay; Update then counts
// the song's time and draws the next. startBossSong and stopBossSong only set flags, and Update
// fades to silence before it starts setBossSong or backToNormal. Those swap the clip and set
// fadeIn, which brings the volume back to the level kept at Start.
struct musicManager : VelkoEngine::TrellisBehaviour
{
    AudioClipArray* songs = nullptr;
    float startDelay = 8.0f;
    float songDelay = 8.0f;
    AudioClip* bossSong = nullptr;
    Ref<GameObject> followObj = nullptr;
    float counter = 0.0f;
    float songLength = 0.0f;
    // Lets Update draw the next song once. It is false until the first song starts, so the time
    // counted during startDelay draws nothing.
    bool canPlay = false;
    AudioClip* currentSong = nullptr;
    bool fadeOut = false;
    bool fadeIn = false;
    float origVolume = 0.0f;
    bool usingBossMusic = false;
    AudioSource* source = nullptr;

    ScriptEnumerator* Start()
    {
        source = SourceOf(this);
        if (source == nullptr)
        {
            PrintError("musicManager: \"" + NameOf(gameObject()) + "\" has no audio source");
            // With no source there is nothing to drive, so Update is switched off and the first
            // draw is never reached.
            set_enabled(false);
            co_return;
        }
        origVolume = source->volume();
        co_yield VelkoEngine::WaitForSeconds::New(startDelay);
        playNewSong();
    }

    void playNewSong()
    {
        if (source == nullptr || songs == nullptr || songs->Length() == 0)
            return;
        const int32_t count = static_cast<int32_t>(songs->Length());
        // A song equal to currentSong is drawn again, unless the list holds no other clip. The
        // index is used unchecked, so the draw has to stay below count.
        Ref<AudioClip> song = songs->Data()[NextSongIndex(
            count, [this](int32_t i) { return songs->Data()[i] == currentSong; },
            [](int32_t n) { return VelkoEngine::Random::Range(0, n); }, [] { Print("Same song repeated, trying again."); })];
        Print("Song Chosen: " + NameOf(song));
        counter = 0.0f;
        currentSong = song;
        // A 200 second clip with a songDelay of 8 gives 208; an empty entry gives just the 8.
        songLength = (song ? song->length() : 0.0f) + songDelay;
        canPlay = true;
        source->set_clip(song);
        source->Play();
    }

    void Update()
    {
        if (source == nullptr)
            return;
        if (followObj)
            transform()->set_position(followObj->transform()->position());
        // Real seconds, so a changed time scale does not shift the end of the song, while the
        // fades do follow that scale.
        counter += VelkoEngine::Time::unscaledDeltaTime();
        if (counter > songLength && canPlay)
        {
            canPlay = false;
            // Skipped during boss music, which leaves canPlay false until backToNormal calls
            // playNewSong.
            if (!usingBossMusic)
                playNewSong();
        }
        const float dt = VelkoEngine::Time::deltaTime();
        if (fadeOut)
        {
            // The step is relative to origVolume, so a full fade lasts two seconds at any level:
            // 0.6 falls by 0.3 each second.
            source->set_volume(source->volume() - dt * 0.5f * origVolume);
            if (source->volume() <= 0.0f)
            {
                fadeOut = false;
                // Chosen at the end of the fade, so a startBossSong that comes while the boss song
                // is fading out leads back to the boss song.
                StartCoroutine(usingBossMusic ? setBossSong() : backToNormal());
            }
        }
        if (fadeIn)
        {
            source->set_volume(source->volume() + dt * 0.5f * origVolume);
            if (source->volume() >= origVolume)
            {
                fadeIn = false;
                source->set_volume(origVolume);
            }
        }
    }

    void startBossSong()
    {
        fadeOut = true;
        usingBossMusic = true;
    }

    void stopBossSong()
    {
        // Ignored unless the boss clip is the one on the source, so the playlist is not faded out
        // for nothing.
        if (source == nullptr || source->clip() != bossSong)
            return;
        fadeOut = true;
        usingBossMusic = false;
    }

    ScriptEnumerator* setBossSong()
    {
        // Both fade flags are down during this wait, so the source stays silent until the new clip
        // plays.
        co_yield VelkoEngine::WaitForSeconds::New(0.5f);
        source->set_clip(bossSong);
        source->set_loop(true);
        source->Play();
        fadeIn = true;
    }

    ScriptEnumerator* backToNormal()
    {
        co_yield VelkoEngine::WaitForSeconds::New(0.5f);
        // The source is still looping from the boss song, and a playlist song must end by itself
        // to leave its pause.
        source->set_loop(false);
        playNewSong();
        fadeIn = true;
    }
};

const GameScript<musicManager> s_MusicManager("musicManager", [](auto& c) {
    c.Field("songs", &musicManager::songs);
    c.Field("startDelay", &musicManager::startDelay);
    c.Field("songDelay", &musicManager::songDelay);
    c.Field("bossSong", &musicManager::bossSong);
    c.Field("followObj", &musicManager::followObj);
    c.Field("counter", &musicManager::counter);
    c.Field("songLength", &musicManager::songLength);
    c.Field("canPlay", &musicManager::canPlay);
    c.Field("currentSong", &musicManager::currentSong);
    c.Field("fadeOut", &musicManager::fadeOut);
    c.Field("fadeIn", &musicManager::fadeIn);
    c.Field("origVolume", &musicManager::origVolume);
    c.Field("usingBossMusic", &musicManager::usingBossMusic);
    // A boss fight's song changes on every peer in a network game.
    c.template Method<&musicManager::startBossSong>("startBossSong").template Attribute<VelkoEngine::RPC>();
    c.template Method<&musicManager::stopBossSong>("stopBossSong").template Attribute<VelkoEngine::RPC>();
    c.template Method<&musicManager::playNewSong>("playNewSong");
    c.template Method<&musicManager::setBossSong>("setBossSong");
    c.template Method<&musicManager::backToNormal>("backToNormal");
});
} // namespace musicManagerFile
