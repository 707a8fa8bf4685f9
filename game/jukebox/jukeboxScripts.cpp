// The music jukebox: a play list on the object's audio source, in list or
// random order, with a pause after each song, kept across scenes; and its
// display, which holds the title of the song that starts for a few seconds.
// It calls nothing of the game, and nothing of the game calls it.
#include <functional>
#include <memory>
#include <random>

#include "game/GameScripts.h"
#include "game/jukebox/JukeboxOrder.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Audio/Audio.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/gui/GUI.h"

namespace Quillmere
{
namespace JukeBox
{
// One entry of the play list. SongText builds its display text from `artist` and `title`; Play
// needs `clip` and skips the entry without it.
struct Song : Trellis::ScriptObject
{
    VelkoEngine::AudioClip* clip;
    Trellis::ScriptString* artist;
    Trellis::ScriptString* title;
};

// Artist "A" and title "B" give "A - B". A null song gives the same bare " - " that CurrentSong
// uses for an empty list, so a display always gets some text.
std::string SongText(Song* song)
{
    if (song == nullptr)
        return " - ";
    return WorldScripts::ToText(song->artist) + " - " + WorldScripts::ToText(song->title);
}

const Trellis::ClassRegistrationOf<Song> s_Song(kGameAssemblyName, "Quillmere.JukeBox", "Song", [](auto& c) {
    c.Serializable();
    c.Field("clip", &Song::clip);
    c.Field("artist", &Song::artist);
    c.Field("title", &Song::title);
});
} // namespace JukeBox
} // namespace Quillmere

namespace
{
using namespace WorldScripts;
using Quillmere::JukeBox::Song;
using SongArray = Trellis::ScriptArrayOf<Song*>;

// The display told about each song that starts (a song's text form).
using DisplaySongChange = void (*)(VelkoEngine::TrellisBehaviour* display, const std::string& song);

// Plays one song at a time and keeps the list going by a timer: Play starts a clip and schedules
// NextTrack for when it has ended and the pause is over. `currentSong` is the one position that
// the timer, the track methods and the display text share.
struct Jukebox : VelkoEngine::TrellisBehaviour
{
    SongArray* songs = nullptr;
    VelkoEngine::AudioSource* source = nullptr;
    // In list order this is also the song the music begins with; in random order beginMusic
    // overwrites it.
    int32_t currentSong = 0;
    float startDelay = 8.0f;
    float songDelay = 8.0f;
    bool random = false;
    bool playOnStart = true;
    inline static Jukebox* tmp = nullptr;
    // A plain function pointer with its receiver kept beside it in `songChangeTarget`; the two are
    // set together in set_SongChange and used together in ShowTitle.
    DisplaySongChange songChange = nullptr;
    VelkoEngine::TrellisBehaviour* songChangeTarget = nullptr;

    int32_t Count() { return songs != nullptr ? int32_t(songs->Length()) : 0; }

    // The source is looked up here rather than in Start, so that ShowTitle can already test it
    // when a display attaches itself from its own Start.
    void Awake()
    {
        tmp = this;
        VelkoEngine::Object::DontDestroyOnLoad(get_gameObject());
        static Trellis::ScriptSystemType* audioType = EngineType("AudioSource");
        source = EngineComponent<VelkoEngine::AudioSource>(this, audioType);
    }

    void Start() { Invoke(Text("beginMusic"), startDelay); }

    void beginMusic()
    {
        // Tested when the start delay is over and not in Start, so a change of `playOnStart`
        // during the delay still counts.
        if (!playOnStart)
            return;
        if (!random)
        {
            Play();
            return;
        }
        // -1 stands for no song before this one, so NextTrack chooses the first song as it chooses
        // the later ones.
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
        // The source stops before the count is tested, so an empty list also ends whatever was
        // playing.
        Stop();
        if (Count() == 0)
            return;
        currentSong = NextSong(currentSong, Count(), random, Draws());
        Play();
    }

    // Mirrors NextTrack, but only the step to the neighbour goes backwards: if that song has no
    // clip, Play goes on from it with NextSong.
    void PreviousTrack()
    {
        Stop();
        if (Count() == 0)
            return;
        currentSong = PreviousSong(currentSong, Count(), random, Draws());
        Play();
    }

    // The source is tested first because Play calls this for a song without a clip before it has
    // made sure that there is a source.
    void Stop()
    {
        if (Object::op_Implicit(source))
            source->Stop();
    }

    void Play()
    {
        // Every song without a clip is skipped once; a list of none stays
        // silent instead of skipping forever.
        for (int32_t tried = 0; tried < Count(); ++tried)
        {
            // PlayableSong gets the stored index and the count before the array is read, and its
            // result is stored back, so that CurrentSong names the song played here.
            currentSong = PlayableSong(currentSong, Count());
            Song* song = songs->Data()[currentSong];
            if (song != nullptr && song->clip != nullptr && Object::op_Implicit(song->clip))
            {
                // Without a source the search ends and no timer is set, since skipping to another
                // song could not help.
                if (!Object::op_Implicit(source))
                {
                    PrintError("Jukebox: no AudioSource on " + NameOf(get_gameObject()));
                    return;
                }
                source->set_clip(song->clip);
                source->Play();
                // This timer is what moves the list on: a clip of 180 s with the default pause of
                // 8 s brings NextTrack after 188 s.
                Invoke(Text("NextTrack"), song->clip->length() + songDelay);
                // Must follow source->Play(), because ShowTitle reports only while the source is
                // playing.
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
        // An empty list is answered before `songs` is touched, since it may be null; Count gives 0
        // for that case too.
        return Text(Count() > 0 ? Quillmere::JukeBox::SongText(songs->Data()[PlayableSong(currentSong, Count())]) : std::string(" - "));
    }

    void ShowTitle()
    {
        if (songChange != nullptr && Object::op_Implicit(source) && source->isPlaying())
            songChange(songChangeTarget, ToText(CurrentSong()));
    }

    // The property `SongChange`: a display attached while a song plays
    // shows its title at once.
    DisplaySongChange get_SongChange() const { return songChange; }
    // Both fields are set before ShowTitle uses them. The call at the end makes the order of the
    // two Start methods unimportant: a display that attaches late still gets the current title.
    void set_SongChange(DisplaySongChange change, VelkoEngine::TrellisBehaviour* target)
    {
        songChange = change;
        songChangeTarget = target;
        ShowTitle();
    }
};

// `source` and the song change pair are left out because Awake and set_SongChange fill them.
// "beginMusic" and "NextTrack" are also the texts given to Invoke, so a rename has to change both
// places.
const GameScript<Jukebox> s_Jukebox("Jukebox", [](auto& c) {
    c.Field("songs", &Jukebox::songs);
    c.Field("currentSong", &Jukebox::currentSong);
    c.Field("startDelay", &Jukebox::startDelay);
    c.Field("songDelay", &Jukebox::songDelay);
    c.Field("random", &Jukebox::random);
    c.Field("playOnStart", &Jukebox::playOnStart);
    c.template Method<&Jukebox::beginMusic>("beginMusic");
    c.template Method<&Jukebox::NextTrack>("NextTrack");
    c.template Method<&Jukebox::PreviousTrack>("PreviousTrack");
    c.template Method<&Jukebox::Stop>("Stop");
    c.template Method<&Jukebox::Play>("Play");
    c.template Method<&Jukebox::CurrentSong>("CurrentSong");
    c.template Method<&Jukebox::ShowTitle>("ShowTitle");
});

// The title of the song that starts, shown for `secondsForTitle` in a box
// at the bottom middle of the screen.
struct SongDisplay : VelkoEngine::TrellisBehaviour
{
    Jukebox* box = nullptr;
    bool showTitle = false;
    Trellis::ScriptString* songTitle = nullptr;
    float secondsForTitle = 2.0f;
    VelkoEngine::GUISkin* skin = nullptr;

    void Start()
    {
        static Trellis::ScriptSystemType* type = nullptr;
        // Looked up once and shared by the displays; a lookup that gave null is tried again by the
        // next Start.
        if (type == nullptr)
            type = Trellis::GetSystemType(Trellis::ClassOf<Jukebox>());
        box = static_cast<Jukebox*>(GetComponent(type));
        if (!Object::op_Implicit(box))
        {
            PrintError("SongDisplay: no Jukebox on " + NameOf(get_gameObject()));
            return;
        }
        // The lambda captures nothing, which lets it convert to the plain function pointer; the
        // display comes back as the first argument instead.
        box->set_SongChange([](VelkoEngine::TrellisBehaviour* display, const std::string& title) {
            static_cast<SongDisplay*>(display)->SongTitle(Text(title));
        }, this);
    }

    void SongTitle(Trellis::ScriptString* title)
    {
        // Drops the timer of an earlier title. With 2 s per title and songs starting at 0 s and
        // 1.5 s, the old timer would hide the second title at 2 s; now it stays until 3.5 s.
        CancelAllInvokes();
        showTitle = true;
        songTitle = title;
        Invoke(Text("TurnOffTitle"), secondsForTitle);
    }

    void TurnOffTitle() { showTitle = false; }

    void OnGUI()
    {
        VelkoEngine::GUI::set_skin(skin);
        if (!showTitle)
            return;
        // The size is read on each call, so the box follows a resized screen. At 1280 x 720 it
        // starts at (540, 660) and its 60 pixels reach the bottom edge.
        const float width = float(VelkoEngine::Screen::width());
        const float height = float(VelkoEngine::Screen::height());
        VelkoEngine::GUI::Box(VelkoEngine::Rect(width * 0.5f - 100.0f, height - 60.0f, 200.0f, 60.0f), songTitle);
    }
};

const GameScript<SongDisplay> s_SongDisplay("SongDisplay", [](auto& c) {
    c.Field("showTitle", &SongDisplay::showTitle);
    c.Field("songTitle", &SongDisplay::songTitle);
    c.Field("secondsForTitle", &SongDisplay::secondsForTitle);
    c.Field("skin", &SongDisplay::skin);
    c.template Method<&SongDisplay::SongTitle>("SongTitle");
    c.template Method<&SongDisplay::TurnOffTitle>("TurnOffTitle");
});
} // namespace
