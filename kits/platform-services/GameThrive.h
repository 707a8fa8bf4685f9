/*
 * Declares GameThrive as an OneSignal with nothing added, a distinct type for script registration.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Shell/PlatformValue.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "kits/platform-services/OneSignal.h"

struct GameThrive : OneSignal
{
};
