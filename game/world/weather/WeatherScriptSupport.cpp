/*
 * Finds the AudioSource component of a game object, looking its engine type up once and reusing
 * it.
 */
#include "game/world/weather/WeatherScriptSupport.h"

#include "scripting-api/Audio/Audio.h"

namespace WeatherScripts
{
using namespace WorldScripts;

AudioSource* AudioOf(GameObject* object)
{
    static Trellis::ScriptSystemType* type = EngineType("AudioSource");
    return ComponentOfType<AudioSource>(object, type);
}
} // namespace WeatherScripts
