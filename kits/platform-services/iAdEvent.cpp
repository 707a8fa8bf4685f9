/*
 * Registers iAdEvent as a script class with no fields or methods exposed.
 */
#include "kits/platform-services/iAdEvent.h"

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"

namespace
{
const ScriptBehaviourRegistration<iAdEvent> s_iAdEventScript("KitScripts.dll", "", "iAdEvent", [](auto&) {});
} // namespace
