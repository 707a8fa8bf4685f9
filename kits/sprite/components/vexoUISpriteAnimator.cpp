/*
 * Advances the inherited animation model by the UI's delta time on each LateUpdate, and registers
 * the component under its base class and its menu path.
 */
#include "kits/sprite/components/vexoUISpriteAnimator.h"

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/sprite/components/vexoUIInput.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/ScriptApi.h"

namespace VexoScripts
{
void vexoUISpriteAnimator::LateUpdate()
{
    m_Model.UpdateAnimation(vexoUITime::deltaTime());
}

namespace
{
const ScriptBehaviourRegistration<vexoUISpriteAnimator, vexoSpriteAnimator>
    s_VexoUISpriteAnimatorScript(kVexoAssemblyName, "", "vexoUISpriteAnimator", [](auto&) {});
const VelkoEngine::ClassAttributes<vexoUISpriteAnimator> s_VexoUISpriteAnimatorScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/UI/Core/vexoUISpriteAnimator")};
} // namespace
// Does nothing when called; the static objects above register the script as they are constructed.
void RegisterUISpriteAnimatorKitScript() {}
} // namespace VexoScripts
