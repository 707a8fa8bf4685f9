// The game's music, each piece on the audio source of its own object: the
// play scene's playlist with its boss song, music that fades at the next
// scene load, a delayed start, a fade in and a fade out on request.
#include "game/GameScripts.h"
#include "game/world/Music.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Audio/Audio.h"
#include "scripting-api/Math/Random.h"
#include "scripting-api/Network/Network.h"

namespace
{
using namespace WorldScripts;
using VelkoEngine::AudioClip;
using VelkoEngine::AudioSource;
using AudioClipArray = Trellis::ScriptArrayOf<AudioClip*>;

// Plays, switches and fades music by changing the clip and volume of an audio source, which
// SourceOf finds on the script's own object. In musicManager, Start finds the source and draws the
// first song after a delay, then Update counts the song's time and carries out the fades. Boss
// song requests only set flags; when the fade out ends, Update starts the coroutine that swaps the
// clip and asks for the fade in. The smaller scripts each run one delay or fade and do nothing
// while there is no source. The GameScript constants register the scripts, with their fields and
// callable methods, by name.
AudioSource* SourceOf(VelkoEngine::Component* behaviour)
{
    static Trellis::ScriptSystemType* type = EngineType("AudioSource");
    AudioSource* source = EngineComponent<AudioSource>(behaviour, type);
    // A source that fails the engine's own validity test becomes a plain null, so callers need
    // only a pointer check.
    return Object::op_Implicit(source) ? source : nullptr;
}

struct musicManager : VelkoEngine::TrellisBehaviour
{
    AudioClipArray* songs = nullptr;
    float startDelay = 8.0f;
    // Pause in seconds added to each clip's length: a 180 second song with a delay of 8 gives a
    // songLength of 188.
    float songDelay = 8.0f;
    AudioClip* bossSong = nullptr;
    GameObject* followObj = nullptr;
    float counter = 0.0f;
    float songLength = 0.0f;
    // True from the start of a playlist song until its time is up. It also holds Update back
    // during startDelay, when songLength is still 0 and counter passes it at once.
    bool canPlay = false;
    AudioClip* currentSong = nullptr;
    bool fadeOut = false;
    bool fadeIn = false;
    // Volume found on the source at Start, which is both the level a fade in returns to and the
    // scale of the fade speed.
    float origVolume = 0.0f;
    bool usingBossMusic = false;
    AudioSource* source = nullptr;

    ScriptEnumerator* Start()
    {
        source = SourceOf(this);
        if (source == nullptr)
        {
            PrintError("musicManager: \"" + NameOf(get_gameObject()) + "\" has no audio source");
            set_enabled(false);
            co_return;
        }
        // Must be read before any fade has touched the volume, as it is the level every later fade
        // in aims for.
        origVolume = source->volume();
        co_yield VelkoEngine::WaitForSeconds::New(startDelay);
        playNewSong();
    }

    void playNewSong()
    {
        if (source == nullptr || songs == nullptr || songs->Length() == 0)
            return;
        const int32_t count = static_cast<int32_t>(songs->Length());
        // Compares clips, not indices, so a song listed twice in a row is still a repeat. The draw
        // must stay within 0 to count - 1, because its result indexes the array directly.
        AudioClip* song = songs->Data()[NextSongIndex(
            count, [this](int32_t i) { return songs->Data()[i] == currentSong; },
            [](int32_t n) { return VelkoEngine::Random::Range(0, n); }, [] { Print("Same song repeated, trying again."); })];
        Print("Song Chosen: " + NameOf(song));
        counter = 0.0f;
        currentSong = song;
        // A missing clip counts as zero seconds long, so its turn lasts just songDelay before the
        // next draw.
        songLength = (Object::op_Implicit(song) ? song->length() : 0.0f) + songDelay;
        canPlay = true;
        source->set_clip(song);
        source->Play();
    }

    void Update()
    {
        if (source == nullptr)
            return;
        if (Object::op_Implicit(followObj))
            get_transform()->set_position(followObj->get_transform()->position());
        // Unscaled time keeps the count going at a time scale of zero, whereas the fades below use
        // scaled time and stand still then.
        counter += VelkoEngine::Time::unscaledDeltaTime();
        if (counter > songLength && canPlay)
        {
            // Cleared first because playNewSong sets it again when it starts a song. During boss
            // music it stays false, so the playlist rests until backToNormal draws a song.
            canPlay = false;
            if (!usingBossMusic)
                playNewSong();
        }
        const float dt = VelkoEngine::Time::deltaTime();
        if (fadeOut)
        {
            // Half of origVolume goes each second, so a fade from full takes two seconds whatever
            // the level. With origVolume 0.8 and a frame of 0.02 seconds the step is 0.008.
            source->set_volume(source->volume() - dt * 0.5f * origVolume);
            if (source->volume() <= 0.0f)
            {
                fadeOut = false;
                // The flag is read when the fade ends, not when it was asked for, so the latest
                // accepted request decides which song follows. Clearing fadeOut first keeps the
                // next frame from starting a second coroutine.
                StartCoroutine(usingBossMusic ? setBossSong() : backToNormal());
            }
        }
        if (fadeIn)
        {
            source->set_volume(source->volume() + dt * 0.5f * origVolume);
            if (source->volume() >= origVolume)
            {
                fadeIn = false;
                // The last step can overshoot, so the volume is set back to the exact level.
                source->set_volume(origVolume);
            }
        }
    }

    // Only leaves a request: the old song goes on playing until Update has faded it to silence.
    void startBossSong()
    {
        fadeOut = true;
        usingBossMusic = true;
    }

    void stopBossSong()
    {
        // Counts only once the boss clip is on the source, so a call during ordinary playlist
        // music changes nothing.
        if (source == nullptr || source->clip() != bossSong)
            return;
        fadeOut = true;
        usingBossMusic = false;
    }

    ScriptEnumerator* setBossSong()
    {
        co_yield VelkoEngine::WaitForSeconds::New(0.5f);
        // The swap happens after the fade has reached zero and a further half second has passed,
        // so the cut between clips is not heard. Looping keeps the boss song going until
        // stopBossSong.
        source->set_clip(bossSong);
        source->set_loop(true);
        source->Play();
        fadeIn = true;
    }

    ScriptEnumerator* backToNormal()
    {
        co_yield VelkoEngine::WaitForSeconds::New(0.5f);
        // Looping must end here, or a playlist song would start over during its songDelay instead
        // of leaving a pause. playNewSong then resets counter and canPlay, which sets the playlist
        // going again.
        source->set_loop(false);
        playNewSong();
        fadeIn = true;
    }
};

// The names given here are what scenes and messages refer to, so they must stay in step with the
// members. The source is left out, as Start looks it up.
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

// Music that lives on across a scene load and fades out at the next one
// (or when told "musicFade"), then removes itself.
struct musicSceneFade : VelkoEngine::TrellisBehaviour
{
    // Volume lost per second, not scaled by the starting level: at 1 a source at 0.5 is silent
    // after half a second.
    float speed = 1.0f;
    bool fadeOut = false;
    // Stays false for the first quarter second, so a level load reported in that time does not
    // start the fade.
    bool canFade = false;

    ScriptEnumerator* Start()
    {
        // Without this the object would go with its scene, and no music would be left to fade.
        VelkoEngine::Object::DontDestroyOnLoad(get_gameObject());
        co_yield VelkoEngine::WaitForSeconds::New(0.25f);
        canFade = true;
    }

    void Update()
    {
        AudioSource* source = fadeOut ? SourceOf(this) : nullptr;
        if (source == nullptr)
            return;
        source->set_volume(source->volume() - VelkoEngine::Time::deltaTime() * speed);
        if (source->volume() <= 0.0f)
            Object::Destroy(get_gameObject());
    }

    // Works before canFade is set too, since Update looks only at fadeOut.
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

struct delayMusic : VelkoEngine::TrellisBehaviour
{
    float delay = 1.0f;

    ScriptEnumerator* Start()
    {
        // The source is looked up after the wait, so one added in the meantime is still found.
        co_yield VelkoEngine::WaitForSeconds::New(delay);
        if (AudioSource* source = SourceOf(this))
            source->Play();
    }
};

const GameScript<delayMusic> s_DelayMusic("delayMusic", [](auto& c) { c.Field("delay", &delayMusic::delay); });

struct fadeInMusic : VelkoEngine::TrellisBehaviour
{
    // Seconds for a rise from silence to full volume; a source that begins at 0.5 needs half of
    // it.
    float fadeTime = 2.0f;

    void Update()
    {
        AudioSource* source = SourceOf(this);
        if (source == nullptr)
            return;
        // A time of zero or less gives a step of 1, which reaches full volume in one frame and
        // avoids dividing by zero.
        const float step = fadeTime > 0.0f ? VelkoEngine::Time::deltaTime() / fadeTime : 1.0f;
        source->set_volume(source->volume() + step);
        if (source->volume() >= 1.0f)
        {
            source->set_volume(1.0f);
            // Switching itself off ends the updates, so the script does not push up a volume that
            // is lowered later.
            set_enabled(false);
        }
    }
};

const GameScript<fadeInMusic> s_FadeInMusic("fadeInMusic", [](auto& c) { c.Field("fadeTime", &fadeInMusic::fadeTime); });

struct endMusic : VelkoEngine::TrellisBehaviour
{
    bool fadeVolume = false;

    void Update()
    {
        AudioSource* source = fadeVolume ? SourceOf(this) : nullptr;
        if (source == nullptr)
            return;
        // A quarter of full volume per second: four seconds from 1, two from 0.5.
        source->set_volume(source->volume() - VelkoEngine::Time::deltaTime() * 0.25f);
        if (source->volume() <= 0.0f)
            Object::Destroy(get_gameObject());
    }

    void stopMusic() { fadeVolume = true; }
};

const GameScript<endMusic> s_EndMusic("endMusic", [](auto& c) {
    c.Field("fadeVolume", &endMusic::fadeVolume);
    c.template Method<&endMusic::stopMusic>("stopMusic");
});
} // namespace
