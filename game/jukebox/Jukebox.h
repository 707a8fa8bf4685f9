#pragma once

// The music jukebox: a play list on the object's audio source, in list or
// random order, with a pause after each song, kept across scenes; it tells
// its display the title of each song that starts. It calls nothing of the
// game, and nothing of the game calls it.
#include <functional>
#include <memory>
#include <random>

#include "game/GameScripts.h"
#include "game/jukebox/JukeboxOrder.h"
#include "game/jukebox/Song.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Audio/Audio.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace JukeboxScripts
{
using namespace WorldScripts;
using Quillmere::JukeBox::Song;
using SongArray = Trellis::ScriptArrayOf<Song*>;

// The display told about each song that starts (a song's text form).
using DisplaySongChange = void (*)(VelkoEngine::TrellisBehaviour* display, const std::string& song);

struct Jukebox : VelkoEngine::TrellisBehaviour
{
    SongArray* songs = nullptr;
    Ref<VelkoEngine::AudioSource> source = nullptr;
    int32_t currentSong = 0;
    float startDelay = 8.0f;
    float songDelay = 8.0f;
    bool random = false;
    bool playOnStart = true;
    inline static Jukebox* tmp = nullptr;
    DisplaySongChange songChange = nullptr;
    VelkoEngine::TrellisBehaviour* songChangeTarget = nullptr;

    int32_t Count() { return songs != nullptr ? int32_t(songs->Length()) : 0; }

    void Awake()
    {
        tmp = this;
        VelkoEngine::Object::DontDestroyOnLoad(gameObject());
        static Trellis::ScriptSystemType* audioType = EngineType("AudioSource");
        source = EngineComponent<VelkoEngine::AudioSource>(this, audioType);
    }

    void Start() { Invoke(Text("beginMusic"), startDelay); }

    void beginMusic()
    {
        if (!playOnStart)
            return;
        if (!random)
        {
            Play();
            return;
        }
        currentSong = -1;
        NextTrack();
    }

    // A random choice draws from a new generator with its default seed.
    static std::function<int32_t(int32_t)> Draws()
    {
        auto generator = std::make_shared<std::minstd_rand>();
        return [generator](int32_t count) { return std::uniform_int_distribution<int32_t>(0, count - 1)(*generator); };
    }

    void NextTrack()
    {
        Stop();
        if (Count() == 0)
            return;
        currentSong = NextSong(currentSong, Count(), random, Draws());
        Play();
    }

    void PreviousTrack()
    {
        Stop();
        if (Count() == 0)
            return;
        currentSong = PreviousSong(currentSong, Count(), random, Draws());
        Play();
    }

    void Stop()
    {
        if (source)
            source->Stop();
    }

    void Play()
    {
        // Every song without a clip is skipped once; a list of none stays
        // silent instead of skipping forever.
        for (int32_t tried = 0; tried < Count(); ++tried)
        {
            currentSong = PlayableSong(currentSong, Count());
            Song* song = songs->Data()[currentSong];
            if (song != nullptr && song->clip != nullptr && song->clip)
            {
                if (!source)
                {
                    PrintError("Jukebox: no AudioSource on " + NameOf(gameObject()));
                    return;
                }
                source->set_clip(song->clip);
                source->Play();
                Invoke(Text("NextTrack"), song->clip->length() + songDelay);
                ShowTitle();
                return;
            }
            PrintError("Songs element " + std::to_string(currentSong) + " is missing an Audio Clip.");
            Stop();
            currentSong = NextSong(currentSong, Count(), random, Draws());
        }
    }

    Trellis::ScriptString* CurrentSong()
    {
        return Text(Count() > 0 ? Quillmere::JukeBox::SongText(songs->Data()[PlayableSong(currentSong, Count())]) : std::string(" - "));
    }

    void ShowTitle()
    {
        if (songChange != nullptr && source && source->isPlaying())
            songChange(songChangeTarget, ToText(CurrentSong()));
    }

    // The property `SongChange`: a display attached while a song plays
    // shows its title at once.
    DisplaySongChange get_SongChange() const { return songChange; }
    void set_SongChange(DisplaySongChange change, VelkoEngine::TrellisBehaviour* target)
    {
        songChange = change;
        songChangeTarget = target;
        ShowTitle();
    }
};
} // namespace JukeboxScripts
