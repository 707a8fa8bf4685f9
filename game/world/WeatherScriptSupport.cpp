/*
 * Looks up the audio source on a game object, giving null when the object is missing or the engine
 * lacks that class.
 */
#include "game/world/WeatherScriptSupport.h"

#include "scripting-api/Audio/Audio.h"

namespace WeatherScripts
{
using namespace WorldScripts;
using VelkoEngine::AudioSource;

AudioSource* AudioOf(GameObject* object)
{
    static Trellis::ScriptSystemType* type = EngineType("AudioSource");
    if (!Object::op_Implicit(object) || type == nullptr)
        return nullptr;
    return static_cast<AudioSource*>(object->GetComponent(type));
}
} // namespace WeatherScripts
