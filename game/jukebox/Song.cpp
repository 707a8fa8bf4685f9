// A song of the jukebox's play list: its clip, artist and title, stored in
// the list's field.
#include "game/GameScripts.h"
#include "game/jukebox/Song.h"

namespace Quillmere
{
namespace JukeBox
{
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
