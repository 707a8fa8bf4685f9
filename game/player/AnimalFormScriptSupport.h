#pragma once

// What the animal forms' scripts share: the names they use.
#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/player/DeerScriptSupport.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/player/AnimalForm.h"
#include "game/world/SlotKeys.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Input/Input.h"

namespace AnimalFormScripts
{
using namespace EnemyScripts;
using AnimalForm::FormMotion;
using VelkoEngine::CharacterController;
using VelkoEngine::Input;
using VelkoEngine::KeyCode;
using VelkoEngine::Time;
using VelkoEngine::TouchPhase;
using VelkoEngine::WaitForSeconds;
} // namespace AnimalFormScripts
