/*
 * Binds the native GameThrive type to the script class of that name in KitScripts.dll, with
 * OneSignal as its base. The binding lambda is empty, so GameThrive adds no fields or methods of
 * its own.
 */
#include "kits/platform-services/GameThrive.h"

#include "Platform/Services/PushPlugin.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "kits/platform-services/Pavrel.h"
#include "kits/platform-services/PushJson.h"
#include "scripting-api/Object/GameObject.h"

namespace
{
const ScriptBehaviourRegistration<GameThrive, OneSignal> s_GameThriveScript("KitScripts.dll", "", "GameThrive", [](auto&) {});
} // namespace
