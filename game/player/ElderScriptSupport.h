#pragma once

// What the elders' scripts share: the names they use.
#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/player/DeerScriptSupport.h"
#include "game/player/Elders.h"
#include "game/player/heartMeter.h"
#include "game/world/HostCalls.h"
#include "game/world/SlotKeys.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Math/Random.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Text/Text.h"

namespace ElderLessonScripts
{
using namespace EnemyScripts;
using VelkoEngine::CharacterController;
using VelkoEngine::Input;
using VelkoEngine::Time;
using StringArray = Trellis::ScriptArrayOf<Trellis::ScriptString*>;
} // namespace ElderLessonScripts
