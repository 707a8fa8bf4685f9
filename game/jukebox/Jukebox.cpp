// The music jukebox: a play list on the object's audio source, in list or
// random order, with a pause after each song, kept across scenes; it tells
// its display the title of each song that starts. It calls nothing of the
// game, and nothing of the game calls it.
#include "game/GameScripts.h"
#include "game/jukebox/Jukebox.h"

namespace JukeboxScripts
{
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
} // namespace JukeboxScripts
