#pragma once

#include "game/world/WorldScriptSupport.h"

namespace VelkoEngine
{
struct AudioSource;
} // namespace VelkoEngine

// What the weather's scripts share: the sound of the rain and the thunder.
namespace WeatherScripts
{
VelkoEngine::AudioSource* AudioOf(VelkoEngine::GameObject* object);
} // namespace WeatherScripts
