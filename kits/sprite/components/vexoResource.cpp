/*
 * Registers the vexoResource script class and its single field while statics are initialised; the
 * empty function is a symbol other code can call so that the linker keeps this unit.
 */
#include "kits/sprite/components/vexoResource.h"

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/sprite/components/vexoKitObjects.h"
#include "kits/sprite/components/vexoSpriteComponents.h"

namespace VexoScripts
{
namespace
{
const ScriptBehaviourRegistration<vexoResource, VelkoEngine::ScriptableObject>
    s_VexoResourceScript(kVexoAssemblyName, "", "vexoResource",
                         [](auto& c) { c.Field("objectReference", &vexoResource::objectReference); });
} // namespace

void RegisterResourceKitScript() {}
} // namespace VexoScripts
