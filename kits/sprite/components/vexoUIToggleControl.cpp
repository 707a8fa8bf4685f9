/*
 * Registers the toggle control as a script based on vexoUIToggleButton. The one field it adds here
 * is descriptionTextMesh; the toggling itself is inherited.
 */
#include "kits/sprite/components/vexoUIControls.h"

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/ScriptApi.h"

namespace VexoScripts
{
namespace
{
const ScriptBehaviourRegistration<vexoUIToggleControl, vexoUIToggleButton>
    s_VexoUIToggleControlScript(kVexoAssemblyName, "", "vexoUIToggleControl",
                                [](auto& c) { c.Field("descriptionTextMesh", &vexoUIToggleControl::descriptionTextMesh); });
const VelkoEngine::ClassAttributes<vexoUIToggleControl> s_VexoUIToggleControlScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/UI/vexoUIToggleControl")};
} // namespace
// Nothing to do here, since the static objects register the script when constructed.
void RegisterUIToggleControlKitScript() {}
} // namespace VexoScripts
