#pragma once

// A song of the jukebox's play list: its clip, artist and title, stored in
// the list's field.
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Audio/Audio.h"

namespace Quillmere
{
namespace JukeBox
{
struct Song : Trellis::ScriptObject
{
    Ref<VelkoEngine::AudioClip> clip;
    Trellis::ScriptString* artist;
    Trellis::ScriptString* title;
};

std::string SongText(Song* song);
} // namespace JukeBox
} // namespace Quillmere
