/*
 * Keeps a camera registered with the UI manager while the component is enabled, and works out
 * which layers can be hit through it. Enabling first looks for an engine camera on the same game
 * object; without one, the component logs an error, turns itself off and is not registered. The
 * static objects at the end hand the class, its field and its methods to scripting.
 */
#include "kits/sprite/components/vexoUICamera.h"

#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/sprite/components/vexoUIInput.h"
#include "kits/sprite/components/vexoUIManager.h"
#include "kits/sprite/vexoKitLog.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/ScriptApi.h"

namespace VexoScripts
{
using VexoKit::VexoLogError;

VelkoEngine::Camera* vexoUICamera::HostCamera()
{
    return static_cast<VelkoEngine::Camera*>(EngineComponentOn(gameObject(), ClassID::Camera));
}

// A layer must be in both masks to stay: a raycastLayerMask of 6 with a cullingMask of 3 gives 2.
// Without a camera the result is 0, so no layer passes.
int32_t vexoUICamera::FilteredMask()
{
    VelkoEngine::Camera* camera = HostCamera();
    return raycastLayerMask & (camera != nullptr ? camera->cullingMask() : 0);
}

void vexoUICamera::OnEnable()
{
    if (HostCamera() == nullptr)
    {
        VexoLogError("vexoUICamera should only be attached to a camera.");
        set_enabled(false);
        return;
    }
    vexoUIManager::RegisterCamera(this);
}

void vexoUICamera::OnDisable()
{
    vexoUIManager::UnregisterCamera(this);
}

namespace
{
const ScriptBehaviourRegistration<vexoUICamera> s_VexoUICameraScript(kVexoAssemblyName, "", "vexoUICamera",
                                                                     [](auto& c)
                                                                     { c.Field("raycastLayerMask", &vexoUICamera::raycastLayerMask); AddScriptApiMethods<vexoUICamera>(c); });
const VelkoEngine::ClassAttributes<vexoUICamera> s_VexoUICameraScriptAttributes{VelkoEngine::ComponentMenu("Vexo/UI/Core/vexoUICamera")};
} // namespace
void RegisterUICameraKitScript() {}

static const ScriptApiRows<vexoUICamera> s_VexoUICameraRows{
    ScriptApiRow::Method<&vexoUICamera::AssignRaycastLayerMask>("AssignRaycastLayerMask"),
    ScriptApiRow::Method<&vexoUICamera::FilteredMask>("get_FilteredMask"),
    ScriptApiRow::Method<&vexoUICamera::HostCamera>("get_HostCamera"),
};

} // namespace VexoScripts
